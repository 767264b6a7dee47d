/*
 * Checks the reading of a discretization file from short texts written to a temporary directory,
 * and the arithmetic that turns a month and year into a record position. Texts that should read go
 * through the fixture, which runs in this process and catches the console line in memory. Texts
 * that should fail are read in a child process, because a failure ends the run; the exit status
 * and both output streams are then compared. The calendar checks need neither files nor units.
 */
#include "gridprobe/dis_file.h"

#include <gtest/gtest.h>

#include <string>

#include "recio/file_unit.h"
#include "recio/unit_table.h"
#include "tests/support/child_process.h"
#include "tests/support/files.h"
#include "tests/support/memory_files.h"

namespace gridprobe {
namespace {

using testing_support::file_exists;
using testing_support::read_file;
using testing_support::run_in_child;
using testing_support::TempDir;
using testing_support::write_file;

constexpr char kWidthsAndElevations[] =
    "0\n"
    "CONSTANT 100.0 DELR\n"
    "CONSTANT 100.0 DELC\n"
    "CONSTANT 50.0 top\n"
    "CONSTANT 0.0 bottom\n";

// Reads a discretization file in this process, with the console output kept in memory.
class DisFileTest : public ::testing::Test {
 protected:
  DisFileTest()
      : console_(recio::UnitTable::instance().attach(testing_support::memory_unit(
            "", recio::Form::formatted, recio::kStdoutUnit, "stdout"))) {}

  // Each call writes the same path again, so a test may read several texts in turn. Use it only
  // for texts that read: a failure here would end the whole test program.
  Discretization read(const std::string& text) {
    write_file(path_, text);
    return read_discretization(path_);
  }

  // Members are initialized in the order declared, so dir_ has to stay above path_, which asks it
  // for a file name.
  TempDir dir_;
  std::string path_ = dir_.file("model.dis");
  recio::FileUnit& console_;
};

TEST_F(DisFileTest, GridLineGoesToTheConsoleAndNodesCountEveryLayer) {
  // The unit codes -5 and 99 show that itmuni and lenuni are passed on as read, with no check of
  // their range.
  Discretization dis =
      read(std::string("2 3 4 1 -5 99\n") + kWidthsAndElevations + "1.0 1 1.0 SS steady\n");
  // Each integer is set right in 12 columns, and the record ends in CR LF.
  EXPECT_EQ(testing_support::memory_contents(console_),
            "           2           3           4           1          -5          99"
            " [nlay,nrows,ncols,nper,itmuni,lenuni]\r\n");
  const Grid& g = dis.grid;
  EXPECT_EQ(g.nlay, 2);
  EXPECT_EQ(g.nrows, 3);
  EXPECT_EQ(g.ncols, 4);
  EXPECT_EQ(g.nper, 1);
  EXPECT_EQ(g.itmuni, -5);
  EXPECT_EQ(g.lenuni, 99);
  // 2 layers of 3 rows by 4 columns: 2 * 3 * 4 = 24, against 3 * 4 = 12 cells in a table below.
  EXPECT_EQ(g.nodes, 24);
  // The per-cell tables hold one layer.
  EXPECT_EQ(dis.tables->heads.cells().size(), 12u);
  EXPECT_EQ(dis.tables->ibound.cells().size(), 12u);
  EXPECT_EQ(dis.tables->node.cells().size(), 12u);
  EXPECT_TRUE(g.steady);
}

TEST_F(DisFileTest, OnlyAnUpperCaseSSOfTheFirstPeriodIsSteadyState) {
  struct Case {
    const char* flag;
    bool steady;
  };
  // The results fit a flag of two characters: SSX is cut to SS, S is filled up with a blank, and
  // 'S S' keeps only S and a blank. Apostrophes are taken off before the comparison, and case
  // counts.
  const Case cases[] = {
      {"SS", true},  {"SSX", true}, {"'SS'", true},   {"TR", false}, {"ss", false},
      {"Ss", false}, {"S", false},  {"'S S'", false}, {"1", false},
  };
  for (const Case& c : cases) {
    // The second period is SS in every case, so a reader that took the flag of the last period, or
    // of any period, would fail on the cases that expect false.
    const std::string periods =
        std::string("1.0 1 1.0 ") + c.flag + " first\n" + "30.0 1 1.0 SS second\n";
    EXPECT_EQ(read(std::string("1 2 2 2 4 2\n") + kWidthsAndElevations + periods).grid.steady,
              c.steady)
        << c.flag;
  }
}

TEST_F(DisFileTest, ExtraWordsAndValuesOnLinesTwoToSixArePassedOver) {
  const std::string text =
      " 1 7 6 1 4 1      # NLAY NROW NCOL NPER ITMUNI LENUNI\n"
      "0 0 0 1.5\n"
      "  CONSTANT 1500.0 # DELR and more words\n"
      "  CONSTANT 1200.0, 7 8 9\n"
      "INTERNAL 1.0 (10F7.0) 12 TOP, 'quoted / text\n"
      "\n"
      "  1.  1  1.  SS   # PERLEN NSTP TSMULT SS/TR\n"
      "this line is never read\n";
  Discretization dis = read(text);
  EXPECT_EQ(dis.grid.nodes, 42);
  EXPECT_TRUE(dis.grid.steady);
}

TEST_F(DisFileTest, PeriodValuesMaySpreadOverLinesAndNothingAfterTheLastPeriodIsRead) {
  // Period 1 takes its chsstr and chdate from the next line; nothing after period 2.
  const std::string text = std::string("1 1 1 2 4 2\n") + kWidthsAndElevations +
                           "1.0 1 1.0\nSS label\n2.0 1 1.0 TR label\n#";
  EXPECT_TRUE(read(text).grid.steady);
}

TEST_F(DisFileTest, ACommaBetweenValuesWorksLikeABlank) {
  const std::string text = std::string("1,2,3,1,4,2\n") + kWidthsAndElevations + "1.0,1,1.0,SS,x\n";
  Discretization dis = read(text);
  EXPECT_EQ(dis.grid.ncols, 3);
  EXPECT_TRUE(dis.grid.steady);
}

// The cases are ordered by how far the reading gets, from an empty file to a bad period count.
TEST(DisFileFailure, EachFailureEndsTheRunWithTheReadersMessage) {
  struct Case {
    const char* name;
    std::string text;
    bool grid_line_written;
    std::string last_error_line;
  };
  // nper is 2 here, so a text needs two period lines after this head. The case with a comment at
  // the top has none, so the second reading fails too and the message of the plain layout stands.
  const std::string head = std::string("1 2 3 2 4 2\n") + kWidthsAndElevations;
  const Case cases[] = {
      {"empty file", "", false, "test runtime error: End of file"},
      {"comment at the top", "# model\n" + head, false,
       "test runtime error: Bad integer for item 1 in list input"},
      {"real on line 1", "1 2 3.0 1 4 2\n", false,
       "test runtime error: Bad integer for item 3 in list input"},
      {"line 1 cut short", "1 2 3", false, "test runtime error: End of file"},
      {"word on line 2", "1 2 3 1 4 2\nLAYCBD\n", true,
       "test runtime error: Bad real number in item 1 of list input"},
      {"no width on line 3", "1 2 3 1 4 2\n0\nCONSTANT DELR\n", true,
       "test runtime error: Bad real number in item 2 of list input"},
      {"file ends at line 5", "1 2 3 1 4 2\n0\nC 1\nC 1\n", true,
       "test runtime error: End of file"},
      {"fewer period lines than nper", head + "1.0 1 1.0 SS a\n", true,
       "test runtime error: End of file"},
      {"four values a period", head + "1.0 1 1.0 SS\n1.0 1 1.0 TR\n", true,
       "test runtime error: End of file"},
      {"word for nstep", head + "1.0 one 1.0 SS a\n1.0 1 1.0 TR b\n", true,
       "test runtime error: Bad integer for item 2 in list input"},
      {"nper 0", "1 2 3 0 4 2\n" + std::string(kWidthsAndElevations), true,
       "test runtime error: Index '1' of dimension 1 of array 'chsstr' above upper bound of 0"},
      {"nper -3", "1 2 3 -3 4 2\n" + std::string(kWidthsAndElevations), true,
       "test runtime error: Index '1' of dimension 1 of array 'chsstr' above upper bound of -3"},
  };
  TempDir dir;
  const std::string path = dir.file("model.dis");
  for (const Case& c : cases) {
    write_file(path, c.text);
    auto result = run_in_child([&] { read_discretization(path); });
    EXPECT_EQ(result.exit_status, 2) << c.name;
    EXPECT_EQ(result.out.empty(), !c.grid_line_written) << c.name << ": " << result.out;
    // The search starts at the last character before the final line end, and so finds the line end
    // before the last line. In "a\nb\n" (4 characters) it starts at index 2 and finds index 1.
    const std::size_t last = result.err.rfind('\n', result.err.size() - 2);
    // Stops the test if the message stands alone, as the checks below need the placing text before
    // it.
    ASSERT_NE(last, std::string::npos) << c.name << ": " << result.err;
    EXPECT_EQ(result.err.substr(last + 1), c.last_error_line + "\n") << c.name;
    // A failed read names the file's unit and path; a failed check names neither.
    const bool check = c.last_error_line.find("Index") != std::string::npos;
    const std::string placing = result.err.substr(0, last);
    EXPECT_EQ(placing.starts_with("At line "), true) << c.name << ": " << placing;
    EXPECT_EQ(placing.ends_with("of file dis_file.cpp"), check) << c.name << ": " << placing;
    EXPECT_EQ(placing.ends_with(", file = '" + path + "')"), !check) << c.name << ": " << placing;
  }
}

TEST(DisFileFailure, APathThatNamesNoFileCreatesItEmptyAndMeetsTheEndOfFile) {
  TempDir dir;
  const std::string path = dir.file("missing.dis");
  // The three blanks after the name are not part of it: the file created below is found under the
  // path without them.
  auto result = run_in_child([&] { read_discretization(path + "   "); });
  EXPECT_EQ(result.exit_status, 2);
  EXPECT_TRUE(result.err.ends_with("test runtime error: End of file\n")) << result.err;
  ASSERT_TRUE(file_exists(path));
  EXPECT_EQ(read_file(path), "");
}

TEST(DisFileFailure, AGridOrPeriodTableTooLargeToCountOverflowsAfterTheGridLine) {
  struct Case {
    const char* line1;
    int exit_status;
    std::string err;
  };
  // Compared below with the whole error output, so no placing line may come before this message.
  const std::string overflow =
      "test runtime error: Integer overflow when calculating the amount of memory to allocate\n";
  const Case cases[] = {
      {"1 65536 65536 1 4 2", 2, overflow},  // 2^32 cells
      {"1 16384 32768 1 4 2", 2, overflow},  // 2^29 cells of 8 bytes: 2^32 bytes
      {"1 1 1 536870912 4 2", 2, overflow},  // 2^29 periods
      {"1 -65536 65536 1 4 2", 0, ""},       // a negative extent: no cell at all
  };
  TempDir dir;
  const std::string path = dir.file("model.dis");
  for (const Case& c : cases) {
    write_file(path, std::string(c.line1) + "\n" + kWidthsAndElevations + "1.0 1 1.0 SS a\n");
    auto result = run_in_child([&] { read_discretization(path); });
    EXPECT_EQ(result.exit_status, c.exit_status) << c.line1;
    EXPECT_EQ(result.err, c.err) << c.line1;
    EXPECT_TRUE(result.out.ends_with(" [nlay,nrows,ncols,nper,itmuni,lenuni]\r\n")) << c.line1;
  }
}

TEST(Calendar, MonthsCountFromJanuaryOfTheFirstYear) {
  struct Case {
    std::int32_t month;
    std::int32_t year;
    std::int64_t position;
  };
  // bgnyr 1950, endyr 1952. With a steady-state pair first, position p is the
  // (p + 1)-th pair of the heads file: March 1951 is the 16th, and the 15th without.
  const Case cases[] = {
      {1, 1950, 1}, {12, 1950, 12}, {3, 1951, 15}, {12, 1952, 36},
      {0, 1951, 0}, {13, 1951, 0},  {1, 1949, 0},  {1, 1953, 0},
  };
  // March 1951 is one full year and three months in: 12 + 3 = 15. The last month, December 1952,
  // is 2 * 12 + 12 = 36.
  for (const Case& c : cases) {
    EXPECT_EQ(calendar_position(c.month, c.year, 1950, 1952), c.position)
        << c.month << "/" << c.year;
  }
  EXPECT_EQ(calendar_months(1950, 1952), 36);
  EXPECT_EQ(calendar_months(2000, 2000), 12);
  EXPECT_EQ(calendar_months(2001, 2000), 0);
  // The widest span of 32-bit years holds 2^32 years, so both the year difference and the product
  // need 64 bits.
  EXPECT_EQ(calendar_months(-2147483647 - 1, 2147483647), 4294967296LL * 12);
  // endyr below bgnyr: no month has a pair.
  EXPECT_EQ(calendar_position(1, 2000, 2001, 2000), 0);
}

}  // namespace
}  // namespace gridprobe
