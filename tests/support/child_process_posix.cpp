// Child processes on POSIX systems: fork, with pipes for the three console streams.
#if !defined(_WIN32)

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "recio/termination.h"
#include "recio/unit_table.h"
#include "tests/support/child_process.h"
#include "tests/support/posix_child.h"

namespace testing_support {
namespace {

// Writes to the child's input. A child that has ended (a program that refuses its command
// line reads nothing) makes the write fail with EPIPE; the signal that comes with it is
// blocked on this thread for the call and taken back, so that it does not end the test
// program, and the child, forked before, keeps the usual disposition.
ssize_t write_to_child(int fd, const char* data, std::size_t count) {
  sigset_t pipe_signal;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  sigset_t before;
  pthread_sigmask(SIG_BLOCK, &pipe_signal, &before);
  const ssize_t n = ::write(fd, data, count);
  if (n < 0 && errno == EPIPE && !sigismember(&before, SIGPIPE)) {
    const timespec now{0, 0};
    while (sigtimedwait(&pipe_signal, nullptr, &now) < 0 && errno == EINTR) {
    }
    errno = EPIPE;
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return n;
}

// Feeds `input` to the child and collects its two output streams until both close.
ChildResult collect(const ChildStreams& child, const std::string& input) {
  ChildResult result;
  std::size_t fed = 0;
  int in_fd = child.in;
  if (input.empty()) {
    ::close(in_fd);
    in_fd = -1;
  } else {
    ::fcntl(in_fd, F_SETFL, O_NONBLOCK);
  }
  int out_fd = child.out;
  int err_fd = child.err;
  char buffer[65536];
  while (out_fd >= 0 || err_fd >= 0) {
    pollfd fds[3];
    int count = 0;
    if (out_fd >= 0) fds[count++] = {out_fd, POLLIN, 0};
    if (err_fd >= 0) fds[count++] = {err_fd, POLLIN, 0};
    if (in_fd >= 0) fds[count++] = {in_fd, POLLOUT, 0};
    if (::poll(fds, static_cast<nfds_t>(count), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < count; ++i) {
      if (fds[i].revents == 0) continue;
      if (fds[i].fd == in_fd) {
        ssize_t n = write_to_child(in_fd, input.data() + fed, input.size() - fed);
        if (n > 0) fed += static_cast<std::size_t>(n);
        if (n < 0 || fed == input.size()) {
          ::close(in_fd);
          in_fd = -1;
        }
        continue;
      }
      ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      std::string& sink = fds[i].fd == out_fd ? result.out : result.err;
      if (n > 0) {
        sink.append(buffer, static_cast<std::size_t>(n));
      } else {
        ::close(fds[i].fd);
        (fds[i].fd == out_fd ? out_fd : err_fd) = -1;
      }
    }
  }
  if (in_fd >= 0) ::close(in_fd);
  wait_for_child(child.pid, result);
  return result;
}

}  // namespace

ChildResult run_in_child(const std::function<void()>& body, const std::string& input) {
  // The body works on the child's copy of memory, so what it changes in variables never reaches
  // the test; only the streams and the way it ended come back.
  const ChildStreams child = fork_with_pipes([&] {
    recio::UnitTable::instance().discard_all();
    recio::start_run("test");
    body();
    recio::normal_end();
  });
  return collect(child, input);
}

ChildResult run_program(const std::string& program, const std::vector<std::string>& args,
                        const std::string& input, const std::string& cwd) {
  return collect(fork_with_pipes([&] { exec_program(program, args, cwd); }), input);
}

bool ended_by_signal(const ChildResult& result, int signal) { return result.signal == signal; }

}  // namespace testing_support

#endif
