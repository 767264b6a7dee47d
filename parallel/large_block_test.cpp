#include "parallel/large_block.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <utility>

namespace parallel {
namespace {

// Every byte of a block can be written and read back, on ordinary memory and on large
// pages alike, and a block keeps its memory when it is moved.
TEST(LargeBlock, EveryByteOfBlocksOfEverySizeIsUsable) {
  for (const std::size_t bytes :
       {std::size_t{0}, std::size_t{1}, std::size_t{4096}, (std::size_t{1} << 20) - 1,
        std::size_t{1} << 20, (std::size_t{2} << 20) - 1, std::size_t{2} << 20,
        (std::size_t{5} << 20) + 3}) {
    LargeBlock block(bytes);
    ASSERT_NE(block.data(), nullptr) << bytes;
    EXPECT_EQ(block.size(), bytes);
    auto* data = static_cast<unsigned char*>(block.data());
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(data) % alignof(std::max_align_t), 0u) << bytes;
    for (std::size_t i = 0; i < bytes; ++i) data[i] = static_cast<unsigned char>(i * 7);

    LargeBlock moved(std::move(block));
    EXPECT_EQ(block.data(), nullptr);
    EXPECT_EQ(moved.data(), data);
    LargeBlock assigned(16);
    assigned = std::move(moved);
    EXPECT_EQ(assigned.data(), data);
    EXPECT_EQ(assigned.size(), bytes);
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < bytes; ++i) wrong += data[i] != static_cast<unsigned char>(i * 7);
    EXPECT_EQ(wrong, 0u) << bytes;
  }
}

}  // namespace
}  // namespace parallel
