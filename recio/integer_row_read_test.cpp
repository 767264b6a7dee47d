#include "recio/integer_row_read.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <random>
#include <string>
#include <vector>

#include "recio/file_unit.h"
#include "recio/unit_table.h"
#include "tests/support/fake_system_calls.h"
#include "tests/support/files.h"
#include "tests/support/general_integer_row.h"
#include "tests/support/memory_files.h"
#include "tests/support/random_text.h"

namespace recio {
namespace {

using testing_support::read_integer_row_generally;

constexpr std::int32_t kUntouched = -777;

// What one read did: the values, the status and where it left the file.
struct RowRead {
  std::vector<std::int32_t> values;
  int code = 0;
  std::string message;
  std::int64_t position = 0;

  bool operator==(const RowRead&) const = default;
};

std::ostream& operator<<(std::ostream& out, const RowRead& r) {
  out << "{";
  for (std::int32_t v : r.values) out << v << " ";
  return out << "| " << r.code << " '" << r.message << "' at " << r.position << "}";
}

// Reads rows of `count` values one after the other until one fails (or 64 reads).
template <typename Read>
std::vector<RowRead> read_rows(const std::string& file, const std::string& format,
                               std::size_t count, Read read) {
  auto unit = testing_support::memory_unit(file);
  std::vector<RowRead> reads;
  for (int n = 0; n < 64; ++n) {
    RowRead r;
    r.values.assign(count, kUntouched);
    const IoStatus status = read(*unit, format, std::span<std::int32_t>(r.values));
    r.code = status.code();
    r.message = status.message();
    r.position = unit->position();
    reads.push_back(r);
    if (!status.ok()) break;
  }
  return reads;
}

std::vector<RowRead> quickly(const std::string& file, const std::string& format,
                             std::size_t count) {
  return read_rows(file, format, count, read_integer_row);
}

std::vector<RowRead> generally(const std::string& file, const std::string& format,
                               std::size_t count) {
  return read_rows(file, format, count, read_integer_row_generally);
}

struct Case {
  const char* format;
  std::size_t count;
  std::string file;
  std::vector<std::int32_t> first_row;  // what the first read gives
  int first_code = 0;
};

TEST(IntegerRowRead, GivesWhatTheGeneralRunnerGives) {
  const Case cases[] = {
      // 25 values through ten 3-wide fields: three lines a row
      {"(10I3)",
       25,
       "  1  2  3  4  5  6  7  8  9 10\n 11 12 13 14 15 16 17 18 19 20\n 21 22 23 24 25 99\n"
       "  0\n",
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25}},
      // signs, blanks inside and after the digits, empty fields
      {"(4I4)", 4, " -12+  7 1 2    \r\n", {-12, 7, 12, 0}},
      {"(4I4)", 4, "   1-  5  1 \n", {1, -5, 1, 0}},
      // a short line gives zeros; a lone CR ends a line; the last line needs no line end
      {"(5I2)", 5, " 1 2\r 3 4 5 6\n 7", {1, 2, 0, 0, 0}},
      // commas end fields; a comma right after a full field makes an empty one
      {"(3I5)", 3, "1,2,3\n", {1, 2, 3}},
      {"(3I1)", 3, "1,2\n", {1, 0, 2}},
      // bad characters, a sign alone, overflow: the line is passed over
      {"(3I3)", 3, "  1 x2  3\n  4\n", {1, kUntouched, kUntouched}, code::bad_value},
      {"(2I3)", 2, " - 12\n", {kUntouched, kUntouched}, code::bad_value},
      {"(I12)", 1, " 2147483648\n", {kUntouched}, code::numeric_overflow},
      {"(I12)", 1, "-2147483648\n", {-2147483647 - 1}},
      // the ends of the 4-byte range, -1 and 0; leading zeros do not count towards
      // an overflow, one more does
      {"(4I12)",
       4,
       " -2147483648          -1           0  2147483647\n",
       {-2147483647 - 1, -1, 0, 2147483647}},
      {"(2I21)", 2, "-00000000002147483648+00000000002147483647\n", {-2147483647 - 1, 2147483647}},
      {"(I12)", 1, "-2147483649\n", {kUntouched}, code::numeric_overflow},
      {"(I21)", 1, "000000000002147483648\n", {kUntouched}, code::numeric_overflow},
      {"(I12)", 1, "99999999999x\n", {kUntouched}, code::numeric_overflow},
      // the end of the file at the start of a row, and within reversion
      {"(2I2)", 2, "", {kUntouched, kUntouched}, code::end_of_file},
      {"(2I2)", 3, " 1 2\n", {1, 2, kUntouched}, code::end_of_file},
      // formats the quick read leaves to the general runner
      {"(2(I2))", 2, " 1 2\n", {1, 2}},
      {"(BZ,2I2)", 2, " 1 \n", {1, 0}},
      {"(I2,I3)", 2, " 1  2\n", {1, 2}},
      {"(2I2", 2, " 1 2\n", {kUntouched, kUntouched}, code::format_error},
      {"(2F4.0)", 2, " 1 2\n", {kUntouched, kUntouched}, code::format_error},
  };
  for (const Case& c : cases) {
    const auto quick = quickly(c.file, c.format, c.count);
    EXPECT_EQ(quick, generally(c.file, c.format, c.count)) << c.format << " on " << c.file;
    ASSERT_FALSE(quick.empty());
    EXPECT_EQ(quick.front().values, c.first_row) << c.format << " on " << c.file;
    EXPECT_EQ(quick.front().code, c.first_code) << c.format << " on " << c.file;
  }
}

TEST(IntegerRowRead, GivesWhatTheGeneralRunnerGivesOnRandomFiles) {
  std::mt19937 random(20261216);
  std::uniform_int_distribution<int> repeat(1, 6);
  std::uniform_int_distribution<int> width(1, 5);
  std::uniform_int_distribution<std::size_t> count(1, 14);
  for (int trial = 0; trial < 20000; ++trial) {
    const std::string format =
        "(" + std::to_string(repeat(random)) + "I" + std::to_string(width(random)) + ")";
    const std::size_t values = count(random);
    const std::string file =
        testing_support::random_lines(random, 6, 14, "      0123456789-+,x", trial % 5);
    ASSERT_EQ(quickly(file, format, values), generally(file, format, values))
        << format << " reading " << values << " values on '" << file << "'";
  }
}

TEST(IntegerRowRead, LinesAcrossTheEndsOfTheFilesBufferGiveWhatTheGeneralRunnerGives) {
  // Far more than one buffer of lines of every length around a record's: lines are
  // taken whole from the buffer, and the ones cut by its end a character at a time.
  std::mt19937 random(16122026);
  std::uniform_int_distribution<int> length(0, 130);
  std::uniform_int_distribution<int> pick(0, 9);
  std::uniform_int_distribution<int> ending(0, 2);
  std::string file;
  while (file.size() < 400000) {
    const int n = length(random);
    for (int i = 0; i < n; ++i)
      file += pick(random) == 0 ? '-' : static_cast<char>('0' + pick(random));
    file += ending(random) == 0 ? "\r\n" : "\n";
  }
  for (const char* format : {"(40I3)", "(7I8)", "(128I1)"}) {
    auto quick = testing_support::memory_unit(file);
    auto general = testing_support::memory_unit(file);
    std::vector<std::int32_t> a(1000);
    std::vector<std::int32_t> b(1000);
    for (int row = 0;; ++row) {
      const IoStatus qs = read_integer_row(*quick, format, a);
      const IoStatus gs = read_integer_row_generally(*general, format, b);
      ASSERT_EQ(qs.code(), gs.code()) << format << " row " << row;
      ASSERT_EQ(a, b) << format << " row " << row;
      ASSERT_EQ(quick->position(), general->position()) << format << " row " << row;
      if (!qs.ok()) break;
    }
  }
}

TEST(IntegerRowRead, AFailedReadOfTheFileIsTheSystemsErrorWithTheValuesBeforeItKept) {
  // A row of 40000 values on one line of a real file: its second block cannot be read.
  testing_support::TempDir dir;
  const std::string path = dir.file("ibound.txt");
  std::string line;
  for (int i = 0; i < 40000; ++i) line += i % 7 == 0 ? "-1" : " 1";
  testing_support::write_file(path, line + "\n");
  std::vector<std::vector<std::int32_t>> rows;
  for (auto read : {read_integer_row, read_integer_row_generally}) {
    UnitTable table;
    ASSERT_TRUE(table.open(12, path, "OLD").ok());
    testing_support::FakeSystemCalls fake;
    fake.reads_before_failure = 1;
    fake.read_failure = EIO;
    std::vector<std::int32_t> values(40000, kUntouched);
    EXPECT_EQ(read(*table.find(12), "(99999I2)", values).code(), EIO);
    rows.push_back(values);
  }
  EXPECT_EQ(rows[0], rows[1]);
  EXPECT_EQ(rows[0][0], -1);
  EXPECT_EQ(rows[0][1], 1);
  EXPECT_EQ(rows[0].back(), kUntouched);
}

}  // namespace
}  // namespace recio
