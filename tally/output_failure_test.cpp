// A run of tally whose every write in turn fails (a full disk at any point): each such run
// fails, both outputs that were there keep what they held, and nothing new is left in the
// folder. The writes fail through the system-call seam, in a child running the program.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "recio/command_line.h"
#include "tally/run.h"
#include "tests/support/child_process.h"
#include "tests/support/fake_system_calls.h"
#include "tests/support/files.h"
#include "tests/support/model_files.h"

namespace tally {
namespace {

using testing_support::ChildResult;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

#if !defined(_WIN32)  // each child is a fork; Windows would start the test anew each time
std::string one_year(double value) {
  model_files::Hydmod h;
  h.labels = {"ITEM1"};
  for (int r = 0; r <= 24; ++r) {
    h.times.push_back(15.0 * r);
    h.values.push_back({value});
  }
  return model_files::hydmod_file(h);
}

TEST(OutputFailure, AFailedWriteAnywhereLeavesBothOldOutputsAndNothingNew) {
  TempDir dir;
  write_file(dir.file("par.txt"), "1 2000 2000\n*P1 +ITEM1\n");
  write_file(dir.file("ref.hyd"), one_year(0.0));
  write_file(dir.file("imp.hyd"), one_year(43560.0));
  const std::string old_htm = "<html>an earlier table</html>\n";
  const std::string old_dat = "an earlier table\n";
  std::vector<std::string> args = {
      "tally", dir.file("par.txt"), dir.file("ref.hyd"), dir.file("imp.hyd"),
      "Title", dir.file("out")};
  const std::vector<std::string> before = {"imp.hyd", "out.dat", "out.htm", "par.txt", "ref.hyd"};
  int failing = 0;
  for (;; ++failing) {
    ASSERT_LT(failing, 1000) << "the run never got through";
    write_file(dir.file("out.htm"), old_htm);
    write_file(dir.file("out.dat"), old_dat);
    const ChildResult r = testing_support::run_in_child([&] {
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      recio::set_command_line(static_cast<int>(argv.size()), argv.data());
      testing_support::FakeSystemCalls fake;
      fake.writes_before_failure = failing;
      fake.write_failure = ENOSPC;
      run();
    });
    if (r.exit_status == 0) break;
    SCOPED_TRACE("write " + std::to_string(failing + 1) + " fails");
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(read_file(dir.file("out.htm")), old_htm);
    EXPECT_EQ(read_file(dir.file("out.dat")), old_dat);
    EXPECT_EQ(dir.names(), before);
  }
  EXPECT_GT(failing, 1);
  EXPECT_EQ(read_file(dir.file("out.dat")),
            testing_support::crlf_lines({"Title", "2000       360       360       360", "END"}));
  EXPECT_EQ(dir.names(), before);
}
#endif

}  // namespace
}  // namespace tally
