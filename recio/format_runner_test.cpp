/*
 * Runs formatted writes and reads on files and strings and compares the records, the item values
 * and the status text with what is expected. In the table tests a helper such as expect_writes or
 * expect_reads hands the format and items of a row to one operation and labels a mismatch with the
 * format. Tests that need several operations on one file, a child process or failing system calls
 * set up their own unit. Items carry a start value into a read, so one that keeps it shows that
 * nothing was stored.
 */
#include "recio/format_runner.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "recio/file_unit.h"
#include "recio/format_cache.h"
#include "recio/os_process.h"
#include "recio/unit_table.h"
#include "tests/support/child_process.h"
#include "tests/support/fake_system_calls.h"
#include "tests/support/files.h"
#include "tests/support/formatted_items.h"
#include "tests/support/memory_files.h"

namespace recio {
namespace {

using testing::Item;
using testing::read_from_file;
using testing::read_from_string;
using testing::shown;
using testing::write_to_file;
using testing::write_to_string;

std::string blanks(std::size_t count) { return std::string(count, ' '); }

// --- writing to a file ---------------------------------------------------------------

struct WriteCase {
  const char* format;
  std::vector<Item> items;
  // The whole file afterwards. Records end in CR LF, so "\r\n" alone is one empty record.
  std::string bytes;
  // The code and text of the condition. A format error that has a place in the format adds the
  // format and a caret line, each after a line feed.
  std::string status = "ok";
};

// EXPECT lets the rows after a failing one run too. The bytes are compared even where a condition
// is expected, which pins down what stays in the file.
void expect_writes(const std::vector<WriteCase>& cases) {
  for (const WriteCase& c : cases) {
    const auto outcome = write_to_file(c.format, c.items);
    EXPECT_EQ(outcome.bytes, c.bytes) << c.format << " with " << ::testing::PrintToString(c.items);
    EXPECT_EQ(outcome.status, c.status)
        << c.format << " with " << ::testing::PrintToString(c.items);
  }
}

// INT32_MIN needs 11 characters, so I10 shows ten asterisks instead of a cut number. With three
// items for (A,2(I10,A)) finish stops at the second I10, the next data descriptor, and ends the
// record there.
TEST(FormattedWriter, WritesTheRecordsOfTheAccountingTables) {
  expect_writes({
      {"(A,I4,A)", {"ab", 1990, "cd"}, "ab1990cd\r\n"},
      {"(A)", {"<table border>"}, "<table border>\r\n"},
      {"(3A)", {"<th>", "Well 7", "</th>"}, "<th>Well 7</th>\r\n"},
      {"(A,I2,3A)",
       {"<th colspan=", 5, ">", "Run 2", " (acre-feet)</th>"},
       "<th colspan= 5>Run 2 (acre-feet)</th>\r\n"},
      {"(A,I10,A)", {"<td>", -1234, "</td>"}, "<td>     -1234</td>\r\n"},
      {"(A,I10,A)", {"<td>", INT32_MIN, "</td>"}, "<td>**********</td>\r\n"},
      // five items use every data descriptor once; three stop before the second pass
      {"(A,2(I10,A))",
       {"<td>", 12, "</td><td>", -3, "</td></tr>"},
       "<td>        12</td><td>        -3</td></tr>\r\n"},
      {"(A,2(I10,A))", {"<td>", 12, "</td>"}, "<td>        12</td>\r\n"},
      {"(A,2(I4,A))", {"<td>Average ", 1990, "-", 1992, "</td>"}, "<td>Average 1990-1992</td>\r\n"},
      {"(I4,99I10)", {1990, 0, -15, 2147483647}, "1990         0       -152147483647\r\n"},
      // a five-digit year does not fit I4
      {"(A,I4,A)", {"<td>", 12345, "</td>"}, "<td>****</td>\r\n"},
  });
}

// Finish acts on what follows the last item up to the next data descriptor. That is why ('head',A)
// without items writes its literal, which stands before the first descriptor, while (I2,'x')
// writes an empty record. A slash ends a record and finish ends one more, so (/) gives two.
TEST(FormattedWriter, WritesLiteralsSlashesAndColons) {
  expect_writes({
      {"('x=',I3,' y')", {5}, "x=  5 y\r\n"},
      {"(2Hab,I2,1H|)", {7}, "ab 7|\r\n"},
      {"('it''s ',A)", {"ok"}, "it's ok\r\n"},
      {"(\"say \"\"hi\"\"\")", {}, "say \"hi\"\r\n"},
      // literals before the first data descriptor are written without items
      {"('head',A)", {}, "head\r\n"},
      {"(A)", {}, "\r\n"},
      {"(I2,'x')", {}, "\r\n"},
      {"(I2/I2)", {1, 2}, " 1\r\n 2\r\n"},
      {"(A,2/A)", {"a", "b"}, "a\r\n\r\nb\r\n"},
      {"(/A)", {"a"}, "\r\na\r\n"},
      {"(A,/)", {"a"}, "a\r\n\r\n"},
      {"(/)", {}, "\r\n\r\n"},
      // a colon ends the operation when no item is left; without one the literal follows
      {"(I2,:,' more')", {1}, " 1\r\n"},
      {"(I2,' more')", {1}, " 1 more\r\n"},
      {"(I2,:,'+',I2)", {1, 2}, " 1+ 2\r\n"},
      {"(A,*(I3,:,','))", {"x", 1, 2, 3}, "x  1,  2,  3\r\n"},
  });
}

// In (I2,2(I3,I1)) the first record takes five items. The sixth goes back to 2(I3,I1), not to I2,
// and each further record takes four. Of eleven items the last two make a third record: 10 fits
// I3, and 11 in I1 becomes an asterisk.
TEST(FormattedWriter, RevertsToTheLastTopLevelGroupOnANewRecord) {
  expect_writes({
      // the group returned to keeps its repeat count
      {"(I2,2(I3,I1))", {1, 2, 3, 4, 5, 6, 7, 8, 9}, " 1  23  45\r\n  67  89\r\n"},
      {"(I2,2(I3,I1))", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, " 1  23  45\r\n  67  89\r\n 10*\r\n"},
      // without a group the format starts again from its beginning
      {"(I2,I3)", {1, 2, 3, 4, 5}, " 1  2\r\n 3  4\r\n 5\r\n"},
      {"(A,2(I10,A))", {"a", 1, "b", 2, "c", 3, "d"}, "a         1b         2c\r\n         3d\r\n"},
      // what follows the group is part of every pass after reversion
      {"(I1,(I2),'|')", {1, 2, 3, 4}, "1 2|\r\n 3|\r\n 4|\r\n"},
      {"(I2,/)", {1, 2}, " 1\r\n\r\n 2\r\n\r\n"},
      // an unlimited group never runs out
      {"(A,*(I3))", {"x", 1, 2, 3}, "x  1  2  3\r\n"},
  });
}

TEST(FormattedWriter, WritesOneHundredAndOneItemsOfI4And99I10AsTwoRecords) {
  std::vector<Item> items{1990};
  std::string first = "1990";
  for (int i = 1; i <= 99; ++i) {
    items.push_back(i * 1000);
    const std::string digits = std::to_string(i * 1000);
    // The largest number, 99000, has five digits, so the unsigned subtraction cannot wrap.
    first += blanks(10 - digits.size()) + digits;
  }
  // I4 and 99I10 serve 100 items. This one forces the reversion and, as the format has no inner
  // group, is written with I4 again: "  -7".
  items.push_back(-7);
  const auto outcome = write_to_file("(I4,99I10)", items);
  EXPECT_EQ(outcome.bytes, first + "\r\n  -7\r\n");
  EXPECT_EQ(outcome.status, "ok");
}

// A formatted record on a file is limited as a free-form one is, not by a
// buffer of a fixed size: a text of 2 MiB is written whole.
TEST(FormattedWriter, WritesARecordOfTwoMebibytes) {
  EXPECT_EQ(OutputRecord::kRecordLimit, 1073741824u);
  const std::string text(std::size_t{2} << 20, 'h');
  const auto outcome = write_to_file("(A)", {text});
  EXPECT_EQ(outcome.status, "ok");
  EXPECT_EQ(outcome.bytes, text + "\r\n");
  // X supplies 2097152 blanks, so the digit is character 2097153. The gap must be written out once
  // a field follows it.
  const auto positioned = write_to_file("(2097152X,I1)", {7});
  EXPECT_EQ(positioned.status, "ok");
  EXPECT_EQ(positioned.bytes, std::string(std::size_t{2} << 20, ' ') + "7\r\n");
}

// Moving back and writing again replaces characters: after abc, TL2 returns to column 2 and Z
// takes the place of b, while c stays. T5 before the first field leaves four columns that read as
// blanks until T1 fills the first of them. TL stops at column 1.
TEST(FormattedWriter, PositionsWithXTTLAndTR) {
  expect_writes({
      {"(I2,3X,I2)", {1, 2}, " 1    2\r\n"},
      {"(T5,A,T1,A)", {"x", "y"}, "y   x\r\n"},
      {"(A,TL2,A)", {"abc", "Z"}, "aZc\r\n"},
      {"(A,TR2,A)", {"a", "b"}, "a  b\r\n"},
      {"(TL3,A)", {"a"}, "a\r\n"},
      // positioning alone writes nothing
      {"(A,5X)", {"a"}, "a\r\n"},
  });
}

// In (I4,2(X,'-')) the first item is followed by both passes of the group, which gives "   1 - -".
// The second item ends that record and runs the group once more without finding a descriptor. The
// finished record stays in the file, and the new one leaves nothing there.
TEST(FormattedWriter, FailsWhenTheFormatHasNoDataDescriptorForAnItem) {
  const std::string insufficient = "5006 Insufficient data descriptors in format after reversion";
  expect_writes({
      {"('x')", {1}, "", insufficient},
      {"()", {1}, "", insufficient},
      // the group returned to has no data descriptor: it is not run again and again
      {"(I4,(X))", {1}, "   1\r\n"},
      {"(I4,(X))", {1, 2}, "   1\r\n", insufficient},
      {"(I4,2(X,'-'))", {1, 2}, "   1 - -\r\n", insufficient},
      {"(I4,())", {1, 2}, "   1\r\n", "5006 Exhausted data descriptors in format\n(I4,())\n     ^"},
  });
}

// The caret stands under the last character of the descriptor: in (A,E10.3) that is the 3, after
// seven blanks. Items are numbered from 1. In the rows where item 1 was accepted the file still
// stays empty, because its record was never ended.
TEST(FormattedWriter, RefusesADescriptorOfAnotherTypeWithCaretUnderIt) {
  expect_writes({
      {"(F7.2)",
       {1},
       "",
       "5006 Expected REAL for item 1 in formatted transfer, got INTEGER\n(F7.2)\n    ^"},
      {"(I4)",
       {1.5},
       "",
       "5006 Expected INTEGER for item 1 in formatted transfer, got REAL\n(I4)\n  ^"},
      {"(A,I4)",
       {"a", "b"},
       "",
       "5006 Expected INTEGER for item 2 in formatted transfer, got CHARACTER\n(A,I4)\n    ^"},
      {"(A,E10.3)",
       {"a", "b"},
       "",
       "5006 Expected REAL for item 2 in formatted transfer, got CHARACTER\n(A,E10.3)\n       ^"},
      {"(L2)",
       {"T"},
       "",
       "5006 Expected LOGICAL for item 1 in formatted transfer, got CHARACTER\n(L2)\n  ^"},
  });
}

// G8.2 writes 1.5 in four columns and adds four blanks, while G3.1 keeps the first three
// characters of abcd. 0x64636261 lies in little-endian memory as the bytes 61 62 63 64, which A
// shows as abcd and A2 as ab. For L a number counts as true when it is not zero, so -0.5 gives T.
TEST(FormattedWriter, LetsGTakeEveryTypeAndAnyDescriptorTakeTheTypesItDoesNotRefuse) {
  expect_writes({
      {"(G5.1,G3.1,G8.2)", {42, "abcd", 1.5}, "   42abc 1.5    \r\n"},
      {"(G0.1,1X,G0.2)", {-42, "abc"}, "-42 abc\r\n"},
      // A shows a number's bytes, B O Z a real's bit pattern, L a number's truth
      {"(A,A2)", {0x64636261, 0x64636261}, "abcdab\r\n"},
      {"(Z16)", {1.0}, "3FF0000000000000\r\n"},
      {"(B3,O2)", {"abc", "xy"}, "abcxy\r\n"},
      {"(L1,L3,L2)", {0, 7, -0.5}, "F  T T\r\n"},
  });
}

// --- writing into a string -----------------------------------------------------------

struct StringWriteCase {
  const char* format;
  std::vector<Item> items;
  std::size_t length;
  // A question mark stands for a character that the write left as it was before the operation.
  std::string record;
  std::string status = "ok";
};

// Blanks fill the rest of the string only when its record is ended. With length 10, "dir/1995."
// takes nine characters and txt needs three, so the tenth stays untouched. A slash does end the
// record, hence "a   " before the condition. G0.3 writes 1.00 in four characters: after 36 others
// it just fits into 40, after 37 it does not. Trailing blanks from X need no room.
TEST(FormattedWriter, FillsAStringAndBlanksTheRestOrFailsWhereItHasNoRoom) {
  const StringWriteCase cases[] = {
      {"(2A,I4,2A)", {"dir", "/", 1995, ".", "txt"}, 64, "dir/1995.txt" + blanks(52)},
      {"(2A,F7.2,2A)", {"dir", "/", 1995.03, ".", "txt"}, 20, "dir/1995.03.txt     "},
      {"(2A,F7.2,2A)", {"dir", "/", 1995.12, ".", "hds"}, 20, "dir/1995.12.hds     "},
      {"(3A)", {"dir", "/steady.", "txt"}, 16, "dir/steady.txt  "},
      {"(2A,I4,2A)", {"d", "/", 995, ".", "s"}, 10, "d/ 995.s  "},
      {"(2A,I4,2A)", {"d", "/", 12345, ".", "s"}, 10, "d/****.s  "},
      {"(A)", {"abcd"}, 4, "abcd"},
      {"(A)", {}, 3, "   "},
      {"(A,5X)", {"abcd"}, 4, "abcd"},
      // a field that does not fit is not written; the string holds the record before it
      {"(2A,I4,2A)", {"dir", "/", 1995, ".", "txt"}, 10, "dir/1995.?", "-2 End of record"},
      {"(2A,I4,2A)", {"dir", "/", 1995, ".", "txt"}, 6, "dir/??", "-2 End of record"},
      {"(A,5X,A)", {"ab", "c"}, 4, "ab??", "-2 End of record"},
      // refused before its hundred million digits are made
      {"(G0.99999999)", {1.0}, 40, std::string(40, '?'), "-2 End of record"},
      {"(A,G0.3)", {std::string(36, 'a'), 1.0}, 40, std::string(36, 'a') + "1.00", "ok"},
      {"(A,G0.3)",
       {std::string(37, 'a'), 1.0},
       40,
       std::string(37, 'a') + "???",
       "-2 End of record"},
      {"('abcde')", {}, 4, "????", "-2 End of record"},
      // a string is one record: a slash or a reversion finds no next one
      {"(A,/,A)", {"a", "b"}, 4, "a   ", "-2 End of record"},
      {"(A)", {"a", "b"}, 4, "a   ", "-2 End of record"},
  };
  for (const StringWriteCase& c : cases) {
    const auto outcome = write_to_string(c.format, c.items, c.length);
    EXPECT_EQ(outcome.bytes, c.record) << c.format << " into " << c.length;
    EXPECT_EQ(outcome.status, c.status) << c.format << " into " << c.length;
  }
}

// Inputs found by fuzzing the formatted writes: G fields too narrow for their blanks.
struct GeneralCase {
  const char* format;
  double value;
  const char* field;
};

// A value in the fixed-point range of Gw.d is written as F(w-n) followed by n blanks;
// where w leaves no room for the F part the field is asterisks.
TEST(FormattedWriter, WritesNarrowGeneralFieldsAsAsterisks) {
  // Here n is 4, also with E2, where it is the exponent width plus 2. G4.1 thus leaves no column
  // for the number and G2.3 falls two short. G10.3 leaves six, which hold "  1.50" before the four
  // blanks.
  const GeneralCase cases[] = {
      {"(G2.3)", 1.5, "**"},      {"(G4.1)", 1.5, "****"},        {"(G3.1E2)", 0.0, "***"},
      {"(G4.2E2)", -0.5, "****"}, {"(G10.3)", 1.5, "  1.50    "},
  };
  for (const GeneralCase& c : cases) {
    // The record is exactly as long as the expected field, so blanks added at finish cannot hide a
    // field that is too short.
    std::string record(std::string(c.field).size(), '?');
    ASSERT_TRUE(FormattedWriter(record, c.format).item(c.value).finish().ok()) << c.format;
    EXPECT_EQ(record, c.field) << c.format << " " << c.value;
  }
}

// More significant digits than a fixed buffer held: the digits of a double's exact
// decimal value, then zeros.
TEST(FormattedWriter, WritesHundredsOfSignificantDigits) {
  // The number takes 606 characters: 5, the point, 600 zeros and E-01. The other 94 of the 700 are
  // blanks on the left.
  std::string record(700, '?');
  ASSERT_TRUE(FormattedWriter(record, "(ES700.600)").item(0.5).finish().ok());
  EXPECT_EQ(record, std::string(94, ' ') + "5." + std::string(600, '0') + "E-01");
  std::string general(700, '?');
  // G keeps four columns for trailing blanks, which leaves 696. "0." and 591 digits take 593 of
  // them, so 103 blanks lead; the digits are 125 and 588 zeros.
  ASSERT_TRUE(FormattedWriter(general, "(G700.591)").item(0.125).finish().ok());
  EXPECT_EQ(general, std::string(103, ' ') + "0.125" + std::string(588, '0') + "    ");
}

// --- files that already hold data ------------------------------------------------------

TEST(FormattedWriter, CutsALongerFileBehindTheRecordsItWrites) {
  EXPECT_EQ(write_to_file("(A)", {"new"}, "old line one\r\nold line two\r\n").bytes, "new\r\n");

  // Two operations on one unit: the second goes on after the first record instead of starting
  // over, and nothing of the three old lines is left behind them.
  auto unit = testing_support::memory_unit("aaaa\r\nbbbb\r\ncccc\r\n");
  ASSERT_TRUE(FormattedWriter(*unit, "(A)").item("x").finish().ok());
  ASSERT_TRUE(FormattedWriter(*unit, "(A)").item("y").finish().ok());
  EXPECT_EQ(testing_support::memory_contents(*unit), "x\r\ny\r\n");
}

TEST(FormattedWriter, LeavesAnExistingFileOnDiskHoldingExactlyWhatWasWritten) {
  testing_support::TempDir dir;
  const std::string path = dir.file("impacts.dat");
  testing_support::write_file(path, std::string(1000, 'z'));
  UnitTable table;
  ASSERT_TRUE(table.open(21, path, "UNKNOWN").ok());
  ASSERT_TRUE(FormattedWriter(*table.find(21), "(A)").item("0123456789").finish().ok());
  // The unit must be closed before the file is read back, since a record this short may still be
  // in the unit's buffer. Of the 1000 old bytes none may remain after the 12 new ones.
  ASSERT_TRUE(table.close(21).ok());
  EXPECT_EQ(testing_support::read_file(path), "0123456789\r\n");
}

TEST(FormattedWriter, EndsTheRunOnAConditionWhenTheCallerTakesNoStatus) {
  // finish_or_stop ends the whole process on a condition, so it has to run in a child. The string
  // of six characters holds "dir/" and has no room for I4; the two items after that do nothing and
  // the condition is kept until the end.
  const auto result = testing_support::run_in_child([] {
    std::string name(6, ' ');
    FormattedWriter(name, "(2A,I4,2A)")
        .item("dir")
        .item("/")
        .item(1995)
        .item(".")
        .item("txt")
        .finish_or_stop();
  });
  EXPECT_EQ(result.exit_status, 2);
  EXPECT_TRUE(result.err.ends_with("runtime error: End of record\n")) << result.err;
}

// --- reading from a file -------------------------------------------------------------

struct ReadCase {
  std::string bytes;
  const char* format;
  std::vector<Item> items;   // as they stand before the read
  std::vector<Item> values;  // as they stand after it
  std::string status = "ok";
  std::string rest = "";  // what the next read would start with
};

// Values, status and rest are checked for failing reads too: a condition must leave later items
// alone and still put the file at the right place for the next read.
void expect_reads(const std::vector<ReadCase>& cases) {
  for (const ReadCase& c : cases) {
    const auto outcome = read_from_file(c.bytes, c.format, c.items);
    const std::string label = std::string(c.format) + " on " + ::testing::PrintToString(c.bytes);
    EXPECT_EQ(outcome.values, c.values) << label;
    EXPECT_EQ(outcome.status, c.status) << label;
    EXPECT_EQ(outcome.rest, c.rest) << label;
  }
}

const std::string kBadInteger = "5010 Bad value during integer read";
const std::string kBadReal = "5010 Bad value during floating point read";

// Blanks inside a field are skipped, so "1 2 " is 12 and "-  5" is -5, and a field of blanks is 0.
// A sign without a digit is a bad value. B, O and Z read 1101, 17 and ff in base 2, 8 and 16 as
// 13, 15 and 255.
TEST(FormattedReader, ReadsIntegerFields) {
  expect_reads({
      {"  12\n", "(I4)", {-1}, {12}},
      {"1 2 \n", "(I4)", {-1}, {12}},
      {"-  5\n", "(I4)", {-1}, {-5}},
      {"+7\n", "(I4)", {-1}, {7}},
      {"    \n", "(I4)", {-1}, {0}},
      {"12a \nnext", "(I4)", {-1}, {-1}, kBadInteger, "next"},
      {" -\n", "(I4)", {-1}, {-1}, kBadInteger},
      {"-2147483648\n", "(I11)", {-1}, {INT32_MIN}},
      {"99999999999\n", "(I11)", {-1}, {-1}, "5011 Value overflowed during integer read"},
      {"  1101  17  ff\n", "(B6,O4,Z4)", {-1, -1, -1}, {13, 15, 255}},
  });
}

// Fields past the line end are blank and do not draw on the next line: after (I4,A3,F4.1) has read
// "   1", the line "   2" is still there for the next read.
TEST(FormattedReader, TakesShortLinesAsPaddedWithBlanks) {
  expect_reads({
      {"   1   2\nnext", "(3I4)", {-1, -1, -1}, {1, 2, 0}, "ok", "next"},
      {"   1\n   2\n", "(I4,A3,F4.1)", {-1, "???", -1.0}, {1, "   ", 0.0}, "ok", "   2\n"},
      {"\nnext", "(2I4)", {-1, -1}, {0, 0}, "ok", "next"},
      // the last line of a file needs no line end
      {"  12", "(2I4)", {-1, -1}, {12, 0}},
  });
}

// The comma is taken along with the field it ends, so the next field starts behind it. Two commas
// in a row enclose an empty field, which reads as 0. Without this rule I5 would take "1,2,3" whole
// and fail.
TEST(FormattedReader, EndsANumericFieldAtACommaOnAFile) {
  expect_reads({
      {"1,2,3\nnext", "(3I5)", {-1, -1, -1}, {1, 2, 3}, "ok", "next"},
      {"1,,3\n", "(3I5)", {-1, -1, -1}, {1, 0, 3}},
      {"1.5,2\n", "(2F5.0)", {-1.0, -1.0}, {1.5, 2.0}},
      // an A field takes commas as they are
      {"a,b\n", "(A)", {"????"}, {"a,b "}},
      {"a,b12\n", "(A3,I2)", {"???", -1}, {"a,b", 12}},
  });
}

// A field wider than the item gives its last characters, so A5 puts cde into three. A narrower one
// is stored at the left and filled with blanks. A without a width takes the length of the item. A4
// on "ab" reads "ab" and two blanks, and an item of two characters gets the blanks.
TEST(FormattedReader, ReadsCharacterFields) {
  expect_reads({
      {"abcdef\n", "(A5)", {"???"}, {"cde"}},
      {"abcdef\n", "(A2)", {"????"}, {"ab  "}},
      {"ab\n", "(A)", {"????"}, {"ab  "}},
      {"ab\n", "(A4)", {"??"}, {"  "}},
      {"abcd\n", "(G2.0)", {"???"}, {"ab "}},
      {"\nnext", "(A)", {"??"}, {"  "}, "ok", "next"},
  });
}

// After the bad value the remaining item calls do nothing, but finish still passes over the line,
// so the next read starts at "next". F4.0 takes "2.5." as its second field, which has two points.
TEST(FormattedReader, PassesOverTheRestOfALineAfterABadValueAndKeepsEarlierValues) {
  expect_reads({
      {"  12  ab  34\nnext", "(3I4)", {-1, -1, -1}, {12, -1, -1}, kBadInteger, "next"},
      {"1.5 2.5.1\nnext", "(2F4.0)", {-1.0, -1.0}, {1.5, -1.0}, kBadReal, "next"},
      {"12\nnext", "(A1,I1)", {"?", -1}, {"1", 2}, "ok", "next"},
      {"1x\nnext", "(L2)", {-1}, {-1}, "5010 Bad value during logical read", "next"},
  });
}

// A read without items still uses up one line. An empty line is a record and reads as blanks; the
// end of the file is a condition only when a record is to start and there is none.
TEST(FormattedReader, ReadsOneLineWithoutItemsAndMeetsTheEndOfTheFileOnlyAtARecordStart) {
  expect_reads({
      {"12\n34\n", "(I4)", {}, {}, "ok", "34\n"},
      {"12\n34\n", "(2(I4))", {}, {}, "ok", "34\n"},
      {"", "(I4)", {}, {}, "-1 End of file"},
      {"", "(I4)", {-1}, {-1}, "-1 End of file"},
      {"", "(A)", {"??"}, {"??"}, "-1 End of file"},
      {"\n", "(A)", {"??"}, {"  "}},
      // a slash that leads past the last line
      {"1\n", "(I2,/,I2)", {-1, -1}, {1, -1}, "-1 End of file"},
  });
}

TEST(FormattedReader, EndsLinesAtLfCrLfOrALoneCr) {
  struct LineEndCase {
    std::string bytes;
    std::vector<std::int32_t> values;  // one read each; the next read meets the end of file
  };
  // In "1\r\r\n2" the first CR ends a line by itself and the CR LF after it ends an empty one,
  // hence the 0 between 1 and 2. A line end that closes the file starts no further record.
  const LineEndCase cases[] = {
      {"12\n34\r\n56\r78", {12, 34, 56, 78}},
      {"1\r\r\n2", {1, 0, 2}},
      {"\n\n", {0, 0}},
      {"\r", {0}},
      {"5", {5}},
      {"1\r\n\r\n", {1, 0}},
  };
  for (const LineEndCase& c : cases) {
    auto unit = testing_support::memory_unit(c.bytes);
    std::vector<std::int32_t> values;
    for (;;) {
      std::int32_t value = -1;
      const IoStatus status = FormattedReader(*unit, "(I4)").item(value).finish();
      if (!status.ok()) {
        EXPECT_EQ(shown(status), "-1 End of file") << ::testing::PrintToString(c.bytes);
        break;
      }
      values.push_back(value);
      // Keeps the loop finite if the end of the file is never reported. The longest case gives
      // four values.
      ASSERT_LE(values.size(), 10u);
    }
    EXPECT_EQ(values, c.values) << ::testing::PrintToString(c.bytes);
  }
}

TEST(FormattedReader, ReadsA1500CharacterLineIntoItsFirst1024Characters) {
  std::string line;
  for (int i = 0; i < 1500; ++i) line += static_cast<char>('a' + i % 26);
  auto unit = testing_support::memory_unit(line + "\r\nsecond\r\n");
  // A takes its width from the buffer, 1024 characters. Finish passes over the other 476, so the
  // next read gets the second line and not the tail of this one.
  std::string buffer(1024, '?');
  ASSERT_TRUE(FormattedReader(*unit, "(A)").item(buffer).finish().ok());
  EXPECT_EQ(buffer, line.substr(0, 1024));
  ASSERT_TRUE(FormattedReader(*unit, "(A)").item(buffer).finish().ok());
  EXPECT_EQ(buffer, "second" + blanks(1018));
}

TEST(FormattedReader, Takes20I4From50IntegersOnThreeLinesAndPassesOverTheRest) {
  std::string bytes;
  for (int i = 1; i <= 50; ++i) {
    bytes += (i < 10 ? "   " : "  ") + std::to_string(i);
    if (i % 20 == 0) bytes += "\n";
  }
  // The third line holds the numbers 41 to 50 and then two that no item asks for. The 21st and the
  // 41st item each bring a reversion and with it a new line; finish passes over 99 and 98.
  bytes += "  99  98\nnext\n";
  std::vector<Item> items(50, Item(-1));
  std::vector<Item> values;
  for (int i = 1; i <= 50; ++i) values.push_back(i);
  expect_reads({{bytes, "(20I4)", items, values, "ok", "next\n"}});
}

// After reversion 2(I2) takes just two numbers from a line: 4 and 5 are read, and finish passes
// over the 6.
TEST(FormattedReader, RevertsOnANewLine) {
  expect_reads({
      {"1\n2\n3\n4\n", "(I2)", {-1, -1, -1}, {1, 2, 3}, "ok", "4\n"},
      {" 1 2 3\n 4 5 6\n 7 8 9\n",
       "(I2,2(I2))",
       {-1, -1, -1, -1, -1},
       {1, 2, 3, 4, 5},
       "ok",
       " 7 8 9\n"},
  });
}

// Under BZ "1 2 " is 1020, and " 1 5  " in F6.2 is 10500 over 100, or 105. A field ended by a
// comma gets no such zeros: "1," in I4 stays 1. The scale factor divides a number without an
// exponent, so 2P turns 1234.5 into 12.345, but it leaves 1.5E2 and integer fields as they are.
// Under DC a comma is the decimal symbol and no longer ends a field, so I4 finds a bad value in
// "1,2 ".
TEST(FormattedReader, SwitchesBlankModesDecimalModesAndScaleFactors) {
  expect_reads({
      {"1 2 \n", "(BZ,I4)", {-1}, {1020}},
      {"1 2 1 2 \n", "(BZ,I4,BN,I4)", {-1, -1}, {1020, 12}},
      // the missing characters of a short line are blanks, zeros under BZ
      {"1 2\n", "(BZ,I4)", {-1}, {1020}},
      {"1,2,\n", "(BZ,2I4)", {-1, -1}, {1, 2}},
      {" 1 5  \n", "(BZ,F6.2)", {-1.0}, {105.0}},
      {" 1 5  \n", "(F6.2)", {-1.0}, {0.15}},
      {"2,5  3.5  \n", "(DC,F5.0,DP,F5.0)", {-1.0, -1.0}, {2.5, 3.5}},
      {"1,2 \n", "(DC,I4)", {-1}, {-1}, kBadInteger},
      {"  1234.5\n", "(2P,F8.0)", {-1.0}, {12.345}},
      {"   1.5E2\n", "(2P,F8.0)", {-1.0}, {150.0}},
      {"    12.5\n", "(-1P,F8.0)", {-1.0}, {125.0}},
      {"    1234\n", "(1P,F8.2)", {-1.0}, {1.234}},
      {"1.5 1.5\n", "(F4.0,1P,F4.0)", {-1.0, -1.0}, {1.5, 0.15}},
      {"  12\n", "(2P,I4)", {-1}, {12}},
  });
}

// TL moves back over characters already read, so (I2,TL1,I2) uses the 2 of "123" twice and gives
// 12 and 23. T10 on a line of two characters reads blanks and does not go on to the next line.
TEST(FormattedReader, PositionsWithXTTLAndTRWithinTheLine) {
  expect_reads({
      {"12 34\n", "(I2,X,I2)", {-1, -1}, {12, 34}},
      {"12 34\n", "(T4,I2,T1,I2)", {-1, -1}, {34, 12}},
      {"123\n", "(I2,TL1,I2)", {-1, -1}, {12, 23}},
      {"xx12\n", "(TR2,I2)", {-1}, {12}},
      {"12\n", "(TL5,I2)", {-1}, {12}},
      // X stops at the line end, so TL counts back from there
      {"123\nnext", "(I2,5X,TL1,I1)", {-1, -1}, {12, 3}, "ok", "next"},
      {"12\n34\n", "(I1,5X)", {-1}, {1}, "ok", "34\n"},
      {"12\nnext", "(T10,I2)", {-1}, {0}, "ok", "next"},
      {"12345\n", "(T4,TL2,I2)", {-1}, {23}},
  });
}

// The item still gets its value from the short field; the condition appears only in the status of
// finish. It needs a $ acted on before the field: I2 on "12" fits exactly and passes, and in
// (I4,$) the $ comes after the field.
TEST(FormattedReader, FailsAtFinishWithEndOfRecordWhenAFieldRunsIntoTheLineEndAfterDollar) {
  expect_reads({
      {"12\nnext", "($,I4)", {-1}, {12}, "-2 End of record", "next"},
      {"12\n", "($,I2)", {-1}, {12}},
      {"12\n", "(I4,$)", {-1}, {12}},
      {"ab\n", "($,A4)", {"????"}, {"ab  "}, "-2 End of record"},
  });
}

TEST(FormattedReader, HonoursSlashesAndColons) {
  expect_reads({
      {"1\n2\n3\n", "(I2,/,I2)", {-1, -1}, {1, 2}, "ok", "3\n"},
      // the slash after the last item still ends the line
      {"1\n2\n3\n", "(I2,/,I2)", {-1}, {1}, "ok", "3\n"},
      {"1\n2\n3\n", "(I2,:,/,I2)", {-1}, {1}, "ok", "2\n3\n"},
      {"1\n2\n3\n", "(2/,I2)", {-1}, {3}},
  });
}

// A literal after I2 is met once the item is stored, so 12 is kept and the line is used up. In
// (I4,(X)) the second item starts a new line before the group proves to have no descriptor, so
// that line is lost to the next read. In (I4,()) the error comes before the new line, and 5678
// stays.
TEST(FormattedReader, RefusesLiteralsAndMissingDataDescriptors) {
  const std::string insufficient = "5006 Insufficient data descriptors in format after reversion";
  expect_reads({
      {"12\nnext",
       "(I2,'x')",
       {-1},
       {12},
       "5006 Constant string in input format\n(I2,'x')\n      ^",
       "next"},
      // met before the line was touched: the line stays for the next read
      {"12\nnext",
       "('x',I2)",
       {-1},
       {-1},
       "5006 Constant string in input format\n('x',I2)\n   ^",
       "12\nnext"},
      {"12\nnext",
       "(2Hab,I2)",
       {-1},
       {-1},
       "5006 Constant string in input format\n(2Hab,I2)\n    ^",
       "12\nnext"},
      {"12\nnext", "(X)", {-1}, {-1}, insufficient, "next"},
      {"1234\n5678\nnext", "(I4,(X))", {-1, -1}, {1234, -1}, insufficient, "next"},
      {"1234\n5678\nnext",
       "(I4,())",
       {-1, -1},
       {1234, -1},
       "5006 Exhausted data descriptors in format\n(I4,())\n     ^",
       "5678\nnext"},
  });
}

// The type is checked before the field is taken. A mismatch on item 1 therefore leaves the line
// for the next read, while one on item 2 finds the line already begun, and finish passes over the
// rest of it.
TEST(FormattedReader, RefusesADescriptorOfAnotherTypeWithCaretUnderIt) {
  expect_reads({
      {"1 2\n",
       "(20F4.0)",
       {-1, -1},
       {-1, -1},
       "5006 Expected REAL for item 1 in formatted transfer, got INTEGER\n(20F4.0)\n      ^",
       "1 2\n"},
      {"1.5\n",
       "(I4)",
       {-1.0},
       {-1.0},
       "5006 Expected INTEGER for item 1 in formatted transfer, got REAL\n(I4)\n  ^",
       "1.5\n"},
      {"ab\n",
       "(I4)",
       {"??"},
       {"??"},
       "5006 Expected INTEGER for item 1 in formatted transfer, got CHARACTER\n(I4)\n  ^",
       "ab\n"},
      {"ab\n",
       "(F4.1)",
       {"??"},
       {"??"},
       "5006 Expected REAL for item 1 in formatted transfer, got CHARACTER\n(F4.1)\n    ^",
       "ab\n"},
      {"12ab\nnext",
       "(2I2)",
       {-1, "??"},
       {12, "??"},
       "5006 Expected INTEGER for item 2 in formatted transfer, got CHARACTER\n(2I2)\n   ^",
       "next"},
  });
}

// A3 stores the bytes a, b, c and a blank, which as a little-endian integer is 0x20636261. Z16
// fills the bits of a double, and 3FF0000000000000 is the pattern of 1.0. L gives a number 1 for
// true and 0 for false. B4 treats a character item as A4 would and keeps the last two characters.
TEST(FormattedReader, LetsGTakeEveryTypeAndAnyDescriptorTakeTheTypesItDoesNotRefuse) {
  expect_reads({
      {"  12 1.5\n", "(G4.0,G4.0)", {-1, -1.0}, {12, 1.5}},
      {"abcd\n", "(A)", {-1}, {0x64636261}},
      {"abcdef\n", "(A3)", {-1}, {0x20636261}},
      {"3FF0000000000000\n", "(Z16)", {-1.0}, {1.0}},
      {"  xy\n", "(B4)", {"??"}, {"xy"}},
      {" .T F t\n", "(L3,2L2)", {-1, -1.0, -1}, {1, 0.0, 1}},
  });
}

TEST(FormattedReader, KeepsTheCompiledFormatWithItsFile) {
  auto unit = testing_support::memory_unit(" 1 2\n 3 4\n");
  std::int32_t a = 0;
  std::int32_t b = 0;
  ASSERT_TRUE(FormattedReader(*unit, "(2I2)").item(a).item(b).finish().ok());
  IoStatus error;
  // Looks the format up after the first read. The same pointer after the second read shows that
  // this read left the unit's compiled format in place. The values 3 and 4 show that a format used
  // again is walked from its start.
  const auto first = cached_format(*unit, "(2I2)", FormatDirection::input, error);
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(FormattedReader(*unit, "(2I2)").item(a).item(b).finish().ok());
  EXPECT_EQ(cached_format(*unit, "(2I2)", FormatDirection::input, error), first);
  EXPECT_EQ(a, 3);
  EXPECT_EQ(b, 4);
}

TEST(FormattedReader, EndsTheRunOnAConditionWhenTheCallerTakesNoStatus) {
  const auto result = testing_support::run_in_child([] {
    // The unit is attached under number 12 with a file name so that the message can name both.
    auto& units = UnitTable::instance();
    FileUnit& unit =
        units.attach(testing_support::memory_unit(" 1\n", Form::formatted, 12, "ibound.txt"));
    std::int32_t value = 0;
    FormattedReader(unit, "(I2)").item(value).finish_or_stop();
    // The first read used up the single line, so this one meets the end of the file and ends the
    // child.
    FormattedReader(unit, "(I2)").item(value).finish_or_stop();
  });
  EXPECT_EQ(result.exit_status, 2);
  EXPECT_NE(result.err.find("(unit = 12, file = 'ibound.txt')\n"), std::string::npos) << result.err;
  EXPECT_TRUE(result.err.ends_with("runtime error: End of file\n")) << result.err;
}

// Inputs found by fuzzing the formatted reads: fields far wider than their line.
struct WideIntegerCase {
  const char* format;
  const char* record;
  int status;
  std::int32_t value;
};

// A width near 2^31 on a short line: the missing characters still count as blanks.
TEST(FormattedReader, ReadsIntegerFieldsWiderThanTheLine) {
  const WideIntegerCase cases[] = {
      {"(I2147483647)", "12", code::ok, 12},
      {"(BZ,I2147483647)", "12", code::numeric_overflow, -1},
      {"(BZ,I2147483647)", " 0", code::ok, 0},
      {"(BZ,B2147483647)", "1", code::numeric_overflow, -1},
      {"(I2147483647)", "1a", code::bad_value, -1},
  };
  for (const WideIntegerCase& c : cases) {
    // A line of a file and a string reach the reader through different constructors, and both must
    // supply the missing characters in the same way.
    for (bool from_file : {false, true}) {
      std::int32_t value = -1;
      auto unit = testing_support::memory_unit(std::string(c.record) + "\n");
      IoStatus status =
          from_file ? FormattedReader(*unit, c.format).item(value).finish()
                    : FormattedReader(std::string_view(c.record), c.format).item(value).finish();
      EXPECT_EQ(status.code(), c.status) << c.format << " " << c.record << " file " << from_file;
      EXPECT_EQ(value, c.value) << c.format << " " << c.record << " file " << from_file;
    }
  }
}

struct WideRealCase {
  const char* format;
  const char* record;
  double value;
};

TEST(FormattedReader, ReadsRealFieldsWiderThanTheLineWithTheirValue) {
  const WideRealCase cases[] = {
      // Blanks ignored: 15 with two decimals.
      {"(F2147483647.2)", "15", 0.15},
      // Blanks as zeros: 15 and 2147483645 zeros, over 10^2147483600.
      {"(BZ,F2147483647.2147483600)", "15", 1.5e46},
      // A decimal point: the zeros after it change nothing.
      {"(BZ,F2147483647.2147483600)", "1.5", 1.5},
      // An exponent of zeros only: 1 over 10^2147483600.
      {"(BZ,E2147483647.2147483600)", "1E", 0.0},
      // An exponent of 1 and 2147483644 zeros.
      {"(BZ,E2147483647.0)", "2E1", INFINITY},
      {"(BZ,F2147483647.3)", "-", 0.0},
  };
  for (const WideRealCase& c : cases) {
    for (bool from_file : {false, true}) {
      double value = -1.0;
      auto unit = testing_support::memory_unit(std::string(c.record) + "\n");
      IoStatus status =
          from_file ? FormattedReader(*unit, c.format).item(value).finish()
                    : FormattedReader(std::string_view(c.record), c.format).item(value).finish();
      EXPECT_TRUE(status.ok()) << c.format << " " << c.record << ": " << status.message();
      EXPECT_EQ(value, c.value) << c.format << " " << c.record << " file " << from_file;
    }
  }
}

// The item gets the last four characters of the field, and these lie far past "abcd".
TEST(FormattedReader, ReadsACharacterFieldWiderThanTheLineAsBlanks) {
  std::string text(4, '#');
  ASSERT_TRUE(FormattedReader(std::string_view("abcd"), "(A2147483647)").item(text).finish().ok());
  EXPECT_EQ(text, "    ");
}

// --- failures of the file -------------------------------------------------------------

TEST(FormattedIoFailures, CarryTheErrorNumberOfAFailedReadOrWrite) {
  testing_support::TempDir dir;
  const std::string path = dir.file("ibound.txt");
  testing_support::write_file(path, "12\n" + std::string(70000, 'a') + "\nlast\n");
  UnitTable table;
  ASSERT_TRUE(table.open(21, path, "OLD").ok());
  FileUnit& unit = *table.find(21);
  // A failure of the system is reported with its error number as the code and the system's text
  // for it.
  const std::string failed_read = std::to_string(EIO) + " " + os_error_text(EIO);
  {
    testing_support::FakeSystemCalls fake;
    fake.read_failure = EIO;
    fake.reads_before_failure = 0;
    std::int32_t value = -1;
    EXPECT_EQ(shown(FormattedReader(unit, "(I4)").item(value).finish()), failed_read);
    EXPECT_EQ(value, -1);
  }
  {
    // The first block of the file holds the first line and the start of the second.
    testing_support::FakeSystemCalls fake;
    fake.read_failure = EIO;
    fake.reads_before_failure = 1;
    std::int32_t value = -1;
    // The read that failed above did not move the unit on: this one still finds the first line.
    EXPECT_EQ(shown(FormattedReader(unit, "(I4)").item(value).finish()), "ok");
    EXPECT_EQ(value, 12);
    // The ten characters come from the block already read, so the item is filled. The rest of the
    // 70000 lies beyond that block, and the failure comes when finish passes over the line.
    std::string head(10, '?');
    EXPECT_EQ(shown(FormattedReader(unit, "(A)").item(head).finish()), failed_read);
    EXPECT_EQ(head, std::string(10, 'a'));
  }
  {
    testing_support::FakeSystemCalls fake;
    fake.write_failure = ENOSPC;
    fake.writes_before_failure = 0;
    const std::string record(70000, 'x');  // more than the unit's buffer: written at once
    EXPECT_EQ(shown(FormattedWriter(unit, "(A)").item(record).finish()),
              std::to_string(ENOSPC) + " " + os_error_text(ENOSPC));
  }
}

// --- reading from a string -----------------------------------------------------------

struct StringReadCase {
  std::string record;
  const char* format;
  std::vector<Item> items;
  std::vector<Item> values;
  std::string status = "ok";
};

// As expect_reads, but without a rest to compare: the string is a single record.
void expect_string_reads(const std::vector<StringReadCase>& cases) {
  for (const StringReadCase& c : cases) {
    const auto outcome = read_from_string(c.record, c.format, c.items);
    const std::string label = std::string(c.format) + " on " + ::testing::PrintToString(c.record);
    EXPECT_EQ(outcome.values, c.values) << label;
    EXPECT_EQ(outcome.status, c.status) << label;
  }
}

// In (3I5) the first field is "1,2,3" as a whole, a bad value, and the other two items are left
// alone. A reversion needs a next record just as a slash does, so both end with end of file after
// the first item is stored.
TEST(FormattedReader, ReadsAStringAsOneRecordWithBlanksPastItsEnd) {
  expect_string_reads({
      {"12", "(I4)", {-1}, {12}},
      {"", "(I4)", {-1}, {0}},
      {"ab", "(A)", {"????"}, {"ab  "}},
      // commas are ordinary characters in a string
      {"1,2,3", "(3I5)", {-1, -1, -1}, {-1, -1, -1}, kBadInteger},
      {"a,b", "(A1,A1)", {"?", "?"}, {"a", ","}},
      {"12", "($,I4)", {-1}, {12}, "-2 End of record"},
      // there is no second record
      {"12", "(I2,/,I2)", {-1, -1}, {12, -1}, "-1 End of file"},
      {"12", "(I2)", {-1, -1}, {12, -1}, "-1 End of file"},
  });
}

// A width of 32 takes in a whole short token, with blanks after its end. The format's width still
// counts for longer text: of 32 zeros and 12345678 the field holds the zeros alone, so the value
// is 0. G32.0 accepts D as an exponent letter, and a number without a point stays whole because it
// has no decimals.
TEST(FormattedReader, ConvertsTokensWithI32AndG32) {
  expect_string_reads({
      {"42 ", "(I32)", {-1}, {42}},
      {"-7", "(I32)", {-1}, {-7}},
      {"+7", "(I32)", {-1}, {7}},
      {"1995.0", "(I32)", {-1}, {-1}, kBadInteger},
      {"99999999999", "(I32)", {-1}, {-1}, "5011 Value overflowed during integer read"},
      {std::string(32, '0') + "12345678", "(I32)", {-1}, {0}},
      {"7", "(G32.0)", {-1.0}, {7.0}},
      {"2.5e3", "(G32.0)", {-1.0}, {2500.0}},
      {"1.5D-1", "(G32.0)", {-1.0}, {0.15}},
      {"12", "(G32.0)", {-1.0}, {12.0}},
      {"-3.5", "(G32.0)", {-1.0}, {-3.5}},
      {"1.5E3", "(G32.0)", {-1.0}, {1500.0}},
      {"1D-2", "(G32.0)", {-1.0}, {0.01}},
      {".5", "(G32.0)", {-1.0}, {0.5}},
      {"1.2.3", "(G32.0)", {-1.0}, {-1.0}, kBadReal},
  });
}

TEST(FormattedReader, ReadsAFourByteReal) {
  auto unit = testing_support::memory_unit("  0.1\n");
  float value = -1.0f;
  ASSERT_TRUE(FormattedReader(*unit, "(F5.0)").item(value).finish().ok());
  // The expected value is the float nearest to 0.1, which differs from the double 0.1.
  EXPECT_EQ(value, 0.1f);
}

// --- odd formats ---------------------------------------------------------------------

// Odd and malformed formats, huge counts and widths, deep nesting and random formats
// over random lines: every operation must end in a status, without crashing, hanging or
// allocating without bound.
const std::string kInsufficient = "5006 Insufficient data descriptors in format after reversion";
const std::string kEndOfRecord = "-2 End of record";

// The tables use it at depth 256, which is accepted, and at 300, which is refused as a format
// error.
std::string nested(int depth, const std::string& inside) {
  return std::string(static_cast<std::size_t>(depth), '(') + inside +
         std::string(static_cast<std::size_t>(depth), ')');
}

struct OddReadCase {
  std::string format;
  std::vector<Item> items;
  std::vector<Item> values;
  std::string status;
};

// T2147483647 goes past the line, where I1 reads 0, and TL of the same size returns to column 1
// for the 12. The pair (T2,TL1) ends in column 1 on each pass, so its count has no effect on the
// value. A scale of -2147483647 multiplies 12345 up to infinity, and the second F5.0 reads blanks
// as 0. For 300 levels the error shows 80 characters of the format with the caret after 40 blanks.
TEST(FormattedReader, EndsEveryOddFormatInAStatus) {
  const OddReadCase cases[] = {
      {"(999999999(X))", {}, {}, "ok"},
      {"(999999999(X))", {-1}, {-1}, kInsufficient},
      {"(1000000000(1000000000X))", {-1}, {-1}, kInsufficient},
      {"(2147483647(2147483647(2147483647X,TL1)))", {-1}, {-1}, kInsufficient},
      {"(*(TL1,TR2))",
       {-1},
       {-1},
       "5006 '*' requires at least one associated data descriptor\n(*(TL1,TR2))\n          ^"},
      {"(*(TL1,TR2,I1))", {-1, -1, -1}, {3, 5, 0}, "ok"},
      {"(999999999(T2,TL1),I2)", {-1}, {12}, "ok"},
      {"(I2147483647)", {-1}, {12345}, "ok"},
      {"(BZ,I2147483647)", {-1}, {-1}, "5011 Value overflowed during integer read"},
      {"(BZ,F2147483647.0)", {-1.0}, {std::numeric_limits<double>::infinity()}, "ok"},
      {"(BZ,F2147483647.2147483647)", {-1.0}, {0.12345}, "ok"},
      {"(BZ,F2147483647.2147483646)", {-1.0}, {1.2345}, "ok"},
      {"(A2147483647)", {"???"}, {"   "}, "ok"},
      {"(F2147483647.2147483647)", {-1.0}, {0.0}, "ok"},
      {"(T2147483647,I1,TL2147483647,I2)", {-1, -1}, {0, 12}, "ok"},
      {"(2147483647/)", {}, {}, "-1 End of file"},
      {"(2147483647(/),I1)", {-1}, {-1}, "-1 End of file"},
      {"(-2147483647P,F5.0,2147483647P,F5.0)",
       {-1.0, -1.0},
       {std::numeric_limits<double>::infinity(), 0.0},
       "ok"},
      {nested(256, "I2"), {-1}, {12}, "ok"},
      {nested(300, "I2"),
       {-1},
       {-1},
       "5006 Unexpected element '(' in format\n" + std::string(80, '(') + "\n" +
           std::string(40, ' ') + "^"},
  };
  for (const OddReadCase& c : cases) {
    const auto outcome = read_from_file("12345\n67890\n", c.format, c.items);
    // The label is cut to 60 characters because the deeply nested formats run to hundreds of
    // parentheses.
    EXPECT_EQ(outcome.values, c.values) << c.format.substr(0, 60);
    EXPECT_EQ(outcome.status, c.status) << c.format.substr(0, 60);
  }
}

struct OddWriteCase {
  std::string format;
  std::vector<Item> items;
  std::string bytes;
  std::string status;
};

TEST(FormattedWriter, EndsEveryOddFormatInAStatus) {
  // Ten million passes of a group that only moves: enough to show that such a group
  // ends, few enough to walk in moments even under the sanitizers (each pass is a step
  // of the walker, and a record of a file may now grow to a gibibyte).
  const OddWriteCase cases[] = {
      {"(9999999(X))", {}, "\r\n", "ok"},
      {"(9999999(X))", {1}, "", kInsufficient},
      {"(1000000000(1000000000X))", {1}, "", kInsufficient},
      {"(2147483647(2147483647(2147483647X)),I1)", {1}, "", kEndOfRecord},
      {"(1073741824X,I1)", {1}, "", kEndOfRecord},
      {"(T2147483647,I1)", {1}, "", kEndOfRecord},
      {"(T2147483647,TL2147483647,I1)", {1}, "1\r\n", "ok"},
      {"(*(TL1,TR2))",
       {1},
       "",
       "5006 '*' requires at least one associated data descriptor\n(*(TL1,TR2))\n          ^"},
      {"(*(TL1,TR2,I1))", {1, 2, 3}, "  1 2 3\r\n", "ok"},
      {"(I2147483647)", {1}, "", kEndOfRecord},
      {"(A2147483647)", {"x"}, "", kEndOfRecord},
      {"(I0.2147483647)", {1}, "", kEndOfRecord},
      {"(Z0.2147483647)", {1.0}, "", kEndOfRecord},
      {"(F2147483647.2)", {1.0}, "", kEndOfRecord},
      {"(F0.2147483647)", {1.0}, "", kEndOfRecord},
      {"(G0.2147483647)", {1.0}, "", kEndOfRecord},
      {"(G0.1E2147483647)", {1.0}, "", kEndOfRecord},
      {"(F5.2147483647,E5.2147483647,G5.2147483647)", {1.0, 1.0, 1.0}, "***************\r\n", "ok"},
      {"(E9.1E2147483647)", {1.0}, "*********\r\n", "ok"},
      {"(F0.1000)", {0.5}, ".5" + std::string(999, '0') + "\r\n", "ok"},
      {nested(256, "I2"), {1}, " 1\r\n", "ok"},
  };
  for (const OddWriteCase& c : cases) {
    const auto outcome = write_to_file(c.format, c.items);
    EXPECT_EQ(outcome.bytes, c.bytes) << c.format.substr(0, 60);
    EXPECT_EQ(outcome.status, c.status) << c.format.substr(0, 60);
  }
}

TEST(FormattedWriter, HoldsNoRecordBeyondItsLimit) {
  const std::size_t limit = OutputRecord::kRecordLimit;
  // With limit blanks before it the digit has no place left, although the blanks by themselves
  // would just reach the limit.
  EXPECT_EQ(write_to_file("(" + std::to_string(limit) + "X,I1)", {7}).status, kEndOfRecord);
  EXPECT_EQ(write_to_file("(T" + std::to_string(limit + 1) + ",I1)", {7}).status, kEndOfRecord);
}

}  // namespace
}  // namespace recio
