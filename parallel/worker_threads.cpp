#include "parallel/worker_threads.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <vector>

namespace parallel {

WorkerCrew::WorkerCrew(unsigned count, std::function<void()> body) {
  workers_.reserve(count);
  try {
    for (unsigned i = 0; i < count; ++i) workers_.emplace_back(body);
  } catch (const std::system_error&) {
    // The system would not start another thread: those that started, and the calling
    // thread, do the work.
  }
}

void run_pieces(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& work) {
  if (threads <= 1 || count <= 1) {
    for (std::size_t piece = 0; piece < count; ++piece) work(piece);
    return;
  }
  std::atomic<std::size_t> next{0};
  const auto take_pieces = [&] {
    for (std::size_t piece = next++; piece < count; piece = next++) work(piece);
  };
  {
    const WorkerCrew workers(static_cast<unsigned>(std::min<std::size_t>(threads - 1, count - 1)),
                             take_pieces);
    take_pieces();
  }  // the workers leave once every piece is taken
}

}  // namespace parallel
