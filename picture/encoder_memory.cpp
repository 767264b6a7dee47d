#include "picture/encoder_memory.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "parallel/large_block.h"

namespace picture {
namespace {

// Every block starts with this record; the caller's bytes follow it. The LargeBlock
// (on large pages from half a large page on, else ordinary memory) is kept here, inside
// the memory it holds.
struct alignas(std::max_align_t) Head {
  std::size_t bytes = 0;  // the caller's
  parallel::LargeBlock block;
};

Head* head_of(void* block) { return static_cast<Head*>(block) - 1; }

}  // namespace

void* encoder_allocate(std::size_t bytes) noexcept {
  if (bytes > static_cast<std::size_t>(-1) - sizeof(Head)) return nullptr;
  try {
    parallel::LargeBlock block(sizeof(Head) + bytes);
    Head* head = new (block.data()) Head{bytes, {}};
    head->block = std::move(block);
    return head + 1;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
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
  // The LargeBlock is taken out of the memory it holds before that memory goes.
  const parallel::LargeBlock memory = std::move(head->block);
  head->~Head();
}

}  // namespace picture
