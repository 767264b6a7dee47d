#pragma once
// Work done on several threads at once.
//
// A new thread may wait a millisecond or more before it first runs on a virtual machine,
// so the calling thread never waits for its workers to start: it does its own share of
// the work from the first, whatever the workers manage to take meanwhile. Each worker is
// started by the calling thread itself, so that their starts wait side by side, not one
// after another.

#include <cstddef>
#include <functional>
#include <thread>
#include <vector>

namespace parallel {

// Up to `count` worker threads, each running `body` until it returns. Where the system
// will not start a thread, those already running do the work; none at all may run, so
// `body` must be work the calling thread also takes its share of.
class WorkerCrew {
 public:
  WorkerCrew(unsigned count, std::function<void()> body);
  // Waits for every worker: `body` must be about to return on each of them.
  ~WorkerCrew() = default;
  WorkerCrew(const WorkerCrew&) = delete;
  WorkerCrew& operator=(const WorkerCrew&) = delete;

 private:
  std::vector<std::jthread> workers_;  // joined as they are destroyed
};

// Runs `work(piece)` once for each piece from 0 to count - 1 on up to `threads` threads,
// the calling thread one of them, and returns when every piece is done. `work` must not
// throw; pieces run in no set order. With one thread or none, the calling thread does
// every piece in order.
void run_pieces(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& work);

}  // namespace parallel
