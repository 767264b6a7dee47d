/*
 * Exercises readflags and readreal, which fill a caller's grid from a text file, on well-formed,
 * malformed and random input. Each call runs in a child process, because a bad file makes the
 * routine end the process, and the tests then judge the child's standard output, error text and
 * exit status. Three endings are told apart: a returned grid with status 0, a message naming the
 * file on standard output with status 1, and a run-time error on the error stream with status 2.
 * The grid handed over is one cell shorter than its vector, so a write just past the end shows in
 * the report as a changed guard value.
 */
#include "utl/zone_arrays.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/child_values.h"
#include "tests/support/file_case.h"
#include "tests/support/files.h"
#include "tests/support/random_text.h"
#include "tests/support/run_time_error.h"

namespace utl {
namespace {

using testing_support::ChildResult;
using testing_support::expect_file_case;
using testing_support::expect_file_case_stops;
using testing_support::is_run_time_error;
using testing_support::run_in_child;
using testing_support::stop_message;
using testing_support::TempDir;
using testing_support::values_line;
using testing_support::write_file;
using namespace std::string_literals;

// A cell beyond the grid, where nothing may be written.
constexpr std::int32_t kIntGuard = 77;
// Both guard values are also spelled out as text in the random-file tests, which look for "
// 77\nzones: " and " 7.5\n", so a change here must be made there too.
constexpr double kRealGuard = 7.5;
// What the caller's zone count holds before the call; its zone names are all "?".
constexpr std::int32_t kUntouchedCount = -5;

// The cases fill this by position, so the field order matters: {2, 4, 3, 6, 4} means 2 rows, 4
// columns, at most 3 zones and 4 names of 6 characters. A name_count above max_zones leaves spare
// elements that must still read "?" afterwards. For a named file, a max_zones of 0 or less selects
// the two-column form of grid.
struct FlagsCall {
  std::int32_t nrows;
  std::int32_t ncols;
  std::int32_t max_zones;
  std::size_t name_length;  // of every element of the zone-name array
  std::size_t name_count;
};

// The child's report after readflags returns: the grid and its guard, then the zone
// count and every element of the zone-name array in brackets.
std::string flags_report(const std::vector<std::int32_t>& grid, std::int32_t nzones,
                         const std::vector<std::string>& names) {
  // The tests build their expected text with this same function, so parent and child agree on the
  // format. The brackets make trailing blanks in a name visible, and with them the padding to the
  // element length.
  std::string report = values_line<std::int32_t>(grid) + "zones: " + std::to_string(nzones);
  for (const std::string& name : names) report += " [" + name + "]";
  return report + "\n";
}

// The report is written only if readflags returns; when it stops the process, standard output
// holds at most the routine's own message. The cell count is multiplied in 32 bits before the
// cast, so the dimensions must be small and not negative.
ChildResult run_readflags(const std::string& file, const FlagsCall& call) {
  return run_in_child([&] {
    const auto cells = static_cast<std::size_t>(call.nrows * call.ncols);
    // A 2 by 4 grid gets 9 elements, of which the span below passes 8; the ninth must still be 77
    // in the report.
    std::vector<std::int32_t> grid(cells + 1, kIntGuard);
    std::vector<std::string> names(call.name_count, std::string(call.name_length, '?'));
    std::int32_t nzones = kUntouchedCount;
    readflags(file, std::span(grid).first(cells), call.nrows, call.ncols, names, nzones,
              call.max_zones);
    testing_support::write_stdout(flags_report(grid, nzones, names));
  });
}

// The names list must have call.name_count elements, each exactly call.name_length characters
// long, because the whole array is compared, including the elements readflags leaves alone.
struct FlagsCase {
  const char* name;
  std::string file;
  FlagsCall call;
  std::vector<std::int32_t> grid;  // without the guard
  std::int32_t nzones;
  std::vector<std::string> names;
};

TEST(Readflags, ReadsZoneFlagFilesAndTwoColumnGrids) {
  const std::string nines(999, '1');
  const std::string zeros(999, '0');
  // Expected cells for 2 rows of 1001 columns. Each row takes 999 digits from one line and its
  // last 2 from the next: 999 ones then 1, 0, and 999 zeros then 0, 1.
  std::vector<std::int32_t> wide_grid(999, 1);
  wide_grid.insert(wide_grid.end(), {1, 0});
  wide_grid.insert(wide_grid.end(), 999, 0);
  wide_grid.insert(wide_grid.end(), {0, 1});
  // In a zone-flag file each column is one character and a blank counts as 0, so "3 10" gives 3,
  // 0, 1, 0, and "21299x" with 3 columns gives 2, 1, 2. In a two-column grid each cell takes two
  // characters, so "1012-3" gives 10, 12, -3.
  const FlagsCase cases[] = {
      {"zone names and digit rows",
       "North South East\n0120\n3 10\n",
       {2, 4, 3, 6, 4},
       {0, 1, 2, 0, 3, 0, 1, 0},
       3,
       {"North ", "South ", "East  ", "??????"}},
      {"CR LF and lone CR line ends",
       "A B\r\n12\r21\r\n",
       {2, 2, 2, 1, 2},
       {1, 2, 2, 1},
       2,
       {"A", "B"}},
      {"a short row reads zeros, characters beyond the columns are ignored",
       "A B\n1\n21299x\n",
       {2, 3, 2, 1, 2},
       {1, 0, 0, 2, 1, 2},
       2,
       {"A", "B"}},
      {"the zone-name line is read whole, beyond 256 characters",
       std::string(300, ' ') + "Far\n1\n",
       {1, 1, 2, 3, 2},
       {1},
       1,
       {"Far", "???"}},
      {"a blank first line: no zones, every cell 0",
       "\n000\n 0 \n",
       {2, 3, 2, 2, 2},
       {0, 0, 0, 0, 0, 0},
       0,
       {"??", "??"}},
      {"quoted and long names are cut to the element length",
       "\"Upper basin\" LongZoneName x\n123\n",
       {1, 3, 3, 5, 3},
       {1, 2, 3},
       3,
       {"Upper", "LongZ", "x    "}},
      {"rows of more than 999 columns go on on the next line",
       "A\n" + nines + "\n10\n" + zeros + "\n01\n",
       {2, 1001, 1, 1, 1},
       wide_grid,
       1,
       {"A"}},
      {"no rows: only the names are read", "A B C\n", {0, 4, 3, 1, 3}, {}, 3, {"A", "B", "C"}},
      {"two-column grid: no range check, names untouched",
       "1012-3\n 5 6 7\n",
       {2, 3, 0, 2, 1},
       {10, 12, -3, 5, 6, 7},
       kUntouchedCount,
       {"??"}},
      {"two-column grid: a short row reads zeros",
       " 1\n-1-2\n",
       {2, 3, -1, 2, 1},
       {1, 0, 0, -1, -2, 0},
       kUntouchedCount,
       {"??"}},
  };
  for (const FlagsCase& c : cases) {
    std::vector<std::int32_t> grid = c.grid;
    grid.push_back(kIntGuard);
    const auto read = [&](const std::string& path) { return run_readflags(path, c.call); };
    expect_file_case(c.name, {"zones.txt", c.file, read}, flags_report(grid, c.nzones, c.names), 0);
  }
}

// The name is matched with its trailing blanks. A max_zones of 0 or -1, which would mean a
// two-column grid for a real file, changes nothing here: all cells become 1, the count is 1 and
// only the first name is set.
TEST(Readflags, AnAsteriskIsOneZoneCoveringTheGrid) {
  // No file named "*" exists: the file system is never asked.
  for (std::int32_t max_zones : {3, 0, -1}) {
    ChildResult result = run_readflags("*   ", {2, 3, max_zones, 4, 3});
    EXPECT_EQ(result.out, flags_report({1, 1, 1, 1, 1, 1, kIntGuard}, 1, {"*   ", "????", "????"}))
        << "max_zones " << max_zones;
    EXPECT_EQ(result.exit_status, 0) << "max_zones " << max_zones;
  }
}

// An absent file and an empty one are different inputs, hence the optional: absence gives the
// opening message, while an empty file is a run-time error and has its own test.
struct FlagsMessageCase {
  const char* name;
  std::optional<std::string> file;  // none: no file at all
  FlagsCall call;
  std::string message;
};

TEST(Readflags, StopsWithAMessageNamingTheFile) {
  // Cells are checked against the number of names read, not against max_zones: after a blank first
  // line the count is 0, so even a 1 is out of range. That check comes after all rows are read, so
  // "A\n9\n" with 2 rows reports the missing row, not the 9. The s suffix on the binary text keeps
  // the bytes after its first null character, where a plain literal would end.
  const FlagsMessageCase cases[] = {
      {"no zone-flag file", std::nullopt, {1, 1, 3, 4, 3}, "Error opening file"},
      {"no two-column grid", std::nullopt, {1, 1, 0, 4, 1}, "Error opening file"},
      {"more names than the maximum", "A B C D\n1\n", {1, 1, 3, 4, 3}, "Too many zones in"},
      {"a cell above the zone count",
       "A B C\n0004\n",
       {1, 4, 3, 4, 3},
       "Zone out of range in file"},
      {"a blank first line and a cell of 1",
       "\n001\n",
       {1, 3, 3, 4, 3},
       "Zone out of range in file"},
      {"a letter among the columns", "A\n1x\n", {1, 2, 3, 4, 3}, "Error reading file"},
      {"a sign alone in a digit field", "A\n1-\n", {1, 2, 3, 4, 3}, "Error reading file"},
      {"fewer row lines than rows", "A\n1\n", {2, 1, 3, 4, 3}, "Error reading file"},
      {"shortness is found before an earlier bad cell",
       "A\n9\n",
       {2, 1, 3, 4, 3},
       "Error reading file"},
      {"a two-column grid with a letter", "ab\n", {1, 1, 0, 4, 1}, "Error reading file"},
      {"a two-column grid with too few rows", " 1\n", {2, 1, 0, 4, 1}, "Error reading file"},
      {"binary garbage", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR"s, {2, 4, 3, 4, 3}, "Error reading file"},
      {"garbage digits", "A B\n\xff\x01\n"s, {1, 2, 3, 4, 3}, "Error reading file"},
  };
  for (const FlagsMessageCase& c : cases) {
    const auto read = [&](const std::string& path) { return run_readflags(path, c.call); };
    expect_file_case_stops(c.name, {"zones.txt", c.file, read}, c.message);
  }
}

TEST(Readflags, AnEmptyZoneFlagFileIsARunTimeError) {
  TempDir dir;
  const std::string path = dir.file("zones.txt");
  write_file(path, "");
  // Without even a first line there are no names to read, which differs from a blank first line,
  // where the zone count is 0. The error goes to the error stream with status 2, not to standard
  // output with status 1.
  ChildResult result = run_readflags(path, {1, 1, 3, 4, 3});
  EXPECT_EQ(result.out, "");
  EXPECT_TRUE(is_run_time_error(result.err, "zone_arrays.cpp", " (unit = 8, file = '" + path + "')",
                                "End of file"))
      << result.err;
  EXPECT_EQ(result.exit_status, 2);
}

TEST(Readflags, RandomFilesEndInTheGridOrAMessage) {
  // "Error opening file" is absent because every round writes its file first, so that message
  // would be a failure.
  const std::string messages[] = {"Too many zones in", "Error reading file",
                                  "Zone out of range in file"};
  // The fixed seed lets a failing round, named in the failure text, be run again.
  std::mt19937 random(2004);
  for (int round = 0; round < 60; ++round) {
    TempDir dir;
    const std::string path = dir.file("zones.txt");
    // Zone-flag files and two-column grids in turn.
    const bool zone_flags = round % 2 == 0;
    write_file(path, zone_flags ? testing_support::random_lines(random, 1, 10, "ab  ", 2) +
                                      testing_support::random_lines(random, 4, 6, "0123 ", 2)
                                : testing_support::random_lines(random, 4, 9, "0123456789 -", 2));
    ChildResult result = run_readflags(path, {3, 4, zone_flags ? 9 : 0, 8, 9});
    // The guard is the last grid value, so finding 77 directly before the zone line shows that the
    // cell past the end was not written.
    const bool grid =
        result.out.starts_with("values: ") && result.out.find(" 77\nzones: ") != std::string::npos;
    bool message = false;
    for (const std::string& text : messages) message |= result.out == stop_message(text, path);
    const bool empty_file = result.exit_status == 2 && result.out.empty() &&
                            is_run_time_error(result.err, "zone_arrays.cpp",
                                              " (unit = 8, file = '" + path + "')", "End of file");
    // Each ending must come with its own exit status, and a grid or a message also needs an empty
    // error stream. A crash therefore fails the round even if some output was written before it.
    EXPECT_TRUE((((grid && result.exit_status == 0) || (message && result.exit_status == 1)) &&
                 result.err.empty()) ||
                empty_file)
        << "round " << round << ": " << result.out << result.err;
  }
}

struct RoomCase {
  const char* name;
  std::function<void()> call;
  std::string message;
};

TEST(ZoneArrays, RefuseArraysSmallerThanTheDimensions) {
  // No file exists: a routine that got as far as opening it would say so.
  const std::string file = "/nonexistent/zones.txt";
  // In each case one array is too small and the other, if there is one, is large enough, so the
  // message can only come from the array named. The names need max_zones elements, but "*" needs
  // one even when max_zones is 0, since its name is stored too.
  const RoomCase cases[] = {
      {"readflags grid",
       [&] {
         std::vector<std::int32_t> grid(5);
         std::vector<std::string> names(3);
         std::int32_t nzones = 0;
         readflags(file, grid, 2, 3, names, nzones, 3);
       },
       "Array 'grid' passed to readflags is too small: size 5, needed 6"},
      {"readflags zone names",
       [&] {
         std::vector<std::int32_t> grid(6);
         std::vector<std::string> names(2);
         std::int32_t nzones = 0;
         readflags(file, grid, 2, 3, names, nzones, 3);
       },
       "Array 'zone_names' passed to readflags is too small: size 2, needed 3"},
      {"readflags without room for the name of '*'",
       [&] {
         std::vector<std::int32_t> grid(6);
         std::vector<std::string> names;
         std::int32_t nzones = 0;
         readflags("*", grid, 2, 3, names, nzones, 0);
       },
       "Array 'zone_names' passed to readflags is too small: size 0, needed 1"},
      {"readreal grid",
       [&] {
         std::vector<double> grid(3);
         readreal(file, grid, 2, 2, 0);
       },
       "Array 'grid' passed to readreal is too small: size 3, needed 4"},
  };
  for (const RoomCase& c : cases) {
    ChildResult result = run_in_child(c.call);
    EXPECT_EQ(result.out, "") << c.name;
    EXPECT_TRUE(is_run_time_error(result.err, "zone_arrays.cpp", "", c.message))
        << c.name << ": " << result.err;
    EXPECT_EQ(result.exit_status, 2) << c.name;
  }
}

// The whole vector starts as the guard value, not only the extra cell, so a cell the file leaves
// null shows up as 7.5.
ChildResult run_readreal(const std::string& file, std::int32_t nrows, std::int32_t ncols,
                         std::int32_t skip) {
  return run_in_child([&] {
    const auto cells = static_cast<std::size_t>(nrows * ncols);
    std::vector<double> grid(cells + 1, kRealGuard);
    readreal(file, std::span(grid).first(cells), nrows, ncols, skip);
    testing_support::write_values<double>(grid);
  });
}

struct RealCase {
  const char* name;
  std::string file;
  std::int32_t nrows;
  std::int32_t ncols;
  std::int32_t skip;
  std::vector<double> grid;  // without the guard
};

TEST(Readreal, ReadsRowsInFreeFormAfterTheHeader) {
  // Unlike readflags, a short row goes on to the next line, and what follows a row's last value on
  // its line is dropped: with 3 columns, "4 5 6 7" loses the 7. Commas, semicolons, tabs and
  // blanks separate values, and an exponent may lack its letter, so "1+2" is 1 times 10 squared,
  // or 100.
  const RealCase cases[] = {
      {"one header line", "x y z\n1 2 3\n4 5 6\n", 2, 3, 1, {1, 2, 3, 4, 5, 6}},
      {"rows over several lines; the rest of a row's last line is lost",
       "1 2\n3\n4 5 6 7\n8\n9 10\n",
       3,
       3,
       0,
       {1, 2, 3, 4, 5, 6, 8, 9, 10}},
      {"separators and number forms",
       "h1\nh2\n1.5D0,-2e-1;.5\t1+2\r\n",
       1,
       4,
       2,
       {1.5, -0.2, 0.5, 100}},
      {"a null keeps what the cell held", ",,3\n", 1, 3, 0, {kRealGuard, kRealGuard, 3}},
      {"a repeat count", "3*2.5\n", 1, 3, 0, {2.5, 2.5, 2.5}},
      {"no rows: only the header is passed over", "header\n", 0, 3, 1, {}},
  };
  for (const RealCase& c : cases) {
    std::vector<double> grid = c.grid;
    grid.push_back(kRealGuard);
    const auto read = [&](const std::string& path) {
      return run_readreal(path, c.nrows, c.ncols, c.skip);
    };
    expect_file_case(c.name, {"grid.txt", c.file, read}, values_line<double>(grid), 0);
  }
}

struct RealMessageCase {
  const char* name;
  std::optional<std::string> file;
  std::int32_t skip;
  std::string message;
};

// The message depends on where reading fails: running out of lines among the skipped ones names
// the header, anything later does not. "1 2\n3\n" fails because the second row looks for its
// missing value on a further line, where readflags would have filled in a zero.
TEST(Readreal, StopsWithAMessageNamingTheFile) {
  // Each case reads a grid of 2 rows of 2 columns.
  const RealMessageCase cases[] = {
      {"no such file", std::nullopt, 0, "Error opening file"},
      {"two header lines in a file of one", "only line\n", 2, "Error reading file header"},
      {"an empty file and one header line", "", 1, "Error reading file header"},
      {"the file ends inside the grid", "1 2\n3\n", 0, "Error reading file"},
      {"a value that is no number", "1 2\n3 x\n", 0, "Error reading file"},
      {"an integer text cut by a letter", "h\n1 2\n3 4a\n", 1, "Error reading file"},
      {"binary garbage", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR"s, 0, "Error reading file"},
  };
  for (const RealMessageCase& c : cases) {
    const auto read = [&](const std::string& path) { return run_readreal(path, 2, 2, c.skip); };
    expect_file_case_stops(c.name, {"grid.txt", c.file, read}, c.message);
  }
}

// No run-time error is accepted here, unlike in the readflags test: with one line to skip, an
// empty file already ends in the header message with status 1.
TEST(Readreal, RandomFilesEndInTheGridOrAMessage) {
  std::mt19937 random(2010);
  for (int round = 0; round < 40; ++round) {
    TempDir dir;
    const std::string path = dir.file("grid.txt");
    write_file(path, testing_support::random_lines(random, 8, 10, "0123456789     ,.e", 1));
    ChildResult result = run_readreal(path, 3, 2, 1);
    // The report ends with the guard, so a last value of 7.5 means that the cell after the 3 by 2
    // grid is unchanged.
    const bool grid = result.out.starts_with("values: ") && result.out.ends_with(" 7.5\n");
    const bool message = result.out == stop_message("Error reading file header", path) ||
                         result.out == stop_message("Error reading file", path);
    EXPECT_TRUE(grid || message) << "round " << round << ": " << result.out;
    EXPECT_EQ(result.err, "") << "round " << round;
    EXPECT_EQ(result.exit_status, grid ? 0 : 1) << "round " << round;
  }
}

}  // namespace
}  // namespace utl
