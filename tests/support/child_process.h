#pragma once
// Running code that ends the run, and the built programs, in child processes, with
// standard input supplied and standard output and error captured byte for byte.

#include <functional>
#include <string>
#include <vector>

namespace testing_support {

struct ChildResult {
  std::string out;       // standard output
  std::string err;       // standard error
  int exit_status = -1;  // set when the child exited
  int signal = 0;        // set when a signal ended the child
};

// Runs `body` in a child process with fresh console units (units 5, 6 and 0 on the
// captured streams). A body that returns ends the child with exit status 0 through
// the normal end of the run. POSIX systems fork; Windows starts the test program again
// for the current test alone (relaunch.h), so on Windows everything the test does before
// the call is done again in the child and must come out the same: files it writes are
// written again, a TempDir gets the same folder, and the earlier calls of run_in_child
// give back what they gave the first time.
ChildResult run_in_child(const std::function<void()>& body, const std::string& input = {});

// Whether the child ended by `signal` taking its default course. Windows has no such
// ending: there the run-time library ends the process with exit status 3, whatever the
// signal.
bool ended_by_signal(const ChildResult& result, int signal);

// Runs `program` with `args` in folder `cwd` (empty: the current one).
ChildResult run_program(const std::string& program, const std::vector<std::string>& args,
                        const std::string& input = {}, const std::string& cwd = {});

// A path inside the build tree (MT_BUILD_DIR overrides the tree the tests were built in).
std::string build_path(const std::string& relative);
// The path of a program built by this project (tally, gridprobe); with ".exe" on Windows.
std::string built_program(const std::string& name);
// A path inside the source tree (MT_SOURCE_DIR overrides the tree the tests were built from).
std::string source_path(const std::string& relative);

}  // namespace testing_support
