/*
 * Checks read_parameters on small files written to a temporary folder. Accepted files are read in
 * the test's own process and their fields compared; refused ones are read in a child, because an
 * error ends the process, and its output and exit status are compared instead.
 */
#include "tally/params.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/files.h"

namespace tally {
namespace {

using testing_support::run_in_child;
using testing_support::TempDir;
using testing_support::write_file;

// Parameters holds names and gage fields filled up with blanks, so expected texts need the same
// padding. Longer text is left uncut.
std::string blank_padded(const std::string& text, std::size_t length) {
  std::string padded = text;
  if (padded.size() < length) padded.resize(length, ' ');
  return padded;
}

class ParameterFile : public ::testing::Test {
 protected:
  // Each call writes the same path anew, so one test can go through many cases.
  Parameters read(const std::string& text) {
    write_file(path_, text);
    return read_parameters(path_);
  }
  // Must stay declared before path_, whose initializer uses it: members are initialized in order
  // of declaration.
  TempDir dir_;
  std::string path_ = dir_.file("par.txt");
};

TEST_F(ParameterFile, TheFirstLineGivesTheSpanOfYears) {
  struct Case {
    std::string line;
    std::int32_t skip, iyr0, nyrs;
  };
  // The third row spans the full 128 years, 2028 - 1900, and shows that words after the third
  // number are ignored. The last has the largest 4-byte SKIP and the earliest start year accepted,
  // 2.
  const Case cases[] = {
      {"0 2000 2000", 0, 1999, 1},
      {"1 1990 1992", 1, 1989, 3},
      {"  7   1901  2028   and more words", 7, 1900, 128},
      {"2147483647 2 2", 2147483647, 1, 1},
  };
  for (const Case& c : cases) {
    const Parameters p = read(c.line + "\n");
    EXPECT_EQ(p.skip, c.skip) << c.line;
    EXPECT_EQ(p.iyr0, c.iyr0) << c.line;
    EXPECT_EQ(p.nyrs, c.nyrs) << c.line;
    EXPECT_EQ(p.npoint, 0) << c.line;
  }
}

TEST_F(ParameterFile, EachFurtherLineIsAPointWithItsGageFields) {
  const std::string long_token = "+" + std::string(20, 'L') + "X";  // a sign and 21 characters
  // The lines mix CR LF and LF endings, and neither may leave a trace in a field. The third point
  // has the long token and 15 short ones, which makes exactly 16.
  const Parameters p = read(
      "0 2000 2001\r\n"
      "*Mainstem_point_with_a_long_name +ITEM1 -SO_RIVER\r\n"
      "P2\r\n"
      "P3 " +
      long_token + " +A +B +C +D +E +F +G +H +I +J +K +L +M +N +O\n");
  ASSERT_EQ(p.npoint, 3);
  // Names cut to 24 characters; a point may have no gage.
  EXPECT_EQ(p.pointname[0], "*Mainstem_point_with_a_l");
  EXPECT_EQ(p.pointname[1], blank_padded("P2", 24));
  EXPECT_EQ(p.pointname[2], blank_padded("P3", 24));
  EXPECT_EQ(p.pointname[3], std::string(24, ' '));  // not read
  EXPECT_EQ(p.gagefld[0][0], blank_padded("+ITEM1", 21));
  EXPECT_EQ(p.gagefld[0][1], blank_padded("-SO_RIVER", 21));
  EXPECT_EQ(p.gagefld[0][2], std::string(21, ' '));
  EXPECT_EQ(p.gagefld[1][0], std::string(21, ' '));
  // A token longer than a sign and a label is held whole; 16 fields fill a point.
  EXPECT_EQ(p.gagefld[2][0], long_token);
  EXPECT_EQ(p.gagefld[2][1], blank_padded("+A", 21));
  // The long token takes index 0, so +A is at 1 and +O at 15, the last.
  EXPECT_EQ(p.gagefld[2][15], blank_padded("+O", 21));
}

TEST_F(ParameterFile, AByteOrderMarkBeforeTheFirstLineIsPassedOver) {
  // The literal is split after the mark because a hex escape takes in every hex digit that
  // follows: joined, the 3 would become part of \xBF.
  const Parameters p = read(
      "\xEF\xBB\xBF"
      "3 1990 1992\r\nP1 +ITEM1\r\n");
  EXPECT_EQ(p.skip, 3);
  EXPECT_EQ(p.iyr0, 1989);
  EXPECT_EQ(p.nyrs, 3);
  EXPECT_EQ(p.npoint, 1);
}

TEST_F(ParameterFile, ThirtyTwoPointsAreTaken) {
  std::string text = "0 2000 2000\n";
  for (int i = 1; i <= 32; ++i) text += "P" + std::to_string(i) + " +ITEM1\n";
  EXPECT_EQ(read(text).npoint, 32);
}

TEST_F(ParameterFile, AFaultStopsTheRunWithItsMessage) {
  // These 32 points are just within the limit, so a single further line, even a blank one, is
  // refused: points are counted before their line is parsed.
  std::string thirty_two = "0 2000 2000\n";
  for (int i = 1; i <= 32; ++i) thirty_two += "P" + std::to_string(i) + "\n";
  struct Case {
    const char* name;
    std::string text;
    std::string out;
  };
  // The messages show the line without its padding, so the blank point line adds nothing after the
  // text. An end year of 1999 equals iyr0 for a start in 2000, which would leave no year to tally.
  const Case cases[] = {
      {"a 33rd line, blank", thirty_two + "\n", " Too many accounting points\r\n"},
      {"a blank point line", "0 2000 2000\nP1\n   \nP3\n", " Error reading account name\r\n"},
      {"an end year before the start", "0 2000 1999\n", " Invalid end year 0 2000 1999\r\n"},
      {"SKIP beyond 4 bytes", "2147483648 2000 2000\n", " Invalid SKIP 2147483648 2000 2000\r\n"},
      {"17 gage fields", "0 2000 2000\nP1 +A +B +C +D +E +F +G +H +I +J +K +L +M +N +O +P -Q\n",
       " Too many gage fields (at most 16) P1 +A +B +C +D +E +F +G +H +I +J +K +L +M +N +O +P "
       "-Q\r\n"},
  };
  for (const Case& c : cases) {
    const auto result = run_in_child([&] { (void)read(c.text); });
    EXPECT_EQ(result.out, c.out) << c.name;
    EXPECT_EQ(result.err, "") << c.name;
    EXPECT_EQ(result.exit_status, 1) << c.name;
  }
}

#if !defined(_WIN32)
// A file whose line never ends is refused once the line passes the readers' bound.
TEST_F(ParameterFile, AnInputThatNeverEndsItsLineIsRefused) {
  // The device gives zero bytes without a newline, so the very first read fails; this must not
  // pass for an empty file, which reads as a blank line.
  const auto result = run_in_child([&] { (void)read_parameters("/dev/zero"); });
  EXPECT_EQ(result.out, " Error reading file /dev/zero\r\n");
  EXPECT_EQ(result.exit_status, 1);
}
#endif

}  // namespace
}  // namespace tally
