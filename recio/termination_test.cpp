/*
 * Runs the ways a program can end, each in a child process because none of them returns to its
 * caller, and compares the exit status or signal and the captured output with the expected text.
 * The expected reports carry the program name "test". Some tests also read back a file the child
 * left behind. Two small SystemCalls subclasses make closing or writing fail, to show what happens
 * when the end of a run itself runs into trouble.
 */
#include "recio/termination.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>

#include "recio/os_file.h"
#include "recio/os_process.h"
#include "recio/unit_table.h"
#include "tests/support/child_process.h"
#include "tests/support/files.h"

namespace recio {
namespace {

using testing_support::read_file;
using testing_support::run_in_child;
using testing_support::TempDir;

// The bare file name is expected because the report cuts the directories off where.file_name().
std::string placing(const recio::source_location& where) {
  return "At line " + std::to_string(where.line()) + " of file termination_test.cpp";
}

TEST(Termination, StopAndNormalEndWriteNothingAndExitZero) {
  for (bool use_stop : {true, false}) {
    auto result = run_in_child([use_stop] {
      FileUnit& out = UnitTable::instance().get(kStdoutUnit);
      (void)out.write("before\r\n");
      (void)out.end_write_statement();
      // stop() does not return, so normal_end() is reached only in the round where use_stop is
      // false.
      if (use_stop) stop();
      normal_end();
    });
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.out, "before\r\n");
    EXPECT_EQ(result.err, "");
  }
}

TEST(Termination, FatalIoErrorPlacesTheFailureAndExitsTwo) {
  TempDir dir;
  const std::string path = dir.file("data.bin");
  // Taken once, outside the child, so that the report and the expected text refer to the same
  // line.
  const auto where = recio::source_location::current();
  struct Case {
    int unit;
    std::string path;
    std::string expected_placing;
  };
  // An empty path drops only the file part of the parentheses; a unit of 0, the boundary, or below
  // drops them altogether.
  const Case cases[] = {
      {10, path, placing(where) + " (unit = 10, file = '" + path + "')"},
      {3, "", placing(where) + " (unit = 3)"},
      {0, "", placing(where)},
      {-1, "", placing(where)},
  };
  for (const Case& c : cases) {
    auto result =
        run_in_child([&] { fatal_io_error(IoStatus::end_of_file(), c.unit, c.path, where); });
    EXPECT_EQ(result.exit_status, 2) << c.unit;
    EXPECT_EQ(result.err, c.expected_placing + "\ntest runtime error: End of file\n") << c.unit;
    EXPECT_EQ(result.out, "");
  }
}

TEST(Termination, CheckErrorsHaveAPlacingLineWithoutUnitAndSizeErrorsNone) {
  const auto where = recio::source_location::current();
  auto checked = run_in_child([&] {
    fatal_check_error("Index '5' of dimension 1 of array 'ibound' above upper bound of 4", where);
  });
  EXPECT_EQ(checked.exit_status, 2);
  EXPECT_EQ(checked.err, placing(where) +
                             "\ntest runtime error: Index '5' of dimension 1 of array 'ibound' "
                             "above upper bound of 4\n");

  auto unplaced = run_in_child([] {
    fatal_unplaced_error("Integer overflow when calculating the amount of memory to allocate");
  });
  EXPECT_EQ(unplaced.exit_status, 2);
  EXPECT_EQ(unplaced.err,
            "test runtime error: Integer overflow when calculating the amount of memory to "
            "allocate\n");
}

TEST(Termination, OperatingSystemErrorExitsOne) {
  auto result = run_in_child([] { os_error(ENOMEM, "Allocation would exceed memory limit"); });
  EXPECT_EQ(result.exit_status, 1);
  // The wording of the error belongs to the system, so it is asked for rather than spelled out.
  EXPECT_EQ(result.err, "Operating system error: " + os_error_text(ENOMEM) +
                            "\nAllocation would exceed memory limit\n");
}

TEST(Termination, EveryEndFlushesAndKeepsOpenFiles) {
  TempDir dir;
  const std::string path = dir.file("kept.txt");
  auto ends = std::vector<std::function<void()>>{
      [] { stop(); },
      [] { normal_end(); },
      [] { fatal_unplaced_error("boom"); },
      [] { os_error(ENOMEM, "boom"); },
  };
  for (std::size_t i = 0; i < ends.size(); ++i) {
    auto result = run_in_child([&] {
      ASSERT_TRUE(UnitTable::instance().open(20, path).ok());
      (void)UnitTable::instance().get(20).write("kept bytes");
      // No end_write_statement follows the write, so the end itself must bring out whatever the
      // unit still holds when leave() closes it.
      ends[i]();
    });
    EXPECT_EQ(read_file(path), "kept bytes") << "end " << i;
  }
}

TEST(Termination, FatalSignalReportsAndEndsByTheSameSignal) {
  auto result = run_in_child([] { std::raise(SIGSEGV); });
  EXPECT_TRUE(testing_support::ended_by_signal(result, SIGSEGV));
  // rfind with start 0 finds the text only at the very beginning, so this is a prefix test; the
  // call trace that follows differs from run to run. The child still ends by the signal because
  // the handler restores the default action and raises it again.
  EXPECT_EQ(
      result.err.rfind("\nProgram received signal SIGSEGV: Segmentation fault - invalid memory "
                       "reference.\n\nBacktrace for this error:\n",
                       0),
      0u)
      << result.err;

  auto fpe = run_in_child([] { std::raise(SIGFPE); });
  EXPECT_TRUE(testing_support::ended_by_signal(fpe, SIGFPE));
  EXPECT_NE(fpe.err.find("Program received signal SIGFPE: Floating-point exception - erroneous "
                         "arithmetic operation.\n"),
            std::string::npos);
}

// Closes fail by raising a second fatal error while the first is being reported.
class FailingClose : public SystemCalls {
 public:
  // The descriptor is really closed first. The fatal error then does not return, which is why no
  // value is given back.
  int close(int fd, int& err) override {
    SystemCalls::close(fd, err);
    fatal_unplaced_error("second failure");
  }
};

TEST(Termination, ASecondErrorWhileReportingAborts) {
  TempDir dir;
  const std::string path = dir.file("f.txt");
  auto result = run_in_child([&] {
    ASSERT_TRUE(UnitTable::instance().open(20, path).ok());
    static FailingClose failing;
    // Installed after the open, so that only the calls from here on go through the override.
    install_system_calls(&failing);
    fatal_unplaced_error("first failure");
  });
  EXPECT_TRUE(testing_support::ended_by_signal(result, SIGABRT));
  // The first report is written before leave() closes the units, so it comes first. The close then
  // raises the second error, and begin_report() finds a report under way and aborts before "second
  // failure" is printed.
  EXPECT_EQ(
      result.err.rfind("test runtime error: first failure\n\nProgram aborted. Backtrace:\n", 0), 0u)
      << result.err;
}

// Writes fail as on a full disk.
class FullDisk : public SystemCalls {
 public:
  // Only writing fails; closing keeps its ordinary behaviour.
  long long write_at(int, const void*, std::size_t, std::int64_t, int& err) override {
    err = ENOSPC;
    return -1;
  }
};

TEST(Termination, ANormalEndThatCannotWriteOutItsDataIsNotASuccess) {
  TempDir dir;
  const std::string path = dir.file("f.txt");
  auto result = run_in_child([&] {
    ASSERT_TRUE(UnitTable::instance().open(20, path).ok());
    (void)UnitTable::instance().get(20).write("pending");
    static FullDisk full;
    install_system_calls(&full);
    normal_end();
  });
  // close_all() fails under Closing::check, so the normal end turns into a fatal error with status
  // 2. That error leaves with Closing::quiet, so a further failure to close is not reported again.
  EXPECT_EQ(result.exit_status, 2);
  EXPECT_EQ(result.err, "test runtime error: No space left on device\n");

  // A stop has already said why the run ends: it keeps its status.
  auto stopped = run_in_child([&] {
    ASSERT_TRUE(UnitTable::instance().open(20, path).ok());
    (void)UnitTable::instance().get(20).write("pending");
    static FullDisk full;
    install_system_calls(&full);
    stop();
  });
  // The same write failure occurs, but stop() leaves with Closing::quiet and the failed close is
  // passed over.
  EXPECT_EQ(stopped.exit_status, 0);
  EXPECT_EQ(stopped.err, "");
}

}  // namespace
}  // namespace recio
