#pragma once
// The words and marks of a colour bar: the word of the quantity it shows above it, and
// beside it labelled round values, each at its value's height with a short tick mark
// on the bar. The bar itself runs from the highest value shown (its top pixel row) to
// the lowest (its bottom row); these functions take that range and the word, whatever
// the picture shows.
//
// The values labelled (bar_ticks) are multiples of a round step s, 1, 2, 2.5 or 5 times
// a power of ten, within the range: five of them, equally spaced k multiples apart.
// The step is the largest that has five multiples in the range, or the next smaller
// one where its five reach further (multiples 0 to 7 of 1 give five in a row; of 0.5,
// 0 to 6 by 1.5); k is as large as the step's multiples allow. Of the places the
// multiples left over leave the five, those where they are multiples of k × s too are
// taken first (0, 1.5, 3, 4.5, 6 rather than 0.5, 2, ..., 6.5), and of those the one
// nearest the middle, the odd multiple left over at the top. Labels are written as
// picture_number writes them; where two of them read the same (a range too narrow for
// its digits), one of them is kept, the one nearest to the value it reads as. A flat
// range has one label, its value at the bottom of the bar, where the colour of its
// cells is.
//
// The labels placed (place_bar_labels) are these, beside the bar, as many as stand apart
// (a blank font row between them at the least): the lowest and highest always, then
// those between from the middle out, two as far from the middle only together, so that
// a short bar shows the first, middle and last of five, or the first and last. Where
// the lowest and highest would overlap, the bar's ends are labelled with the lowest and
// highest values shown instead, and where even those would, the lowest alone. The
// extremes are not labelled otherwise: the bar's ends are theirs.

#include <string>
#include <string_view>
#include <vector>

#include "picture/rgba_image.h"

namespace picture {

// The lowest and highest values shown.
struct ShownRange {
  double lowest = 0;
  double highest = 0;
};

// A labelled value.
struct BarTick {
  double value = 0;
  std::string text;
  bool operator==(const BarTick&) const = default;
};

// A label placed beside the bar, in pixels from the picture's top.
struct BarLabel {
  BarTick tick;
  int tick_top = 0;  // the tick mark's first pixel row, a font pixel high
  int top = 0;       // the label's, whose middle glyph row is the tick's
};

// The values labelled for a finite `range` (lowest at most highest), lowest first.
std::vector<BarTick> bar_ticks(const ShownRange& range);

// The word above the bar: `quantity`, then the unit in brackets when there is one
// ("head (meters)").
std::string bar_word(std::string_view quantity, std::string_view length_unit);

// The pixel row of `height` rows, from the top, that shows `value`.
int bar_row(const ShownRange& range, double value, int height);

// The labels of a bar `height` pixel rows high from pixel row `top`, in a font drawn at
// `font_scale`, lowest first.
std::vector<BarLabel> place_bar_labels(const ShownRange& range, int top, int height,
                                       int font_scale);

// Draws the labels from `labels_left` and their tick marks on the right quarter of a bar
// already drawn, `bar_width` wide, whose right edge is `bar_right`.
void draw_bar_labels(RgbaImage& image, const std::vector<BarLabel>& labels, int bar_right,
                     int bar_width, int labels_left, int font_scale, Rgba ink);

// A value as a picture writes it: six significant digits, the exponent written with E
// where one is needed ("-12.5", "1.5E-05").
std::string picture_number(double value);

}  // namespace picture
