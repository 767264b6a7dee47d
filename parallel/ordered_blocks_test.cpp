#include "parallel/ordered_blocks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace parallel {
namespace {

// Block b holds "<b>;" repeated b % 5 + 1 times: blocks of different lengths.
std::size_t make_block(std::size_t block, char* buffer) {
  const std::string one = std::to_string(block) + ";";
  std::size_t length = 0;
  for (std::size_t i = 0; i <= block % 5; ++i, length += one.size()) {
    std::memcpy(buffer + length, one.data(), one.size());
  }
  return length;
}

std::string expected_blocks(std::size_t count) {
  std::string all;
  char buffer[64];
  for (std::size_t block = 0; block < count; ++block) all.append(buffer, make_block(block, buffer));
  return all;
}

// The blocks are written in order and each is made once, whichever thread makes it: the
// writer makes those no worker has taken, and workers slow to start (a first block that
// takes a while, as a thread that runs late) change nothing but who makes what.
TEST(DbfTableBlocks, EveryBlockIsMadeOnceAndWrittenInOrderOnAnyNumberOfThreads) {
  for (std::size_t count : {0u, 1u, 2u, 3u, 50u, 1000u}) {
    for (unsigned threads : {0u, 1u, 2u, 8u}) {
      for (bool slow_start : {false, true}) {
        const std::thread::id writer = std::this_thread::get_id();
        std::vector<std::atomic<int>> made(count);
        std::string written;
        make_and_write_blocks(
            count, 64, threads,
            [&](std::size_t block, char* buffer) {
              thread_local bool started = false;
              if (slow_start && !started && std::this_thread::get_id() != writer) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
              }
              started = true;
              ++made[block];
              return make_block(block, buffer);
            },
            [&](std::string_view bytes) {
              EXPECT_EQ(std::this_thread::get_id(), writer);
              written += bytes;
              return true;
            });
        const std::string trace = std::to_string(count) + " blocks, " + std::to_string(threads) +
                                  " threads" + (slow_start ? ", slow to start" : "");
        EXPECT_EQ(written, expected_blocks(count)) << trace;
        for (std::size_t block = 0; block < count; ++block) {
          EXPECT_EQ(made[block], 1) << trace << ", block " << block;
        }
      }
    }
  }
}

TEST(DbfTableBlocks, NoBlockIsHandedOnAfterAWriteIsRefused) {
  for (unsigned threads : {0u, 1u, 8u}) {
    std::vector<std::size_t> handed;
    make_and_write_blocks(500, 64, threads, make_block, [&](std::string_view bytes) {
      handed.push_back(std::stoul(std::string(bytes.substr(0, bytes.find(';')))));
      return handed.size() < 7;
    });
    EXPECT_EQ(handed, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5, 6})) << threads << " threads";
  }
}

}  // namespace
}  // namespace parallel
