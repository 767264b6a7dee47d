// Odd and malformed formats, huge counts and widths, deep nesting and random formats
// over random lines: every operation must end in a status, without crashing, hanging or
// allocating without bound.

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "recio/format_runner.h"
#include "recio/format_runner_test_support.h"

namespace recio {
namespace {

using testing::Item;
using testing::read_from_file;
using testing::read_from_string;
using testing::write_to_file;
using testing::write_to_string;

// The status when the format runs out with an item left over and going back to its last group
// finds no data descriptor for it. Outcomes are compared with the whole text, code first, so the
// wording counts as well.
const std::string kInsufficient = "5006 Insufficient data descriptors in format after reversion";
const std::string kEndOfRecord = "-2 End of record";

// Wraps the inside in that many pairs of parentheses: nested(2, "I2") gives ((I2)). The depth must
// not be negative, since the cast would turn it into a huge length.
std::string nested(int depth, const std::string& inside) {
  return std::string(static_cast<std::size_t>(depth), '(') + inside +
         std::string(static_cast<std::size_t>(depth), ')');
}

// The items hold their values before the read and the values what they must hold after it. An item
// expected to keep its start value, such as -1, shows that the read stored nothing there.
struct OddReadCase {
  std::string format;
  std::vector<Item> items;
  std::vector<Item> values;
  std::string status;
};

// In (*(TL1,TR2,I1)) TL1 stays at column 1, TR2 moves to column 3 and I1 reads 3; from column 4
// the pair moves to column 5 and reads 5; the third pass lands past the line and reads a blank as
// 0. In (BZ,F2147483647.2147483646) the 2147483642 missing characters count as zeros and
// 2147483646 decimals are taken off again, which leaves 12345 over 10^4, or 1.2345.
TEST(FormattedReaderRobustness, EndsEveryOddFormatInAStatus) {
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
    // Two lines are enough for the slash cases: a count of 2147483647 meets the end of the file
    // long before it is used up.
    const auto outcome = read_from_file("12345\n67890\n", c.format, c.items);
    EXPECT_EQ(outcome.values, c.values) << c.format.substr(0, 60);
    EXPECT_EQ(outcome.status, c.status) << c.format.substr(0, 60);
  }
}

// The bytes are the whole file after the write. They are empty where a condition strikes inside
// the first record, because an unfinished record leaves nothing in the file.
struct OddWriteCase {
  std::string format;
  std::vector<Item> items;
  std::string bytes;
  std::string status;
};

// The width decides how an oversized number ends. With a small fixed width the field becomes
// asterisks and the write goes on: F5, E5 and G5 give 15 of them. With width 0, or one near 2^31,
// the field itself would pass the record's limit, so the operation ends with end of record.
TEST(FormattedWriterRobustness, EndsEveryOddFormatInAStatus) {
  const OddWriteCase cases[] = {
      {"(999999999(X))", {}, "\r\n", "ok"},
      {"(999999999(X))", {1}, "", kInsufficient},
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

TEST(FormattedWriterRobustness, HoldsNoRecordBeyondItsLimit) {
  const std::size_t limit = OutputRecord::kRecordLimit;
  // Columns count from 1, so limit blanks and a jump to column limit + 1 lead to the same place:
  // the digit would be the first character past the limit.
  EXPECT_EQ(write_to_file("(" + std::to_string(limit) + "X,I1)", {7}).status, kEndOfRecord);
  EXPECT_EQ(write_to_file("(T" + std::to_string(limit + 1) + ",I1)", {7}).status, kEndOfRecord);
}

// --- random formats ------------------------------------------------------------------

// Pieces of format text: descriptors of every kind, some with extreme numbers, and
// characters that do not belong.
const char* const kPieces[] = {
    "I4",    "I1",   "I0",    "I3.2", "F8.3", "F0.2", "F3.5", "E12.4", "E9.2E1", "EN10.2",
    "ES9.3", "D9.2", "G10.3", "G0.2", "G4.0", "A",    "A3",   "L2",    "B8",     "O6.2",
    "Z4",    "Z0",   "X",     "3X",   "T5",   "T1",   "TL2",  "TR3",   "/",      "2/",
    ":",     "$",    "'lit'", "''",   "2Hab", "BN",   "BZ",   "DC",    "DP",     "SP",
    "SS",    "S",    "RN",    "RZ",   "1P",   "-2P",  "0P",   "(",     "2(",     "3(",
    "*(",    ")",    ",",     ",",    ",",    "Q",    "@",    "'",     "\"",     "5",
    ".",     "-",    " ",     "I",    "F8",   "P",    "*",    "(",     ")",
};
// Pieces with huge counts, for operations that cannot write without end.
const char* const kHugePieces[] = {
    "999999999(", "1000000000X",   "2147483647X", "I2147483647", "T2147483647", "TL2147483647",
    "A1000000",   "F2147483647.1", "G0.99999999", "2147483647P", "2147483647(", "I0.99999999",
};

// Joins up to 12 random pieces, with a comma after about half of them. With huge set, about one
// piece in ten comes from kHugePieces; without it that draw is skipped, so the flag also changes
// how many numbers the generator gives out.
std::string random_format(std::mt19937& random, bool huge) {
  std::uniform_int_distribution<int> length(0, 12);
  std::uniform_int_distribution<std::size_t> piece(0, std::size(kPieces) - 1);
  std::uniform_int_distribution<std::size_t> huge_piece(0, std::size(kHugePieces) - 1);
  std::uniform_int_distribution<int> percent(0, 99);
  std::string text = percent(random) < 97 ? "(" : "";
  int depth = 1;
  for (int n = length(random); n > 0; --n) {
    const std::string next =
        huge && percent(random) < 10 ? kHugePieces[huge_piece(random)] : kPieces[piece(random)];
    text += next;
    // Counted groups such as 2( and *( open a level too. Quotes are not considered, so a
    // parenthesis that lands inside quoted text is counted like the others.
    if (next.ends_with("(")) ++depth;
    if (next == ")") --depth;
    if (percent(random) < 50) text += ",";
  }
  // Mostly balanced, sometimes cut short.
  if (percent(random) < 90) {
    // Surplus closing pieces can bring the depth to zero or below; then nothing is added.
    for (; depth > 0; --depth) text += ")";
  }
  return text;
}

std::string random_lines(std::mt19937& random) {
  static const std::string kCharacters = " 0123456789+-.,eEdDtTfFab\t";
  // The empty line end joins a line to the one after it or leaves the last line unterminated. The
  // range of line_end below must match the number of entries here.
  static const char* const kLineEnds[] = {"\n", "\r\n", "\r", ""};
  std::uniform_int_distribution<int> lines(0, 4);
  std::uniform_int_distribution<int> length(0, 30);
  std::uniform_int_distribution<std::size_t> character(0, kCharacters.size() - 1);
  std::uniform_int_distribution<std::size_t> line_end(0, 3);
  std::string bytes;
  for (int n = lines(random); n > 0; --n) {
    for (int i = length(random); i > 0; --i) bytes += kCharacters[character(random)];
    bytes += kLineEnds[line_end(random)];
  }
  return bytes;
}

std::vector<Item> random_items(std::mt19937& random) {
  std::uniform_int_distribution<int> count(0, 6);
  std::uniform_int_distribution<int> kind(0, 2);
  std::uniform_int_distribution<int> value(-100000, 100000);
  std::uniform_int_distribution<std::size_t> length(0, 8);
  std::vector<Item> items;
  for (int n = count(random); n > 0; --n) {
    switch (kind(random)) {
      case 0: items.emplace_back(value(random)); break;
      // Dividing by 7 gives mostly reals without a finite decimal form, so that writing them needs
      // rounding.
      case 1: items.emplace_back(value(random) / 7.0); break;
      default: items.emplace_back(std::string(length(random), 'c')); break;
    }
  }
  return items;
}

// The status codes an operation may end with: ok, end of file, end of record, format
// error, bad value, overflow.
bool is_expected_status(const std::string& shown) {
  // Compares the code before the first blank, so "-1 End of file" is looked up as -1. "ok" has no
  // blank: find returns npos and substr keeps the whole text.
  static const std::set<std::string> codes = {"ok", "-1", "-2", "5006", "5010", "5011"};
  return codes.contains(shown.substr(0, shown.find(' ')));
}

TEST(FormattedIoRobustness, EndsEveryRandomOperationInAStatus) {
  // The fixed seed repeats the same rounds on each run, so a failure can be met again. The rounds
  // depend on the order of the draws: one draw more shifts what follows.
  std::mt19937 random(20240611);
  std::uniform_int_distribution<std::size_t> string_length(0, 40);
  for (int round = 0; round < 4000; ++round) {
    const std::string input_format = random_format(random, true);
    const std::string lines = random_lines(random);
    const std::vector<Item> items = random_items(random);
    const std::string label = input_format + " on " + ::testing::PrintToString(lines);

    const auto from_file = read_from_file(lines, input_format, items);
    EXPECT_TRUE(is_expected_status(from_file.status)) << label << ": " << from_file.status;
    // The same bytes as a single record: a slash or a reversion meets the end here, where the file
    // may have another line.
    const auto from_string = read_from_string(lines, input_format, items);
    EXPECT_TRUE(is_expected_status(from_string.status)) << label << ": " << from_string.status;

    // A file takes every record a format asks for: huge counts only into strings.
    const std::string output_format = random_format(random, false);
    const auto to_file = write_to_file(output_format, items);
    EXPECT_TRUE(is_expected_status(to_file.status)) << output_format << ": " << to_file.status;
    const std::string huge_output_format = random_format(random, true);
    // The string of 0 to 40 characters is the whole record, which bounds what a huge count or
    // width can put into it.
    const auto to_string = write_to_string(huge_output_format, items, string_length(random));
    EXPECT_TRUE(is_expected_status(to_string.status))
        << huge_output_format << ": " << to_string.status;
  }
}

}  // namespace
}  // namespace recio
