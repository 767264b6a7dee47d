#pragma once
// Starting a child process on POSIX systems with its three console streams on pipes, the
// one launcher under run_in_child, run_program and RunningProgram.

#if !defined(_WIN32)

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/child_process.h"

namespace testing_support {

// The child and the parent's ends of its pipes: its standard input, output and error.
struct ChildStreams {
  pid_t pid = -1;
  int in = -1;
  int out = -1;
  int err = -1;
};

// Forks; the child, its console streams moved onto the pipes, runs `in_child`, which
// must not return (it ends the process or execs).
ChildStreams fork_with_pipes(const std::function<void()>& in_child);

// In the child: runs `program` with `args` in folder `cwd` (empty: the current one), or
// ends with exit status 127.
[[noreturn]] void exec_program(const std::string& program, const std::vector<std::string>& args,
                               const std::string& cwd);

// Waits for the child `pid` and records how it ended.
void wait_for_child(pid_t pid, ChildResult& result);

}  // namespace testing_support

#endif  // !defined(_WIN32)
