#include "picture/heads_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <string>
#include <vector>

#include "picture/bitmap_font.h"
#include "picture/png_file.h"
#include "picture/viridis.h"
#include "tests/support/child_process.h"
#include "tests/support/files.h"

namespace picture {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Heads kept for the whole test program, as the pictures' inputs only show them.
std::span<const double> kept(std::vector<double> heads) {
  static std::deque<std::vector<double>> all;
  return all.emplace_back(std::move(heads));
}

// A grid whose cell n (row by row, from 0) has head n, every cell with a head.
HeadsPictureInput grid_input(std::vector<double> delr, std::vector<double> delc, int size) {
  HeadsPictureInput in;
  in.delr = std::move(delr);
  in.delc = std::move(delc);
  const std::size_t cells = in.delr.size() * in.delc.size();
  std::vector<double> heads;
  for (std::size_t i = 0; i < cells; ++i) heads.push_back(double(i));
  in.heads = kept(std::move(heads));
  in.has_head.assign(cells, 1);
  in.layer = 2;
  in.kstp = 3;
  in.kper = 12;
  in.totim = 365.25;
  in.size = size;
  return in;
}

TEST(Viridis, EndsMiddleAndOutsideValues) {
  const Rgb low{68, 1, 84};
  const Rgb high{253, 231, 37};
  EXPECT_EQ(viridis_colour(0), low);
  EXPECT_EQ(viridis_colour(255), high);
  struct Case {
    double t;
    Rgb colour;
  };
  const Case cases[] = {{0, low},
                        {-1, low},
                        {kNaN, low},
                        {-kInf, low},
                        {1, high},
                        {2, high},
                        {kInf, high},
                        {0.5, viridis_colour(128)},
                        {1.0 / 255, viridis_colour(1)},
                        {0.4 / 255, low}};
  for (const Case& c : cases) EXPECT_EQ(viridis(c.t), c.colour) << c.t;
}

TEST(Viridis, GreenRisesAndBlueFallsPastTheMiddleAlongTheMap) {
  // The map runs from dark to light: its green never falls, so a table laid down out of
  // order or with a stop mistyped shows here.
  for (int i = 1; i < kViridisColours; ++i) {
    EXPECT_GE(viridis_colour(i).g, viridis_colour(i - 1).g) << i;
    if (i > 140) {
      EXPECT_LE(viridis_colour(i).b, viridis_colour(i - 1).b) << i;
    }
  }
}

TEST(BitmapFont, HoldsEveryCharacterOfTitlesAndLabels) {
  for (char c : std::string("LAYERKSTPIMO0123456789+-.ENFI ")) EXPECT_TRUE(font_has(c)) << c;
  EXPECT_FALSE(font_has('\x7f'));
  EXPECT_EQ(text_width("", 3), 0);
  EXPECT_EQ(text_width("A", 1), 5);
  EXPECT_EQ(text_width("AB", 2), 22);
  // A character the font lacks is drawn as the question mark.
  RgbaImage a(12, 7, {});
  RgbaImage b(12, 7, {});
  draw_text(a, 0, 0, "\x7f", 1, {0, 0, 0, 255});
  draw_text(b, 0, 0, "?", 1, {0, 0, 0, 255});
  EXPECT_TRUE(std::ranges::equal(a.pixels(), b.pixels()));
}

TEST(HeadsPicture, NumbersAsWritten) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {
      {365.25, "365.25"},
      {-12.5, "-12.5"},
      {0, "0"},
      {-0.0, "-0"},
      {1.5e-5, "1.5E-05"},
      {123456789, "1.23457E+08"},
      {0.1f, "0.1"},
      {9.99999e28, "9.99999E+28"},
      {-2147483648.0, "-2.14748E+09"},
      {5e-324, "4.94066E-324"},
      {kNaN, "NAN"},
      {-kInf, "-INF"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(picture_number(c.value), c.text) << c.value;
    for (char ch : picture_number(c.value)) EXPECT_TRUE(font_has(ch)) << c.text;
  }
  EXPECT_EQ(picture_title(grid_input({1}, {1}, 64)), "LAYER 2  KSTP 3  KPER 12  TOTIM 365.25");
  HeadsPictureInput odd = grid_input({1}, {1}, 64);
  odd.layer = 2147483647;
  odd.kstp = -2147483647 - 1;
  odd.kper = 0;
  odd.totim = -kInf;
  EXPECT_EQ(picture_title(odd), "LAYER 2147483647  KSTP -2147483648  KPER 0  TOTIM -INF");
}

TEST(HeadsPicture, TheTitleNamesTheHeadsFileAndTheMonth) {
  struct Case {
    std::string heads_file;
    std::string month;
    std::string title;
  };
  const Case cases[] = {
      {"", "", "LAYER 2  KSTP 3  KPER 12  TOTIM 365.25"},
      {"model.hds", "", "model.hds  LAYER 2  KSTP 3  KPER 12  TOTIM 365.25"},
      {"", "March 2001", "March 2001  LAYER 2  KSTP 3  KPER 12  TOTIM 365.25"},
      {"../run 3/Model_B.hds", "December 1999",
       "../run 3/Model_B.hds  December 1999  LAYER 2  KSTP 3  KPER 12  TOTIM 365.25"},
  };
  for (const Case& c : cases) {
    HeadsPictureInput in = grid_input({1}, {1}, 64);
    in.heads_file = c.heads_file;
    in.month = c.month;
    EXPECT_EQ(picture_title(in), c.title);
    const PictureLayout l = picture_layout(in);
    EXPECT_GE(l.width, l.title_left + text_width(c.title, l.font_scale) + 4 * l.font_scale);
  }
}

TEST(HeadsPicture, HeadsAtTheLimitsOfTheShownRangeSpanTheMap) {
  // The widest range a picture can show, a subnormal and a negative zero in its middle,
  // and cells that lose their head to NaN and to the no-flow magnitude.
  HeadsPictureInput in = grid_input({1, 1, 1, 1, 1, 1}, {1}, 60);
  in.heads = kept({-9.99e28, 5e-324, -0.0, 9.99e28, kNaN, 1e29});
  for (std::size_t i = 0; i < in.heads.size(); ++i) {
    in.has_head[i] = cell_has_head(in.heads[i], true);
  }
  ASSERT_EQ(picture_refusal(in), "");
  const PictureLayout l = picture_layout(in);
  const RgbaImage image = draw_heads_picture(in);
  auto at = [&](int col) {
    const Rgba p = image.at(l.grid_left + l.column_edges[col], l.grid_top);
    return Rgb{p.r, p.g, p.b};
  };
  EXPECT_EQ(at(0), viridis(0));
  EXPECT_EQ(at(1), viridis_colour(128));
  EXPECT_EQ(at(2), viridis_colour(128));
  EXPECT_EQ(at(3), viridis(1));
  EXPECT_EQ(image.at(l.grid_left + l.column_edges[4], l.grid_top), (Rgba{0, 0, 0, 0}));
  EXPECT_EQ(image.at(l.grid_left + l.column_edges[5], l.grid_top), (Rgba{0, 0, 0, 0}));
  EXPECT_EQ(shown_range(in).lowest, -9.99e28);
  EXPECT_EQ(shown_range(in).highest, 9.99e28);
}

TEST(HeadsPicture, CellsWithAHead) {
  struct Case {
    double head;
    bool active;
    bool shown;
  };
  const Case cases[] = {
      {1.0, true, true},     {1.0, false, false},    {-9.9999e28, true, true},
      {1.0e29, true, false}, {-1.0e29, true, false}, {1.0e30, true, false},
      {-999.99, true, true}, {kNaN, true, false},    {kInf, true, false},
      {5e-324, true, true},  {0, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cell_has_head(c.head, c.active), c.shown) << c.head << " " << c.active;
  }
}

TEST(HeadsPicture, RefusedInputs) {
  struct Case {
    HeadsPictureInput input;
    std::string why;
  };
  HeadsPictureInput dry = grid_input({1, 1}, {1}, 64);
  dry.has_head = {0, 0};
  HeadsPictureInput short_heads = grid_input({1, 1}, {1}, 64);
  short_heads.heads = short_heads.heads.first(1);
  std::vector<Case> cases = {
      {grid_input({1}, {1}, 15), "picture size 15 is outside 16 to 8192"},
      {grid_input({1}, {1}, 8193), "picture size 8193 is outside 16 to 8192"},
      {grid_input({1}, {1}, -2147483647 - 1), "picture size -2147483648 is outside 16 to 8192"},
      {grid_input({1, 0}, {1}, 64), "DELR of column 2 is 0: a picture needs sizes above zero"},
      {grid_input({1}, {1, -2.5}, 64), "DELC of row 2 is -2.5: a picture needs sizes above zero"},
      {grid_input({kNaN}, {1}, 64), "DELR of column 1 is NAN: a picture needs sizes above zero"},
      {grid_input({1}, {kInf}, 64), "DELC of row 1 is INF: a picture needs sizes above zero"},
      {grid_input({1.5e308, 1.5e308}, {1}, 64), "DELR adds up to more than a picture can scale"},
      {grid_input({}, {1}, 64), "DELR is empty: a picture needs a cell"},
      {grid_input(std::vector<double>(16385, 1.0), {1}, 64),
       "a grid of 1 rows and 16385 columns needs a picture over 16384 pixels on a side"},
      {short_heads, "the heads do not fit the grid of 1 rows and 2 columns"},
      {dry,
       "layer 2 at KSTP 3, KPER 12 has no head to show: every cell is inactive, dry or "
       "no-flow"},
  };
  for (const Case& c : cases) EXPECT_EQ(picture_refusal(c.input), c.why);
  for (const HeadsPictureInput& fine : {grid_input({1}, {1}, 16), grid_input({1}, {1}, 8192),
                                        grid_input(std::vector<double>(16384, 1.0), {1}, 64)}) {
    EXPECT_EQ(picture_refusal(fine), "");
  }
}

std::vector<int> one_pixel_each(int cells) {
  std::vector<int> edges;
  for (int i = 0; i <= cells; ++i) edges.push_back(i);
  return edges;
}

TEST(HeadsPicture, TheLongerSideTakesTheSizeAndEveryCellAPixel) {
  struct Case {
    std::vector<double> delr;
    std::vector<double> delc;
    int size;
    std::vector<int> columns;  // the edges expected
    std::vector<int> rows;
  };
  const std::vector<Case> cases = {
      {{1, 1, 1, 1}, {2, 2}, 64, {0, 16, 32, 48, 64}, {0, 32, 64}},
      {{1, 1}, {1, 1, 1, 1}, 64, {0, 16, 32}, {0, 16, 32, 48, 64}},
      {{100, 300, 100}, {250}, 100, {0, 20, 80, 100}, {0, 50}},
      // Widths too small to show take one pixel each; those after them are not pushed on
      // once the scaled edges are ahead again.
      {{1e-6, 1e-6, 50, 50}, {10}, 100, {0, 1, 2, 50, 100}, {0, 10}},
      // 40 columns at size 16: a picture 40 pixels wide, not 16.
      {std::vector<double>(40, 1.0), {1}, 16, one_pixel_each(40), {0, 1}},
  };
  for (const Case& c : cases) {
    const PictureLayout l = picture_layout(grid_input(c.delr, c.delc, c.size));
    EXPECT_EQ(l.column_edges, c.columns) << c.size;
    EXPECT_EQ(l.row_edges, c.rows) << c.size;
  }
}

// The picture as drawn before the drawing was split into bands: everything white, then
// the title, each cell's rectangle, the colour bar a pixel row at a time, its word, tick
// marks and labels.
RgbaImage picture_drawn_in_layers(const HeadsPictureInput& in) {
  const PictureLayout l = picture_layout(in);
  const ShownRange range = shown_range(in);
  const Rgba ink{0, 0, 0, 255};
  RgbaImage image(l.width, l.height, {255, 255, 255, 255});
  draw_text(image, l.title_left, l.title_top, picture_title(in), l.font_scale, ink);
  const double span = range.highest - range.lowest;
  const std::size_t ncols = in.delr.size();
  for (std::size_t row = 0; row < in.delc.size(); ++row) {
    for (std::size_t col = 0; col < ncols; ++col) {
      const std::size_t cell = row * ncols + col;
      Rgba colour{0, 0, 0, 0};
      if (in.has_head[cell] != 0) {
        const Rgb c = viridis(span > 0 ? (in.heads[cell] - range.lowest) / span : 0.0);
        colour = {c.r, c.g, c.b, 255};
      }
      image.fill(l.grid_left + l.column_edges[col], l.grid_top + l.row_edges[row],
                 l.grid_left + l.column_edges[col + 1], l.grid_top + l.row_edges[row + 1], colour);
    }
  }
  for (int y = 0; y < l.bar_height; ++y) {
    const Rgb c = viridis(l.bar_height > 1 ? 1.0 - double(y) / (l.bar_height - 1) : 1.0);
    image.fill(l.bar_left, l.bar_top + y, l.bar_left + l.bar_width, l.bar_top + y + 1,
               {c.r, c.g, c.b, 255});
  }
  draw_text(image, l.word_left, l.word_top, bar_word(in.quantity, in.length_unit), l.font_scale,
            ink);
  draw_bar_labels(image, l.labels, l.bar_left + l.bar_width, l.bar_width, l.labels_left,
                  l.font_scale, ink);
  return image;
}

// Heads that change from cell to cell without order, some cells without a head.
HeadsPictureInput scattered_input(std::vector<double> delr, std::vector<double> delc, int size) {
  HeadsPictureInput in = grid_input(std::move(delr), std::move(delc), size);
  std::vector<double> heads(in.heads.size());
  for (std::size_t i = 0; i < heads.size(); ++i) {
    heads[i] = double((i * 2654435761u) % 1000) / 7.0 - 50.0;
    in.has_head[i] = i % 11 != 3;
  }
  in.heads = kept(std::move(heads));
  return in;
}

// A 4 x 4 grid of heads 0 to 15 at size 320 (font scale 1, margins of 4 pixels), its
// heads file, month and unit given.
HeadsPictureInput titled_input() {
  HeadsPictureInput in = grid_input({1, 1, 1, 1}, {1, 1, 1, 1}, 320);
  in.heads_file = "run 3/model.hds";
  in.month = "March 2001";
  in.length_unit = "meters";
  return in;
}

TEST(HeadsPicture, TheBarsWordAndLabelsHaveTheirPlaces) {
  const HeadsPictureInput in = titled_input();
  const PictureLayout l = picture_layout(in);
  // The title at the top-left margin, the grid 320 pixels a side below it, the bar 8
  // pixels to its right, 16 wide, the word above it and its bottom level with the grid's.
  EXPECT_EQ(l.font_scale, 1);
  EXPECT_EQ(l.grid_top, 4 + 7 + 8);
  EXPECT_EQ(l.bar_left, 4 + 320 + 8);
  EXPECT_EQ(l.word_left, l.bar_left);
  EXPECT_EQ(l.word_top, l.grid_top);
  EXPECT_EQ(l.bar_top, l.grid_top + 7 + 8);
  EXPECT_EQ(l.bar_width, 16);
  EXPECT_EQ(l.bar_top + l.bar_height, l.grid_top + 320);
  EXPECT_EQ(l.labels_left, l.bar_left + 16 + 4);
  // 0 to 15: seven multiples of 2.5, the middle five, at rows (1 - v / 15) × 304 of the
  // bar's 305, each label's top three rows above its tick.
  struct Label {
    const char* text;
    int tick_top;
  };
  const Label expected[] = {
      {"2.5", 34 + 253}, {"5", 34 + 203}, {"7.5", 34 + 152}, {"10", 34 + 101}, {"12.5", 34 + 51}};
  ASSERT_EQ(l.labels.size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(l.labels[i].tick.text, expected[i].text);
    EXPECT_EQ(l.labels[i].tick_top, expected[i].tick_top) << expected[i].text;
    EXPECT_EQ(l.labels[i].top, expected[i].tick_top - 3) << expected[i].text;
  }
  // As wide as "head (meters)" needs (77 pixels from the bar's left edge), wider than
  // the title of 67 characters (401 pixels from x = 4) and the labels.
  EXPECT_EQ(l.width, l.bar_left + 77 + 4);
  EXPECT_EQ(l.height, l.grid_top + 320 + 4);
  // Without the unit the title is the widest.
  HeadsPictureInput plain = titled_input();
  plain.length_unit.clear();
  EXPECT_EQ(picture_layout(plain).width, 4 + 401 + 4);
}

// The boxes, a font pixel around each, that the words of a picture take.
struct TextBox {
  std::string text;
  int left;
  int top;
  int right;
  int bottom;
};

std::vector<TextBox> text_boxes(const HeadsPictureInput& in, const PictureLayout& l) {
  const int f = l.font_scale;
  auto box = [&](const std::string& text, int x, int y) {
    return TextBox{text, x - f, y - f, x + text_width(text, f) + f, y + kGlyphHeight * f + f};
  };
  std::vector<TextBox> boxes = {
      box(picture_title(in), l.title_left, l.title_top),
      box(bar_word(in.quantity, in.length_unit), l.word_left, l.word_top)};
  for (const BarLabel& label : l.labels)
    boxes.push_back(box(label.tick.text, l.labels_left, label.top));
  return boxes;
}

bool overlap(const TextBox& a, const TextBox& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

TEST(HeadsPicture, LabelsStandInsideThePictureApartAtTheirValuesHeights) {
  struct Case {
    const char* what;
    HeadsPictureInput input;
  };
  HeadsPictureInput difference = grid_input({1, 1, 1}, {1, 1}, 700);
  difference.heads = kept({-0.004, 0.0031, 0, 0.001, -0.002, 0.0005});
  difference.quantity = "difference";
  difference.length_unit = "centimeters";
  HeadsPictureInput flat = grid_input({1, 1}, {1}, 64);
  flat.heads = kept({-3.25, -3.25});
  HeadsPictureInput narrow = grid_input({1, 1}, {1}, 64);
  narrow.heads = kept({123456.1, 123456.9});
  HeadsPictureInput huge = grid_input({1, 1}, {1, 1}, 1500);
  huge.heads = kept({-9.99e28, 9.99e28, 1, 2});
  const std::vector<Case> cases = {
      {"a square grid", titled_input()},
      {"the smallest picture, a flat grid", grid_input(std::vector<double>(9, 1.0), {1}, 16)},
      {"a tall grid in the largest font", scattered_input({1}, {2, 5, 9}, 2048)},
      {"a wide grid", scattered_input(std::vector<double>(30, 1.0), {1, 1}, 600)},
      {"a difference across zero", difference},
      {"a flat field", flat},
      {"a range narrower than the labels' digits", narrow},
      {"the widest range", huge},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(picture_refusal(c.input), "");
    const PictureLayout l = picture_layout(c.input);
    const ShownRange range = shown_range(c.input);
    const int f = l.font_scale;
    ASSERT_FALSE(l.labels.empty());
    for (const BarLabel& label : l.labels) {
      EXPECT_EQ(label.tick_top, l.bar_top + bar_row(range, label.tick.value, l.bar_height) - f / 2);
      EXPECT_GE(label.tick_top, l.bar_top - f / 2);
      EXPECT_LE(label.tick_top + f, l.bar_top + l.bar_height + f / 2 + 1);
    }
    // Every word inside the picture, with a margin, and none on another or on the bar.
    const std::vector<TextBox> boxes = text_boxes(c.input, l);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      EXPECT_GE(boxes[i].left, 0) << boxes[i].text;
      EXPECT_GE(boxes[i].top, 0) << boxes[i].text;
      EXPECT_LE(boxes[i].right + 3 * f, l.width) << boxes[i].text;
      EXPECT_LE(boxes[i].bottom + 3 * f, l.height) << boxes[i].text;
      const TextBox bar{"bar", l.bar_left, l.bar_top, l.bar_left + l.bar_width,
                        l.bar_top + l.bar_height};
      EXPECT_FALSE(overlap(boxes[i], bar)) << boxes[i].text;
      for (std::size_t j = 0; j < i; ++j) {
        EXPECT_FALSE(overlap(boxes[i], boxes[j])) << boxes[i].text << " on " << boxes[j].text;
      }
    }
  }
}

// Whether the pixels of `box` in `image` are those of its text alone on white.
void expect_text_at(const RgbaImage& image, const TextBox& box, int f) {
  SCOPED_TRACE("\"" + box.text + "\" at " + std::to_string(box.left + f) + ", " +
               std::to_string(box.top + f));
  const int width = box.right - box.left;
  const int height = box.bottom - box.top;
  RgbaImage expected(width, height, {255, 255, 255, 255});
  draw_text(expected, f, f, box.text, f, {0, 0, 0, 255});
  int differ = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x)
      differ += image.at(box.left + x, box.top + y) != expected.at(x, y);
  }
  EXPECT_EQ(differ, 0);
}

TEST(HeadsPicture, TheGlyphsOfTitleWordAndLabelsAreDrawnWhereTheyBelong) {
  const HeadsPictureInput in = titled_input();
  const RgbaImage image = draw_heads_picture(in);
  // The places worked out above: the title at (4, 4), the word at (332, 19), the labels
  // from x = 352, each three rows above its tick.
  const std::vector<TextBox> boxes = {
      {"run 3/model.hds  March 2001  LAYER 2  KSTP 3  KPER 12  TOTIM 365.25", 3, 3, 4 + 401 + 1,
       12},
      {"head (meters)", 331, 18, 332 + 77 + 1, 27},
      {"2.5", 351, 283, 352 + 17 + 1, 292},
      {"5", 351, 233, 352 + 5 + 1, 242},
      {"7.5", 351, 182, 352 + 17 + 1, 191},
      {"10", 351, 131, 352 + 11 + 1, 140},
      {"12.5", 351, 81, 352 + 23 + 1, 90},
  };
  for (const TextBox& box : boxes) expect_text_at(image, box, 1);
  EXPECT_EQ(text_boxes(in, picture_layout(in)).size(), boxes.size());
  // The ticks on the bar's right quarter (x = 344 to 347), one row each: of 7.5 at row
  // 186, white on the map's middle colour; of 12.5 at row 85, black on its light green.
  struct Tick {
    int row;
    Rgba ink;
  };
  for (const Tick& t : {Tick{186, {255, 255, 255, 255}}, Tick{85, {0, 0, 0, 255}}}) {
    SCOPED_TRACE(t.row);
    const Rgb c = viridis(1.0 - (t.row - 34) / 304.0);
    const Rgba bar{c.r, c.g, c.b, 255};
    EXPECT_EQ(image.at(332, t.row), bar);
    EXPECT_EQ(image.at(343, t.row), bar);
    for (int x = 344; x < 348; ++x) EXPECT_EQ(image.at(x, t.row), t.ink) << x;
    EXPECT_NE(image.at(347, t.row - 1), t.ink);
    EXPECT_NE(image.at(347, t.row + 1), t.ink);
    EXPECT_EQ(image.at(348, t.row), (Rgba{255, 255, 255, 255}));
  }
  EXPECT_EQ(viridis(0.5), viridis_colour(128));
  // In the largest font, as the layout places them.
  const HeadsPictureInput large = scattered_input({3, 1, 2}, {2, 5}, 2048);
  const PictureLayout l = picture_layout(large);
  ASSERT_EQ(l.font_scale, 4);
  const RgbaImage drawn = draw_heads_picture(large);
  for (const TextBox& box : text_boxes(large, l)) expect_text_at(drawn, box, 4);
}

TEST(HeadsPicture, BandsOnAnyNumberOfThreadsDrawWhatLayersDrew) {
  struct Case {
    const char* what;
    HeadsPictureInput input;
  };
  HeadsPictureInput one_head = grid_input({1, 1}, {1, 1}, 64);
  one_head.has_head = {0, 0, 1, 0};
  HeadsPictureInput equal = grid_input({1, 1, 1}, {1}, 100);
  equal.heads = kept({3.5, 3.5, 3.5});
  const std::vector<Case> cases = {
      {"cells of 7 to 50 pixel rows across the bands' edges",
       scattered_input({1, 2, 3}, {7, 33, 50, 1, 32, 64}, 187)},
      {"a cell a pixel, a grid taller than many bands",
       scattered_input(std::vector<double>(300, 1.0), std::vector<double>(400, 1.0), 400)},
      {"a flat grid below a taller colour bar", scattered_input({1, 1, 1, 1}, {1}, 64)},
      {"one row of cells taller than a band", scattered_input({1, 1}, {1}, 100)},
      {"the largest font", scattered_input({3, 1, 2}, {2, 5}, 2048)},
      {"one head shown", one_head},
      {"equal heads", equal},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(picture_refusal(c.input), "") << c.what;
    const RgbaImage expected = picture_drawn_in_layers(c.input);
    for (unsigned threads : {0u, 1u, 2u, 8u}) {
      const RgbaImage image = draw_heads_picture(c.input, threads);
      ASSERT_EQ(image.width(), expected.width()) << c.what;
      ASSERT_EQ(image.height(), expected.height()) << c.what;
      EXPECT_TRUE(std::ranges::equal(image.pixels(), expected.pixels()))
          << c.what << ", " << threads << " threads";
    }
  }
}

#if !defined(_WIN32)

// The interpreter and imaging library that tests/all.sh installs when missing.
constexpr char kPython[] = "/usr/bin/python3";

// `heads` of `in` with `head` at cell `cell`.
std::span<const double> with_head(const HeadsPictureInput& in, std::size_t cell, double head) {
  std::vector<double> heads(in.heads.begin(), in.heads.end());
  heads[cell] = head;
  return kept(std::move(heads));
}

// The facts tests/support/png_facts.py reads from the PNG of `image`.
std::string png_facts(const RgbaImage& image, const std::vector<std::string>& queries) {
  testing_support::TempDir dir;
  const std::string path = dir.file("picture.png");
  testing_support::write_file(path, png_bytes(image));
  std::vector<std::string> args = {testing_support::source_path("tests/support/png_facts.py"),
                                   path};
  args.insert(args.end(), queries.begin(), queries.end());
  const testing_support::ChildResult run = testing_support::run_program(kPython, args);
  EXPECT_EQ(run.exit_status, 0) << kPython << " with PIL is needed (Debian: python3-pil)\n"
                                << run.err;
  return run.out;
}

std::string pixel_line(int x, int y, Rgb c) {
  return "pixel " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(c.r) + " " +
         std::to_string(c.g) + " " + std::to_string(c.b) + " 255\n";
}

TEST(HeadsPicturePng, SizeFollowsTheLayoutAndTransparencyIsWhereNoHeadIs) {
  // A 4 × 4 grid of 16-pixel cells: cell (row 2, column 3) is inactive, (4, 1) dry and
  // (4, 2) no-flow below zero; every other pixel of the picture is opaque.
  HeadsPictureInput in = grid_input({5, 5, 5, 5}, {5, 5, 5, 5}, 64);
  in.has_head[4 + 2] = 0;
  in.heads = with_head(in, 12, 1.0e30);
  in.heads = with_head(in, 13, -1.0e30);
  for (std::size_t i = 0; i < in.heads.size(); ++i) {
    in.has_head[i] = in.has_head[i] && cell_has_head(in.heads[i], true);
  }
  ASSERT_EQ(picture_refusal(in), "");
  const PictureLayout l = picture_layout(in);
  const int x = l.grid_left;
  const int y = l.grid_top;
  auto span = [&](int x0, int x1, int y0, int y1) {
    return std::to_string(x + x0) + " " + std::to_string(x + x1) + " " + std::to_string(y + y0) +
           " " + std::to_string(y + y1) + "\n";
  };
  const std::string expected = "size " + std::to_string(l.width) + " " + std::to_string(l.height) +
                               " RGBA\ntransparent\n" + span(32, 48, 16, 32) + span(0, 32, 48, 64);
  EXPECT_EQ(png_facts(draw_heads_picture(in), {"size", "transparent"}), expected);
  EXPECT_EQ(l.column_edges.back(), 64);
  EXPECT_EQ(l.row_edges.back(), 64);
}

TEST(HeadsPicturePng, LowestAndHighestCellsTakeTheEndsOfTheMap) {
  // Heads 0 to 5 in a 3 × 2 grid, the lowest and highest in cells without a head put out
  // of the range: the shown range is 1 to 4.
  HeadsPictureInput in = grid_input({1, 1, 1}, {1, 1}, 96);
  in.heads = kept({-7, 1, 2.5, 4, 3, 1e6});
  in.has_head = {0, 1, 1, 1, 1, 0};
  const PictureLayout l = picture_layout(in);
  const RgbaImage image = draw_heads_picture(in);
  auto centre_x = [&](int col) {
    return l.grid_left + (l.column_edges[col] + l.column_edges[col + 1]) / 2;
  };
  auto centre_y = [&](int row) {
    return l.grid_top + (l.row_edges[row] + l.row_edges[row + 1]) / 2;
  };
  const std::vector<std::string> queries = {
      "pixel", std::to_string(centre_x(1)), std::to_string(centre_y(0)),  // 1: lowest
      "pixel", std::to_string(centre_x(0)), std::to_string(centre_y(1)),  // 4: highest
      "pixel", std::to_string(centre_x(2)), std::to_string(centre_y(0)),  // 2.5: the middle
      "pixel", std::to_string(l.bar_left),  std::to_string(l.bar_top),
      "pixel", std::to_string(l.bar_left),  std::to_string(l.bar_top + l.bar_height - 1)};
  const std::string expected = pixel_line(centre_x(1), centre_y(0), {68, 1, 84}) +
                               pixel_line(centre_x(0), centre_y(1), {253, 231, 37}) +
                               pixel_line(centre_x(2), centre_y(0), viridis_colour(128)) +
                               pixel_line(l.bar_left, l.bar_top, {253, 231, 37}) +
                               pixel_line(l.bar_left, l.bar_top + l.bar_height - 1, {68, 1, 84});
  EXPECT_EQ(png_facts(image, queries), expected);
}

TEST(HeadsPicturePng, UnequalDelrGivesUnequalColumns) {
  // DELR 10, 30, 20 over a grid 60 wide and 20 high: at size 120 the columns are 20, 60
  // and 40 pixels wide, each in its own colour, the white margin on either side.
  HeadsPictureInput in = grid_input({10, 30, 20}, {20}, 120);
  const PictureLayout l = picture_layout(in);
  const std::string row =
      png_facts(draw_heads_picture(in), {"row", std::to_string(l.grid_top + 5)});
  auto run = [](int count, Rgb c, int a = 255) {
    return std::to_string(count) + " " + std::to_string(c.r) + " " + std::to_string(c.g) + " " +
           std::to_string(c.b) + " " + std::to_string(a) + "\n";
  };
  const Rgb white{255, 255, 255};
  const std::string expected = "row " + std::to_string(l.grid_top + 5) + "\n" +
                               run(l.grid_left, white) + run(20, viridis(0)) +
                               run(60, viridis(0.5)) + run(40, viridis(1));
  EXPECT_TRUE(row.starts_with(expected)) << row;
  EXPECT_EQ(l.row_edges.back(), 40);
}

TEST(HeadsPicturePng, APictureDeflatedInPartsDecodesRowForRow) {
  // 600 x 600 cells at the default size: over 4 MB of rows, deflated in five parts. The
  // rows asked for lie in each part, at the seams between them and at the ends.
  const HeadsPictureInput in =
      scattered_input(std::vector<double>(600, 1.0), std::vector<double>(600, 1.0), 1024);
  const RgbaImage image = draw_heads_picture(in);
  const std::size_t row_bytes = std::size_t(image.width()) * 4 + 1;  // with its filter byte
  ASSERT_GT(row_bytes * std::size_t(image.height()), 4 * std::size_t{1} << 20);
  std::vector<int> rows = {0, 100, image.height() - 1};
  for (std::size_t seam = 1; seam <= 4; ++seam) {
    const int row = int((seam << 20) / row_bytes);
    rows.insert(rows.end(), {row - 1, row, row + 1});
  }
  std::vector<std::string> queries = {"size"};
  std::string expected =
      "size " + std::to_string(image.width()) + " " + std::to_string(image.height()) + " RGBA\n";
  for (int y : rows) {
    queries.insert(queries.end(), {"row", std::to_string(y)});
    expected += "row " + std::to_string(y) + "\n";
    for (int x = 0; x < image.width();) {
      const Rgba p = image.at(x, y);
      int count = 0;
      while (x < image.width() && image.at(x, y) == p) ++x, ++count;
      expected += std::to_string(count) + " " + std::to_string(p.r) + " " + std::to_string(p.g) +
                  " " + std::to_string(p.b) + " " + std::to_string(p.a) + "\n";
    }
  }
  EXPECT_EQ(png_facts(image, queries), expected);
}

// What png_facts.py's ink query prints of the box of `text` drawn alone on white.
std::string ink_lines(const TextBox& box, int f) {
  RgbaImage expected(box.right - box.left, box.bottom - box.top, {255, 255, 255, 255});
  draw_text(expected, f, f, box.text, f, {0, 0, 0, 255});
  std::string lines = "ink " + std::to_string(box.left) + " " + std::to_string(box.top) + " " +
                      std::to_string(box.right) + " " + std::to_string(box.bottom) + "\n";
  for (int y = 0; y < expected.height(); ++y) {
    for (int x = 0; x < expected.width(); ++x) {
      lines += expected.at(x, y) == Rgba{0, 0, 0, 255} ? '#' : '.';
    }
    lines += '\n';
  }
  return lines;
}

TEST(HeadsPicturePng, TheTitleWordAndLabelsReadBackFromTheDecodedPicture) {
  // The titled picture decoded: in each text's box its glyphs and white, nothing else.
  const HeadsPictureInput in = titled_input();
  const PictureLayout l = picture_layout(in);
  std::vector<std::string> queries;
  std::string expected;
  for (const TextBox& box : text_boxes(in, l)) {
    for (int v : {box.left, box.top, box.right, box.bottom}) {
      if (queries.size() % 5 == 0) queries.push_back("ink");
      queries.push_back(std::to_string(v));
    }
    expected += ink_lines(box, l.font_scale);
  }
  EXPECT_EQ(queries.size(), 7u * 5);
  EXPECT_EQ(png_facts(draw_heads_picture(in), queries), expected);
}

TEST(HeadsPicturePng, EqualHeadsAllTakeTheLowEnd) {
  HeadsPictureInput in = grid_input({1, 1}, {1}, 32);
  in.heads = kept({7.25, 7.25});
  const PictureLayout l = picture_layout(in);
  const std::string x0 = std::to_string(l.grid_left);
  const std::string x1 = std::to_string(l.grid_left + 31);
  const std::string y = std::to_string(l.grid_top);
  EXPECT_EQ(png_facts(draw_heads_picture(in), {"pixel", x0, y, "pixel", x1, y}),
            pixel_line(l.grid_left, l.grid_top, {68, 1, 84}) +
                pixel_line(l.grid_left + 31, l.grid_top, {68, 1, 84}));
}

#endif

}  // namespace
}  // namespace picture
