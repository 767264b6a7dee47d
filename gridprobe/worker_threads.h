#pragma once
// Work split into numbered pieces, done on several threads at once: the calling thread
// and up to `threads - 1` worker threads each take the next piece not yet taken until
// none is left. With one thread or none, the calling thread does every piece in order.

#include <cstddef>
#include <functional>

namespace gridprobe {

// Runs `work(piece)` once for each piece from 0 to count - 1 on up to `threads` threads,
// the calling thread one of them, and returns when every piece is done. `work` must not
// throw; pieces run in no set order. Where the system will not start a thread, the
// threads already running (the calling thread at the least) do the work.
void run_pieces(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& work);

}  // namespace gridprobe
