/*
 * Checks a table of texts against what the two trimming functions should leave of each.
 */
#include "recio/fixed_text.h"

#include <gtest/gtest.h>

namespace recio {
namespace {

TEST(FixedText, BlanksAreTrimmedAndNothingElse) {
  struct Case {
    std::string_view text;
    std::string_view trailing_trimmed;
    std::string_view trimmed;
  };
  // For four blanks the backward scan stops at 0, so both results are empty.
  const Case cases[] = {
      {"  (10F7.0)  ", "  (10F7.0)", "(10F7.0)"},
      {"(FREE)", "(FREE)", "(FREE)"},
      {"\t(FREE) \t", "\t(FREE) \t", "\t(FREE) \t"},  // a tab is not a blank
      {" a b ", " a b", "a b"},
      {"    ", "", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    // The brackets make blanks at either end visible in a failure message.
    EXPECT_EQ(trim_trailing_blanks(c.text), c.trailing_trimmed) << "[" << c.text << "]";
    EXPECT_EQ(trim_blanks(c.text), c.trimmed) << "[" << c.text << "]";
  }
}

}  // namespace
}  // namespace recio
