#include "parallel/large_block.h"

#include <cstdint>
#include <new>
#include <utility>

#if !defined(_WIN32)
#include <sys/mman.h>
#endif

namespace parallel {
namespace {

#if !defined(_WIN32)
constexpr std::size_t kLargePage = std::size_t{2} << 20;

// `bytes` rounded up to whole large pages, mapped at a large-page boundary and advised
// onto large pages; nullptr when the system gives no such mapping. The pages come as
// they are first touched, a large page at a time: a table that a run never fills costs
// nothing.
void* map_on_large_pages(std::size_t bytes, std::size_t& mapped) {
  mapped = (bytes + kLargePage - 1) / kLargePage * kLargePage;
  // One large page more than needed, so that a boundary lies inside; the rest goes back.
  void* raw = ::mmap(nullptr, mapped + kLargePage, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t aligned = (start + kLargePage - 1) / kLargePage * kLargePage;
  if (aligned > start) ::munmap(raw, aligned - start);
  const std::size_t after = kLargePage - (aligned - start);
  if (after > 0) ::munmap(reinterpret_cast<void*>(aligned + mapped), after);
  auto* data = reinterpret_cast<void*>(aligned);
  // Only advice: where the system declines, the pages come one by one as they are touched.
  (void)::madvise(data, mapped, MADV_HUGEPAGE);
  return data;
}
#endif

}  // namespace

LargeBlock::LargeBlock(std::size_t bytes) : bytes_(bytes) {
#if !defined(_WIN32)
  // From half a large page on: a table of 500 x 500 heads (2 MB, just under a large
  // page) filled by one read took 4 to 6 ms of page faults on small pages, about half of
  // a whole run, against one fault on a large page.
  if (bytes >= kLargePage / 2) {
    std::size_t mapped = 0;
    if (void* data = map_on_large_pages(bytes, mapped)) {
      data_ = data;
      mapped_ = mapped;
      return;
    }
  }
#endif
  // Large pages on Windows need a privilege that user accounts lack.
  data_ = ::operator new(bytes == 0 ? 1 : bytes);
}

LargeBlock::~LargeBlock() { release(); }

LargeBlock::LargeBlock(LargeBlock&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      bytes_(std::exchange(other.bytes_, 0)),
      mapped_(std::exchange(other.mapped_, 0)) {}

LargeBlock& LargeBlock::operator=(LargeBlock&& other) noexcept {
  if (this != &other) {
    release();
    data_ = std::exchange(other.data_, nullptr);
    bytes_ = std::exchange(other.bytes_, 0);
    mapped_ = std::exchange(other.mapped_, 0);
  }
  return *this;
}

void LargeBlock::release() noexcept {
  if (data_ == nullptr) return;
#if !defined(_WIN32)
  if (mapped_ > 0) {
    ::munmap(data_, mapped_);
    data_ = nullptr;
    return;
  }
#endif
  ::operator delete(data_);
  data_ = nullptr;
}

}  // namespace parallel
