/*
 * Calls storemonth in a child process, because several of the tested calls end their process, and
 * then checks the child's output and exit status together with the files left in a temporary
 * directory. The expected contents are built here from text fields or raw bytes, so they do not
 * lean on the writer's own code. Where the list of files is checked, the directory has served one
 * call only, since a leftover would change that list. The tests of a full disk install failing
 * system calls before the child starts and take them out again afterwards.
 */
#include "utl/month_writer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <vector>

#include "recio/os_file.h"
#include "tests/support/child_process.h"
#include "tests/support/fake_system_calls.h"
#include "tests/support/files.h"
#include "tests/support/run_time_error.h"

namespace utl {
namespace {

using testing_support::ChildResult;
using testing_support::is_run_time_error;
using testing_support::read_file;
using testing_support::run_in_child;
using testing_support::TempDir;
using testing_support::write_file;

// The names of the files in `dir`.
std::set<std::string> files_in(const TempDir& dir) {
  // A set makes the comparison independent of the order in which the directory is listed, and an
  // unexpected extra entry still shows.
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// The name storemonth gives `name` in `dir`: joined with '/', which every system takes.
std::string named(const TempDir& dir, const std::string& name) {
  return dir.path().string() + "/" + name;
}

// The arguments of one call except the directory, which is known only once the temporary directory
// exists. The cases fill it by position, so a change in the order of the fields must be carried
// into them.
struct Call {
  std::vector<double> grid;
  double scale;
  std::int32_t nrows;
  std::int32_t ncols;
  std::int32_t year;
  std::int32_t month;
  std::string suffix;
  std::int32_t binary;
};

ChildResult run_storemonth(const std::string& directory, const Call& call) {
  return run_in_child([&] {
    storemonth(call.grid, call.scale, call.nrows, call.ncols, call.year, call.month, directory,
               call.suffix, call.binary);
  });
}

// The 25-character free-form field of an 8-byte real whose fixed-point text is `text`.
std::string real_field(const std::string& text) {
  // The number ends in column 20 and five blanks follow: "2.0000000000000000" has 18 characters,
  // so 2 blanks come first and 18 + 2 + 5 = 25. The text may have at most 20 characters, as the
  // unsigned subtraction would wrap on a longer one.
  return std::string(20 - text.size(), ' ') + text + "     ";
}

// The bytes are taken in the order this machine stores them, so the expected data match a
// little-endian file on a little-endian machine.
std::string le_int32(std::int32_t value) {
  char bytes[4];
  std::memcpy(bytes, &value, 4);
  // The length is given because a small number holds zero bytes, at which a plain C string would
  // end.
  return std::string(bytes, 4);
}

// Joins the 8-byte values without anything between them, as they lie inside a binary record.
std::string le_doubles(std::initializer_list<double> values) {
  std::string bytes;
  for (double value : values) {
    char one[8];
    std::memcpy(one, &value, 8);
    bytes.append(one, 8);
  }
  return bytes;
}

struct NameCase {
  std::int32_t year;
  std::int32_t month;
  std::string suffix;
  std::string name;
};

TEST(Storemonth, NamesTheFileByYearAndMonth) {
  // A year of 0 or less wins over the month, so {0, 5} is still steady. With both given the number
  // is year + month / 100: 1995 and 3 make 1995.03, while 12345.01 needs eight columns of seven
  // and turns into seven asterisks. Blanks at the end of the suffix vanish, but the one inside "a
  // b" stays.
  const NameCase cases[] = {
      {0, 5, "hds", "steady.hds"},         {-3, 0, "hds", "steady.hds"},
      {1995, 0, "hds", "1995.hds"},        {1995, -1, "hds", "1995.hds"},
      {1995, 3, "hds", "1995.03.hds"},     {1995, 12, "hds", "1995.12.hds"},
      {995, 0, "hds", " 995.hds"},         {995, 3, "hds", " 995.03.hds"},
      {12345, 0, "hds", "****.hds"},       {12345, 1, "hds", "*******.hds"},
      {1995, 3, "hds    ", "1995.03.hds"}, {2001, 0, "a b", "2001.a b"},
  };
  for (const NameCase& c : cases) {
    TempDir dir;
    // Trailing blanks of the directory are not part of the name.
    ChildResult result = run_storemonth(dir.path().string() + "   ",
                                        {{1.0}, 2.0, 1, 1, c.year, c.month, c.suffix, 0});
    const std::string label = std::to_string(c.year) + "/" + std::to_string(c.month);
#if defined(_WIN32)
    if (c.name.find('*') != std::string::npos) {
      // Windows allows no '*' in a file name: the name shows in the failed open instead.
      EXPECT_EQ(result.out, " Cannot open file " + named(dir, c.name) + "\r\n") << label;
      EXPECT_EQ(result.exit_status, 1) << label;
      EXPECT_TRUE(files_in(dir).empty()) << label;
      continue;
    }
#endif
    EXPECT_EQ(result.out, "") << label;
    EXPECT_EQ(result.err, "") << label;
    EXPECT_EQ(result.exit_status, 0) << label;
    // An assertion that ends the test, since the next check reads the file and needs it to exist
    // under this name.
    ASSERT_EQ(files_in(dir), std::set<std::string>{c.name}) << label;
    // The grid value 1.0 times the scale 2.0 gives 2, so a writer that ignored the scale would
    // fail here too.
    EXPECT_EQ(read_file(dir.file(c.name)), " " + real_field("2.0000000000000000") + "\r\n")
        << label;
  }
}

TEST(Storemonth, BinaryFormIsOneRecordOfTheScaledGrid) {
  // Any value but 0 selects the binary form, so a negative one must give the same file as 1.
  for (std::int32_t binary : {1, -1}) {
    TempDir dir;
    // The old content is longer than the new record of 4 + 48 + 4 = 56 bytes, so a tail left by an
    // overwrite without truncation would show.
    write_file(dir.file("1995.03.bin"), std::string(1000, 'x'));  // replaced
    ChildResult result = run_storemonth(dir.path().string(),
                                        {{1, 2, 3, 4, 5, 6}, -1.5, 2, 3, 1995, 3, "bin", binary});
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.exit_status, 0);
    // The length stands before and after the data: 2 rows of 3 columns at 8 bytes make 48.
    EXPECT_EQ(read_file(dir.file("1995.03.bin")),
              le_int32(48) + le_doubles({-1.5, -3, -4.5, -6, -7.5, -9}) + le_int32(48))
        << "form " << binary;
  }
}

TEST(Storemonth, TextFormIsOneFreeFormLinePerRow) {
  TempDir dir;
  // Again longer than the result: a line has three fields of 1 + 25 characters and a two-character
  // line end, 80 in all, so both lines take 160 bytes.
  write_file(dir.file("1995.txt"), std::string(1000, 'x'));  // replaced
  ChildResult result =
      run_storemonth(dir.path().string(), {{1, 2, 3, 4, 5, 6}, -1.5, 2, 3, 1995, 0, "txt", 0});
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(read_file(dir.file("1995.txt")),
            " " + real_field("-1.5000000000000000") + " " + real_field("-3.0000000000000000") +
                " " + real_field("-4.5000000000000000") + "\r\n" +  //
                " " + real_field("-6.0000000000000000") + " " + real_field("-7.5000000000000000") +
                " " + real_field("-9.0000000000000000") + "\r\n");
}

// The scaled values 1 and -1 add up to 0, so a test for an all-zero grid that looked at the sum
// would wrongly skip the file.
TEST(Storemonth, ValuesOfOppositeSignsDoNotCancel) {
  TempDir dir;
  ChildResult result = run_storemonth(dir.path().string(), {{1, -1}, 1.0, 1, 2, 0, 0, "b", 1});
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(read_file(dir.file("steady.b")), le_int32(16) + le_doubles({1, -1}) + le_int32(16));
}

// A call that must leave the directory as it was; the name only labels a failed check.
struct NothingCase {
  const char* name;
  Call call;
};

TEST(Storemonth, WritesNothingForAZeroScaleOrGrid) {
  // The cases without rows or columns hold non-zero numbers, so it is the dimensions that leave
  // nothing to write. Negative zero counts as zero, and a negative row count as no rows.
  const NothingCase cases[] = {
      {"scale 0", {{1, 2}, 0.0, 1, 2, 1995, 0, "hds", 1}},
      {"grid of zeros", {{0.0, -0.0}, 3.0, 1, 2, 1995, 0, "hds", 0}},
      {"no rows", {{1, 2}, 1.0, 0, 2, 1995, 0, "hds", 1}},
      {"no columns", {{1, 2}, 1.0, 2, 0, 1995, 0, "hds", 0}},
      {"negative rows", {{1, 2}, 1.0, -1, 2, 1995, 0, "hds", 1}},
  };
  for (const NothingCase& c : cases) {
    TempDir dir;
    // An old file under the very name the call would use reveals a file that was opened and
    // emptied as well as one that was written.
    write_file(dir.file("1995.hds"), "old");
    ChildResult result = run_storemonth(dir.path().string(), c.call);
    EXPECT_EQ(result.out, "") << c.name;
    EXPECT_EQ(result.exit_status, 0) << c.name;
    EXPECT_EQ(files_in(dir), std::set<std::string>{"1995.hds"}) << c.name;
    EXPECT_EQ(read_file(dir.file("1995.hds")), "old") << c.name;
  }
}

TEST(Storemonth, ANameOf256CharactersFitsAndALongerOneEndsTheRun) {
  TempDir dir;
  const std::string directory = dir.path().string();
  // What is left for the suffix after the directory and the 8 characters of "/steady.": a
  // directory of 40 characters leaves 208. The directory must be shorter than 248 characters, or
  // the unsigned difference wraps.
  const std::size_t room = 256 - directory.size() - std::string("/steady.").size();
  ChildResult fits = run_storemonth(directory, {{1.0}, 1.0, 1, 1, 0, 0, std::string(room, 's'), 1});
  EXPECT_EQ(fits.exit_status, 0);
  EXPECT_EQ(files_in(dir), std::set<std::string>{"steady." + std::string(room, 's')});

  // The room was measured on the first directory, so this name comes to exactly 257 characters
  // only if both temporary paths are equally long.
  TempDir other;
  ChildResult too_long = run_storemonth(other.path().string(),
                                        {{1.0}, 1.0, 1, 1, 0, 0, std::string(room + 1, 's'), 1});
  EXPECT_EQ(too_long.out, "");
  EXPECT_TRUE(is_run_time_error(too_long.err, "month_writer.cpp", "", "End of record"))
      << too_long.err;
  EXPECT_EQ(too_long.exit_status, 2);
  EXPECT_TRUE(files_in(other).empty()) << "a partly built name was used";
}

TEST(Storemonth, AFileThatCannotBeOpenedStopsTheRun) {
  TempDir dir;
  const std::string missing = dir.file("no such folder");
  ChildResult absent = run_storemonth(missing, {{1.0}, 1.0, 1, 1, 1995, 3, "hds", 1});
  EXPECT_EQ(absent.out, " Cannot open file " + missing + "/1995.03.hds\r\n");
  EXPECT_EQ(absent.err, "");
  EXPECT_EQ(absent.exit_status, 1);

  // A directory already holds the wanted name, so the open fails although the parent directory
  // exists.
  std::filesystem::create_directory(dir.file("1995.03.txt"));
  ChildResult folder = run_storemonth(dir.path().string(), {{1.0}, 1.0, 1, 1, 1995, 3, "txt", 0});
  EXPECT_EQ(folder.out, " Cannot open file " + named(dir, "1995.03.txt") + "\r\n");
  EXPECT_EQ(folder.exit_status, 1);

  // A file that can be read but not written is refused at its open, with its old
  // content kept, not at the write.
  write_file(dir.file("1995.hds"), "old");
  testing_support::FakeSystemCalls read_only;
  // Both ways of opening that allow writing are refused, so falling back from one to the other
  // cannot succeed either.
  read_only.refuse_open = {{recio::Access::read_write, EACCES},
                           {recio::Access::write_only, EACCES}};
  ChildResult refused = run_storemonth(dir.path().string(), {{1.0}, 1.0, 1, 1, 1995, 0, "hds", 1});
  EXPECT_EQ(refused.out, " Cannot open file " + named(dir, "1995.hds") + "\r\n");
  EXPECT_EQ(refused.exit_status, 1);
  EXPECT_EQ(read_file(dir.file("1995.hds")), "old");
}

// A disk that refuses every write to a file, as when it is full; console output goes on.
class FullDisk : public recio::SystemCalls {
 public:
  // Only the write is overridden, so opening still works as in the base class and the failure
  // appears when buffered data first go to the disk.
  long long write_at(int, const void*, std::size_t, std::int64_t, int& err) override {
    err = ENOSPC;
    return -1;
  }
};

struct WriteFailureCase {
  const char* name;
  std::int32_t binary;
  std::int32_t ncols;  // of one row: far more bytes than a file buffer holds
};

TEST(Storemonth, AFileThatCannotBeWrittenStopsTheRun) {
  // One row of 20000 reals is 160000 bytes in binary, and 8000 text fields of 26 characters are
  // 208000, so data must go out while the record is still being written.
  const WriteFailureCase cases[] = {{"binary", 1, 20000}, {"text", 0, 8000}};
  for (const WriteFailureCase& c : cases) {
    TempDir dir;
    const std::vector<double> grid(static_cast<std::size_t>(c.ncols), 1.0);
    FullDisk full;
    recio::install_system_calls(&full);
    ChildResult result =
        run_storemonth(dir.path().string(), {grid, 1.0, 1, c.ncols, 1995, 0, "hds", c.binary});
    // The installed object is local to this turn of the loop and must be taken out before it is
    // destroyed.
    recio::install_system_calls(nullptr);
    EXPECT_EQ(result.out, " Cannot write to file " + named(dir, "1995.hds") + "\r\n") << c.name;
    EXPECT_EQ(result.err, "") << c.name;
    EXPECT_EQ(result.exit_status, 1) << c.name;
    // The file was created before the write failed and is left in place; its content is not
    // checked.
    EXPECT_TRUE(testing_support::file_exists(dir.file("1995.hds"))) << c.name;
  }
}

// A record of one real is only 4 + 8 + 4 = 16 bytes and stays in the buffer, so the full disk is
// noticed at the close. The error then comes from the run-time system, with unit and file name,
// and not as the writer's own message.
TEST(Storemonth, DataThatCannotBeFlushedAtTheCloseIsARunTimeError) {
  TempDir dir;
  FullDisk full;
  recio::install_system_calls(&full);
  ChildResult result = run_storemonth(dir.path().string(), {{1.0}, 1.0, 1, 1, 1995, 0, "hds", 1});
  recio::install_system_calls(nullptr);
  EXPECT_EQ(result.out, "");
  EXPECT_TRUE(is_run_time_error(result.err, "month_writer.cpp",
                                " (unit = 8, file = '" + named(dir, "1995.hds") + "')",
                                std::strerror(ENOSPC)))
      << result.err;
  EXPECT_EQ(result.exit_status, 2);
}

// Two rows of two columns need 4 values and the grid has 3. The empty directory shows that the
// size is checked before a file is created.
TEST(Storemonth, RefusesAGridSmallerThanItsDimensions) {
  TempDir dir;
  ChildResult result =
      run_storemonth(dir.path().string(), {{1, 2, 3}, 1.0, 2, 2, 1995, 0, "hds", 1});
  EXPECT_EQ(result.out, "");
  EXPECT_TRUE(is_run_time_error(result.err, "month_writer.cpp", "",
                                "Array 'grid' passed to storemonth is too small: size 3, needed 4"))
      << result.err;
  EXPECT_EQ(result.exit_status, 2);
  EXPECT_TRUE(files_in(dir).empty());
}

}  // namespace
}  // namespace utl
