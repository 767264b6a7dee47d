// POSIX systems only: the program is forked and signalled, which Windows cannot do.
#if !defined(_WIN32)

#include "tests/support/running_program.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

#include "tests/support/posix_child.h"

namespace testing_support {

RunningProgram::RunningProgram(const std::string& program, const std::vector<std::string>& args,
                               const std::string& cwd) {
  // Typing to a program that has ended must fail the call, not end the test program.
  ::signal(SIGPIPE, SIG_IGN);
  // Capturing by reference holds here: the child works on its own copy of this stack frame, and
  // fork_with_pipes calls the closure before it returns.
  const ChildStreams child = fork_with_pipes([&] { exec_program(program, args, cwd); });
  pid_ = child.pid;
  in_fd_ = child.in;
  out_fd_ = child.out;
  err_fd_ = child.err;
}

// Kills first, so that the wait at the end cannot hang on a program that is still busy; the wait
// then leaves no zombie behind.
RunningProgram::~RunningProgram() {
  if (finished_) return;
  ::kill(pid_, SIGKILL);
  close_input();
  for (int fd : {out_fd_, err_fd_}) {
    if (fd >= 0) ::close(fd);
  }
  ChildResult killed;
  wait_for_child(pid_, killed);
}

void RunningProgram::type(const std::string& text) {
  std::size_t done = 0;
  // A pipe may take only part of the text, so the loop goes on from the first byte not yet
  // written.
  while (done < text.size()) {
    const ssize_t n = ::write(in_fd_, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw std::runtime_error("the program does not take its input");
    done += static_cast<std::size_t>(n);
  }
}

// Waits for one poll and does at most one read per stream. A timeout or an interrupted poll reads
// nothing and still returns true, since the streams remain open.
bool RunningProgram::collect(int timeout_ms) {
  pollfd fds[2];
  int count = 0;
  // Closed streams are left out, so `fds` is packed and an entry is told apart by its descriptor,
  // not by its position.
  if (out_fd_ >= 0) fds[count++] = {out_fd_, POLLIN, 0};
  if (err_fd_ >= 0) fds[count++] = {err_fd_, POLLIN, 0};
  if (count == 0) return false;
  const int ready = ::poll(fds, static_cast<nfds_t>(count), timeout_ms);
  if (ready < 0 && errno != EINTR) throw std::runtime_error("poll failed");
  for (int i = 0; i < count && ready > 0; ++i) {
    // A hang-up is reported here even though only POLLIN was asked for; the read then returns 0
    // and the stream is closed below.
    if (fds[i].revents == 0) continue;
    char buffer[65536];
    const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
    std::string& sink = fds[i].fd == out_fd_ ? result_.out : result_.err;
    if (n > 0) {
      sink.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      ::close(fds[i].fd);
      (fds[i].fd == out_fd_ ? out_fd_ : err_fd_) = -1;
    }
  }
  return out_fd_ >= 0 || err_fd_ >= 0;
}

bool RunningProgram::wait_for_output(const std::string& text, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // The search covers all output so far, so text split over two reads is found, and text already
  // there succeeds even with a timeout of 0.
  while (result_.out.find(text) == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || out_fd_ < 0) return false;
    // The time left is worked out anew each round because collect also returns early for error
    // output or for a part of the text.
    collect(static_cast<int>(left.count()));
  }
  return true;
}

void RunningProgram::send_signal(int signal) {
  if (::kill(pid_, signal) != 0) throw std::runtime_error("kill failed");
}

void RunningProgram::close_input() {
  if (in_fd_ >= 0) ::close(in_fd_);
  in_fd_ = -1;
}

ChildResult RunningProgram::finish() {
  close_input();
  // Both streams are drained before the wait: a child blocked on a full pipe would never end.
  // There is no time limit, so the program must end by itself or after its input closes.
  while (collect(-1)) {
  }
  wait_for_child(pid_, result_);
  // Keeps the destructor from signalling a pid that has been reaped and may by now belong to
  // another process.
  finished_ = true;
  return result_;
}

}  // namespace testing_support

#endif  // !defined(_WIN32)
