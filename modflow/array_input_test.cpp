/*
 * Checks the parsing of control records as text and the reading of values as vectors and file
 * positions. Parsed records go through dump, so that one string compares the source, the numbers
 * and the missing word together. Values go through read_values, which reads a text held in memory
 * and then passes over a second copy of it, so each reading case also checks that both routines
 * end alike. Signed zero, NaN and has_words need checks of their own, because the table
 * comparisons cannot show them.
 */
#include "modflow/array_input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/memory_files.h"

namespace modflow {
namespace {

using Source = ArrayControl::Source;
using Missing = ArrayControl::Missing;

// A record as it parsed, in a line: its source and what it holds, a missing word last.
std::string dump(const ArrayControl& c) {
  // A stream writes the shortest usual form, 1500 and not 1500.000000 as std::to_string would,
  // which keeps the expected strings short.
  const auto real = [](double value) {
    std::ostringstream text;
    text << value;
    return text.str();
  };
  std::string out;
  switch (c.source) {
    case Source::constant: out = "constant " + real(c.constant); break;
    case Source::internal: out = "internal"; break;
    case Source::external: out = "external unit " + std::to_string(c.unit); break;
    case Source::open_close: out = "open/close '" + c.file + "'"; break;
    case Source::locat:
      out = "locat " + std::to_string(c.unit) + " cnstnt " + real(c.constant);
      break;
    // Returns at once, so the other fields of a line that is no record go unchecked.
    case Source::none: return "none";
  }
  // A constant has no values to read, so its factor and format are left out.
  if (c.source != Source::constant)
    out += " factor " + real(c.factor) + " format '" + c.format + "'";
  if (c.binary) out += " binary";
  switch (c.missing) {
    case Missing::nothing: break;
    case Missing::value: out += ", no value"; break;
    case Missing::format: out += ", no format"; break;
    case Missing::file: out += ", no file"; break;
  }
  return out;
}

TEST(ArrayInput, Mf2005RecordsOfEveryForm) {
  const struct {
    const char* line;
    const char* parsed;
  } cases[] = {
      {"CONSTANT 1500.0 DELR", "constant 1500"},
      {"constant", "constant 0, no value"},
      {"Constant word", "constant 0"},
      {"INTERNAL 2.5 (10F7.0) 12", "internal factor 2.5 format '(10F7.0)'"},
      {"internal 1.0 (free) -1", "internal factor 1 format '(free)'"},
      // A multiplier of 0 leaves the values as they are; one that does not read is 1.
      {"INTERNAL 0 (FREE)", "internal factor 1 format '(FREE)'"},
      {"INTERNAL x (FREE)", "internal factor 1 format '(FREE)'"},
      {"INTERNAL 1.0", "internal factor 1 format '', no format"},
      {"OPEN/CLOSE 'top file.txt' 3.0 (FREE) 0",
       "open/close 'top file.txt' factor 3 format '(FREE)'"},
      {"open/close", "open/close '' factor 1 format '', no file"},
      {"EXTERNAL 50 1.0 (FREE) -1", "external unit 50 factor 1 format '(FREE)'"},
      {"EXTERNAL", "external unit 0 factor 1 format '', no file"},
      // The fixed columns: LOCAT (I10), CNSTNT (F10), FMTIN (A20).
      {"         0   1072.90(10E12.4)                    0     DELTA-X",
       "locat 0 cnstnt 1072.9 factor 1072.9 format '(10E12.4)'"},
      {"        10     1.5D1    (20F4.0)          -1",
       "locat 10 cnstnt 15 factor 15 format '(20F4.0)'"},
      {"       -10       0.0", "locat -10 cnstnt 0 factor 1 format ''"},
      {"", "locat 0 cnstnt 0 factor 1 format ''"},
      {"LAYCBD 0", "none"},
      {"1.5 2", "none"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(dump(mf2005_array_control(c.line, QuoteMarks::apostrophes_and_double_quotes)),
              c.parsed)
        << c.line;
  }
  // An empty line and a lone 0 both dump as LOCAT 0, and dump does not print has_words, so only
  // this flag tells them apart.
  EXPECT_FALSE(mf2005_array_control("", QuoteMarks::apostrophes).has_words);
  EXPECT_TRUE(mf2005_array_control("         0", QuoteMarks::apostrophes).has_words);
  // Double quotes enclose a word only where the reading takes them.
  EXPECT_EQ(mf2005_array_control("INTERNAL 1 \"(FREE)\"", QuoteMarks::apostrophes).format,
            "\"(FREE)\"");
  EXPECT_EQ(mf2005_array_control("INTERNAL 1 \"(FREE)\"", QuoteMarks::apostrophes_and_double_quotes)
                .format,
            "(FREE)");
}

// The words come already split, so quoting plays no part here. With two factors in one line the
// first wins, 2.5 over 7, and a FACTOR at the end with no word after it leaves the factor at 1.
TEST(ArrayInput, Mf6ControlLines) {
  const struct {
    std::vector<std::string> words;
    const char* parsed;
  } cases[] = {
      {{"CONSTANT", "10"}, "constant 10"},
      {{"constant"}, "constant 0, no value"},
      {{"INTERNAL"}, "internal factor 1 format '(FREE)'"},
      // A factor of 0 is kept: the values become 0.
      {{"INTERNAL", "FACTOR", "0", "IPRN", "3"}, "internal factor 0 format '(FREE)'"},
      {{"INTERNAL", "IPRN", "3", "factor", "2.5D0", "FACTOR", "7"},
       "internal factor 2.5 format '(FREE)'"},
      {{"INTERNAL", "FACTOR"}, "internal factor 1 format '(FREE)'"},
      {{"OPEN/CLOSE", "top.bin", "FACTOR", "1.0", "(BINARY)"},
       "open/close 'top.bin' factor 1 format '(FREE)' binary"},
      {{"OPEN/CLOSE"}, "open/close '' factor 1 format '(FREE)', no file"},
      {{"LAYERED"}, "none"},
  };
  for (const auto& c : cases) EXPECT_EQ(dump(mf6_array_control(c.words)), c.parsed) << c.parsed;
}

// Reads `layout` from `text` through a record of `format` and `factor`.
struct Read {
  recio::IoStatus status;
  std::vector<double> values;
  std::int64_t position = 0;  // where the unit stands after it
};

// Only the format and the factor steer the reading; the source is set to make the record a
// plausible one. The checks inside run for each call, whatever the caller goes on to compare.
Read read_values(const std::string& text, const std::string& format, double factor,
                 ValueLayout layout) {
  ArrayControl control;
  control.source = Source::internal;
  control.format = format;
  control.factor = factor;
  auto unit = testing_support::memory_unit(text);
  Read read;
  read.status = read_array_values(*unit, control, layout, read.values);
  read.position = unit->position();
  // Passed over, the same values take the same bytes and end the same way.
  auto again = testing_support::memory_unit(text);
  // Needs a unit of its own, since the reading has already moved the first one. Comparing messages
  // as well as positions catches a pass that fails for another reason.
  const recio::IoStatus passed = pass_over_array_values(*again, control, layout);
  EXPECT_EQ(passed.message(), read.status.message()) << text;
  EXPECT_EQ(again->position(), read.position) << text;
  return read;
}

// Positions count bytes, newlines included. In the first case the third value lies on the second
// line, so the read ends after 4 + 6 = 10 bytes and "6" is left unread. In the format case the
// short second line of 5 bytes follows one of 9, giving 14, and its absent field reads as 0.
TEST(ArrayInput, ValuesReadOrPassedOverEndAlike) {
  // The smallest positive double, which "4.9e-324" must reach without being flushed to 0.
  const double kSubnormal = std::numeric_limits<double>::denorm_min();
  const struct {
    const char* what;
    std::string text;
    std::string format;
    double factor;
    ValueLayout layout;
    std::vector<double> values;
    std::int64_t position;
    bool ok;
  } cases[] = {
      {"one read in free form runs over lines and passes over the rest of its last",
       "1 2\n3 4 5\n6\n",
       "(FREE)",
       1.0,
       {1, 3},
       {1, 2, 3},
       10,
       true},
      {"a read a row: each passes over the rest of its line",
       "1 2 9\n3 4 9\n",
       "(free)",
       1.0,
       {2, 2},
       {1, 2, 3, 4},
       12,
       true},
      {"through a format, rows of fixed fields",
       "  1.  2.\n  3.\n",
       "(2F4.0)",
       1.0,
       {2, 2},
       {1, 2, 3, 0},
       14,
       true},
      {"a null value keeps the one before it", "7,,8\n", "(FREE)", 1.0, {1, 3}, {7, 7, 8}, 5, true},
      {"times the factor", "1.5 -2\n", "(FREE)", 2.0, {1, 2}, {3.0, -4.0}, 7, true},
      {"the extremes as they read",
       "1e400 4.9e-324 -0\n",
       "(FREE)",
       1.0,
       {1, 3},
       {std::numeric_limits<double>::infinity(), kSubnormal, -0.0},
       18,
       true},
      {"no value: a read of nothing passes over its line",
       "1 2\n3\n",
       "(FREE)",
       1.0,
       {1, 0},
       {},
       4,
       true},
      {"a word where a value is due", "1 x 3\n", "(FREE)", 1.0, {1, 3}, {1}, 6, false},
      {"the values run out", "1 2\n", "(FREE)", 1.0, {1, 3}, {1, 2}, 4, false},
      {"a format that does not compile", "1 2\n", "(3Q5.0)", 1.0, {1, 2}, {}, 0, false},
  };
  for (const auto& c : cases) {
    const Read read = read_values(c.text, c.format, c.factor, c.layout);
    EXPECT_EQ(read.status.ok(), c.ok) << c.what << ": " << read.status.message();
    // Compared for failed reads too: "1 x 3" must leave the 1 read before the word.
    EXPECT_EQ(read.values, c.values) << c.what;
    // The positions listed for failing cases are not compared here; for those, read_values checks
    // only that reading and passing over stop at the same place.
    if (c.ok) {
      EXPECT_EQ(read.position, c.position) << c.what;
    }
  }
  // -0.0 equals 0.0, so the vector comparison above would pass with the sign lost.
  EXPECT_TRUE(std::signbit(read_values("-0\n", "(FREE)", 1.0, {1, 1}).values.at(0)));
  const Read nan = read_values("NaN\n", "(FREE)", 1.0, {1, 1});
  // Stops the test before the element is used if none was read. NaN is unequal to itself, so it
  // cannot stand in the table of cases.
  ASSERT_EQ(nan.values.size(), 1u);
  EXPECT_TRUE(std::isnan(nan.values[0]));
}

TEST(ArrayInput, AConstantArrayHoldsItsCountOfValues) {
  ArrayControl control;
  control.source = Source::constant;
  control.constant = 2.5;
  // Starts with one value to show that the constants are added after it and do not replace it.
  std::vector<double> values = {1.0};
  EXPECT_TRUE(append_constant_values(control, 3, values).ok());
  EXPECT_EQ(values, (std::vector<double>{1.0, 2.5, 2.5, 2.5}));
  // A count of no cell (a grid of no columns) holds none.
  for (std::int64_t count : {std::int64_t{0}, std::int64_t{-10}, std::int64_t{-2147483648}}) {
    EXPECT_TRUE(append_constant_values(control, count, values).ok()) << count;
  }
  // Still the 1 + 3 values from before, so the counts of 0 and below added nothing.
  EXPECT_EQ(values.size(), 4u);
  // More than memory holds: the memory error, nothing appended.
  const Result<void> huge =
      append_constant_values(control, std::numeric_limits<std::int64_t>::max(), values);
  // The largest 64-bit count is above that maximum divided by 8, so it is refused before any
  // multiplication. The test must stop here on success, as the next lines take the error out of
  // the result.
  ASSERT_FALSE(huge.ok());
  EXPECT_EQ(huge.error().ending, ReadError::Ending::out_of_memory);
  EXPECT_EQ(huge.error().message, "Allocation would exceed memory limit");
  EXPECT_EQ(values.size(), 4u);
}

}  // namespace
}  // namespace modflow
