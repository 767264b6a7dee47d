/*
 * Tests RecordReader and RecordWriter by comparing them with bytes built by hand. The fixture puts
 * a unit over given bytes in memory, in a disk file or behind a pipe, and the same test body runs
 * on each backing its suite names. Write tests compare the resulting file with expected markers
 * and data. Read tests check the status finish returns, the values delivered and, where it
 * matters, that the next record can be read from where the first reader left the file. The closing
 * tests go outside the fixture: real streams, faked system calls that fail, and child processes
 * that the stopping calls end.
 */
#include "recio/record_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "recio/file_unit.h"
#include "recio/unit_table.h"
#include "tests/support/child_process.h"
#include "tests/support/fake_system_calls.h"
#include "tests/support/files.h"
#include "tests/support/memory_files.h"
#include "tests/support/model_files.h"
#include "tests/support/pipe.h"

namespace recio {
namespace {

using model_files::framed;
using model_files::int_bytes;
using model_files::subrecord;
using testing_support::FakeSystemCalls;
using testing_support::read_file;
using testing_support::run_in_child;
using testing_support::TempDir;
using testing_support::write_file;

// The fixture keeps one unit under this number at a time. The number also appears as "unit = 10"
// in the messages expected from the child processes, so the two change together.
constexpr int kUnit = 10;
// Must stay different from any status a case can expect for the next record, such as 0, -1 or
// 5017, since it switches that check off.
constexpr int kNotChecked = 99;

// --- bytes ---------------------------------------------------------------------

// "0C 00 00 00 05..." to bytes; blanks are ignored.
std::string unhex(std::string_view text) {
  // Digits are paired across blanks, so the grouping in the literals is free: "0C00 0000" and "0C
  // 00 00 00" give the same four bytes. A single digit left at the end adds no byte.
  std::string bytes;
  std::string pair;
  for (char c : text) {
    if (c == ' ') continue;
    pair += c;
    if (pair.size() == 2) {
      // The pair is parsed as a number and narrowed to a byte: "F8" becomes 248, stored as the
      // char with the bit pattern F8.
      bytes += static_cast<char>(std::stoi(pair, nullptr, 16));
      pair.clear();
    }
  }
  return bytes;
}

// Bytes as "0C 00 00 00 ...", for readable failure messages.
std::string hex(std::string_view bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string text;
  // The loop variable is unsigned on purpose. With a signed char, the byte F8 would be negative
  // and its shift would index before the start of digits; here it gives 15 and 8, the text "F8".
  for (unsigned char c : bytes) {
    if (!text.empty()) text += ' ';
    text += digits[c >> 4];
    text += digits[c & 15];
  }
  return text;
}

// `count` distinct bytes.
std::string pattern(std::size_t count) {
  std::string bytes(count, '\0');
  // Byte i is the letter i mod 26, so byte 25 is Z and byte 26 is A again. The '~' that tests use
  // as filler does not occur, which makes an undelivered byte stand out.
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<char>('A' + i % 26);
  return bytes;
}

// Pairs the status codes used in the read cases with the text finish must carry. A code not listed
// gives "?", so a case with a new code fails on its message until the code is added here.
std::string message_for(int status) {
  switch (status) {
    case 0: return "";
    case -1: return "End of file";
    case 5009: return "Corrupt unformatted sequential file";
    case 5016: return "I/O past end of record on unformatted file";
    case 5017: return "Unformatted file structure has been corrupted";
    default: return "?";
  }
}

// --- units over bytes in memory, in a file on disk, or coming down a pipe ----------

enum class Backing { memory, disk, pipe };

// GoogleTest appends this to the test names, so the results must be distinct and made of letters,
// digits or underscores. The return after the switch is for a value outside the enumerators.
std::string backing_name(const ::testing::TestParamInfo<Backing>& info) {
  switch (info.param) {
    case Backing::memory: return "InMemory";
    case Backing::disk: return "OnDisk";
    case Backing::pipe: return "FromAPipe";
  }
  return "";
}

// The parameter picks the backing. The table holds the unit under test, and a test may call
// unit_over several times; each call closes the unit the previous one returned, so that earlier
// reference must not be used afterwards.
class RecordFileTest : public ::testing::TestWithParam<Backing> {
 protected:
  ~RecordFileTest() override {
    // Closing comes before joining. A feeder blocked on a full pipe gets out of its write once the
    // read end is closed, while joining first could wait forever. The join itself is needed
    // because destroying a joinable std::thread terminates the process.
    table_.close_all();
    if (feeder_.joinable()) feeder_.join();
  }

  // A unit over `bytes`, at their start, opened as an existing unformatted file.
  FileUnit& unit_over(const std::string& bytes) {
    // Frees the unit number and, for a pipe, closes the read end, so the join that follows does
    // not wait on a feeder that still has bytes to send. The first call in a test finds nothing
    // open here.
    table_.close(kUnit);
    if (feeder_.joinable()) feeder_.join();
    switch (GetParam()) {
      case Backing::memory:
        return table_.attach(
            testing_support::memory_unit(bytes, Form::unformatted, kUnit, "heads.bin"));
      case Backing::disk: {
        // The file is filled before the open, because "OLD" asks for a file that already exists.
        write_file(path_, bytes);
        const IoStatus opened = table_.open(kUnit, path_, "OLD", "UNFORMATTED");
        // EXPECT rather than ASSERT, because the ASSERT macros return without a value and cannot
        // stand in a function that returns a reference.
        EXPECT_TRUE(opened.ok()) << opened.message();
        return *table_.find(kUnit);
      }
      case Backing::pipe: break;
    }
    return pipe_over(bytes);
  }

  // A unit over the read end of a pipe that a thread fills with `bytes`.
  FileUnit& pipe_over(const std::string& bytes) {
    int ends[2];
    EXPECT_TRUE(testing_support::open_pipe(ends));
    // A thread is needed because a pipe holds a limited number of bytes: writing a 200020-byte
    // file before anyone reads would block for good. The bytes are captured by value, as the
    // caller's string may be a temporary that is gone while the thread still runs.
    feeder_ = std::thread([bytes, fd = ends[1]] {
      // A reader that stops early closes its end: the write then fails instead of
      // raising SIGPIPE in the test process.
      testing_support::fail_writes_to_a_closed_pipe();
      std::size_t sent = 0;
      // A write may take fewer bytes than offered, so the loop advances by what was accepted and
      // stops on failure. Closing the descriptor afterwards gives the reader its end of file once
      // the pipe is drained; without it the reader would wait for more.
      while (sent < bytes.size()) {
        const auto left = static_cast<unsigned>(std::min<std::size_t>(bytes.size() - sent, 4096));
        const auto n = ::write(fd, bytes.data() + sent, left);
        if (n <= 0) break;
        sent += static_cast<std::size_t>(n);
      }
      ::close(fd);
    });
    FileInfo info;
    int err = 0;
    EXPECT_EQ(system_calls().inspect(ends[0], info, err), 0);
    return table_.attach(std::make_unique<FileUnit>(kUnit, "pipe", ends[0], Form::unformatted,
                                                    Access::read_only, info, true));
  }

  // What the file holds, everything written so far included.
  std::string bytes_of(FileUnit& unit) {
    // There is no branch for a pipe, so this is for RecordFileTest tests, which run on memory and
    // disk. On disk the flush comes first, since bytes still in the unit's buffer would be missing
    // from the file read by path.
    if (GetParam() == Backing::memory) return testing_support::memory_contents(unit);
    EXPECT_TRUE(unit.flush().ok());
    return read_file(path_);
  }

  TempDir dir_;
  // Initialized from dir_, so dir_ has to stay declared before it.
  std::string path_ = dir_.file("records.bin");
  UnitTable table_;
  std::thread feeder_;
};

// Tests that only read run on a pipe as well, where passing over data means reading it.
class RecordReadTest : public RecordFileTest {};

// These tests write through the unit and then inspect the whole contents, which the read end of a
// pipe cannot offer, so that backing is left out.
INSTANTIATE_TEST_SUITE_P(Backings, RecordFileTest,
                         ::testing::Values(Backing::memory, Backing::disk), backing_name);
INSTANTIATE_TEST_SUITE_P(Backings, RecordReadTest,
                         ::testing::Values(Backing::memory, Backing::disk, Backing::pipe),
                         backing_name);

// --- writing ---------------------------------------------------------------------

struct WriteCase {
  const char* name;
  // Makes just the item calls. The test around it begins the record and finishes it, so a callback
  // must not call finish itself.
  std::function<void(RecordWriter&)> items;
  const char* expected;  // hexadecimal, file order
};

// The expected bytes are little-endian. In the first case the integer 5 takes 4 bytes and 1.5,
// which is 3FF8000000000000 as a double, takes 8 and is stored with F8 3F last. Both markers are
// therefore 12, or 0C. A record without items still has its two markers, both zero.
TEST_P(RecordFileTest, WriterLaysDownMarkersAndTheBytesOfEachItemType) {
  const std::vector<std::int32_t> integers = {1, -2};
  const std::vector<double> reals = {0.5, -2.0};
  const WriteCase cases[] = {
      {"integer 5 then real 1.5", [](RecordWriter& w) { w.item(std::int32_t{5}).item(1.5); },
       "0C000000 05000000 000000000000F83F 0C000000"},
      {"integer -1", [](RecordWriter& w) { w.item(std::int32_t{-1}); },
       "04000000 FFFFFFFF 04000000"},
      {"real 0.5", [](RecordWriter& w) { w.item(0.5); }, "08000000 000000000000E03F 08000000"},
      {"4-byte real 1.0", [](RecordWriter& w) { w.item(1.0f); }, "04000000 0000803F 04000000"},
      {"text", [](RecordWriter& w) { w.item(std::string_view("Ab c")); },
       "04000000 41622063 04000000"},
      {"integer array", [&](RecordWriter& w) { w.items(integers); },
       "08000000 01000000 FEFFFFFF 08000000"},
      {"real array", [&](RecordWriter& w) { w.items(reals); },
       "10000000 000000000000E03F 00000000000000C0 10000000"},
      {"no items", [](RecordWriter&) {}, "00000000 00000000"},
  };
  for (const WriteCase& c : cases) {
    FileUnit& unit = unit_over("");
    RecordWriter writer(unit);
    c.items(writer);
    const IoStatus status = writer.finish();
    EXPECT_TRUE(status.ok()) << c.name << ": " << status.message();
    // The expected text goes through unhex and back through hex, so its grouping by value becomes
    // the same byte spacing as the actual contents.
    EXPECT_EQ(hex(bytes_of(unit)), hex(unhex(c.expected))) << c.name;
  }
}

TEST_P(RecordFileTest, WriterCutsAnExistingLongerFileBehindTheRecord) {
  FileUnit& unit = unit_over(std::string(1000, 'x'));
  // The temporary writer lives until the end of the full expression, so finish closes the record
  // before its destructor runs, and the destructor then finds nothing left to do. Of the 1000 old
  // bytes none may remain: the file ends up 4 + 4 + 4 = 12 bytes long.
  EXPECT_TRUE(RecordWriter(unit).item(std::int32_t{5}).finish().ok());
  EXPECT_EQ(hex(bytes_of(unit)), hex(framed(int_bytes(5))));
}

struct SplitCase {
  // Passed as the writer's subrecord limit, so that a few bytes are enough to make a record split.
  std::int64_t limit;
  std::size_t data_bytes;
  // Each subrecord's leading marker, trailing marker and data bytes.
  std::vector<std::array<std::int32_t, 3>> subrecords;
};

// With limit 5 and 19 bytes, the first item puts 3 bytes into the first subrecord. The second item
// fills its last 2 and goes on with 5, 5 and 4. With limit 7, 14 bytes give two full subrecords
// and no empty third, because the writer opens a new one when more data is waiting, not when the
// current one is full. For the same reason 7 bytes stay one subrecord with positive markers.
TEST_P(RecordFileTest, RecordsLongerThanTheLimitSplitIntoSubrecordsWithSignedMarkers) {
  const SplitCase cases[] = {
      {5, 19, {{-5, 5, 5}, {-5, -5, 5}, {-5, -5, 5}, {4, -4, 4}}},
      {7, 19, {{-7, 7, 7}, {-7, -7, 7}, {5, -5, 5}}},
      {7, 14, {{-7, 7, 7}, {7, -7, 7}}},
      {7, 8, {{-7, 7, 7}, {1, -1, 1}}},
      {7, 7, {{7, 7, 7}}},
      {5, 0, {{0, 0, 0}}},
  };
  for (const SplitCase& c : cases) {
    const std::string trace =
        "limit " + std::to_string(c.limit) + ", " + std::to_string(c.data_bytes) + " bytes";
    const std::string data = pattern(c.data_bytes);
    // Clipped to the data's length, so the empty case writes two empty items instead of asking for
    // a piece that is not there.
    const std::size_t first_item = std::min<std::size_t>(3, data.size());
    FileUnit& unit = unit_over("");
    RecordWriter writer(unit, recio::source_location::current(), c.limit);
    writer.item(std::string_view(data).substr(0, first_item));
    writer.item(std::string_view(data).substr(first_item));
    ASSERT_TRUE(writer.finish().ok()) << trace;

    std::string expected;
    std::size_t offset = 0;
    for (const auto& [leading, trailing, length] : c.subrecords) {
      // The expected file is put together from the markers in the table, not from the writer's
      // output. The read-back below uses these bytes too, so it tests the reader independently of
      // the writer.
      expected += subrecord(leading, data.substr(offset, length), trailing);
      offset += static_cast<std::size_t>(length);
    }
    EXPECT_EQ(hex(bytes_of(unit)), hex(expected)) << trace;

    // Read back as one record, with an item that crosses subrecords.
    FileUnit& again = unit_over(expected);
    std::string head(first_item, '~');
    std::string tail(data.size() - first_item, '~');
    const IoStatus status = RecordReader(again).item(head).item(tail).finish();
    EXPECT_TRUE(status.ok()) << trace << ": " << status.message();
    EXPECT_EQ(head + tail, data) << trace;
    // End of file here shows that the first reader also consumed the last trailing marker. Had it
    // stopped after the data, those four bytes would be taken for another leading marker.
    EXPECT_TRUE(RecordReader(again).finish().is_end_of_file()) << trace;
  }
}

// 100000 doubles of 8 bytes make 800000 data bytes. Under the limit of 300000 they split into
// 300000, 300000 and 200000. When such a subrecord closes, its leading marker lies far behind the
// write position, so the patch has to reach back to it without disturbing what follows.
TEST_P(RecordFileTest, ARecordLargerThanTheBufferRoundTripsWithItsMarkersPatched) {
  std::vector<double> heads(100000);
  for (std::size_t i = 0; i < heads.size(); ++i) heads[i] = 0.25 * static_cast<double>(i) - 7.0;
  const std::int32_t bytes = 800000;
  struct Case {
    std::int64_t limit;
    std::vector<std::array<std::int32_t, 2>> markers;  // leading and trailing, per subrecord
  };
  const Case cases[] = {
      {kMaxSubrecordBytes, {{bytes, bytes}}},
      {300000, {{-300000, 300000}, {-300000, -300000}, {200000, -200000}}},
  };
  for (const Case& c : cases) {
    const std::string trace = "limit " + std::to_string(c.limit);
    FileUnit& unit = unit_over("");
    RecordWriter writer(unit, recio::source_location::current(), c.limit);
    for (double h : heads) writer.item(h);
    ASSERT_TRUE(writer.finish().ok()) << trace;
    // A second record shows that writing goes on at the end after the markers were patched. It
    // also gives the readers below something to find once the large record is done.
    ASSERT_TRUE(RecordWriter(unit).item(std::int32_t{77}).finish().ok()) << trace;

    const std::string file = bytes_of(unit);
    // Each subrecord adds 8 bytes of markers and the small record takes 12, so the file holds
    // 800020 bytes unsplit and 800036 in three subrecords.
    ASSERT_EQ(file.size(), bytes + 8 * c.markers.size() + 12) << trace;
    std::size_t at = 0;
    for (const auto& [leading, trailing] : c.markers) {
      const auto length = static_cast<std::size_t>(leading < 0 ? -leading : leading);
      EXPECT_EQ(hex(file.substr(at, 4)), hex(int_bytes(leading))) << trace << " at " << at;
      EXPECT_EQ(hex(file.substr(at + 4 + length, 4)), hex(int_bytes(trailing))) << trace;
      // Moves to the next leading marker: in the split case the markers stand at 0, 300008 and
      // 600016, and the small record starts at 800024.
      at += length + 8;
    }

    // Element by element, in bulk, and passed over: the next record follows each time.
    FileUnit& again = unit_over(file);
    std::vector<double> one_by_one(heads.size(), -1.0);
    RecordReader element_reader(again);
    for (double& h : one_by_one) element_reader.item(h);
    EXPECT_TRUE(element_reader.finish().ok()) << trace;
    EXPECT_EQ(one_by_one, heads) << trace;
    std::int32_t next = 0;
    EXPECT_TRUE(RecordReader(again).item(next).finish().ok());
    EXPECT_EQ(next, 77) << trace;

    FileUnit& bulk_unit = unit_over(file);
    std::vector<double> bulk(heads.size(), -1.0);
    EXPECT_TRUE(RecordReader(bulk_unit).items(bulk).finish().ok()) << trace;
    EXPECT_EQ(bulk, heads) << trace;

    FileUnit& passing = unit_over(file);
    double last = 0.0;
    // Passes over 799992 bytes, in the split case across two subrecord boundaries, and then reads
    // the last element, 0.25 × 99999 − 7 = 24992.75. Being off by even one marker would give a
    // different value.
    EXPECT_TRUE(RecordReader(passing).pass_over(bytes - 8).item(last).finish().ok()) << trace;
    EXPECT_EQ(last, heads.back()) << trace;
    // Reset because it still holds 77 from the earlier read, which would hide a reader that
    // delivers nothing.
    next = 0;
    EXPECT_TRUE(RecordReader(passing).item(next).finish().ok()) << trace;
    EXPECT_EQ(next, 77) << trace;
  }
}

// --- reading ---------------------------------------------------------------------

TEST_P(RecordReadTest, ReaderDeliversEachItemTypeFromItsBytes) {
  // Six records follow one another in a single unit, so the readers below must run in this order.
  // The last marker, 18, is 24 in decimal: two integers of 4 bytes and two reals of 8.
  FileUnit& unit =
      unit_over(unhex("0C000000 05000000 000000000000F83F 0C000000") +
                unhex("04000000 FFFFFFFF 04000000") + unhex("08000000 000000000000E03F 08000000") +
                unhex("04000000 0000803F 04000000") + framed("Ab c") +
                unhex("18000000 01000000 FEFFFFFF 000000000000E03F 00000000000000C0 18000000"));
  std::int32_t five = 0, minus_one = 0;
  double one_and_a_half = 0, half = 0;
  float one = 0;
  // The string's size decides how many characters are read, so it is set to the text's length
  // beforehand.
  std::string text(4, ' ');
  std::array<std::int32_t, 2> integers{};
  std::array<double, 2> reals{};
  EXPECT_TRUE(RecordReader(unit).item(five).item(one_and_a_half).finish().ok());
  EXPECT_TRUE(RecordReader(unit).item(minus_one).finish().ok());
  EXPECT_TRUE(RecordReader(unit).item(half).finish().ok());
  EXPECT_TRUE(RecordReader(unit).item(one).finish().ok());
  EXPECT_TRUE(RecordReader(unit).item(text).finish().ok());
  EXPECT_TRUE(RecordReader(unit).items(integers).items(reals).finish().ok());
  EXPECT_EQ(five, 5);
  EXPECT_EQ(one_and_a_half, 1.5);
  EXPECT_EQ(minus_one, -1);
  EXPECT_EQ(half, 0.5);
  EXPECT_EQ(one, 1.0f);
  EXPECT_EQ(text, "Ab c");
  EXPECT_EQ(integers, (std::array<std::int32_t, 2>{1, -2}));
  EXPECT_EQ(reals, (std::array<double, 2>{0.5, -2.0}));
  EXPECT_TRUE(RecordReader(unit).finish().is_end_of_file());
}

struct ReadCase {
  const char* name;
  std::string file;
  std::vector<std::size_t> fields;     // lengths of the text fields read, in order
  int status;                          // what finish returns
  std::vector<std::string> delivered;  // the fields afterwards, '~' before; {}: not checked
  // Where a condition leaves the file is part of the contract. After 5016 the trailing marker has
  // been consumed, so the next record reads normally; after data cut short the file is at its end
  // and the next read gives -1.
  int next_status = kNotChecked;       // reading one 4-byte field from the next record
  std::string next_field = {};
};

// Each case is read twice: into text fields, and passed over with pass_over; both must
// meet the same outcome and leave the file at the same place.
TEST_P(RecordReadTest, ReaderMeetsEachConditionAndLeavesTheFileWhereItShould) {
  const std::string seventy_seven = framed(int_bytes(77));
  const std::string record52 = pattern(52);
  // One record of 12 data bytes in two subrecords. The leading markers -4 and +8 say whether more
  // follows; the trailing markers +4 and -8 say whether the subrecord continues an earlier one.
  const std::string split12 = subrecord(-4, "ABCD", 4) + subrecord(8, "EFGHIJKL", -8);
  const std::string cut_at_400 = int_bytes(1000) + std::string(400, 'a');
  // In the 40+8+8 case, 48 of the 52 bytes are gone when the third field asks for 8, so it gets
  // the last 4 and keeps "~~~~" behind them. In the largest negative marker case, the length
  // 2147483648 does not fit an int32; the reader widens the marker before negating it and so meets
  // the short file as 5017.
  const ReadCase cases[] = {
      {"empty file", "", {4}, -1, {"~~~~"}, -1},
      {"file of 2 bytes", "\x01\x00", {}, 5009, {}},
      {"file of 3 bytes", std::string("\x04\x00\x00", 3), {4}, 5009, {"~~~~"}},
      {"1000 announced, 400 held, 500 read", cut_at_400, {500}, 5017, {}, -1},
      {"1000 announced, 400 held, 100 read", cut_at_400, {100}, 5017, {std::string(100, 'a')}, -1},
      {"1000 announced, 400 held, none read", cut_at_400, {}, 5017, {}, -1},
      {"52-byte record, 44 read",
       framed(record52) + seventy_seven,
       {20, 24},
       0,
       {record52.substr(0, 20), record52.substr(20, 24)},
       0,
       int_bytes(77)},
      {"52-byte record, 60 read",
       framed(record52) + seventy_seven,
       {60},
       5016,
       {record52 + "~~~~~~~~"},
       0,
       int_bytes(77)},
      {"52-byte record, 40+8+8 read",
       framed(record52) + seventy_seven,
       {40, 8, 8},
       5016,
       {record52.substr(0, 40), record52.substr(40, 8), record52.substr(48) + "~~~~"},
       0,
       int_bytes(77)},
      {"52-byte record, items after the failure",
       framed(record52) + seventy_seven,
       {52, 4, 4},
       5016,
       {record52, "~~~~", "~~~~"},
       0,
       int_bytes(77)},
      {"empty record, no items", framed("") + seventy_seven, {}, 0, {}, 0, int_bytes(77)},
      {"empty record, one item", framed("") + seventy_seven, {4}, 5016, {"~~~~"}, 0, int_bytes(77)},
      {"subrecords -4 and +8 as one record",
       split12 + seventy_seven,
       {12},
       0,
       {"ABCDEFGHIJKL"},
       0,
       int_bytes(77)},
      {"items across subrecords",
       split12 + seventy_seven,
       {2, 5, 5},
       0,
       {"AB", "CDEFG", "HIJKL"},
       0,
       int_bytes(77)},
      {"past the end of a split record",
       split12 + seventy_seven,
       {13},
       5016,
       {"ABCDEFGHIJKL~"},
       0,
       int_bytes(77)},
      {"rest of a split record passed over",
       split12 + seventy_seven,
       {1},
       0,
       {"A"},
       0,
       int_bytes(77)},
      {"three subrecords passed over",
       subrecord(-2, "ab", 2) + subrecord(-3, "cde", -3) + subrecord(1, "f", -1) + seventy_seven,
       {},
       0,
       {},
       0,
       int_bytes(77)},
      {"continuation marker of 2 bytes",
       subrecord(-4, "ABCD", 4) + "\x08\x00",
       {12},
       5009,
       {"ABCD~~~~~~~~"}},
      {"continuation marker missing", subrecord(-4, "ABCD", 4), {12}, -1, {"ABCD~~~~~~~~"}},
      {"continuation marker missing, rest passed over",
       subrecord(-4, "ABCD", 4),
       {4},
       -1,
       {"ABCD"}},
      {"last trailing marker missing", int_bytes(4) + "ABCD", {4}, 5017, {"ABCD"}, -1},
      {"trailing marker of 2 bytes", int_bytes(4) + "ABCD" + "\x04\x00", {4}, 5017, {"ABCD"}, -1},
      {"trailing marker not the leading one",
       int_bytes(4) + "ABCD" + int_bytes(5) + seventy_seven,
       {4},
       5009,
       {"ABCD"},
       0,
       int_bytes(77)},
      {"first trailing marker of a split record negated",
       subrecord(-4, "ABCD", -4) + subrecord(8, "EFGHIJKL", -8) + seventy_seven,
       {12},
       5009,
       {"ABCD~~~~~~~~"}},
      {"last trailing marker of a split record not negated",
       subrecord(-4, "ABCD", 4) + subrecord(8, "EFGHIJKL", 8) + seventy_seven,
       {2},
       5009,
       {"AB"},
       0,
       int_bytes(77)},
      {"a marker that announces more than the file holds",
       int_bytes(4) + "ABCD" + int_bytes(4) + int_bytes(1 << 20) + "tail",
       {4},
       0,
       {"ABCD"},
       5017},
      {"largest negative marker", int_bytes(INT32_MIN) + "ABCD", {8}, 5017, {}, -1},
  };
  for (bool passing_over : {false, true}) {
    for (const ReadCase& c : cases) {
      const std::string trace = std::string(c.name) + (passing_over ? " (passed over)" : " (read)");
      FileUnit& unit = unit_over(c.file);
      std::vector<std::string> fields;
      // Filled with '~' so that the comparison also shows which bytes a failed read left alone.
      for (std::size_t length : c.fields) fields.emplace_back(length, '~');
      RecordReader reader(unit);
      for (std::string& field : fields) {
        if (passing_over) {
          reader.pass_over(static_cast<std::int64_t>(field.size()));
        } else {
          reader.item(field);
        }
      }
      const IoStatus status = reader.finish();
      EXPECT_EQ(status.code(), c.status) << trace;
      EXPECT_EQ(status.message(), message_for(c.status)) << trace;
      // When passing over, the fields are used for their lengths alone and keep their filler, so
      // there is nothing to compare.
      if (!passing_over && !c.delivered.empty()) {
        EXPECT_EQ(fields, c.delivered) << trace;
      }
      if (c.next_status == kNotChecked) continue;
      std::string next(4, '~');
      // A new reader on the same unit starts wherever the first one left the file, which makes its
      // status and value a check of the position.
      EXPECT_EQ(RecordReader(unit).item(next).finish().code(), c.next_status) << trace;
      if (c.next_status == 0) {
        EXPECT_EQ(hex(next), hex(c.next_field)) << trace;
      }
    }
  }
}

TEST_P(RecordReadTest, TypedItemsAfterAConditionKeepTheirValues) {
  FileUnit& unit = unit_over(framed(int_bytes(5)) + framed(int_bytes(6)));
  std::int32_t first = 0, second = -3;
  double third = -4.0;
  RecordReader reader(unit);
  // The first item uses up the 4-byte record. The second meets the past-end condition with no byte
  // left to deliver, and the third is skipped because the status is no longer ok. The next record
  // is still intact afterwards and gives 6.
  reader.item(first).item(second).item(third);
  EXPECT_EQ(reader.finish().code(), 5016);
  EXPECT_EQ(first, 5);
  EXPECT_EQ(second, -3);
  EXPECT_EQ(third, -4.0);
  EXPECT_TRUE(RecordReader(unit).item(first).finish().ok());
  EXPECT_EQ(first, 6);
}

TEST_P(RecordFileTest, AnOperationLeftUnfinishedIsFinishedWhenItEnds) {
  FileUnit& unit = unit_over("");
  {
    RecordWriter writer(unit);
    // No finish on purpose: leaving the block runs the destructor, which must patch the leading
    // marker and add the trailing one before the contents are examined.
    writer.item(std::int32_t{5});
  }
  ASSERT_EQ(hex(bytes_of(unit)), hex(framed(int_bytes(5))));
  FileUnit& again = unit_over(framed("abcdefgh") + framed(int_bytes(6)));
  {
    std::string part(2, ' ');
    RecordReader reader(again);
    // Takes 2 of 8 characters. The destructor has to go past the other 6 and the trailing marker,
    // or the next reader would start in the middle of this record.
    reader.item(part);
  }
  std::int32_t next = 0;
  EXPECT_TRUE(RecordReader(again).item(next).finish().ok());
  EXPECT_EQ(next, 6);
}

TEST_P(RecordReadTest, ALargeRecordIsPassedOverInPartsAndTheNextRecordFollows) {
  const std::string data = pattern(200000);
  const std::string file = framed(data) + framed(int_bytes(77));
  struct Case {
    std::vector<std::int64_t> passed;  // bytes passed over, then 10 read, then the rest passed
    std::size_t read_from;
  };
  // The cases read from the start, from the last 10 bytes and from the middle: 1 + 70000 + 100000
  // = 170001, after which 29989 bytes remain to be passed. Passing over 0 bytes must change
  // nothing.
  const Case cases[] = {{{0}, 0}, {{199990}, 199990}, {{1, 70000, 100000}, 170001}};
  for (const Case& c : cases) {
    const std::string trace = "read from " + std::to_string(c.read_from);
    FileUnit& unit = unit_over(file);
    RecordReader reader(unit);
    for (std::int64_t bytes : c.passed) reader.pass_over(bytes);
    std::string piece(10, '~');
    reader.item(piece).pass_over(static_cast<std::int64_t>(data.size() - c.read_from - 10));
    EXPECT_TRUE(reader.finish().ok()) << trace;
    EXPECT_EQ(piece, data.substr(c.read_from, 10)) << trace;
    std::int32_t next = 0;
    EXPECT_TRUE(RecordReader(unit).item(next).finish().ok()) << trace;
    EXPECT_EQ(next, 77) << trace;
  }
  FileUnit& unit = unit_over(file);
  // One byte more than the record holds. The reader passes the 200000 bytes, checks the trailing
  // marker and then fails, so the next record still follows.
  EXPECT_EQ(RecordReader(unit).pass_over(200001).finish().code(), 5016);
  std::int32_t next = 0;
  EXPECT_TRUE(RecordReader(unit).item(next).finish().ok());
  EXPECT_EQ(next, 77);
}

// --- every prefix of a file --------------------------------------------------------

// A file of records built by hand from explicit subrecords, with the place of every
// marker and data run, so that the outcome of a cut at any length can be told.
struct Layout {
  // The kinds are separate because the same cut means different things in them: a missing
  // continuation marker is an end of file, while a missing trailing marker is a damaged structure.
  enum class Part { first_leading, next_leading, data, inner_trailing, last_trailing };
  struct Segment {
    Part part;
    // Half-open range of offsets in bytes; an empty data run has begin equal to end.
    std::size_t begin, end;
  };
  struct Record {
    std::size_t begin, end;
    std::vector<Segment> segments;
  };

  // Each piece becomes one subrecord of a single record. Pieces of 6, 7 and 2 bytes get the
  // leading markers -6, -7, 2 and the trailing markers 6, -7, -2, and take 15 + 24 = 39 bytes in
  // all.
  void add(const std::vector<std::string>& pieces) {
    Record rec{bytes.size(), 0, {}};
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      const auto n = static_cast<std::int32_t>(pieces[i].size());
      const bool last = i + 1 == pieces.size();
      append(rec, i == 0 ? Part::first_leading : Part::next_leading, int_bytes(last ? n : -n));
      append(rec, Part::data, pieces[i]);
      append(rec, last ? Part::last_trailing : Part::inner_trailing, int_bytes(i == 0 ? n : -n));
    }
    rec.end = bytes.size();
    records.push_back(rec);
  }

  void append(Record& rec, Part part, const std::string& piece) {
    // The range is taken from the current size, so it has to be recorded before the piece is
    // appended.
    rec.segments.push_back({part, bytes.size(), bytes.size() + piece.size()});
    bytes += piece;
  }

  // How many records read whole from the first `cut` bytes, and the status of the next.
  std::pair<std::size_t, int> outcome(std::size_t cut) const {
    for (std::size_t r = 0; r < records.size(); ++r) {
      const Record& rec = records[r];
      // A record that ends exactly at the cut is whole, so the search goes on to the next one.
      if (rec.end <= cut) continue;
      if (cut == rec.begin) return {r, -1};
      for (const Segment& s : rec.segments) {
        // The cut is the offset of the first byte that is missing, so the segment containing it
        // decides the status. An empty data run contains no offset and is skipped; a cut right
        // after an empty record's leading marker falls into the trailing marker.
        if (cut < s.begin || cut >= s.end) continue;
        switch (s.part) {
          case Part::first_leading: return {r, 5009};
          // With none of the marker there, the reader sees a plain end of file; with 1 to 3 of its
          // bytes it sees a corrupt file. In the first record below, whose second marker starts at
          // 14, a cut at 14 gives -1 and one at 15 gives 5009.
          case Part::next_leading: return {r, cut == s.begin ? -1 : 5009};
          case Part::data: return {r, 5017};
          // A trailing marker cut short, or not there at all: the record is not whole.
          case Part::inner_trailing: return {r, 5017};
          case Part::last_trailing: return {r, 5017};
        }
      }
    }
    return {records.size(), -1};
  }

  std::string bytes;
  std::vector<Record> records;
};

// Reads record `r` of the file below, with typed items or passing over its data.
IoStatus read_record(FileUnit& unit, std::size_t r, bool passing_over) {
  // Data lengths of the four records the prefix test lays out: 4 + 8 + 3, none, 4, and 12 + 2.
  // They must change together with that layout and with the item calls below.
  static const std::size_t data_bytes[] = {15, 0, 4, 14};
  RecordReader reader(unit);
  if (passing_over) {
    reader.pass_over(static_cast<std::int64_t>(data_bytes[r]));
    return reader.finish();
  }
  std::int32_t i = 0;
  double d = 0;
  std::string text(r == 0 ? 3 : 2, ' ');
  std::array<std::int32_t, 3> integers{};
  if (r == 0) reader.item(i).item(d).item(text);
  if (r == 2) reader.item(i);
  if (r == 3) reader.items(integers).item(text);
  const IoStatus status = reader.finish();
  // Values are compared for a whole record alone; after a condition the destinations may be partly
  // filled.
  if (!status.ok()) return status;
  const std::array<std::int32_t, 3> one_two_three = {1, 2, 3};
  const bool values_match = r == 0   ? i == 7 && d == 2.5 && text == "xyz"
                            : r == 2 ? i == -1
                            : r == 3 ? integers == one_two_three && text == "ab"
                                     : true;
  EXPECT_TRUE(values_match) << "values of record " << r;
  return status;
}

TEST_P(RecordReadTest, EveryPrefixOfAFileGivesACleanStatus) {
  double two_and_a_half = 2.5;
  std::string real_bytes(8, '\0');
  std::memcpy(real_bytes.data(), &two_and_a_half, 8);
  const std::string first = int_bytes(7) + real_bytes + "xyz";
  const std::string fourth = int_bytes(1) + int_bytes(2) + int_bytes(3) + "ab";
  Layout layout;
  // The cuts fall inside values on purpose. The first subrecord holds the integer and 2 bytes of
  // the real, the second the real's other 6 bytes and "x", the third "yz". Typed items must
  // therefore be put together across markers.
  layout.add({first.substr(0, 6), first.substr(6, 7), first.substr(13)});
  layout.add({""});
  layout.add({int_bytes(-1)});
  layout.add({fourth.substr(0, 3), fourth.substr(3, 8), fourth.substr(11)});

  for (bool passing_over : {false, true}) {
    // The four records take 39, 8, 12 and 38 bytes, so the cuts run from 0 to 97. The last one
    // leaves the file complete, where the record after the fourth must give end of file.
    for (std::size_t cut = 0; cut <= layout.bytes.size(); ++cut) {
      SCOPED_TRACE("cut at " + std::to_string(cut) + (passing_over ? ", passed over" : ""));
      FileUnit& unit = unit_over(layout.bytes.substr(0, cut));
      const auto [whole, status] = layout.outcome(cut);
      for (std::size_t r = 0; r < whole; ++r) {
        const IoStatus read = read_record(unit, r, passing_over);
        EXPECT_TRUE(read.ok()) << "record " << r << ": " << read.message();
      }
      // The records before the cut have been read whole, so this reader starts at the damaged one,
      // or at the end of the file when no record is damaged.
      const IoStatus last = whole < layout.records.size() ? read_record(unit, whole, passing_over)
                                                          : RecordReader(unit).finish();
      EXPECT_EQ(last.code(), status) << "record " << whole << ": " << last.message();
    }
  }
}

// --- system errors and runs without a status -------------------------------------

// Records written to a stream that cannot be repositioned (a pipe, a device such as
// /dev/full), cases found by the fault tests of the programs. A record that fits the
// buffer has its leading marker patched there, so it reaches a pipe whole; on a device
// that is full the write fails with the device's own error.
TEST(RecordWriterOnAStream, RecordsReachAStreamThatCannotBeRepositioned) {
  int fds[2];
  ASSERT_TRUE(testing_support::open_pipe(fds));
  {
    // The unit and the writer live in an inner block, so both are gone before the test closes the
    // write end and reads. The writer is declared after the unit because its destructor may still
    // use it.
    FileUnit pipe(50, "pipe", fds[1], Form::unformatted, Access::write_only, FileInfo{}, false);
    RecordWriter writer(pipe);
    writer.item(std::int32_t{5}).item(1.5);
    ASSERT_TRUE(writer.finish().ok());
  }
  ::close(fds[1]);
  char bytes[64];
  const ssize_t n = ::read(fds[0], bytes, sizeof bytes);
  ::close(fds[0]);
  // The length 20 is given because the bytes contain zeros, at which a plain literal would end. A
  // failed read returns -1, which is turned into an empty string here instead of a huge size.
  EXPECT_EQ(std::string(bytes, static_cast<std::size_t>(n > 0 ? n : 0)),
            std::string("\x0c\0\0\0\x05\0\0\0\0\0\0\0\0\0\xf8\x3f\x0c\0\0\0", 20));
}

TEST(RecordWriterOnAStream, AFullDeviceGivesItsOwnError) {
  auto& calls = system_calls();
  int err = 0;
  const int fd = calls.open("/dev/full", false, Access::write_only, err);
  if (fd < 0) GTEST_SKIP() << "no /dev/full";
  FileUnit device(51, "/dev/full", fd, Form::unformatted, Access::write_only, FileInfo{}, true);
  RecordWriter writer(device);
  writer.item(std::int32_t{5});
  // Four bytes of data need not reach the device during the item call, so the error has to be in
  // the status by the time finish returns.
  const IoStatus status = writer.finish();
  EXPECT_EQ(status.code(), ENOSPC) << status.message();
}

TEST(RecordFileSystemErrors, ReadAndWriteFailuresCarryTheErrorNumberAndItsText) {
  TempDir dir;
  const std::string path = dir.file("heads.bin");
  write_file(path, framed(pattern(16)));
  UnitTable table;
  {
    FakeSystemCalls fake;
    // Transfers are cut to the size of a marker, so the one read allowed before the failure cannot
    // bring in any data along with it.
    fake.max_transfer = 4;
    fake.reads_before_failure = 1;  // the leading marker arrives, the data does not
    fake.read_failure = EIO;
    ASSERT_TRUE(table.open(kUnit, path, "OLD", "UNFORMATTED").ok());
    double value = -1.0;
    const IoStatus status = RecordReader(*table.find(kUnit)).item(value).finish();
    // A refused read of data keeps the system's own number, unlike a refused read of a leading
    // marker, which the next block expects as 5009.
    EXPECT_EQ(status.code(), EIO);
    EXPECT_EQ(status.message(), std::strerror(EIO));
    EXPECT_EQ(value, -1.0);
    // Closed inside the block, while the fake is still in place, and so that the next block can
    // open the same unit number.
    table.close(kUnit);
  }
  {
    FakeSystemCalls fake;
    fake.reads_before_failure = 0;  // not even the leading marker
    fake.read_failure = EIO;
    ASSERT_TRUE(table.open(kUnit, path, "OLD", "UNFORMATTED").ok());
    const IoStatus status = RecordReader(*table.find(kUnit)).finish();
    EXPECT_EQ(status.code(), 5009);
    EXPECT_EQ(status.message(), "Corrupt unformatted sequential file");
    table.close(kUnit);
  }
  {
    FakeSystemCalls fake;
    fake.writes_before_failure = 0;
    fake.write_failure = ENOSPC;
    ASSERT_TRUE(table.open(kUnit, dir.file("out.bin"), "UNKNOWN", "UNFORMATTED").ok());
    // Larger than the buffer, so the data must reach the system before finish.
    const std::vector<double> heads(20000, 1.0);
    std::int32_t after = 0;
    RecordWriter writer(*table.find(kUnit));
    // The item after the failed write must not replace the error: finish returns the first one
    // met.
    writer.items(heads).item(after);
    const IoStatus status = writer.finish();
    EXPECT_EQ(status.code(), ENOSPC);
    EXPECT_EQ(status.message(), std::strerror(ENOSPC));
    table.close(kUnit);
  }
}

struct StopCase {
  const char* name;
  std::string file;
  std::size_t field;  // bytes read from the first record
  int exit_status;
  std::string message;  // the second line on standard error; empty: nothing written
};

TEST(RecordFileWithoutStatus, AnyOutcomeButOkEndsTheRunWithTheConditionsMessage) {
  const StopCase cases[] = {
      {"record read", framed("abcd"), 4, 0, ""},
      {"end of file", "", 0, 2, "End of file"},
      {"past end of record", framed("abcd"), 8, 2, "I/O past end of record on unformatted file"},
      {"structure corrupted", int_bytes(100) + "abcd", 8, 2,
       "Unformatted file structure has been corrupted"},
  };
  for (const StopCase& c : cases) {
    // Taken here and handed to the reader, so that the line in the message is known to the test.
    // The default argument would record the line of the reader's own construction.
    const recio::source_location where = recio::source_location::current();
    // finish_or_stop ends the process on any status but ok, so it runs in a child and the test
    // looks at the exit status and output that come back.
    const auto result = run_in_child([&] {
      FileUnit& unit = UnitTable::instance().attach(
          testing_support::memory_unit(c.file, Form::unformatted, kUnit, "heads.bin"));
      std::string field(c.field, ' ');
      RecordReader(unit, where).item(field).finish_or_stop();
    });
    const std::string expected =
        c.message.empty() ? ""
                          : "At line " + std::to_string(where.line()) +
                                " of file record_file_test.cpp (unit = 10, file = 'heads.bin')\n"
                                "test runtime error: " +
                                c.message + "\n";
    EXPECT_EQ(result.exit_status, c.exit_status) << c.name;
    EXPECT_EQ(result.err, expected) << c.name;
    EXPECT_EQ(result.out, "") << c.name;
  }
}

TEST(RecordFileWithoutStatus, AFailedWriteEndsTheRunWithTheSystemsText) {
  TempDir dir;
  const std::string path = dir.file("out.bin");
  const recio::source_location where = recio::source_location::current();
  const auto result = run_in_child([&] {
    // Created inside the child's function, so the failing writes are in force where the unit is
    // opened and written.
    FakeSystemCalls fake;
    fake.writes_before_failure = 0;
    fake.write_failure = ENOSPC;
    UnitTable::instance().open_or_stop(kUnit, path, "UNKNOWN", "UNFORMATTED");
    const std::vector<double> heads(20000, 1.0);
    // The 160000 bytes exceed the unit's buffer, so a write is refused while the items are being
    // stored. The stop must then report the system's text with the location, unit and path.
    RecordWriter(UnitTable::instance().get(kUnit), where).items(heads).finish_or_stop();
  });
  EXPECT_EQ(result.exit_status, 2);
  EXPECT_EQ(result.err, "At line " + std::to_string(where.line()) +
                            " of file record_file_test.cpp (unit = 10, file = '" + path +
                            "')\ntest runtime error: " + std::strerror(ENOSPC) + "\n");
}

}  // namespace
}  // namespace recio
