#pragma once
// A pipe inside the test process, the same on POSIX systems and on Windows.

#include <cstddef>

namespace testing_support {

// Opens a pipe: ends[0] reads, ends[1] writes, both in byte-exact mode. False on failure.
bool open_pipe(int ends[2]);

// The bytes that wait in the pipe to be read from `read_end`, without reading them.
std::size_t bytes_waiting(int read_end);

// From now on, in the calling thread, writing into a pipe whose reader has gone fails
// instead of raising SIGPIPE. Windows raises no such signal: nothing to do there.
void fail_writes_to_a_closed_pipe();

}  // namespace testing_support
