#include "recio/text_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/memory_files.h"

namespace recio {
namespace {

// Each record of `input` read whole (up to 100 characters) until the end of the file.
std::vector<std::string> records_of(const std::string& input) {
  auto unit = testing_support::memory_unit(input);
  InputRecord record(*unit);
  std::vector<std::string> records;
  IoStatus status;
  std::string field;
  bool cut = false;
  while (record.take_field(100, false, field, cut, status)) {
    EXPECT_TRUE(cut) << field;
    records.push_back(field);
    if (!record.next_record(status)) break;
  }
  EXPECT_TRUE(status.is_end_of_file()) << input;
  return records;
}

TEST(InputRecord, ALineEndsAtLfCrLfOrALoneCr) {
  struct Case {
    std::string input;
    std::vector<std::string> records;
  };
  const Case cases[] = {
      {"ab\ncd\r\nef\rgh\n", {"ab", "cd", "ef", "gh"}},
      {"ab\n\r\n\rcd", {"ab", "", "", "cd"}},  // empty lines; a last line without its end
      {"\r\r\n\n", {"", "", ""}},              // CR LF is one line end, CR CR two
      {"", {}},
      {"a\tb c \n", {"a\tb c "}},  // every other character belongs to the line
  };
  for (const Case& c : cases) {
    EXPECT_EQ(records_of(c.input), c.records) << ::testing::PrintToString(c.input);
  }
}

// The next field of `record`, and whether the line end cut it short.
struct Taken {
  std::string field;
  bool cut = false;
  bool operator==(const Taken&) const = default;
};

Taken take(InputRecord& record, std::size_t width, bool comma_ends = false) {
  Taken taken;
  IoStatus status;
  EXPECT_TRUE(record.take_field(width, comma_ends, taken.field, taken.cut, status))
      << status.message();
  return taken;
}

TEST(InputRecord, FieldsTakeTheirWidthAndStopAtTheLineEndOrAFilesComma) {
  auto unit = testing_support::memory_unit("12,345\nnext\n");
  InputRecord record(*unit);
  EXPECT_EQ(take(record, 4, true), (Taken{"12", false}));  // the comma is taken, not kept
  EXPECT_EQ(take(record, 2, true), (Taken{"34", false}));
  EXPECT_EQ(take(record, 3, true), (Taken{"5", true}));
  EXPECT_EQ(take(record, 3, true), (Taken{"", true}));  // nothing more of this record
  IoStatus status;
  ASSERT_TRUE(record.next_record(status));
  EXPECT_EQ(take(record, 2), (Taken{"ne", false}));

  // A string is one record; a comma there is a character like any other.
  InputRecord text("12,345");
  EXPECT_EQ(take(text, 4, true), (Taken{"12,3", false}));
  EXPECT_FALSE(text.next_record(status));
  EXPECT_TRUE(status.is_end_of_file());
}

TEST(InputRecord, FinishingALinePassesOverItsRestAndNeedsTheLineToExist) {
  auto unit = testing_support::memory_unit("abcdef\r\nxy");
  InputRecord record(*unit);
  IoStatus status;
  EXPECT_EQ(take(record, 2), (Taken{"ab", false}));
  ASSERT_TRUE(record.next_record(status));  // passes over "cdef" and CR LF
  EXPECT_EQ(take(record, 5), (Taken{"xy", true}));
  ASSERT_TRUE(record.next_record(status));
  EXPECT_FALSE(record.finish_line(status));  // no record left to pass over
  EXPECT_TRUE(status.is_end_of_file());
}

TEST(InputRecord, PositioningMovesWithinTheLine) {
  auto unit = testing_support::memory_unit("abcdef\n");
  InputRecord record(*unit);
  IoStatus status;
  ASSERT_TRUE(record.move_to(3, status));
  EXPECT_EQ(take(record, 2), (Taken{"cd", false}));
  record.move_left(3);
  EXPECT_EQ(take(record, 1), (Taken{"b", false}));
  ASSERT_TRUE(record.move_right(10, status));  // stops at the line end
  EXPECT_EQ(take(record, 1), (Taken{"", true}));
}

TEST(OutputRecord, AFileGetsEachRecordWithCrLf) {
  auto unit = testing_support::memory_unit();
  OutputRecord record(*unit);
  IoStatus status;
  ASSERT_TRUE(record.put("abc", status));
  record.move_left(2);
  ASSERT_TRUE(record.put("Z", status));  // over what was there
  record.move_right(3);                  // from column 3, past the c
  ASSERT_TRUE(record.put("d", status));  // blanks fill the gap
  ASSERT_TRUE(record.next_record(status));
  record.move_to(3);
  ASSERT_TRUE(record.put("e", status));
  ASSERT_TRUE(record.finish().ok());
  EXPECT_EQ(testing_support::memory_contents(*unit), "aZc  d\r\n  e\r\n");
}

TEST(OutputRecord, AStringIsOneRecordFilledWithBlanks) {
  std::string text(6, '?');
  OutputRecord record(text);
  IoStatus status;
  ASSERT_TRUE(record.put("ab", status));
  record.move_right(10);  // stops at the string's end
  EXPECT_FALSE(record.put("c", status));
  EXPECT_TRUE(status.is_end_of_record());
  EXPECT_EQ(text, "ab????");  // the record so far, over what the string held

  std::string whole(6, '?');
  OutputRecord filled(whole);
  ASSERT_TRUE(filled.put("ab", status));
  EXPECT_TRUE(filled.make_room(4, status));
  EXPECT_FALSE(filled.make_room(5, status));
  EXPECT_TRUE(status.is_end_of_record());
  ASSERT_TRUE(filled.finish().ok());
  EXPECT_EQ(whole, "ab    ");

  std::string one(4, '?');
  OutputRecord single(one);
  ASSERT_TRUE(single.put("x", status));
  EXPECT_FALSE(single.next_record(status));  // no second record in a string
  EXPECT_TRUE(status.is_end_of_record());
  EXPECT_EQ(one, "x   ");
}

}  // namespace
}  // namespace recio
