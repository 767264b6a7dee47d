/*
 * Tests the yearly table reader from outside, by running it in a child process, because a bad file
 * or array ends the whole process. The child prints its table, or a fixed word for the header
 * check, once the routine has returned; the parent compares that output, the error text and the
 * exit status. Tables of cases cover good files, files that must stop with a message, and arrays
 * that are too small. Separate tests cover a failing disk and randomly generated files.
 */
#include "utl/yearly_table.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <random>
#include <vector>

#include "recio/fixed_text.h"
#include "recio/os_file.h"
#include "tests/support/child_process.h"
#include "tests/support/child_values.h"
#include "tests/support/file_case.h"
#include "tests/support/files.h"
#include "tests/support/random_text.h"
#include "tests/support/run_time_error.h"

namespace utl {
namespace {

using testing_support::expect_file_case;
using testing_support::expect_file_case_stops;
using testing_support::is_run_time_error;
using testing_support::run_in_child;
using testing_support::stop_message;
using testing_support::TempDir;
using testing_support::values_line;
using testing_support::write_file;
using namespace std::string_literals;

// A value beyond the table, where nothing may be written.
constexpr double kGuard = 7.0;

// Expected labels as their 32-character texts.
std::vector<std::string> labels32(std::initializer_list<std::string> names) {
  // Padding to 32 characters gives the labels the width at which the reader compares them.
  std::vector<std::string> labels;
  for (const std::string& name : names) labels.push_back(recio::fixed_text(name, 32));
  return labels;
}

// Works out the table size separately from the reader's own calculation: 2 labels over 1990 to
// 1992 need 6 values, and a reversed window needs none.
std::int64_t entries(std::size_t n, std::int32_t first_year, std::int32_t last_year) {
  const std::int64_t years = std::int64_t{last_year} - first_year + 1;
  return years > 0 ? years * static_cast<std::int64_t>(n) : 0;
}

// Runs readyears in a child over a table of exactly the size it needs followed by one
// guard value; the child writes the table and the guard when the routine returns.
testing_support::ChildResult run_readyears(const std::string& path,
                                           const std::vector<std::string>& labels,
                                           std::int32_t first_year, std::int32_t last_year) {
  return run_in_child([&] {
    const auto size = static_cast<std::size_t>(entries(labels.size(), first_year, last_year));
    // The vector is one longer than the table. It starts out full of guard values, so an entry
    // that the reader fails to set to zero shows up as 7.
    std::vector<double> table(size + 1, kGuard);
    // The span leaves out the guard, so the reader is told the exact size and its room check
    // passes with nothing to spare.
    readyears(path, std::span(table).first(size), labels, static_cast<std::int32_t>(labels.size()),
              first_year, last_year);
    // Reached only when readyears returns; if it stops the run, no values are printed.
    testing_support::write_values<double>(table);
  });
}

// `table` lists one whole column after another. In the first case 1.5, 3, 0 are FLOW for 1990 to
// 1992 and 2.5, 40, 0 are STAGE, with zeros for 1992, which the file does not give.
struct TableCase {
  const char* name;
  std::string file;
  std::vector<std::string> labels;
  std::int32_t first_year;
  std::int32_t last_year;
  std::vector<double> table;  // year fastest, then column
};

TEST(Readyears, FillsTheWindowOfYearsFromTheDataLines) {
  const std::string long_line =
      "1990" + std::string(1017, ' ') + "12345";  // "123" in columns 1022 to 1024, "45" after
  // The reversed window, 1991 to 1990, has one line before its first year and one after its last,
  // so both are skipped and the bad value x is never converted. In the last two cases a line cut
  // at column 1024 would give 123 instead of 12345, and a missing value instead of 5.
  const TableCase cases[] = {
      {"two columns, a year not given stays 0",
       "Time FLOW STAGE\n1990 1.5 2.5\n1991 3 4e1\n",
       labels32({"FLOW", "STAGE"}),
       1990,
       1992,
       {1.5, 3, 0, 2.5, 40, 0}},
      {"comments, blank lines, tabs and CR LF",
       "TIME flow\r\n# 1990 99\r\n\r\n \t \x01\r\n1991\t2.5\r\n",
       labels32({"FLOW"}),
       1990,
       1991,
       {0, 2.5}},
      {"lone CR line ends, last line without an end",
       "T FLOW\r1990 5\r1991 6",
       labels32({"FLOW"}),
       1990,
       1991,
       {5, 6}},
      {"number forms of the values",
       "T A B C\n1990 -3.5 1.5D-1 .5\n",
       labels32({"A", "B", "C"}),
       1990,
       1990,
       {-3.5, 0.15, 0.5}},
      {"mixed-case and quoted labels, extra labels and values ignored",
       "time Flow \"stage at gage\" extra\n1990 1 2 3 4\n",
       labels32({"FLOW", "STAGE AT GAGE"}),
       1990,
       1990,
       {1, 2}},
      {"a first line beginning with # is the header",
       "#year FLOW\n1990 8\n",
       labels32({"FLOW"}),
       1990,
       1990,
       {8}},
      {"a label longer than 32 characters is compared on its first 32",
       "T " + std::string(32, 'a') + "XYZ\n1990 1\n",
       labels32({std::string(32, 'A')}),
       1990,
       1990,
       {1}},
      {"lines outside the window are skipped unread",
       "T FLOW\n1989 abc\n1990 1\n2001 x y\n",
       labels32({"FLOW"}),
       1990,
       1990,
       {1}},
      {"a year given twice keeps its later line",
       "T FLOW\n1990 1\n1990 2\n",
       labels32({"FLOW"}),
       1990,
       1990,
       {2}},
      {"a file of its header alone gives zeros",
       "T A B\n",
       labels32({"A", "B"}),
       1990,
       1991,
       {0, 0, 0, 0}},
      {"no labels: only the years are checked", "T\n1990\n1991 junk\n", {}, 1990, 1991, {}},
      {"last year before the first: nothing is stored",
       "T FLOW\n1990 1\n1991 x\n",
       labels32({"FLOW"}),
       1991,
       1990,
       {}},
      {"a line is read whole, beyond 1024 characters",
       "T FLOW\n" + long_line + "\n",
       labels32({"FLOW"}),
       1990,
       1990,
       {12345}},
      {"a value wholly beyond column 1024",
       "T FLOW\n1990" + std::string(1020, ' ') + "5\n",
       labels32({"FLOW"}),
       1990,
       1990,
       {5}},
  };
  for (const TableCase& c : cases) {
    std::vector<double> expected = c.table;
    // The guard is expected back unchanged, so a write one place beyond the table fails the case.
    expected.push_back(kGuard);
    expect_file_case(c.name,
                     {"years.txt", c.file,
                      [&](const std::string& path) {
                        return run_readyears(path, c.labels, c.first_year, c.last_year);
                      }},
                     values_line<double>(expected), 0);
  }
}

// An empty optional and an empty string are different cases: without a file the open fails, while
// a file of no bytes opens and then has no header to read.
struct MessageCase {
  const char* name;
  std::optional<std::string> file;  // none: no file at all
  std::vector<std::string> labels;
  std::string message;
};

TEST(Readyears, StopsWithAMessageNamingTheFile) {
  const std::string forty =
      "abcdefghij"
      "abcdefghij"
      "abcdefghij"
      "abcdefghij";
  // The expected message depends on which check fails first. "T\tFLOW" is a single token, because
  // tabs do not separate header labels, so it passes as the time label and the data label is
  // missing. On data lines control and high bytes become blanks: "1991 \x80" is left with a year
  // and no value. The binary case needs the s suffix, because a plain literal would end at its
  // first zero byte.
  const MessageCase cases[] = {
      {"no such file", std::nullopt, labels32({"FLOW"}), "Cannot open file"},
      {"empty file", "", labels32({"FLOW"}), "Cannot read file"},
      {"blank header", "   \n1990 1\n", labels32({"FLOW"}), "Invalid time label"},
      {"header of an unclosed quote", "  \"Time FLOW\n", labels32({"FLOW"}), "Invalid time label"},
      {"fewer labels than expected", "T FLOW\n", labels32({"FLOW", "STAGE"}), "Invalid data label"},
      {"labels separated by tabs only", "T\tFLOW\n", labels32({"FLOW"}), "Invalid data label"},
      {"labels out of order", "T stage FLOW\n", labels32({"FLOW", "STAGE"}),
       "Data label out of order STAGE"},
      {"expected labels in lower case never match", "T flow\n", labels32({"flow"}),
       "Data label out of order FLOW"},
      {"a long label is shown by its first 32 characters", "T " + forty + "\n", labels32({"FLOW"}),
       "Data label out of order ABCDEFGHIJABCDEFGHIJABCDEFGHIJAB"},
      {"a blank and # make a data line", "T FLOW\n #1990 1\n", labels32({"FLOW"}),
       "Invalid year in file"},
      {"a year with a decimal point", "T FLOW\n1990.0 1\n", labels32({"FLOW"}),
       "Invalid year in file"},
      {"a value missing", "T A B\n1990 1\n", labels32({"A", "B"}), "Invalid data in file"},
      {"a value that is no number", "T A B\n1990 1 x\n", labels32({"A", "B"}),
       "Invalid data in file"},
      {"binary garbage", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR"s, labels32({"FLOW"}),
       "Invalid data label"},
      {"garbage on data lines", "T FLOW\n\xff\xfe\x01 1990 2\n1991 \x80\n", labels32({"FLOW"}),
       "Invalid data in file"},
      {"garbage where a year should stand", "T FLOW\n\x02\x03x1990 2\n", labels32({"FLOW"}),
       "Invalid year in file"},
  };
  for (const MessageCase& c : cases) {
    const auto read = [&](const std::string& path) {
      // All these cases share the window 1990 to 1991, so their data lines for 1990 lie inside it
      // and have their values read.
      return run_readyears(path, c.labels, 1990, 1991);
    };
    expect_file_case_stops(c.name, {"years.txt", c.file, read}, c.message);
  }
}

TEST(Readyears, FileNameLosesItsTrailingBlanks) {
  TempDir dir;
  const std::string path = dir.file("years.txt");
  write_file(path, "T FLOW\n1990 4\n");
  // The file exists only under the name without blanks, so the values can come back only if the
  // four added blanks are dropped.
  auto result = run_readyears(path + "    ", labels32({"FLOW"}), 1990, 1990);
  EXPECT_EQ(result.out, values_line<double>(std::vector<double>{4, kGuard}));
  EXPECT_EQ(result.exit_status, 0);
}

// A disk that refuses every read after the first: the end of the file cannot be found.
class FailingReads : public recio::SystemCalls {
 public:
  // Overrides just the positioned read, and passes the first call on to the base class so that the
  // file's contents do arrive.
  long long read_at(int fd, void* buffer, std::size_t count, std::int64_t offset,
                    int& err) override {
    // The count covers all reads made through this object, whatever their descriptor or offset. It
    // is never reset, so an object serves for one run.
    if (++reads_ > 1) {
      err = EIO;
      return -1;
    }
    return SystemCalls::read_at(fd, buffer, count, offset, err);
  }

 private:
  int reads_ = 0;
};

TEST(Readyears, AFailedReadOfALaterLineIsARunTimeError) {
  TempDir dir;
  const std::string path = dir.file("years.txt");
  write_file(path, "T FLOW\n1990 4\n");
  FailingReads failing;
  // Must be installed before the child is run, so that the child's reads go through it.
  recio::install_system_calls(&failing);
  auto result = run_readyears(path, labels32({"FLOW"}), 1990, 1990);
  // `failing` is a local object, so it must not stay installed after this test ends.
  recio::install_system_calls(nullptr);
  // The header and the data line fit in the first read and are accepted. The output is still empty
  // because the failure comes before readyears can return to the code that prints the table.
  EXPECT_EQ(result.out, "");
  EXPECT_TRUE(is_run_time_error(result.err, "yearly_table.cpp",
                                " (unit = 8, file = '" + path + "')", "Input/output error"))
      << result.err;
  EXPECT_EQ(result.exit_status, 2);
}

// `table_size` and `label_count` are what is passed, while `n` is what the reader is told, so the
// two can disagree.
struct RoomCase {
  const char* name;
  std::size_t table_size;
  std::size_t label_count;
  std::int32_t n;
  std::string message;
};

TEST(Readyears, RefusesArraysSmallerThanTheDimensions) {
  // Two columns over 1990 to 1992 need 6 values. The second case gives the table its full 6, so
  // that the first check passes and the one for labels is reached.
  const RoomCase cases[] = {
      {"table", 5, 2, 2, "Array 'table' passed to readyears is too small: size 5, needed 6"},
      {"labels", 6, 1, 2, "Array 'labels' passed to readyears is too small: size 1, needed 2"},
  };
  for (const RoomCase& c : cases) {
    // No file exists: a routine that got as far as opening it would say so.
    auto result = run_in_child([&] {
      std::vector<double> table(c.table_size);
      // Blank labels will do, because the sizes are refused before any label is compared.
      std::vector<std::string> labels(c.label_count, std::string(32, ' '));
      readyears("/nonexistent/years.txt", table, labels, c.n, 1990, 1992);
    });
    EXPECT_EQ(result.out, "") << c.name;
    EXPECT_TRUE(is_run_time_error(result.err, "yearly_table.cpp", "", c.message))
        << c.name << ": " << result.err;
    EXPECT_EQ(result.exit_status, 2) << c.name;
  }
}

// Random content cannot have a known table, so the test accepts either of two endings, a printed
// table or one of the known messages, and rejects everything else, such as a crash or a run-time
// error.
TEST(Readyears, RandomFilesEndInTheTableOrAMessage) {
  // "Cannot open file" is left out because the file is written in every round. The message about
  // label order is matched separately, since it contains a label that varies.
  const std::string messages[] = {"Cannot read file", "Invalid time label", "Invalid data label",
                                  "Invalid year in file", "Invalid data in file"};
  // A fixed seed gives the same sequence of random numbers on each run, so a failing round can be
  // repeated by its number.
  std::mt19937 random(1995);
  for (int round = 0; round < 40; ++round) {
    TempDir dir;
    const std::string path = dir.file("years.txt");
    // A good header every other round, so that the data lines are reached.
    write_file(path, (round % 2 == 0 ? "T A B\n" : "") +
                         testing_support::random_lines(random, 8, 10, "0123456789     .#", 1));
    // The window 0 to 99 takes in years of one or two digits, which makes it likely that random
    // lines also have their values read.
    auto result = run_readyears(path, labels32({"A", "B"}), 0, 99);
    // The output has to end in the guard value 7, which shows that the table was printed to its
    // end and nothing was written behind it.
    const bool table = result.out.starts_with("values: ") && result.out.ends_with(" 7\n");
    bool message = result.out.starts_with(" Data label out of order ") &&
                   result.out.ends_with(" " + path + "\r\n");
    // The path is part of the text compared, so a message that names another file does not count.
    for (const std::string& text : messages) message |= result.out == stop_message(text, path);
    EXPECT_TRUE(table || message) << "round " << round << ": " << result.out;
    EXPECT_EQ(result.err, "") << "round " << round;
    EXPECT_EQ(result.exit_status, table ? 0 : 1) << "round " << round;
  }
}

// `out` is the child's entire standard output: "returned" when checkhdr comes back, otherwise the
// message it stopped with.
struct HeaderCase {
  const char* name;
  std::string header;
  std::vector<std::string> labels;
  std::string out;
};

TEST(Checkhdr, ReturnsOnlyForAGoodHeader) {
  // The first header also has a label d beyond the two expected, which is ignored. The blank
  // header fails even though no labels are expected, because the time label is required in any
  // case.
  const HeaderCase cases[] = {
      {"good", "Time a \"b c\" d", labels32({"A", "B C"}), "returned\n"},
      {"no labels expected", "Time", {}, "returned\n"},
      {"out of order", "Time b a", labels32({"A", "B"}), " Data label out of order B my file\r\n"},
      {"blank", std::string(20, ' '), {}, " Invalid time label my file\r\n"},
  };
  for (const HeaderCase& c : cases) {
    auto result = run_in_child([&] {
      // The trailing blanks in the file name must not show in the message, where the expected text
      // ends right after "my file".
      checkhdr("my file   ", c.header, c.labels, static_cast<std::int32_t>(c.labels.size()));
      // Printed only if checkhdr returns, so this word cannot appear together with a stop message.
      testing_support::write_stdout("returned\n");
    });
    EXPECT_EQ(result.out, c.out) << c.name;
    EXPECT_EQ(result.exit_status, c.out.starts_with("returned") ? 0 : 1) << c.name;
  }
}

}  // namespace
}  // namespace utl
