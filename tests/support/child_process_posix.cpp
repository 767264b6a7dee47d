// Child processes on POSIX systems: fork, with pipes for the three console streams.
#if !defined(_WIN32)

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "recio/termination.h"
#include "recio/unit_table.h"
#include "tests/support/child_process.h"
#include "tests/support/posix_child.h"

namespace testing_support {
namespace {

// Feeds `input` to the child and collects its two output streams until both close.
ChildResult collect(const ChildStreams& child, const std::string& input) {
  ChildResult result;
  std::size_t fed = 0;
  int in_fd = child.in;
  if (input.empty()) {
    ::close(in_fd);
    // From here on -1 marks a closed stream, which is left out of the poll set. With no input, the
    // close gives the child end of file at once.
    in_fd = -1;
  } else {
    ::fcntl(in_fd, F_SETFL, O_NONBLOCK);
  }
  int out_fd = child.out;
  int err_fd = child.err;
  char buffer[65536];
  // Input and output are served in one loop, since a child stuck on a full output pipe would stop
  // reading its input. Unfed input doesn't keep the loop going, as a child may end without reading
  // it all.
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
      // Any event counts, not just the one asked for: poll also reports a hang-up, and the read
      // below then finds the end of the stream.
      if (fds[i].revents == 0) continue;
      if (fds[i].fd == in_fd) {
        // The pipe may take only part of the input, so fed remembers where the next write goes on.
        ssize_t n = ::write(in_fd, input.data() + fed, input.size() - fed);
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
  // Waiting comes after both outputs are drained; a child blocked on a full pipe would otherwise
  // never end.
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
