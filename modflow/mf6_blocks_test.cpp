/*
 * Checks the block reader against formatted units held in memory, and the two functions that turn
 * unit words into codes. The reader tests follow the order a caller must keep: next_block finds a
 * BEGIN line, then next_in_block hands out that block's lines until it gives false.
 */
#include "modflow/mf6_blocks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/memory_files.h"

namespace modflow {
namespace {

using Words = std::vector<std::string>;

TEST(Mf6BlockReader, BlocksTheirLinesAndTheirEnds) {
  // Line ends of three kinds are mixed here, CRLF, LF and a lone CR, and the last block has no END
  // line.
  auto unit = testing_support::memory_unit(
      "# a comment\r\n"
      "! another\n"
      "\n"
      "BEGIN Options\n"
      "  # inside\n"
      "  LENGTH_UNITS  feet\n"
      "END Options\n"
      "stray line between blocks\n"
      "begin period 4\r"
      "  steady-state\r"
      "end period\r"
      "BEGIN GRIDDATA\n"
      "  DELR\n",
      recio::Form::formatted);
  Mf6BlockReader r(*unit);
  std::string name;
  Words w;
  ASSERT_TRUE(r.next_block(name, w));
  EXPECT_EQ(name, "OPTIONS");
  ASSERT_TRUE(r.next_in_block(w));
  EXPECT_EQ(w, (Words{"LENGTH_UNITS", "feet"}));
  EXPECT_FALSE(r.next_in_block(w));
  EXPECT_FALSE(r.ended_inside());

  ASSERT_TRUE(r.next_block(name, w));
  EXPECT_EQ(name, "PERIOD");
  // The name comes in upper case, but the words of the BEGIN line keep their own case and the
  // suffix 4.
  EXPECT_EQ(w, (Words{"begin", "period", "4"}));
  ASSERT_TRUE(r.next_in_block(w));
  EXPECT_EQ(w, (Words{"steady-state"}));
  EXPECT_FALSE(r.next_in_block(w));

  ASSERT_TRUE(r.next_block(name, w));
  EXPECT_EQ(name, "GRIDDATA");
  ASSERT_TRUE(r.next_in_block(w));
  EXPECT_EQ(w, (Words{"DELR"}));
  // The file ends before END GRIDDATA.
  EXPECT_FALSE(r.next_in_block(w));
  // ended_inside() is what tells this end from an END line: the status stays ok, as reaching the
  // end of the file is no failed read.
  EXPECT_TRUE(r.ended_inside());
  EXPECT_TRUE(r.status().ok());
  EXPECT_FALSE(r.next_block(name, w));
}

TEST(Mf6BlockReader, ALineIsTakenWholeWhateverItsLength) {
  const std::string long_word(100000, 'x');
  auto unit = testing_support::memory_unit("BEGIN MODELS\n GWF6 " + long_word + " m\nEND MODELS\n",
                                           recio::Form::formatted);
  Mf6BlockReader r(*unit);
  std::string name;
  Words w;
  ASSERT_TRUE(r.next_block(name, w));
  ASSERT_TRUE(r.next_in_block(w));
  EXPECT_EQ(w, (Words{"GWF6", long_word, "m"}));
}

TEST(Mf6Words, TheUnitWordsOfTimeAndLength) {
  struct Case {
    const char* word;
    std::int32_t time;
    std::int32_t length;
  };
  const Case cases[] = {{"seconds", 1, 0},   {"MINUTES", 2, 0}, {"Hours", 3, 0},
                        {"days", 4, 0},      {"YEARS", 5, 0},   {"unknown", 0, 0},
                        {"feet", 0, 1},      {"METERS", 0, 2},  {"centimeters", 0, 3},
                        {"UNDEFINED", 0, 0}, {"metres", 0, 0},  {"", 0, 0}};
  // A word known to one table has to give 0 from the other.
  for (const Case& c : cases) {
    EXPECT_EQ(mf6_time_unit(c.word), c.time) << c.word;
    EXPECT_EQ(mf6_length_unit(c.word), c.length) << c.word;
  }
}

}  // namespace
}  // namespace modflow
