#include "modflow/checked_table.h"

#include <cerrno>
#include <cstdint>
#include <limits>

#include "recio/os_process.h"
#include "recio/termination.h"

namespace modflow {

std::string out_of_bounds_message(const std::string& name, std::int64_t index, int dimension,
                                  std::int64_t upper) {
  std::string message = "Index '" + std::to_string(index) + "' of dimension " +
                        std::to_string(dimension) + " of array '" + name + "' ";
  message += index < 1 ? "below lower bound of 1" : "above upper bound of " + std::to_string(upper);
  return message;
}

void index_out_of_bounds(const std::string& name, std::int64_t index, int dimension,
                         std::int64_t upper, recio::source_location where) {
  recio::fatal_check_error(out_of_bounds_message(name, index, dimension, upper), where);
}

bool table_size_fits(std::int64_t elements, std::int64_t element_size) {
  // The size in bytes is a 32-bit unsigned count, as on the machines the model runs on.
  constexpr std::int64_t kMaxBytes = std::numeric_limits<std::uint32_t>::max();
  return elements <= kMaxBytes / element_size;
}

bool memory_suffices(std::int64_t bytes) {
  // Memory is promised lazily by the system; asking for more than the machine holds
  // would end the run later and without a word, so it is refused before.
  const std::int64_t memory = recio::physical_memory_bytes();
  return memory <= 0 || bytes <= memory;
}

ReadError size_overflow_error() {
  return ReadError::unplaced_error(
      "Integer overflow when calculating the amount of memory to allocate");
}

ReadError memory_shortage_error() {
  return ReadError::out_of_memory("Allocation would exceed memory limit");
}

void check_table_size(std::int64_t elements, std::int64_t element_size) {
  if (!table_size_fits(elements, element_size)) {
    recio::fatal_unplaced_error(size_overflow_error().message);
  }
}

void check_memory(std::int64_t bytes) {
  if (!memory_suffices(bytes)) memory_shortage();
}

void memory_shortage() { recio::os_error(ENOMEM, memory_shortage_error().message); }

}  // namespace modflow
