#pragma once
// LargeBlock: uninitialised memory for a large array of plain values (the per-cell
// tables of a grid, the blocks of a table being written).
//
// A block of half a large page (1 MiB) or more is placed on whole large pages, which
// come as they are first touched. On a virtual machine the first touch of each small page
// costs microseconds, so a table of millions of cells would otherwise spend more time
// on page faults than on its values. Smaller blocks, and systems that have no large
// pages for an ordinary user, take ordinary memory.

#include <cstddef>

namespace parallel {

class LargeBlock {
 public:
  LargeBlock() = default;
  // Throws std::bad_alloc when the memory cannot be had.
  explicit LargeBlock(std::size_t bytes);
  ~LargeBlock();
  LargeBlock(LargeBlock&& other) noexcept;
  LargeBlock& operator=(LargeBlock&& other) noexcept;
  LargeBlock(const LargeBlock&) = delete;
  LargeBlock& operator=(const LargeBlock&) = delete;

  void* data() const { return data_; }
  std::size_t size() const { return bytes_; }

 private:
  void release() noexcept;

  void* data_ = nullptr;
  std::size_t bytes_ = 0;   // as asked for
  std::size_t mapped_ = 0;  // bytes mapped on large pages; 0 for ordinary memory
};

}  // namespace parallel
