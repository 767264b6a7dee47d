#include "gridprobe/worker_threads.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

namespace gridprobe {

void run_pieces(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& work) {
  if (threads <= 1 || count <= 1) {
    for (std::size_t piece = 0; piece < count; ++piece) work(piece);
    return;
  }
  std::atomic<std::size_t> next{0};
  const auto take_pieces = [&] {
    for (std::size_t piece = next++; piece < count; piece = next++) work(piece);
  };
  const std::size_t workers_wanted = std::min<std::size_t>(threads - 1, count - 1);
  std::vector<std::jthread> workers;
  workers.reserve(workers_wanted);
  try {
    for (std::size_t i = 0; i < workers_wanted; ++i) workers.emplace_back(take_pieces);
  } catch (const std::system_error&) {
    // The system would not start another thread: those that started, and this one, do
    // the work.
  }
  take_pieces();
  // jthread joins the workers, which leave once every piece is taken.
}

}  // namespace gridprobe
