#pragma once
// One case of a table of file reads run in a child process: a fresh folder holding the
// file, the read run on its path, and the outcome held to standard output, an empty
// standard error and the exit status.

#include <functional>
#include <optional>
#include <string>

#include "tests/support/child_process.h"

namespace testing_support {

struct FileCaseRun {
  std::string name;                  // the file's name in the folder
  std::optional<std::string> bytes;  // what it holds; none: no file at all
  std::function<ChildResult(const std::string& path)> run;
};

// Runs the case `case_name` and expects `out(path)` on standard output, nothing on
// standard error, and `exit_status`.
void expect_file_case(const std::string& case_name, const FileCaseRun& file_run,
                      const std::function<std::string(const std::string& path)>& out,
                      int exit_status);
// The line of a read that stopped the run with `message` about the file: " message path".
std::string stop_message(const std::string& message, const std::string& path);
// Expects that line on standard output, nothing on standard error, and exit status 1.
void expect_file_case_stops(const std::string& case_name, const FileCaseRun& file_run,
                            const std::string& message);
// The same with an output that does not depend on the path.
void expect_file_case(const std::string& case_name, const FileCaseRun& file_run,
                      const std::string& out, int exit_status);

}  // namespace testing_support
