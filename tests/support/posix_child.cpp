/*
 * Forks a child whose standard streams are pipes held by the parent, replaces the child by a
 * program, and reaps it. The closure given to fork_with_pipes runs in the child and may call
 * exec_program; the parent keeps the returned descriptors, which it must close, and passes the pid
 * to wait_for_child.
 */
#if !defined(_WIN32)

#include "tests/support/posix_child.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace testing_support {
namespace {

void make_pipe(int fds[2]) {
  if (::pipe(fds) != 0) throw std::runtime_error("pipe failed");
}

}  // namespace

ChildStreams fork_with_pipes(const std::function<void()>& in_child) {
  int in[2], out[2], err[2];
  make_pipe(in);
  make_pipe(out);
  make_pipe(err);
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    ::dup2(in[0], 0);
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    // The duplicates on 0, 1 and 2 are enough. A write end of its own input left open here would
    // keep the child from ever seeing end of file.
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) ::close(fd);
    in_child();
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);
  // With the child's ends closed here, reading out or err reaches end of file once the last writer
  // has gone.
  return {pid, in[1], out[0], err[0]};
}

void exec_program(const std::string& program, const std::vector<std::string>& args,
                  const std::string& cwd) {
  // The folder changes before execv, so a relative `program` path is looked up from `cwd`.
  if (!cwd.empty() && ::chdir(cwd.c_str()) != 0) ::_exit(127);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  ::execv(program.c_str(), argv.data());
  ::_exit(127);
}

void wait_for_child(pid_t pid, ChildResult& result) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // Only the field that fits the way the child ended is set; the other keeps what the caller had
  // in it.
  if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
}

}  // namespace testing_support

#endif  // !defined(_WIN32)
