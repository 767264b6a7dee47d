/*
 * Checks how the layout of a binary file is decided from its first bytes: whether the first record
 * is framed, where its trailing marker lies, and how long the record is. The tests are tables of
 * hand-built byte strings with expected results, most run through functions that see only a
 * FileHead or a block. The first and last tests also go through an in-memory FileUnit, where the
 * same answers must come from separate small reads that put the position back.
 */
#include "recio/record_file_form.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

#include "tests/support/memory_files.h"

namespace recio {
namespace {

constexpr std::int32_t kMost = 2147483647;
// Written as a subtraction because 2147483648 does not fit a 32-bit int, so negating that literal
// would give a wider type.
constexpr std::int32_t kLeast = -2147483647 - 1;

// Copies the value as the machine holds it, which is how marker_in reads it back.
std::string le32(std::int32_t value) {
  std::string bytes(4, '\0');
  std::memcpy(bytes.data(), &value, 4);
  return bytes;
}

// The three arguments are independent, so a case can make the markers disagree with each other or
// with the data between them.
std::string subrecord(std::int32_t leading, std::size_t bytes, std::int32_t trailing) {
  return le32(leading) + std::string(bytes, 'x') + le32(trailing);
}

// A head that holds the whole file.
FileHead whole(const std::string& bytes) {
  return FileHead{.bytes = bytes, .size = static_cast<std::int64_t>(bytes.size()), .trailer = ""};
}

TEST(RecordFileForm, AFramedFirstRecordAndItsLengthFromTheWholeFile) {
  struct Case {
    const char* name;
    std::string bytes;
    bool framed;
    std::optional<std::int64_t> length;
  };
  // Framing and length are separate answers. A first subrecord closed by -8 is not framed, yet its
  // length is 8 + 4 = 12, because the walk never looks at trailing markers. With the continuation
  // missing it is the reverse: the first subrecord is framed, but the walk needs a marker at
  // offset 16 of a 16-byte file and ends broken.
  const Case cases[] = {
      {"one record of 52 bytes", subrecord(52, 52, 52), true, 52},
      {"an empty record", subrecord(0, 0, 0), true, 0},
      {"three subrecords", subrecord(-8, 8, 8) + subrecord(-16, 16, -16) + subrecord(4, 4, -4),
       true, 28},
      {"first subrecord closed by -n", subrecord(-8, 8, -8) + subrecord(4, 4, -4), false, 12},
      {"trailing marker one off", subrecord(52, 52, 53), false, 52},
      {"trailing marker cut short", subrecord(52, 52, 52).substr(0, 58), false, std::nullopt},
      {"record longer than the file", le32(1000) + std::string(100, 'x'), false, std::nullopt},
      {"continuation missing", subrecord(-8, 8, 8), true, std::nullopt},
      {"continuation beyond the end", subrecord(-8, 8, 8) + le32(20) + "abc", true, std::nullopt},
      {"the largest negative marker", le32(kLeast) + std::string(8, 'x'), false, std::nullopt},
      {"the largest marker", le32(kMost) + std::string(8, 'x'), false, std::nullopt},
      {"three bytes", "abc", false, std::nullopt},
      {"empty", "", false, std::nullopt},
  };
  for (const Case& c : cases) {
    const FileHead head = whole(c.bytes);
    // No case asks for a trailer: either the bytes already hold it, or the file is too short for
    // the subrecord.
    EXPECT_EQ(trailer_offset(head), std::nullopt) << c.name;
    EXPECT_EQ(starts_with_framed_record(head), c.framed) << c.name;
    EXPECT_EQ(walk_subrecords(head).length(), c.length) << c.name;
    auto unit = testing_support::memory_unit(c.bytes, Form::unformatted);
    // Reading one marker at a time must give the same length as walking the whole file as one
    // block.
    EXPECT_EQ(framed_record_length(*unit), c.length) << c.name;
    EXPECT_EQ(unit->position(), 0) << c.name;
  }
}

// A first block shorter than the file: the trailer is asked for where it lies past the
// block, and the answer comes from the four bytes read there. The file's size alone stands
// for bytes that were never read, so records of 2^31 bytes cost nothing here.
TEST(RecordFileForm, ATrailerPastTheFirstBlockIsAskedForAndRead) {
  constexpr std::int64_t kLong = 2147483648;  // the magnitude of -2147483648
  struct Case {
    const char* name;
    FileHead head;
    std::optional<std::int64_t> trailer_at;
    bool framed;
  };
  // The leading marker and 12 of the 52 data bytes, so the trailer at 4 + 52 = 56 is past the
  // block.
  const std::string start52 = subrecord(52, 52, 52).substr(0, 16);
  // The size is checked before the trailer: 59 bytes cannot hold the 60 of this subrecord, so a
  // matching trailer does not help. For -2147483648 the offset is valid, but no int32 trailer can
  // equal +2^31, so the record is never framed.
  const Case cases[] = {
      {"trailer read", {start52, 60, le32(52)}, 56, true},
      {"trailer read, one off", {start52, 60, le32(53)}, 56, false},
      {"trailer not read yet", {start52, 60, ""}, 56, false},
      {"trailer cut short", {start52, 59, le32(52)}, std::nullopt, false},
      {"size unknown", {start52, std::nullopt, le32(52)}, std::nullopt, false},
      {"block of the leading marker alone", {le32(4), 12, le32(4)}, 8, true},
      {"block shorter than a marker", {"ab", 12, le32(4)}, std::nullopt, false},
      {"2147483647 bytes held",
       {le32(kMost) + "abcd", kMost + 8ll, le32(kMost)},
       kMost + 4ll,
       true},
      {"2147483647 bytes, a byte short",
       {le32(kMost), kMost + 7ll, le32(kMost)},
       std::nullopt,
       false},
      {"first of several, -2147483647",
       {le32(-kMost), kMost + 20ll, le32(kMost)},
       kMost + 4ll,
       true},
      {"-2147483648 announces 2^31 bytes",
       {le32(kLeast), kLong + 8, le32(kLeast)},
       kLong + 4,
       false},
      {"-2147483648 past the file", {le32(kLeast), kLong + 7, le32(kLeast)}, std::nullopt, false},
      {"trailer in the block wins", {subrecord(4, 4, 4), 12, le32(5)}, std::nullopt, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(trailer_offset(c.head), c.trailer_at) << c.name;
    EXPECT_EQ(starts_with_framed_record(c.head), c.framed) << c.name;
  }
}

TEST(RecordFileForm, TheWalkWaitsForMarkersPastItsBlockAndStopsAboveTheCeiling) {
  using End = SubrecordWalk::End;
  struct Case {
    const char* name;
    SubrecordWalk from;
    std::string block;
    std::int64_t block_at;
    std::int64_t size;
    std::int64_t ceiling;
    SubrecordWalk to;
  };
  constexpr std::int64_t kNone = INT64_MAX;
  // The second leading marker stands at 8 + 8 = 16 and the record ends at 28; the first 18 bytes
  // hold only half of that marker.
  const std::string two = subrecord(-8, 8, 8) + subrecord(4, 4, -4);
  // A subrecord that does not fit is not added, so broken walks keep the offset and sum reached
  // before it. The ceiling is compared only when another subrecord follows: 8 bytes stop a walk
  // with ceiling 7 but not 8, while a last subrecord of 9 passes a ceiling of 4.
  const Case cases[] = {
      {"a whole record", {}, two, 0, 28, kNone, {28, 12, End::last_subrecord}},
      {"the second marker past the block",
       {},
       two.substr(0, 18),
       0,
       28,
       kNone,
       {16, 8, End::not_yet}},
      {"the second marker read on its own",
       {16, 8},
       le32(4),
       16,
       28,
       kNone,
       {28, 12, End::last_subrecord}},
      {"a marker block cut short", {16, 8}, "\x04", 16, 28, kNone, {16, 8, End::not_yet}},
      {"the second marker past the file",
       {},
       two.substr(0, 16),
       0,
       18,
       kNone,
       {16, 8, End::broken}},
      {"the second subrecord past the file", {}, two, 0, 27, kNone, {16, 8, End::broken}},
      {"above the ceiling", {}, two, 0, 28, 7, {16, 8, End::longer}},
      {"at the ceiling", {}, two, 0, 28, 8, {28, 12, End::last_subrecord}},
      {"a last subrecord above the ceiling",
       {},
       subrecord(9, 9, 9),
       0,
       17,
       4,
       {17, 9, End::last_subrecord}},
      {"-2147483648, walked on",
       {},
       le32(kLeast),
       0,
       2147483656ll + 4,
       kNone,
       {2147483656ll, 2147483648ll, End::not_yet}},
      {"-2147483648, above a ceiling of 44",
       {},
       le32(kLeast),
       0,
       2147483656ll + 4,
       44,
       {2147483656ll, 2147483648ll, End::longer}},
      {"2147483647, the whole record",
       {},
       le32(kMost),
       0,
       kMost + 8ll,
       kNone,
       {kMost + 8ll, kMost, End::last_subrecord}},
      {"2147483647, a byte short", {}, le32(kMost), 0, kMost + 7ll, kNone, {0, 0, End::broken}},
      {"an empty file", {}, "", 0, 0, kNone, {0, 0, End::broken}},
  };
  for (const Case& c : cases) {
    const SubrecordWalk walk = walk_subrecords(c.from, c.block, c.block_at, c.size, c.ceiling);
    // Compared field by field, since SubrecordWalk defines no equality operator.
    EXPECT_EQ(walk.next, c.to.next) << c.name;
    EXPECT_EQ(walk.data, c.to.data) << c.name;
    EXPECT_EQ(walk.end, c.to.end) << c.name;
  }
}

TEST(RecordFileForm, TheFirstRecordsDataWhenTheBlockHoldsItWhole) {
  struct Case {
    const char* name;
    std::string bytes;
    std::optional<std::string> data;
  };
  // A trailing marker must be present in the block, but its value is not compared. Bytes after the
  // record, such as "zz", are left out, and an empty record gives an empty string rather than
  // none.
  const Case cases[] = {
      {"one subrecord", le32(3) + "abc" + le32(3) + "zz", "abc"},
      {"two subrecords", le32(-2) + "ab" + le32(2) + le32(1) + "c" + le32(-1), "abc"},
      {"an empty record", subrecord(0, 0, 0), ""},
      {"the trailer past the block", le32(3) + "abc" + "\x03", std::nullopt},
      {"a continuation past the block", le32(-2) + "ab" + le32(2), std::nullopt},
      {"-2147483648", le32(kLeast) + "abcd", std::nullopt},
      {"2147483647", le32(kMost) + "abcd", std::nullopt},
      {"empty", "", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(first_record_data(whole(c.bytes)), c.data) << c.name;
  }
}

TEST(RecordFileForm, AHeadIsReadFromThePositionWithItsTrailerAndLeavesThePositionAlone) {
  // Six bytes precede the record, so offsets from the file's start and from the record's start
  // differ. The first trailer is at 4 + 30 = 34 in the record, 40 in the file.
  const std::string bytes = std::string(6, '-') + subrecord(-30, 30, 30) + subrecord(2, 2, -2);
  auto unit = testing_support::memory_unit(bytes, Form::unformatted);
  ASSERT_TRUE(unit->skip(6).ok());
  const FileHead head = read_file_head(*unit, 10);
  EXPECT_EQ(head.bytes, bytes.substr(6, 10));
  EXPECT_EQ(head.size, static_cast<std::int64_t>(bytes.size()) - 6);
  EXPECT_EQ(head.trailer, le32(30));
  EXPECT_TRUE(starts_with_framed_record(head));
  EXPECT_EQ(framed_record_length(*unit), 32);
  // The first subrecord's 30 bytes already exceed 29 and another follows, so the walk ends without
  // a length.
  EXPECT_EQ(framed_record_length(*unit, /*ceiling=*/29), std::nullopt);
  EXPECT_EQ(bytes_at(*unit, 6, 4), le32(-30));
  // The file has 54 bytes, so only four of the ten requested come back.
  EXPECT_EQ(bytes_at(*unit, 50, 10), bytes.substr(50));
  EXPECT_EQ(unit->position(), 6);
  std::string next(2, ' ');
  // An actual read shows that the unit continues from the restored position, beyond merely
  // reporting it.
  ASSERT_EQ(unit->read(next.data(), next.size()), 2u);
  EXPECT_EQ(next, bytes.substr(6, 2));
}

}  // namespace
}  // namespace recio
