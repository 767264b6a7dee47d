/*
 * Checks the decisions about a HYDMOD file's form against byte strings built in memory. The stream
 * decision is tried through a unit and also directly on a FileHead, which lets a case claim a file
 * size of 2 GiB without holding the bytes. The precision of framed files is tried on single time
 * records placed after another record. Each table gives its cases a name, which is printed when an
 * expectation fails.
 */
#include "modflow/hydmod_form.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "recio/file_unit.h"
#include "tests/support/memory_files.h"
#include "tests/support/model_files.h"

namespace modflow {
namespace {

using model_files::framed;
using model_files::int_bytes;
using model_files::real_bytes;
using model_files::subrecord;

std::unique_ptr<recio::FileUnit> unit_over(std::string bytes) {
  return testing_support::memory_unit(std::move(bytes), recio::Form::unformatted, 2, "ref.hyd");
}

// A stream start: the count, the second integer, the directory's leading field, then
// `labels` as they stand (no padding).
std::string stream_start(std::int32_t count, const std::string& labels) {
  return int_bytes(count) + int_bytes(0) + int_bytes(0) + labels;
}

std::string labels(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) model_files::put_text(text, "ITEM" + std::to_string(i), 20);
  return text;
}

TEST(HydmodForm, AStreamIsToldByItsCountAndItsPrintableLabels) {
  std::string unprintable = labels(2);
  // Byte 27 falls in the second label (bytes 20 to 39), so a check of the first label alone would
  // miss it.
  unprintable[27] = '\x01';
  std::string delete_byte = labels(2);
  delete_byte[3] = '\x7f';
  std::string far_unprintable = labels(3300);  // beyond the first 64 KiB of labels
  far_unprintable[65536 + 5] = '\x01';
  std::string near_unprintable = labels(3300);
  // Index 65535 is the last label byte looked at; together with the case above it pins the limit
  // from both sides.
  near_unprintable[65535] = '\x01';
  struct Case {
    const char* name;
    std::string bytes;
    bool stream;
  };
  const Case cases[] = {
      {"two labels, a positive count", stream_start(2, labels(2)), true},
      {"two labels, a negative count", stream_start(-2, labels(2)), true},
      {"one whole label of three", stream_start(3, labels(1)), true},
      {"20 label bytes", stream_start(1, labels(1)), true},
      {"19 label bytes", stream_start(1, labels(1).substr(0, 19)), false},
      {"count 0", stream_start(0, labels(2)), false},
      {"count -2147483648", stream_start(-2147483647 - 1, labels(2)), true},
      {"count 2147483647", stream_start(2147483647, labels(2)), true},
      {"an unprintable byte in the second label", stream_start(2, unprintable), false},
      {"a delete byte", stream_start(2, delete_byte), false},
      {"an unprintable byte beyond 64 KiB of labels", stream_start(3300, far_unprintable), true},
      {"an unprintable byte at the last of 64 KiB", stream_start(3300, near_unprintable), false},
      {"a framed start", model_files::hydmod_file({{"ITEM1"}, {1.0}, {{2.0}}, false}), false},
      {"a framed count record, then stream labels",
       framed(int_bytes(2) + int_bytes(0)) + int_bytes(0) + labels(2), false},
      {"three bytes", std::string("\x02\x00\x00", 3), false},
      {"empty", "", false},
  };
  for (const Case& c : cases) {
    auto unit = unit_over(c.bytes);
    EXPECT_EQ(is_hydmod_stream(*unit), c.stream) << c.name;
    // HydmodReader::begin() reads the count record right after asking this, so the position must
    // not move.
    EXPECT_EQ(unit->position(), 0) << c.name;
    // Here the head holds the whole file, 66012 bytes with 3300 labels, so hydmod_stream() itself
    // has to stop after 64 KiB of labels.
    const recio::FileHead whole{c.bytes, static_cast<std::int64_t>(c.bytes.size()), ""};
    EXPECT_EQ(hydmod_stream(whole), c.stream) << c.name << ", from all its bytes";
  }
}

// The decision from the first bytes alone, the file's size standing for the rest: a count
// that reads as a framed record's length makes a framed file only when the trailer read
// from past the first bytes closes that record.
TEST(HydmodForm, AStreamFromTheFirstBytesAndTheTrailerReadPastThem) {
  // Written as a subtraction because 2147483648 does not fit a 32-bit int.
  constexpr std::int32_t kLeast = -2147483647 - 1;
  struct Case {
    const char* name;
    std::int32_t count;                // first bytes: the count, then printable labels
    std::optional<std::int64_t> size;  // of the whole file
    std::string trailer;               // read past the first bytes
    bool stream;
  };
  // A record of 40 bytes has its leading marker at 0, its data from 4 and its trailer at 44, so
  // the file needs 48 bytes. By the same sum a record of 2147483647 bytes needs 2147483655. With
  // the size unknown the start is not taken as framed, and the labels decide.
  const Case cases[] = {
      {"count 40, closed at 44", 40, 1000, int_bytes(40), false},
      {"count 40, not closed at 44", 40, 1000, int_bytes(41), true},
      {"count 40, the file ends before 48", 40, 47, int_bytes(40), true},
      {"count 2147483647, closed", 2147483647, 2147483655ll, int_bytes(2147483647), false},
      {"count 2147483647, not closed", 2147483647, 2147483655ll, int_bytes(0), true},
      {"count -2147483648, which no trailer closes", kLeast, 2147483656ll, int_bytes(kLeast), true},
      {"size unknown", 40, std::nullopt, int_bytes(40), true},
  };
  for (const Case& c : cases) {
    // The first 40 bytes are the 12 before the labels and 28 of labels: one whole label and part
    // of another.
    const recio::FileHead head{stream_start(c.count, labels(2)).substr(0, 40), c.size, c.trailer};
    EXPECT_EQ(hydmod_stream(head), c.stream) << c.name;
  }
  EXPECT_FALSE(hydmod_stream(recio::FileHead{int_bytes(2), 1000, ""})) << "the count alone";
  EXPECT_FALSE(hydmod_stream(recio::FileHead{"", 0, ""})) << "empty";
}

TEST(HydmodForm, AStartAfterTheFileStartIsTakenWhereTheUnitStands) {
  const std::string start = stream_start(2, labels(2));
  // Judged from byte 0 instead, the labels would seem to begin at byte 12, a zero byte of the
  // second integer, and the answer would be false.
  auto unit = unit_over(std::string(5, '\x01') + start);
  ASSERT_TRUE(unit->skip(5).ok());
  EXPECT_TRUE(is_hydmod_stream(*unit));
  EXPECT_EQ(unit->position(), 5);
}

TEST(HydmodForm, FramedTimeRecordsOfItemsPlusOneFourByteValuesAreFourByte) {
  // Integers fill the place of 4-byte reals, since only the length counts.
  const std::string four_byte = int_bytes(0) + int_bytes(1) + int_bytes(2);  // time, 2 values
  const std::string eight_byte = real_bytes(0.0) + real_bytes(1.0) + real_bytes(2.0);
  struct Case {
    const char* name;
    std::string record;
    std::int64_t items;
    bool four;
  };
  // 2 items need (2 + 1) x 4 = 12 bytes and 5 items need 24, so the same 24 bytes pass for 5 items
  // and not for 2. The length is summed over subrecords: pieces of 5, 5 and 2 make 12. A leading
  // marker of -12 says that another subrecord follows, so the record is whole only when that one
  // is there too. For 2147483647 items the product is 8589934592, beyond 32 bits.
  const Case cases[] = {
      {"12 bytes for 2 items", framed(four_byte), 2, true},
      {"24 bytes for 2 items", framed(eight_byte), 2, false},
      {"24 bytes for 5 items", framed(eight_byte), 5, true},
      {"12 bytes in subrecords of 5", framed(four_byte, 5), 2, true},
      {"12 bytes, then an empty last subrecord",
       subrecord(-12, four_byte, 12) + subrecord(0, "", 0), 2, true},
      {"16 bytes for 2 items", framed(four_byte + int_bytes(3)), 2, false},
      {"8 bytes for 2 items", framed(four_byte.substr(0, 8)), 2, false},
      {"a subrecord that runs past the file's end", subrecord(-12, four_byte, 12), 2, false},
      {"a stream record", four_byte, 2, false},
      {"no record", "", 0, false},
      {"4 bytes for no item", framed(int_bytes(0)), 0, true},
      {"12 bytes for 2147483647 items", framed(four_byte), 2147483647, false},
      {"a first subrecord of -2147483648", int_bytes(-2147483647 - 1) + four_byte, 2, false},
  };
  for (const Case& c : cases) {
    const std::string head = framed(int_bytes(7));  // the record before, passed over
    auto unit = unit_over(head + c.record);
    ASSERT_TRUE(unit->skip(static_cast<std::int64_t>(head.size())).ok());
    EXPECT_EQ(has_four_byte_time_records(*unit, c.items), c.four) << c.name;
    EXPECT_EQ(unit->position(), static_cast<std::int64_t>(head.size())) << c.name;
  }
}

}  // namespace
}  // namespace modflow
