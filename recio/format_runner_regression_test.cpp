// Inputs found by fuzzing the formatted reads: fields far wider than their line.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "recio/file_unit.h"
#include "recio/format_runner.h"

namespace recio {
namespace {

struct WideIntegerCase {
  const char* format;
  const char* record;
  int status;
  std::int32_t value;
};

// A width near 2^31 on a short line: the missing characters still count as blanks.
TEST(FormattedReadRegression, IntegerFieldsWiderThanTheLine) {
  const WideIntegerCase cases[] = {
      {"(I2147483647)", "12", code::ok, 12},
      {"(BZ,I2147483647)", "12", code::numeric_overflow, -1},
      {"(BZ,I2147483647)", " 0", code::ok, 0},
      {"(BZ,B2147483647)", "1", code::numeric_overflow, -1},
      {"(I2147483647)", "1a", code::bad_value, -1},
  };
  for (const WideIntegerCase& c : cases) {
    for (bool from_file : {false, true}) {
      std::int32_t value = -1;
      auto unit = FileUnit::in_memory(std::string(c.record) + "\n");
      IoStatus status =
          from_file ? FormattedReader(*unit, c.format).item(value).finish()
                    : FormattedReader(std::string_view(c.record), c.format).item(value).finish();
      EXPECT_EQ(status.code(), c.status) << c.format << " " << c.record << " file " << from_file;
      EXPECT_EQ(value, c.value) << c.format << " " << c.record << " file " << from_file;
    }
  }
}

struct WideRealCase {
  const char* format;
  const char* record;
  double value;
};

TEST(FormattedReadRegression, RealFieldsWiderThanTheLineKeepTheirValue) {
  const WideRealCase cases[] = {
      // Blanks ignored: 15 with two decimals.
      {"(F2147483647.2)", "15", 0.15},
      // Blanks as zeros: 15 and 2147483645 zeros, over 10^2147483600.
      {"(BZ,F2147483647.2147483600)", "15", 1.5e46},
      // A decimal point: the zeros after it change nothing.
      {"(BZ,F2147483647.2147483600)", "1.5", 1.5},
      // An exponent of zeros only: 1 over 10^2147483600.
      {"(BZ,E2147483647.2147483600)", "1E", 0.0},
      // An exponent of 1 and 2147483644 zeros.
      {"(BZ,E2147483647.0)", "2E1", INFINITY},
      {"(BZ,F2147483647.3)", "-", 0.0},
  };
  for (const WideRealCase& c : cases) {
    for (bool from_file : {false, true}) {
      double value = -1.0;
      auto unit = FileUnit::in_memory(std::string(c.record) + "\n");
      IoStatus status =
          from_file ? FormattedReader(*unit, c.format).item(value).finish()
                    : FormattedReader(std::string_view(c.record), c.format).item(value).finish();
      EXPECT_TRUE(status.ok()) << c.format << " " << c.record << ": " << status.message();
      EXPECT_EQ(value, c.value) << c.format << " " << c.record << " file " << from_file;
    }
  }
}

TEST(FormattedReadRegression, CharacterFieldWiderThanTheLineIsBlank) {
  std::string text(4, '#');
  ASSERT_TRUE(FormattedReader(std::string_view("abcd"), "(A2147483647)").item(text).finish().ok());
  EXPECT_EQ(text, "    ");
}

}  // namespace
}  // namespace recio
