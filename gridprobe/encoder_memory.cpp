#include "gridprobe/encoder_memory.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "gridprobe/large_block.h"

namespace gridprobe {
namespace {

// Blocks from this size on are placed on large pages (LargeBlock's own threshold).
constexpr std::size_t kLargeFrom = std::size_t{1} << 20;

// Every block starts with this record; the caller's bytes follow it. A block on large
// pages keeps its LargeBlock here, inside the memory it maps.
struct alignas(std::max_align_t) Head {
  std::size_t bytes = 0;  // the caller's
  bool large = false;
  LargeBlock block;
};

Head* head_of(void* block) { return static_cast<Head*>(block) - 1; }

}  // namespace

void* encoder_allocate(std::size_t bytes) noexcept {
  if (bytes > static_cast<std::size_t>(-1) - sizeof(Head)) return nullptr;
  const std::size_t total = sizeof(Head) + bytes;
  Head* head = nullptr;
  if (bytes >= kLargeFrom) {
    try {
      LargeBlock block(total);
      head = new (block.data()) Head{bytes, true, {}};
      head->block = std::move(block);
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
  } else {
    void* memory = std::malloc(total);
    if (memory == nullptr) return nullptr;
    head = new (memory) Head{bytes, false, {}};
  }
  return head + 1;
}

void* encoder_reallocate(void* block, std::size_t bytes) noexcept {
  if (block == nullptr) return encoder_allocate(bytes);
  void* grown = encoder_allocate(bytes);
  if (grown == nullptr) return nullptr;
  std::memcpy(grown, block, std::min(head_of(block)->bytes, bytes));
  encoder_free(block);
  return grown;
}

void encoder_free(void* block) noexcept {
  if (block == nullptr) return;
  Head* head = head_of(block);
  if (head->large) {
    // The LargeBlock is taken out of the memory it maps before that memory goes.
    const LargeBlock memory = std::move(head->block);
    head->~Head();
    return;
  }
  head->~Head();
  std::free(head);
}

}  // namespace gridprobe
