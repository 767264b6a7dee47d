#include "gridprobe/checked_table.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <limits>

#include "recio/termination.h"

namespace gridprobe {

void index_out_of_bounds(const std::string& name, std::int64_t index, int dimension,
                         std::int64_t upper, std::source_location where) {
  std::string message = "Index '" + std::to_string(index) + "' of dimension " +
                        std::to_string(dimension) + " of array '" + name + "' ";
  message += index < 1 ? "below lower bound of 1" : "above upper bound of " + std::to_string(upper);
  recio::fatal_check_error(message, where);
}

void check_table_size(std::int64_t elements, std::int64_t element_size) {
  // The size in bytes is a 32-bit unsigned count, as on the machines the model runs on.
  constexpr std::int64_t kMaxBytes = std::numeric_limits<std::uint32_t>::max();
  if (elements > kMaxBytes / element_size) {
    recio::fatal_unplaced_error(
        "Integer overflow when calculating the amount of memory to allocate");
  }
}

void check_memory(std::int64_t bytes) {
  // Memory is promised lazily by the system; asking for more than the machine holds
  // would end the run later and without a word, so refuse it here.
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long page_size = ::sysconf(_SC_PAGE_SIZE);
  if (pages > 0 && page_size > 0 && bytes > static_cast<std::int64_t>(pages) * page_size) {
    memory_shortage();
  }
}

void memory_shortage() { recio::os_error(ENOMEM, "Allocation would exceed memory limit"); }

void advise_large_pages(void* data, std::size_t bytes) {
  constexpr std::size_t kLargePage = std::size_t{2} << 20;
  if (bytes < kLargePage) return;
  // Only whole pages inside the block may be advised; the system takes the advice for
  // the large pages that fit in it and may ignore it altogether.
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGE_SIZE));
  const auto begin = (reinterpret_cast<std::uintptr_t>(data) + page - 1) / page * page;
  const auto end = (reinterpret_cast<std::uintptr_t>(data) + bytes) / page * page;
  (void)::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
  (void)::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
}

}  // namespace gridprobe
