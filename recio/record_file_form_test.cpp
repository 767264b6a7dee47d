#include "recio/record_file_form.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

#include "tests/support/memory_files.h"

namespace recio {
namespace {

std::string le32(std::int32_t value) {
  std::string bytes(4, '\0');
  std::memcpy(bytes.data(), &value, 4);
  return bytes;
}

std::string subrecord(std::int32_t leading, std::size_t bytes, std::int32_t trailing) {
  return le32(leading) + std::string(bytes, 'x') + le32(trailing);
}

TEST(RecordFileForm, AFramedFirstRecordAndItsLength) {
  struct Case {
    const char* name;
    std::string bytes;
    bool framed;
    std::optional<std::int64_t> length;
  };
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
      {"the largest negative marker", le32(-2147483647 - 1) + std::string(8, 'x'), false,
       std::nullopt},
      {"three bytes", "abc", false, std::nullopt},
      {"empty", "", false, std::nullopt},
  };
  for (const Case& c : cases) {
    auto unit = testing_support::memory_unit(c.bytes, Form::unformatted);
    EXPECT_EQ(starts_with_framed_record(*unit, 0), c.framed) << c.name;
    EXPECT_EQ(framed_record_length(*unit, 0), c.length) << c.name;
    EXPECT_EQ(unit->position(), 0) << c.name;
  }
}

TEST(RecordFileForm, ProbesStartAnywhereAndLeaveThePositionAlone) {
  const std::string bytes = subrecord(4, 4, 4) + subrecord(12, 12, 12);
  auto unit = testing_support::memory_unit(bytes, Form::unformatted);
  std::string first(6, ' ');
  ASSERT_EQ(unit->read(first.data(), first.size()), 6u);
  EXPECT_TRUE(starts_with_framed_record(*unit, 12));
  EXPECT_EQ(framed_record_length(*unit, 12), 12);
  EXPECT_FALSE(starts_with_framed_record(*unit, 13));
  EXPECT_EQ(bytes_at(*unit, 12, 4), le32(12));
  EXPECT_EQ(bytes_at(*unit, 30, 10), bytes.substr(30));
  EXPECT_EQ(unit->position(), 6);
  std::string next(2, ' ');
  ASSERT_EQ(unit->read(next.data(), next.size()), 2u);
  EXPECT_EQ(next, bytes.substr(6, 2));
}

}  // namespace
}  // namespace recio
