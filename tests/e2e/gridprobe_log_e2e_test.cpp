// The run log replaces the log of an earlier run in the same folder.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/child_process.h"
#include "tests/support/files.h"

namespace {

using testing_support::read_file;
using testing_support::source_path;
using testing_support::TempDir;
using testing_support::write_file;

// Runs the same answers twice in one folder, so the first run's log serves as the expected text
// for the second.
TEST(GridprobeLog, AnExistingLogIsReplacedWhole) {
  TempDir dir;
  for (const char* name : {"model.dis", "model.hds"}) {
    write_file(dir.file(name), read_file(source_path(std::string("examples/gridprobe/") + name)));
  }
  // The last answer, n, declines to go on; the run still exits with 0 and has written its log.
  const std::string answers = "model.dis\nmodel.hds\n2000 2001\nout.hds\nu\nn\n";
  const auto first = testing_support::run_program(testing_support::built_program("gridprobe"), {},
                                                  answers, dir.path().string());
  ASSERT_EQ(first.exit_status, 0) << first.err;
  const std::string log = read_file(dir.file("gridprobe.log"));
  // Without this check, two empty logs would compare equal below.
  ASSERT_NE(log.find("Discretization file: model.dis"), std::string::npos) << log;

  // Appending would keep this filler in front; overwriting without truncation would leave its tail
  // behind a shorter log.
  write_file(dir.file("gridprobe.log"), std::string(100000, 'x'));
  const auto second = testing_support::run_program(testing_support::built_program("gridprobe"), {},
                                                   answers, dir.path().string());
  EXPECT_EQ(second.exit_status, 0) << second.err;
  // Equality requires that the log hold nothing that varies between runs, such as a clock time.
  EXPECT_EQ(read_file(dir.file("gridprobe.log")), log);
}

}  // namespace
