/*
 * Checks the exact bytes a record leaves on its unit, and the status or process exit that follows
 * a failure. Most cases write to a unit held in memory and compare its whole contents, so a
 * missing blank or a doubled line end shows up. The console case needs a real descriptor, the
 * write errors come from a device that is always full, and the cases that may end the process or
 * use standard output run in a child.
 */
#include "recio/free_form_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <functional>

#include "recio/os_process.h"
#include "recio/unit_table.h"
#include "tests/support/child_process.h"
#include "tests/support/files.h"
#include "tests/support/memory_files.h"

namespace recio {
namespace {

using testing_support::read_file;
using testing_support::run_in_child;
using testing_support::TempDir;

// One table row: `items` adds to a fresh writer without finishing it, `record` is the full
// expected output with its CR LF, and `name` identifies the row when a check fails.
struct RecordCase {
  const char* name;
  std::function<void(FreeFormWriter&)> items;
  std::string record;
};

TEST(FreeFormWriter, LaysOutRecords) {
  const RecordCase cases[] = {
      {"no items", [](FreeFormWriter&) {}, "\r\n"},
      {"integer 5 alone", [](FreeFormWriter& w) { w.item(5); }, "           5\r\n"},
      {"prompt with trailing blank", [](FreeFormWriter& w) { w.item("Enter U or D: "); },
       " Enter U or D: \r\n"},
      {"text, integer, text",
       [](FreeFormWriter& w) { w.item("nlay*nrows*ncols = ").item(12345).item(" nodes"); },
       " nlay*nrows*ncols =        12345  nodes\r\n"},
      {"two texts", [](FreeFormWriter& w) { w.item("ab").item("cd"); }, " abcd\r\n"},
      {"integer and real", [](FreeFormWriter& w) { w.item(7).item(1.5); },
       "           7   1.5000000000000000     \r\n"},
      {"real and float", [](FreeFormWriter& w) { w.item(-0.0).item(1.5f); },
       "  -0.0000000000000000        1.50000000    \r\n"},
      {"empty text still counts", [](FreeFormWriter& w) { w.item("").item(5); },
       "            5\r\n"},
      {"empty text between texts", [](FreeFormWriter& w) { w.item("a").item("").item("b"); },
       " ab\r\n"},
      {"text after number", [](FreeFormWriter& w) { w.item(-2147483647 - 1).item("x"); },
       " -2147483648 x\r\n"},
  };
  for (const RecordCase& c : cases) {
    auto unit = testing_support::memory_unit();
    FreeFormWriter writer(*unit);
    c.items(writer);
    EXPECT_TRUE(writer.finish().ok()) << c.name;
    // Compared while the writer still exists, so the bytes must have come from finish and not from
    // the destructor.
    EXPECT_EQ(testing_support::memory_contents(*unit), c.record) << c.name;
  }
}

// Records longer than the writer's own buffer, and texts on either side of its size.
TEST(FreeFormWriter, LongRecordsKeepTheirBytesInOrder) {
  // The buffer holds 256 bytes. After a number (12) and a blank, 243 are free, so the text of 255
  // forces a write and is then buffered; 256 just fits an emptied buffer; 257 and 600 go to the
  // unit directly.
  const std::string a255(255, 'a'), b256(256, 'b'), c257(257, 'c'), d600(600, 'd');
  // `one` includes the item's leading blank, 12 characters in all, while `half` is the bare field
  // of 25, so the expected records add a blank before `half`.
  const std::string one = "           1";
  const std::string half = " 0.50000000000000000     ";
  const RecordCase cases[] = {
      {"text of 255 after a number", [&](FreeFormWriter& w) { w.item(1).item(a255).item(0.5); },
       one + " " + a255 + " " + half + "\r\n"},
      {"text of 256 alone", [&](FreeFormWriter& w) { w.item(b256); }, " " + b256 + "\r\n"},
      {"texts of 257 and 600", [&](FreeFormWriter& w) { w.item(c257).item(d600).item(1); },
       " " + c257 + d600 + one + "\r\n"},
      {"thirty numbers",
       [&](FreeFormWriter& w) {
         // These come to 15 * (12 + 26) = 570 bytes. The first write happens at 240, where the
         // next real needs 26 bytes and 16 are free, so no item is split.
         for (int i = 0; i < 15; ++i) w.item(1).item(0.5);
       },
       [&] {
         std::string record;
         for (int i = 0; i < 15; ++i) record += one + " " + half;
         return record + "\r\n";
       }()},
  };
  for (const RecordCase& c : cases) {
    auto unit = testing_support::memory_unit();
    FreeFormWriter writer(*unit);
    c.items(writer);
    EXPECT_TRUE(writer.finish().ok()) << c.name;
    EXPECT_EQ(testing_support::memory_contents(*unit), c.record) << c.name;
  }
}

// Without finish, the temporary writer's destructor hands over the buffered items at the end of
// the statement, and no CR LF follows.
TEST(FreeFormWriter, ItemsOfAnUnfinishedRecordReachTheUnit) {
  auto unit = testing_support::memory_unit();
  { FreeFormWriter(*unit).item(5).item("x"); }
  EXPECT_EQ(testing_support::memory_contents(*unit), "           5 x");
}

TEST(FreeFormWriter, ExampleRecordLengths) {
  auto unit = testing_support::memory_unit();
  FreeFormWriter(*unit).item("nlay*nrows*ncols = ").item(12345).item(" nodes").finish_or_stop();
  // 39 is 1 + 19 for the first text, 1 + 11 for the integer and 1 + 6 for the last text; the 2 is
  // CR LF.
  EXPECT_EQ(testing_support::memory_contents(*unit).size(), 39u + 2u);
  auto second = testing_support::memory_unit();
  FreeFormWriter(*second).item(7).item(1.5).finish_or_stop();
  // 38 is 1 + 11 for the integer and 1 + 25 for the real.
  EXPECT_EQ(testing_support::memory_contents(*second).size(), 38u + 2u);
}

TEST(FreeFormWriter, RecordsFollowOneAnotherAndCutAnOldFile) {
  // The old content is longer than both new records together (18 bytes), so any of it left behind
  // would show at the end.
  auto unit = testing_support::memory_unit("an old file that is longer than what is written\r\n");
  FreeFormWriter(*unit).item(1).finish_or_stop();
  FreeFormWriter(*unit).item("b").finish_or_stop();
  EXPECT_EQ(testing_support::memory_contents(*unit), "           1\r\n b\r\n");
}

TEST(FreeFormWriter, FileRecordBeyondItsLimitEndsWithEndOfRecord) {
  auto unit = testing_support::memory_unit();
  FreeFormWriter writer(*unit, recio::source_location::current(), 20);
  writer.item(5).item(6).item("ab");  // 12 characters fit; 24 do not; "ab" comes too late
  IoStatus status = writer.finish();
  EXPECT_TRUE(status.is_end_of_record());
  EXPECT_EQ(status.code(), -2);
  EXPECT_EQ(status.message(), "End of record");
  // The second number leaves nothing, not even its blank. "ab" would have fitted (12 + 3 is within
  // 20) but is skipped because the condition is already set, and finish adds no line end.
  EXPECT_EQ(testing_support::memory_contents(*unit), "           5");
}

TEST(FreeFormWriter, FileRecordMayFillItsLimitExactly) {
  auto unit = testing_support::memory_unit();
  // After two numbers 4 characters are left, just enough for a blank and "abc". CR LF does not
  // pass through take_room, so the unit ends up with 30 bytes.
  FreeFormWriter writer(*unit, recio::source_location::current(), 28);
  writer.item(5).item(6).item("abc");  // 12 + 12 + 4 characters
  EXPECT_TRUE(writer.finish().ok());
  EXPECT_EQ(testing_support::memory_contents(*unit), "           5           6 abc\r\n");
  EXPECT_EQ(testing_support::memory_contents(*unit).size(), 28u + 2u);
}

TEST(FreeFormWriter, ConsoleRecordGoesOnBeyondTheLimit) {
  TempDir dir;
  const std::string path = dir.file("console");
#if defined(_WIN32)
  // Without this flag Windows would turn each LF written into CR LF and the comparison would fail.
  constexpr int kByteExact = O_BINARY;
#else
  constexpr int kByteExact = 0;
#endif
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | kByteExact, 0600);
  ASSERT_GE(fd, 0);
  FileInfo info;
  info.regular = true;
  {
    // A unit that does not own its descriptor is a console stream.
    FileUnit console(6, "", fd, Form::formatted, Access::read_write, info, false);
    ASSERT_TRUE(console.is_console());
    FreeFormWriter writer(console, recio::source_location::current(), 20);
    // The count goes to 12, starts again at 12 for the second number (24 is over 20), and starts
    // again at 31 for the text. The bytes themselves run on without a break.
    writer.item(5).item(6).item(std::string(30, 'x'));
    EXPECT_TRUE(writer.finish().ok());
    EXPECT_TRUE(console.flush().ok());
  }
  ::close(fd);
  EXPECT_EQ(read_file(path), "           5           6 " + std::string(30, 'x') + "\r\n");
}

TEST(FreeFormWriter, SystemErrorOnWritingIsTheErrorNumber) {
#if defined(_WIN32)
  GTEST_SKIP() << "Windows has no device that is always full";
#endif
  UnitTable& units = UnitTable::instance();
  ASSERT_TRUE(units.open(10, "/dev/full").ok());
  // The item is only buffered, so the full device is first met inside finish. The status is
  // returned by value and outlives the temporary writer.
  IoStatus status = FreeFormWriter(units.get(10)).item("lost").finish();
  EXPECT_TRUE(status.is_error());
  EXPECT_EQ(status.code(), ENOSPC);
  EXPECT_EQ(status.message(), os_error_text(ENOSPC));
  (void)units.close(10);
}

TEST(FreeFormWriter, FinishOrStopEndsTheRunOnFailure) {
#if defined(_WIN32)
  GTEST_SKIP() << "Windows has no device that is always full";
#endif
  // Taken outside the child so that the expected report can be built from the same line number the
  // writer is given.
  const recio::source_location where = recio::source_location::current();
  auto result = run_in_child([&] {
    UnitTable::instance().open_or_stop(10, "/dev/full");
    FreeFormWriter(UnitTable::instance().get(10), where).item("lost").finish_or_stop();
  });
  EXPECT_EQ(result.exit_status, 2);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "At line " + std::to_string(where.line()) +
                            " of file free_form_writer_test.cpp (unit = 10, file = '/dev/full')\n"
                            "test runtime error: " +
                            os_error_text(ENOSPC) + "\n");
}

// The second writer has no items, so its record is a bare CR LF, without the leading blank.
TEST(FreeFormWriter, FinishOrStopOnStandardOutputGoesOn) {
  auto result = run_in_child([] {
    FreeFormWriter(UnitTable::instance().get(kStdoutUnit)).item("n =").item(3).finish_or_stop();
    FreeFormWriter(UnitTable::instance().get(kStdoutUnit)).finish_or_stop();
  });
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.out, " n =           3\r\n\r\n");
  EXPECT_EQ(result.err, "");
}

}  // namespace
}  // namespace recio
