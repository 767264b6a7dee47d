/*
 * Works out how many elements given dimensions ask for and ends the run when an array holds fewer.
 */
#include "utl/array_room.h"

#include <string>

#include "recio/termination.h"

namespace utl {

std::int64_t element_count(std::int32_t count) { return count > 0 ? count : 0; }

std::int64_t element_count(std::int32_t first, std::int32_t second) {
  // Each factor is raised to 0 before the product, so -2 by -3 gives 0, not 6. The product is 64
  // bits wide: 65536 by 65536 gives 4294967296.
  return element_count(first) * element_count(second);
}

void require_room(std::string_view routine, std::string_view array, std::size_t held,
                  std::int64_t needed, recio::source_location where) {
  // Testing `needed` for 0 or less first keeps a negative value from turning into a huge unsigned
  // one.
  if (needed <= 0 || held >= static_cast<std::uint64_t>(needed)) return;
  recio::fatal_check_error("Array '" + std::string(array) + "' passed to " + std::string(routine) +
                               " is too small: size " + std::to_string(held) + ", needed " +
                               std::to_string(needed),
                           where);
}

}  // namespace utl
