#pragma once
// Blocks of output made on worker threads and written in order by the calling thread:
// while one block goes to the file the next ones are being made, and every core makes
// its share. A block that no worker has taken when its turn comes (the workers are slow
// to start on a virtual machine) the calling thread makes itself. With no worker thread
// the calling thread makes and writes each block in turn.

#include <cstddef>
#include <functional>
#include <string_view>

namespace parallel {

// How many threads make blocks on this machine: none on a single core.
unsigned block_making_threads();

// Makes blocks 0 to count - 1 with `make` and hands each to `write` on the calling
// thread, in order. `make` writes its block into the buffer it is given (`capacity`
// bytes, uninitialised) and returns the block's length; it runs on any thread and must
// only read shared data. When `write` returns false, no later block is handed on, and
// the workers have stopped when this returns.
void make_and_write_blocks(std::size_t count, std::size_t capacity, unsigned threads,
                           const std::function<std::size_t(std::size_t block, char* buffer)>& make,
                           const std::function<bool(std::string_view bytes)>& write);

}  // namespace parallel
