#include "modflow/mf6_blocks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/memory_files.h"

namespace modflow {
namespace {

using Words = std::vector<std::string>;

TEST(Mf6Words, BlanksTabsAndCommasSeparateAndQuotesHoldThem) {
  const struct {
    const char* line;
    Words words;
  } cases[] = {
      {"  GWF6  model.nam  model", {"GWF6", "model.nam", "model"}},
      {"\tNLAY\t14,", {"NLAY", "14"}},
      {"OPEN/CLOSE 'my file.txt' FACTOR 1.0", {"OPEN/CLOSE", "my file.txt", "FACTOR", "1.0"}},
      {"DIS6 \"a, b.dis\"", {"DIS6", "a, b.dis"}},
      {"TDIS6 'unclosed quote", {"TDIS6", "unclosed quote"}},
      {"   ", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(mf6_words(c.line), c.words) << c.line;
}

TEST(Mf6Words, KeywordsCompareWithoutRegardToCase) {
  EXPECT_TRUE(mf6_is("Steady-State", "STEADY-STATE"));
  EXPECT_TRUE(mf6_is("begin", "BEGIN"));
  EXPECT_FALSE(mf6_is("BEGINS", "BEGIN"));
  EXPECT_EQ(mf6_upper("length_units Meters"), "LENGTH_UNITS METERS");
}

TEST(Mf6BlockReader, BlocksTheirLinesAndTheirEnds) {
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

}  // namespace
}  // namespace modflow
