#include "tally/html_text.h"

#include <gtest/gtest.h>

namespace tally {
namespace {

TEST(HtmlText, WritesTheFourMarkupCharactersAsReferencesAndEverythingElseAsItIs) {
  struct Case {
    std::string_view given;
    std::string_view written;
  };
  const Case cases[] = {
      {"", ""},
      {"Scenario 2 (wet years)", "Scenario 2 (wet years)"},
      {"A & B <test>", "A &amp; B &lt;test&gt;"},
      {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
      {"\"quoted\" 'single'", "&quot;quoted&quot; 'single'"},
      {"&amp;", "&amp;amp;"},  // a reference typed by the user shows as typed
      {"&<>\"", "&amp;&lt;&gt;&quot;"},
      {"Ca\xc3\xb1on   ", "Ca\xc3\xb1on   "},  // bytes beyond ASCII and blanks stay
      {std::string_view("a\0b", 3), std::string_view("a\0b", 3)},
  };
  for (const Case& c : cases) EXPECT_EQ(html_text(c.given), c.written) << c.given;
}

}  // namespace
}  // namespace tally
