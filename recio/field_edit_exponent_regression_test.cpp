// Inputs found by fuzzing the formatted writes: G fields too narrow for their blanks.
#include <gtest/gtest.h>

#include <string>

#include "recio/format_runner.h"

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

// More significant digits than a fixed buffer held: the digits of a double's exact
// decimal value, then zeros.
TEST(GeneralFieldRegression, HundredsOfSignificantDigits) {
  std::string record(700, '?');
  ASSERT_TRUE(FormattedWriter(record, "(ES700.600)").item(0.5).finish().ok());
  EXPECT_EQ(record, std::string(94, ' ') + "5." + std::string(600, '0') + "E-01");
  std::string general(700, '?');
  ASSERT_TRUE(FormattedWriter(general, "(G700.591)").item(0.125).finish().ok());
  EXPECT_EQ(general, std::string(103, ' ') + "0.125" + std::string(588, '0') + "    ");
}

}  // namespace
}  // namespace recio
