#pragma once
// A built program running in a child process while the test acts on it: its standard
// input stays open until the test closes it, so the test can wait for a prompt, type
// more, or send a signal, and then collect how the program ended. POSIX systems only.

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/support/child_process.h"

namespace testing_support {

class RunningProgram {
 public:
  // Starts `program` with `args` in folder `cwd` (empty: the current one).
  RunningProgram(const std::string& program, const std::vector<std::string>& args,
                 const std::string& cwd = {});
  // A child still running is killed and reaped.
  ~RunningProgram();
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  pid_t pid() const { return pid_; }
  // Types `text` on the program's standard input.
  void type(const std::string& text);
  // Waits until standard output holds `text`; false when `timeout` passes first or the
  // program closes its output.
  bool wait_for_output(const std::string& text, std::chrono::milliseconds timeout);
  // What standard output has held so far.
  const std::string& output() const { return result_.out; }
  void send_signal(int signal);
  // Closes standard input, reads both outputs to their end and waits for the program.
  ChildResult finish();

 private:
  // Moves what the child has written into the result; false once both streams closed.
  bool collect(int timeout_ms);
  void close_input();

  pid_t pid_ = -1;
  int in_fd_ = -1;
  int out_fd_ = -1;
  int err_fd_ = -1;
  ChildResult result_;
  bool finished_ = false;
};

}  // namespace testing_support
