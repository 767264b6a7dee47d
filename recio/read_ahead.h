#pragma once
// ReadAhead: the short reads of a reader that jumps through a file by a fixed stride,
// made ahead of it on worker threads.
//
// A reader that passes over the arrays of a heads file reads one header, jumps over the
// array, reads the next header, and so on: thousands of reads of a few dozen bytes, each
// one system call. On a virtual machine such a call costs about a microsecond even when
// the bytes are in the page cache, and a walk to the last saved time of a large file
// waits on them one after the other. Their places are known in advance (the arrays of a
// plain stream all have the grid's size), so workers make those calls side by side, at
// most kWindow reads ahead of the reader, and the reader takes the bytes in order.
//
// The bytes taken are exactly what the reader's own call would have given at that
// moment: the count (short at the end of the file) or the error number of the failed
// call, kept for the read it belongs to.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <thread>

namespace recio {

struct ReadAheadPlan {
  std::int64_t first = 0;   // the offset of the first read
  std::int64_t stride = 0;  // from one read's offset to the next's, above 0
  std::int64_t reads = 0;   // how many reads
  std::size_t bytes = 0;    // the length of each, above 0
};

// How many workers a read-ahead takes on this machine: none on a single core.
unsigned read_ahead_threads();

class ReadAhead {
 public:
  // The most reads made ahead of the reader.
  static constexpr std::int64_t kWindow = 1024;

  // Starts up to `threads` workers reading `fd` through the system calls in force; none
  // when `threads` is 0, when the system starts none, or when the calls in force cannot
  // read at offsets from several threads at once (started() then says false). A read
  // that no worker has begun when the reader comes to it, the reader makes itself.
  ReadAhead(int fd, const ReadAheadPlan& plan, unsigned threads);
  // Stops the workers and waits for them.
  ~ReadAhead();
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  bool started() const { return lead_.joinable(); }

  // When `offset` is where the next read of the plan starts: waits for it, copies at most
  // `count` of its bytes to `buffer`, sets `n` to what was copied (or -1, with `err` the
  // error number, when the read failed) and returns true. Otherwise returns false and
  // takes nothing.
  bool take(std::int64_t offset, void* buffer, std::size_t count, long long& n, int& err);

 private:
  struct Slot {
    std::atomic<std::int64_t> holds{-1};  // the read whose outcome the slot holds
    long long n = 0;
    int err = 0;
  };

  void work();
  void wait_for(Slot& slot, std::int64_t read);
  unsigned char* bytes_of(std::int64_t read) {
    return data_.get() + static_cast<std::size_t>(read % kWindow) * plan_.bytes;
  }

  const int fd_;
  const ReadAheadPlan plan_;
  std::unique_ptr<Slot[]> slots_;
  std::unique_ptr<unsigned char[]> data_;
  std::atomic<std::int64_t> next_claim_{0};  // the next read a worker makes
  std::atomic<std::int64_t> taken_{0};       // reads the reader has taken
  std::atomic<bool> stopping_{false};
  std::jthread lead_;  // the first worker, which starts the others and joins them
};

}  // namespace recio
