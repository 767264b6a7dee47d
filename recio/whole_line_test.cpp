/*
 * Checks that lines and command-line arguments come back whole, with blanks added to short ones.
 * The line test reads a temporary file opened as unit 1. The argument test sets its own command
 * line and compares the whole reading with the one that cuts at a length.
 */
#include "recio/whole_line.h"

#include <gtest/gtest.h>

#include "recio/command_line.h"
#include "recio/unit_table.h"
#include "tests/support/files.h"

namespace recio {
namespace {

using testing_support::TempDir;
using testing_support::write_file;

// Lines are taken whole, whatever their length, and padded to the length the caller's
// buffer had: a line that fits reads as that buffer would hold it.
TEST(WholeLine, ReadsEveryLineWholeAndPadsShortOnes) {
  TempDir dir;
  const std::string path = dir.file("lines.txt");
  const std::string long_line(3000, 'x');
  // Four lines with four endings: LF, CR LF, a lone CR that closes an empty line, and the end of
  // the file after "last".
  write_file(path, "short\n" + long_line + "\r\n\rlast");
  UnitTable table;
  ASSERT_TRUE(table.open_input(1, path).ok());
  FileUnit& unit = *table.find(1);
  const std::string expected[] = {"short" + std::string(5, ' '), long_line, std::string(10, ' '),
                                  "last      "};
  for (const std::string& line : expected) {
    std::string read = "unchanged";
    ASSERT_TRUE(read_whole_line(unit, read, 10).ok());
    EXPECT_EQ(read, line);
  }
  std::string read = "unchanged";
  EXPECT_TRUE(read_whole_line(unit, read, 10).is_end_of_file());
  // End of file must not touch the caller's string.
  EXPECT_EQ(read, "unchanged");
}

TEST(WholeLine, PadsToAtLeastALengthAndNeverCuts) {
  EXPECT_EQ(padded_to_at_least("abc", 5), "abc  ");
  EXPECT_EQ(padded_to_at_least("abcdef", 5), "abcdef");
  EXPECT_EQ(padded_to_at_least("", 2), "  ");
}

TEST(CommandLine, AWholeArgumentIsNeverCut) {
  std::string program = "tally";
  std::string long_argument(300, 'a');
  std::string short_argument = "par.txt";
  char* argv[] = {program.data(), long_argument.data(), short_argument.data()};
  set_command_line(3, argv);
  EXPECT_EQ(whole_argument(1, 256), long_argument);
  EXPECT_EQ(argument(1, 256), std::string(256, 'a'));
  EXPECT_EQ(whole_argument(2, 256), argument(2, 256));
  // Three entries have indexes 0 to 2, so 3 lies past the end and gives 256 blanks.
  EXPECT_EQ(whole_argument(3, 256), std::string(256, ' '));
  // Leaves no arguments set for tests that run later.
  set_command_line(0, nullptr);
}

}  // namespace
}  // namespace recio
