// A run of gridprobe whose every write in turn fails (a full disk at any point): each such
// run fails, the output that was there keeps what it held, and nothing new is left in the
// folder. The writes fail through the system-call seam, in a child running the program's
// command line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "gridprobe/command_run.h"
#include "tests/support/child_process.h"
#include "tests/support/fake_system_calls.h"
#include "tests/support/files.h"
#include "tests/support/model_files.h"

namespace gridprobe {
namespace {

using testing_support::ChildResult;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

#if !defined(_WIN32)  // each child is a fork; Windows would start the test anew each time
TEST(OutputFailure, AFailedWriteAnywhereLeavesTheOldOutputsAndNothingNew) {
  TempDir dir;
  write_file(dir.file("m.dis"),
             "1 3 4 1 4 2\n0\nCONSTANT 10.0 DELR\nCONSTANT 20.0 DELC\nCONSTANT 50.0 top\n"
             "CONSTANT 0.0 bottom\n30.0 1 1.0 TR\n");
  model_files::HeadsHeader header;
  header.pertim = header.totim = 30.0;
  header.ncol = 4;
  header.nrow = 3;
  write_file(dir.file("m.hds"), model_files::heads_pair(header, std::vector<double>(12, 7.25)));
  const std::string old_csv(5000, 'c');  // longer than the new table
  const std::vector<std::string> args = {"--dis",    dir.file("m.dis"),
                                         "--heads",  dir.file("m.hds"),
                                         "--saved",  "1",
                                         "--output", dir.file("out.csv"),
                                         "--as",     "csv",
                                         "--png",    dir.file("out.png")};
  const std::vector<std::string> before = {"m.dis", "m.hds", "out.csv"};
  int failing = 0;
  for (;; ++failing) {
    ASSERT_LT(failing, 1000) << "the run never got through";
    write_file(dir.file("out.csv"), old_csv);
    const ChildResult r = testing_support::run_in_child([&] {
      testing_support::FakeSystemCalls fake;
      fake.writes_before_failure = failing;
      fake.write_failure = ENOSPC;
      run_command(args);
    });
    if (r.exit_status == 0) break;
    SCOPED_TRACE("write " + std::to_string(failing + 1) + " fails");
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(read_file(dir.file("out.csv")), old_csv);
    EXPECT_EQ(dir.names(), before);
  }
  // The run that got through replaced the old table whole and made the picture.
  EXPECT_GT(failing, 1);
  const std::string table = read_file(dir.file("out.csv"));
  EXPECT_TRUE(table.starts_with("layer,row,column,")) << table;
  EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 13) << table;  // a heading, 12 cells
  EXPECT_TRUE(table.ends_with("7.25\r\n") || table.ends_with("7.25\n")) << table;
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"m.dis", "m.hds", "out.csv", "out.png"}));
}
#endif

}  // namespace
}  // namespace gridprobe
