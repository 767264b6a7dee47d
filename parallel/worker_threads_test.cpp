/*
 * Checks run_pieces by what its callback records: a run count for each piece, then the order and
 * thread of each call.
 */
#include "parallel/worker_threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace parallel {
namespace {

TEST(WorkerThreads, EveryPieceRunsOnceOnAnyNumberOfThreads) {
  for (std::size_t count : {0u, 1u, 2u, 7u, 100u}) {
    for (unsigned threads : {0u, 1u, 2u, 8u}) {
      // Atomic counters start at zero, so a piece run twice at once still counts as 2.
      std::vector<std::atomic<int>> runs(count);
      run_pieces(count, threads, [&](std::size_t piece) { ++runs[piece]; });
      for (std::size_t piece = 0; piece < count; ++piece) {
        EXPECT_EQ(runs[piece], 1) << piece << " of " << count << ", " << threads << " threads";
      }
    }
  }
}

TEST(WorkerThreads, OneThreadOrNoneIsTheCallingThreadInOrder) {
  for (unsigned threads : {0u, 1u}) {
    // Plain vectors need no lock here, since with 0 or 1 threads every push_back happens on the
    // calling thread.
    std::vector<std::size_t> order;
    std::vector<std::thread::id> ran_on;
    run_pieces(5, threads, [&](std::size_t piece) {
      order.push_back(piece);
      ran_on.push_back(std::this_thread::get_id());
    });
    EXPECT_EQ(order, (std::vector<std::size_t>{0, 1, 2, 3, 4})) << threads;
    for (std::thread::id id : ran_on) EXPECT_EQ(id, std::this_thread::get_id()) << threads;
  }
}

}  // namespace
}  // namespace parallel
