// Inputs found by fuzzing the formatted writes: G fields too narrow for their blanks.
#include <gtest/gtest.h>

#include <string>

#include "recio/formatted_io.h"

namespace recio {
namespace {

struct GeneralCase {
  const char* format;
  double value;
  const char* field;
};

// A value in the fixed-point range of Gw.d is written as F(w-n) followed by n blanks;
// where w leaves no room for the F part the field is asterisks.
TEST(GeneralFieldRegression, NarrowFieldsAreAsterisks) {
  const GeneralCase cases[] = {
      {"(G2.3)", 1.5, "**"},      {"(G4.1)", 1.5, "****"},        {"(G3.1E2)", 0.0, "***"},
      {"(G4.2E2)", -0.5, "****"}, {"(G10.3)", 1.5, "  1.50    "},
  };
  for (const GeneralCase& c : cases) {
    std::string record(std::string(c.field).size(), '?');
    ASSERT_TRUE(FormattedWriter(record, c.format).item(c.value).finish().ok()) << c.format;
    EXPECT_EQ(record, c.field) << c.format << " " << c.value;
  }
}

}  // namespace
}  // namespace recio
