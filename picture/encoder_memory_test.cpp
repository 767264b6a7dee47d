/*
 * Fills blocks with a pattern fixed by position, resizes them and checks that the pattern
 * survives, then asks for sizes no allocator can give. A failed ASSERT ends its test at once, so
 * null blocks are never filled.
 */
#include "picture/encoder_memory.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

namespace picture {
namespace {

// The i / 251 term makes bytes 256 apart differ: byte 0 is 0 and byte 256 is 1793 mod 256 = 1, so
// a copy shifted by 256 is noticed.
unsigned char byte_at(std::size_t i) { return static_cast<unsigned char>(i * 7 + i / 251); }

void fill(void* block, std::size_t bytes) {
  auto* p = static_cast<unsigned char*>(block);
  for (std::size_t i = 0; i < bytes; ++i) p[i] = byte_at(i);
}

bool holds(const void* block, std::size_t bytes) {
  const auto* p = static_cast<const unsigned char*>(block);
  for (std::size_t i = 0; i < bytes; ++i) {
    if (p[i] != byte_at(i)) return false;
  }
  return true;
}

TEST(EncoderMemory, BlocksOnEitherSideOfTheLargePageSizeKeepTheirBytesWhenResized) {
  constexpr std::size_t kMiB = std::size_t{1} << 20;
  struct Case {
    std::size_t from;
    std::size_t to;
  };
  const Case cases[] = {{0, 1},
                        {1, 100},
                        {100, 1},
                        {kMiB - 1, kMiB},
                        {kMiB, kMiB - 1},
                        {kMiB + 1, 3 * kMiB + 5},
                        {3 * kMiB + 5, 17},
                        {4096, 4 * kMiB},
                        {5 * kMiB, 5 * kMiB}};
  for (const Case& c : cases) {
    void* block = encoder_allocate(c.from);
    ASSERT_NE(block, nullptr) << c.from;
    // Holds because Head's size is a multiple of its alignment.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignof(std::max_align_t), 0u);
    fill(block, c.from);
    void* resized = encoder_reallocate(block, c.to);
    ASSERT_NE(resized, nullptr) << c.from << " to " << c.to;
    // Bytes past the smaller size are uninitialised after growth: 1 to 100 compares one byte.
    EXPECT_TRUE(holds(resized, c.from < c.to ? c.from : c.to)) << c.from << " to " << c.to;
    fill(resized, c.to);  // every byte of the new size is the caller's
    encoder_free(resized);
  }
  void* fresh = encoder_reallocate(nullptr, 2 * kMiB);
  ASSERT_NE(fresh, nullptr);
  fill(fresh, 2 * kMiB);
  encoder_free(fresh);
  encoder_free(nullptr);
}

TEST(EncoderMemory, MoreThanCanBeHadIsNull) {
  EXPECT_EQ(encoder_allocate(static_cast<std::size_t>(-1)), nullptr);
  // Adding the Head would wrap past zero to a tiny size, so the request is refused beforehand.
  EXPECT_EQ(encoder_allocate(static_cast<std::size_t>(-1) - 8), nullptr);
}

}  // namespace
}  // namespace picture
