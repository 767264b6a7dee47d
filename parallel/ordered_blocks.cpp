#include "parallel/ordered_blocks.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "parallel/large_block.h"
#include "parallel/worker_threads.h"

namespace parallel {
namespace {

// More threads than this gain nothing: the writing alone then takes the time.
constexpr unsigned kMostThreads = 8;

// The blocks in hand between the workers and the writer. Block b goes into slot b % n
// once block b - n has been written, so memory stays bounded whatever the block count.
class BlockRing {
 public:
  // The slots' buffers share one block of memory (on large pages where there are some).
  BlockRing(std::size_t count, std::size_t capacity, unsigned threads)
      : count_(count), slots_(2 * threads + 1), memory_(slots_.size() * capacity) {
    for (std::size_t i = 0; i < slots_.size(); ++i) {
      slots_[i].bytes = static_cast<char*>(memory_.data()) + i * capacity;
    }
  }

  // Worker: runs until every block is claimed or the writer has stopped.
  void work(const std::function<std::size_t(std::size_t, char*)>& make) {
    std::unique_lock lock(mutex_);
    for (;;) {
      if (stopped_ || next_ == count_) return;
      const std::size_t block = next_++;
      Slot& slot = slots_[block % slots_.size()];
      slot_free_.wait(lock, [&] { return stopped_ || block < written_ + slots_.size(); });
      if (stopped_) return;
      lock.unlock();
      const std::size_t length = make(block, slot.bytes);
      lock.lock();
      slot.length = length;
      slot.holds = block + 1;
      block_ready_.notify_all();
    }
  }

  // Writer: hands the blocks on in order, making each that no worker has taken yet
  // itself (workers may be slow to start); false when `write` refused one.
  bool write_all(const std::function<std::size_t(std::size_t, char*)>& make,
                 const std::function<bool(std::string_view)>& write) {
    for (std::size_t block = 0; block < count_; ++block) {
      Slot& slot = slots_[block % slots_.size()];
      {
        std::unique_lock lock(mutex_);
        if (next_ == block) {
          // Its slot is free: the blocks before it are written.
          ++next_;
          lock.unlock();
          slot.length = make(block, slot.bytes);
        } else {
          block_ready_.wait(lock, [&] { return slot.holds == block + 1; });
        }
      }
      const bool ok = write(std::string_view(slot.bytes, slot.length));
      std::lock_guard lock(mutex_);
      written_ = block + 1;
      if (!ok) stopped_ = true;
      slot_free_.notify_all();
      if (!ok) return false;
    }
    return true;
  }

 private:
  struct Slot {
    char* bytes = nullptr;
    std::size_t length = 0;  // of the block in `bytes`
    std::size_t holds = 0;   // the block in `bytes` plus one; 0 when none is ready
  };

  const std::size_t count_;
  std::vector<Slot> slots_;
  LargeBlock memory_;
  std::mutex mutex_;
  std::condition_variable block_ready_;
  std::condition_variable slot_free_;
  std::size_t next_ = 0;     // the next block to claim
  std::size_t written_ = 0;  // blocks written so far
  bool stopped_ = false;
};

}  // namespace

unsigned block_making_threads() {
  const unsigned cores = std::thread::hardware_concurrency();
  return cores <= 1 ? 0 : std::min(cores, kMostThreads);
}

void make_and_write_blocks(std::size_t count, std::size_t capacity, unsigned threads,
                           const std::function<std::size_t(std::size_t, char*)>& make,
                           const std::function<bool(std::string_view)>& write) {
  if (threads == 0 || count <= 1) {
    const LargeBlock memory(capacity);
    auto* bytes = static_cast<char*>(memory.data());
    for (std::size_t block = 0; block < count; ++block) {
      const std::size_t length = make(block, bytes);
      if (!write(std::string_view(bytes, length))) return;
    }
    return;
  }
  BlockRing ring(count, capacity, threads);
  const WorkerCrew workers(threads, [&] { ring.work(make); });
  (void)ring.write_all(make, write);
  // Every block is taken now, or the writer has stopped: the workers leave, and the crew
  // waits for them.
}

}  // namespace parallel
