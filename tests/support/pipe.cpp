/*
 * Opens a pipe, counts its unread bytes and blocks SIGPIPE, with one body for Windows and one for
 * POSIX systems behind each declaration.
 */
#include "tests/support/pipe.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <pthread.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <csignal>
#endif

namespace testing_support {

#if defined(_WIN32)

bool open_pipe(int ends[2]) { return ::_pipe(ends, 1 << 16, _O_BINARY) == 0; }

std::size_t bytes_waiting(int read_end) {
  DWORD available = 0;
  const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(read_end));
  // With no buffer given, this asks only for the count and takes nothing out; a failed query gives
  // 0, just as an empty pipe does.
  if (!::PeekNamedPipe(handle, nullptr, 0, nullptr, &available, nullptr)) return 0;
  return available;
}

void fail_writes_to_a_closed_pipe() {}

#else

bool open_pipe(int ends[2]) { return ::pipe(ends) == 0; }

std::size_t bytes_waiting(int read_end) {
  int available = 0;
  if (::ioctl(read_end, FIONREAD, &available) < 0) return 0;
  return static_cast<std::size_t>(available);
}

void fail_writes_to_a_closed_pipe() {
  sigset_t pipe_signal;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  // The mask holds for this thread and for threads it starts later; a blocked SIGPIPE stays
  // pending while the write returns EPIPE.
  pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
}

#endif

}  // namespace testing_support
