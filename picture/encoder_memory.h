#pragma once
// The memory of the PNG encoder's buffers (the filtered rows, the compressed data, the
// file's bytes), megabytes each for a large picture. A block of half a large page or
// more is a LargeBlock, so that its first touch costs a few large-page faults instead of
// one fault a small page; smaller ones come from the ordinary heap.

#include <cstddef>

namespace picture {

// A block of `bytes` bytes, uninitialised, aligned as malloc's; nullptr when the memory
// cannot be had. Blocks are freed by encoder_free alone.
void* encoder_allocate(std::size_t bytes) noexcept;
// The block `block` (nullptr for a new one) grown or shrunk to `bytes` bytes, its first
// bytes kept, as realloc does; nullptr, `block` left as it was, when memory runs out.
void* encoder_reallocate(void* block, std::size_t bytes) noexcept;
// Frees a block of encoder_allocate or encoder_reallocate; nullptr is let be.
void encoder_free(void* block) noexcept;

}  // namespace picture
