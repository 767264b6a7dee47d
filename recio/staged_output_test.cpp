// Outputs written to a new file beside their target and put in place when the run ends
// well (unit_table.h, failure_cleanup.h).
#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "recio/failure_cleanup.h"
#include "recio/unit_table.h"
#include "tests/support/files.h"

namespace recio {
namespace {

using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

constexpr int kUnit = 12;

void write_line(UnitTable& table, int unit, const std::string& text) {
  ASSERT_TRUE(table.get(unit).write(text).ok());
  ASSERT_TRUE(table.get(unit).end_write_statement().ok());
}

// While the run goes on, the target keeps what it held and one new file beside it, named
// after it, takes what is written; settling puts it in place or removes it.
TEST(StagedOutput, TheTargetChangesOnlyWhenTheRunEndsWell) {
  for (bool run_failed : {false, true}) {
    for (bool target_there : {true, false}) {
      SCOPED_TRACE(std::string(run_failed ? "failed" : "ended well") +
                   (target_there ? ", over an old file" : ", a new file"));
      TempDir dir;
      const std::string target = dir.file("h.csv");
      // An old output longer than the new one: nothing of it may stay behind the new rows.
      if (target_there) write_file(target, std::string(1000, 'x'));
      UnitTable table;
      bool created = false;
      ASSERT_TRUE(table.open_output(kUnit, target, "FORMATTED", &created).ok());
      EXPECT_EQ(created, !target_there);
      write_line(table, kUnit, "new");
      ASSERT_TRUE(table.close(kUnit).ok());

      const std::vector<std::string> during = dir.names();
      ASSERT_EQ(during.size(), target_there ? 2u : 1u);
      const std::string& staged = during[0];  // a leading dot sorts first
      EXPECT_TRUE(staged.starts_with(".h.csv.")) << staged;
      EXPECT_EQ(staged.size(), std::string(".h.csv.").size() + 6) << staged;
      if (target_there) {
        EXPECT_EQ(read_file(target), std::string(1000, 'x'));
      }

      EXPECT_EQ(settle_files_of_run(run_failed).error, 0);
      if (run_failed) {
        EXPECT_EQ(dir.names(),
                  target_there ? std::vector<std::string>{"h.csv"} : std::vector<std::string>{});
        if (target_there) {
          EXPECT_EQ(read_file(target), std::string(1000, 'x'));
        }
      } else {
        EXPECT_EQ(dir.names(), std::vector<std::string>{"h.csv"});
        EXPECT_EQ(read_file(target), "new");
      }
    }
  }
}

TEST(StagedOutput, TwoOutputsOfOneRunOnOneFileAreRefused) {
  TempDir dir;
  UnitTable table;
  ASSERT_TRUE(table.open_output(kUnit, dir.file("out.txt")).ok());
  const IoStatus second = table.open_output(kUnit + 1, dir.file("out.txt"));
  EXPECT_EQ(second.code(), code::already_open);
  EXPECT_EQ(table.find(kUnit + 1), nullptr);
  ASSERT_TRUE(table.close(kUnit).ok());
  EXPECT_EQ(settle_files_of_run(true).error, 0);
  EXPECT_TRUE(dir.names().empty());
}

// An output that the program removes itself (a failed open of a later output) leaves the
// old file as it was, and nothing beside it.
TEST(StagedOutput, CloseAndRemoveDropsTheNewFileAndKeepsTheOld) {
  TempDir dir;
  write_file(dir.file("out.htm"), "old");
  UnitTable table;
  ASSERT_TRUE(table.open_output(kUnit, dir.file("out.htm")).ok());
  write_line(table, kUnit, "new");
  ASSERT_TRUE(table.close_and_remove(kUnit).ok());
  EXPECT_EQ(settle_files_of_run(false).error, 0);
  EXPECT_EQ(dir.names(), std::vector<std::string>{"out.htm"});
  EXPECT_EQ(read_file(dir.file("out.htm")), "old");
}

// A staged output that cannot be put in place (its target became a folder) is removed and
// named; the outputs after it are removed too, the ones before it stay in place.
TEST(StagedOutput, AnOutputThatCannotBePutInPlaceIsNamed) {
  TempDir dir;
  UnitTable table;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(table.open_output(kUnit + i, dir.file("out" + std::to_string(i))).ok());
    write_line(table, kUnit + i, "row");
  }
  ASSERT_TRUE(table.close_all().ok());
  std::filesystem::create_directory(dir.file("out1"));
  std::filesystem::create_directory(dir.file("out1/inside"));  // a folder not empty
  const Settling settled = settle_files_of_run(false);
  EXPECT_NE(settled.error, 0);
  EXPECT_EQ(settled.target, dir.file("out1"));
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"out0", "out1"}));
  EXPECT_EQ(read_file(dir.file("out0")), "row");
}

#if !defined(_WIN32)
TEST(StagedOutput, TheReplacedFileKeepsItsModeAndALinkStays) {
  TempDir dir;
  write_file(dir.file("target.txt"), "old");
  ASSERT_EQ(::chmod(dir.file("target.txt").c_str(), 0640), 0);
  std::filesystem::create_directory(dir.file("links"));
  std::filesystem::create_symlink("../target.txt", dir.file("links/out.txt"));
  UnitTable table;
  ASSERT_TRUE(table.open_output(kUnit, dir.file("links/out.txt")).ok());
  write_line(table, kUnit, "new");
  ASSERT_TRUE(table.close(kUnit).ok());
  EXPECT_EQ(settle_files_of_run(false).error, 0);
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("links/out.txt")));
  EXPECT_EQ(read_file(dir.file("target.txt")), "new");
  struct stat st {};
  ASSERT_EQ(::stat(dir.file("target.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"links", "target.txt"}));
}

// A FIFO is no file to replace: it is written directly, and nothing is made beside it.
TEST(StagedOutput, AnOutputThatIsNoRegularFileIsWrittenDirectly) {
  TempDir dir;
  ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0600), 0);
  UnitTable table;
  ASSERT_TRUE(table.open_output(kUnit, dir.file("pipe")).ok());
  EXPECT_EQ(dir.names(), std::vector<std::string>{"pipe"});
  (void)table.close(kUnit);
  EXPECT_EQ(settle_files_of_run(false).error, 0);
  EXPECT_TRUE(std::filesystem::is_fifo(dir.file("pipe")));
}
#endif

}  // namespace
}  // namespace recio
