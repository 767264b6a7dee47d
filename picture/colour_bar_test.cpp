#include "picture/colour_bar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "picture/bitmap_font.h"

namespace picture {
namespace {

constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kBlack{0, 0, 0, 255};
constexpr double kTiny = std::numeric_limits<double>::denorm_min();

std::vector<std::string> texts(const std::vector<BarTick>& ticks) {
  std::vector<std::string> t;
  for (const BarTick& tick : ticks) t.push_back(tick.text);
  return t;
}

TEST(ColourBar, TicksAtRoundValuesOverTheRange) {
  struct Case {
    double lowest;
    double highest;
    std::vector<std::string> labels;
  };
  const Case cases[] = {
      // Exactly five multiples of the largest step that has five.
      {0, 10, {"0", "2.5", "5", "7.5", "10"}},
      {0, 1, {"0", "0.25", "0.5", "0.75", "1"}},
      {0, 4, {"0", "1", "2", "3", "4"}},
      {-0.3, 4.2, {"0", "1", "2", "3", "4"}},
      {96.5, 101.2, {"97", "98", "99", "100", "101"}},
      // Six multiples of 1: five in a row, the one left over at the top.
      {0, 5, {"0", "1", "2", "3", "4"}},
      // Eight multiples of 1 (0 to 7) would give five in a row; fifteen of 0.5 reach
      // further, 1.5 apart, at multiples of 1.5.
      {0, 7, {"0", "1.5", "3", "4.5", "6"}},
      {0.3, 7.9, {"1.5", "3", "4.5", "6", "7.5"}},
      {0, 3, {"0", "0.75", "1.5", "2.25", "3"}},
      // Seven of 25 (-75 to 75), the middle five; the step of 20 reaches no further.
      {-75.3, 99.9, {"-50", "-25", "0", "25", "50"}},
      {12.3, 12.8, {"12.3", "12.4", "12.5", "12.6", "12.7"}},
      {100.2, 100.9, {"100.2", "100.35", "100.5", "100.65", "100.8"}},
      // Negative ranges, and ranges across zero, which is labelled as 0.
      {-250, -20, {"-250", "-200", "-150", "-100", "-50"}},
      {-7.5, -7.1, {"-7.5", "-7.4", "-7.3", "-7.2", "-7.1"}},
      {-3, 7, {"-2", "0", "2", "4", "6"}},
      {-1, 1, {"-1", "-0.5", "0", "0.5", "1"}},
      {-0.004, 0.0031, {"-0.003", "-0.0015", "0", "0.0015", "0.003"}},
      // Narrow and wide ranges, large and small values.
      {0, 1e-7, {"0", "2.5E-08", "5E-08", "7.5E-08", "1E-07"}},
      {2.0e-7, 2.9e-7, {"2E-07", "2.2E-07", "2.4E-07", "2.6E-07", "2.8E-07"}},
      {0, 1e12, {"0", "2.5E+11", "5E+11", "7.5E+11", "1E+12"}},
      {1e12, 2e12, {"1E+12", "1.25E+12", "1.5E+12", "1.75E+12", "2E+12"}},
      {-2147483648.0, 2147483647.0, {"-2E+09", "-1E+09", "0", "1E+09", "2E+09"}},
      {-9.99e28, 9.99e28, {"-8E+28", "-4E+28", "0", "4E+28", "8E+28"}},
      // Too narrow for five labels of six digits: as many as read differently, each the
      // one nearest to what it reads as.
      {1, 1 + 1e-7, {"1"}},
      {1e12, 1e12 + 1e5, {"1E+12"}},
      {123456.1, 123456.9, {"123456", "123457"}},
      {0.999999, 1.000001, {"0.999999", "1"}},
      // A flat range: its value.
      {5, 5, {"5"}},
      {-0.0, -0.0, {"0"}},
      {1234.5678, 1234.5678, {"1234.57"}},
      {-9.99e28, -9.99e28, {"-9.99E+28"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.lowest) + " to " + std::to_string(c.highest));
    const std::vector<BarTick> ticks = bar_ticks({c.lowest, c.highest});
    EXPECT_EQ(texts(ticks), c.labels);
    for (std::size_t i = 0; i < ticks.size(); ++i) {
      EXPECT_EQ(ticks[i].text, picture_number(ticks[i].value));
      EXPECT_GE(ticks[i].value, c.lowest);
      EXPECT_LE(ticks[i].value, c.highest);
      if (i > 0) {
        EXPECT_LT(ticks[i - 1].value, ticks[i].value);
      }
    }
  }
}

TEST(ColourBar, TickValuesAreTheNumbersTheyName) {
  // Multiples of a step below one are the doubles nearest to them (12.3, not 123 × 0.1),
  // and zero is no negative zero.
  EXPECT_EQ(bar_ticks({12.3, 12.8})[0].value, 12.3);
  EXPECT_EQ(bar_ticks({12.3, 12.8})[4].value, 12.7);
  EXPECT_EQ(bar_ticks({0, 7})[3].value, 4.5);
  EXPECT_EQ(bar_ticks({-0.004, 0.0031})[0].value, -0.003);
  EXPECT_EQ(bar_ticks({0, 1e-7})[2].value, 5e-8);
  for (const ShownRange& r : {ShownRange{-1, 1}, ShownRange{-0.3, 4.2}, ShownRange{-0.0, -0.0}}) {
    for (const BarTick& tick : bar_ticks(r)) {
      if (tick.value == 0) {
        EXPECT_FALSE(std::signbit(tick.value)) << r.lowest;
      }
    }
  }
}

TEST(ColourBar, RangesAtTheEdgesOfTheReals) {
  // Subnormal values, and ranges whose width is not a double or whose multiples are no
  // longer whole doubles: labels within the range, in order, never the same twice.
  const ShownRange cases[] = {
      {kTiny, 5 * kTiny},     {0, kTiny},          {-3 * kTiny, 3 * kTiny},
      {1e300, 1.0000001e300}, {-1.7e308, 1.7e308}, {4503599627370496.0, 4503599627370500.0},
      {1e16, 1e16 + 2},
  };
  for (const ShownRange& r : cases) {
    SCOPED_TRACE(std::to_string(r.lowest) + " to " + std::to_string(r.highest));
    const std::vector<BarTick> ticks = bar_ticks(r);
    ASSERT_FALSE(ticks.empty());
    EXPECT_LE(ticks.size(), 5u);
    for (std::size_t i = 0; i < ticks.size(); ++i) {
      EXPECT_GE(ticks[i].value, r.lowest);
      EXPECT_LE(ticks[i].value, r.highest);
      if (i > 0) {
        EXPECT_LT(ticks[i - 1].value, ticks[i].value);
        EXPECT_NE(ticks[i - 1].text, ticks[i].text);
      }
    }
  }
  // The whole range's ends where its width is past the largest double.
  EXPECT_EQ(texts(bar_ticks({-1.7e308, 1.7e308})),
            (std::vector<std::string>{"-1.7E+308", "1.7E+308"}));
}

TEST(ColourBar, TheWordAndTheRowOfAValue) {
  EXPECT_EQ(bar_word("head", ""), "head");
  EXPECT_EQ(bar_word("head", "meters"), "head (meters)");
  EXPECT_EQ(bar_word("difference", "centimeters"), "difference (centimeters)");
  struct Case {
    ShownRange range;
    double value;
    int height;
    int row;
  };
  const Case cases[] = {
      {{0, 10}, 10, 101, 0},   {{0, 10}, 0, 101, 100},  {{0, 10}, 2.5, 101, 75},
      {{0, 10}, 2.5, 100, 74},  // 74.25
      {{0, 10}, 12, 101, 0},   {{0, 10}, -1, 101, 100}, {{3, 3}, 3, 50, 49},
      {{-1, 1}, 0, 3, 1},      {{0, 1}, 0.5, 1, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(bar_row(c.range, c.value, c.height), c.row) << c.value << " of " << c.height;
  }
}

// Whether the labels keep a blank font row between each other.
void expect_apart(const std::vector<BarLabel>& labels, int f) {
  for (std::size_t i = 1; i < labels.size(); ++i) {
    EXPECT_GE(labels[i - 1].top - labels[i].top, (kGlyphHeight + 1) * f)
        << labels[i - 1].tick.text << " and " << labels[i].tick.text;
  }
}

TEST(ColourBar, LabelsAtTheirValuesHeightsAsManyAsStandApart) {
  struct Case {
    ShownRange range;
    int height;
    int f;
    std::vector<std::string> labels;
  };
  const Case cases[] = {
      // 0 to 4 at rows (height - 1) × (1 - v / 4): five labels need rows a quarter of
      // the bar apart of 8 font pixels (a glyph and a blank row).
      {{0, 4}, 33, 1, {"0", "1", "2", "3", "4"}},
      {{0, 4}, 32, 1, {"0", "2", "4"}},
      {{0, 4}, 17, 1, {"0", "2", "4"}},
      {{0, 4}, 16, 1, {"0", "4"}},
      {{0, 4}, 65, 2, {"0", "1", "2", "3", "4"}},
      {{0, 4}, 64, 2, {"0", "2", "4"}},
      // 1.5 and 7.5 of 0.3 to 7.9 stand at rows 17 and 1 of 21, and at rows 16 and 1 of
      // 20, too close for font scale 2: the bar's ends take the lowest and highest
      // values, 19 rows apart.
      {{0.3, 7.9}, 21, 2, {"1.5", "7.5"}},
      {{0.3, 7.9}, 20, 2, {"0.3", "7.9"}},
      // A flat range, and a bar too short for two labels.
      {{5, 5}, 28, 1, {"5"}},
      {{0, 4}, 8, 1, {"0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.range.lowest) + " to " + std::to_string(c.range.highest) +
                 " on " + std::to_string(c.height) + " rows at scale " + std::to_string(c.f));
    const int top = 40;
    const std::vector<BarLabel> labels = place_bar_labels(c.range, top, c.height, c.f);
    std::vector<std::string> t;
    for (const BarLabel& label : labels) {
      t.push_back(label.tick.text);
      // The tick's row is the value's, a font pixel high (centred for 2 and more), the
      // label's middle glyph row level with it.
      const int row = top + bar_row(c.range, label.tick.value, c.height);
      EXPECT_EQ(label.tick_top, row - c.f / 2);
      EXPECT_EQ(label.top, label.tick_top - 3 * c.f);
    }
    EXPECT_EQ(t, c.labels);
    expect_apart(labels, c.f);
  }
  // The flat range's label is at the bottom, where its cells' colour is.
  EXPECT_EQ(place_bar_labels({5, 5}, 40, 28, 1)[0].tick_top, 40 + 27);
}

TEST(ColourBar, TicksLieOnTheBarInInkThatShowsAndLabelsBesideIt) {
  // A bar of 16 columns from x = 10, dark in its lower half, light in its upper half.
  RgbaImage image(80, 60, kWhite);
  image.fill(10, 5, 26, 30, {253, 231, 37, 255});
  image.fill(10, 30, 26, 55, {68, 1, 84, 255});
  // The tick of 2 stands at row 30 (rows 29 and 30 at font scale 2), the first dark
  // one: white, though the row above it is light.
  const std::vector<BarLabel> labels = {
      {{1, "1"}, 45, 39}, {{2, "2"}, 29, 23}, {{2.5, "2.5"}, 12, 6}};
  draw_bar_labels(image, labels, 26, 16, 30, 2, kBlack);
  for (int x = 22; x < 26; ++x) {
    EXPECT_EQ(image.at(x, 29), kWhite) << x;
    EXPECT_EQ(image.at(x, 30), kWhite) << x;
  }
  EXPECT_EQ(image.at(21, 29), (Rgba{253, 231, 37, 255}));
  for (int x = 10; x < 26; ++x) {
    const bool tick = x >= 22;  // the right quarter
    EXPECT_EQ(image.at(x, 45), tick ? kWhite : (Rgba{68, 1, 84, 255})) << x;
    EXPECT_EQ(image.at(x, 46), tick ? kWhite : (Rgba{68, 1, 84, 255})) << x;
    EXPECT_EQ(image.at(x, 47), (Rgba{68, 1, 84, 255})) << x;
    EXPECT_EQ(image.at(x, 12), tick ? kBlack : (Rgba{253, 231, 37, 255})) << x;
  }
  // Nothing between the bar and the labels.
  for (int x = 26; x < 30; ++x) {
    for (int y = 0; y < 60; ++y) EXPECT_EQ(image.at(x, y), kWhite) << x << " " << y;
  }
  RgbaImage expected(80, 60, kWhite);
  draw_text(expected, 30, 39, "1", 2, kBlack);
  draw_text(expected, 30, 23, "2", 2, kBlack);
  draw_text(expected, 30, 6, "2.5", 2, kBlack);
  for (int y = 0; y < 60; ++y) {
    for (int x = 30; x < 80; ++x) EXPECT_EQ(image.at(x, y), expected.at(x, y)) << x << " " << y;
  }
}

}  // namespace
}  // namespace picture
