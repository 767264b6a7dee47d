/*
 * Runs a read in a child process over a file in a temporary folder and compares what came out. The
 * overload taking a function does the work and the other two go through it, because the expected
 * text may hold a path that exists only once the folder is made.
 */
#include "tests/support/file_case.h"

#include <gtest/gtest.h>

#include "tests/support/files.h"

namespace testing_support {

void expect_file_case(const std::string& case_name, const FileCaseRun& file_run,
                      const std::function<std::string(const std::string& path)>& out,
                      int exit_status) {
  TempDir dir;
  const std::string path = dir.file(file_run.name);
  // An empty string still makes a file, of zero bytes; only a missing value leaves the path
  // without one.
  if (file_run.bytes) write_file(path, *file_run.bytes);
  const ChildResult result = file_run.run(path);
  EXPECT_EQ(result.out, out(path)) << case_name;
  EXPECT_EQ(result.err, "") << case_name;
  EXPECT_EQ(result.exit_status, exit_status) << case_name;
}

void expect_file_case(const std::string& case_name, const FileCaseRun& file_run,
                      const std::string& out, int exit_status) {
  expect_file_case(
      case_name, file_run, [&out](const std::string&) { return out; }, exit_status);
}

std::string stop_message(const std::string& message, const std::string& path) {
  return " " + message + " " + path + "\r\n";
}

void expect_file_case_stops(const std::string& case_name, const FileCaseRun& file_run,
                            const std::string& message) {
  expect_file_case(
      case_name, file_run,
      [&message](const std::string& path) { return stop_message(message, path); }, 1);
}

}  // namespace testing_support
