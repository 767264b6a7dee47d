#include "recio/read_ahead.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <system_error>
#include <vector>

#include "recio/os_file.h"

namespace recio {
namespace {

// More workers than this gain nothing: the reader then takes the time.
constexpr unsigned kMostThreads = 8;
// The reader wakes waiting workers once every this many reads, not at every one: a wake
// is a system call, the very cost the workers are there to take off the reader.
constexpr std::int64_t kWakeEvery = ReadAhead::kWindow / 4;
// About 20 us of looking: several reads' time.
constexpr int kLooksBeforeSleep = 1 << 12;

// A hint to the processor that this thread is waiting on memory another one writes.
inline void pause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#else
  std::this_thread::yield();
#endif
}

// A plan of reads at offsets from 0 up that an offset of 64 bits can hold.
bool plan_fits(const ReadAheadPlan& plan) {
  if (plan.first < 0 || plan.stride <= 0 || plan.reads <= 0 || plan.bytes == 0) return false;
  std::int64_t last = 0;
  return !__builtin_mul_overflow(plan.reads - 1, plan.stride, &last) &&
         !__builtin_add_overflow(last, plan.first, &last);
}

}  // namespace

unsigned read_ahead_threads() {
  const unsigned cores = std::thread::hardware_concurrency();
  return cores <= 1 ? 0 : std::min(cores - 1, kMostThreads);
}

ReadAhead::ReadAhead(int fd, const ReadAheadPlan& plan, unsigned threads) : fd_(fd), plan_(plan) {
  if (threads == 0 || !plan_fits(plan) || !system_calls().reads_at_offsets_concurrently()) return;
  slots_ = std::make_unique<Slot[]>(static_cast<std::size_t>(kWindow));
  data_ = std::make_unique<unsigned char[]>(static_cast<std::size_t>(kWindow) * plan.bytes);
  // Starting a thread costs tens of microseconds on a virtual machine, as much as dozens
  // of reads: the reader starts one, and that one starts the others while the reader
  // goes on reading for itself.
  try {
    lead_ = std::jthread([this, threads] {
      std::vector<std::jthread> others;
      try {
        for (unsigned i = 1; i < threads && !stopping_.load(); ++i) {
          others.emplace_back([this] { work(); });
        }
      } catch (const std::system_error&) {
        // The system would not start another thread: those that started do the reading.
      }
      work();
    });  // the others are joined as the lead leaves
  } catch (const std::system_error&) {
    // No thread at all: the reader reads for itself, as without a read-ahead.
  }
}

ReadAhead::~ReadAhead() {
  stopping_.store(true);
  // Every window is open now, so no worker stays asleep; each sees the stop and leaves.
  taken_.store(std::numeric_limits<std::int64_t>::max() / 2);
  taken_.notify_all();
  if (lead_.joinable()) lead_.join();
}

void ReadAhead::work() {
  for (;;) {
    const std::int64_t read = next_claim_.fetch_add(1);
    if (read >= plan_.reads) return;
    // The slot is free once the read kWindow before this one has been taken.
    for (;;) {
      const std::int64_t taken = taken_.load(std::memory_order_acquire);
      if (stopping_.load()) return;
      if (read < taken + kWindow) break;
      taken_.wait(taken);
    }
    Slot& slot = slots_[static_cast<std::size_t>(read % kWindow)];
    int err = 0;
    slot.n = system_calls().read_at(fd_, bytes_of(read), plan_.bytes,
                                    plan_.first + read * plan_.stride, err);
    slot.err = err;
    slot.holds.store(read, std::memory_order_release);
    slot.holds.notify_all();
  }
}

// The read is usually under way: the reader looks again for a while before it sleeps,
// since going to sleep and being woken are system calls on both sides.
void ReadAhead::wait_for(Slot& slot, std::int64_t read) {
  for (int look = 0; look < kLooksBeforeSleep; ++look) {
    if (slot.holds.load(std::memory_order_acquire) == read) return;
    pause();
  }
  for (std::int64_t holds = slot.holds.load(std::memory_order_acquire); holds != read;
       holds = slot.holds.load(std::memory_order_acquire)) {
    slot.holds.wait(holds);
  }
}

bool ReadAhead::take(std::int64_t offset, void* buffer, std::size_t count, long long& n, int& err) {
  if (!started()) return false;
  const std::int64_t read = taken_.load(std::memory_order_relaxed);
  if (read >= plan_.reads || offset != plan_.first + read * plan_.stride) return false;
  std::int64_t unclaimed = read;
  if (next_claim_.load() <= read && next_claim_.compare_exchange_strong(unclaimed, read + 1)) {
    // No worker has got this far yet (they are still starting): the reader reads itself.
    n = system_calls().read_at(fd_, buffer, count, offset, err);
  } else {
    Slot& slot = slots_[static_cast<std::size_t>(read % kWindow)];
    wait_for(slot, read);
    if (slot.n < 0) {
      n = -1;
      err = slot.err;
    } else {
      n = std::min(slot.n, static_cast<long long>(count));
      std::memcpy(buffer, bytes_of(read), static_cast<std::size_t>(n));
    }
  }
  taken_.store(read + 1, std::memory_order_release);
  if ((read + 1) % kWakeEvery == 0) taken_.notify_all();
  return true;
}

}  // namespace recio
