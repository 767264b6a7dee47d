/*
 * Draws one layer of heads as an RGBA image: a title, the grid of cells coloured by head, and a
 * colour bar labelled with the highest and lowest head shown. picture_refusal has to pass the
 * input first, with an empty string, because layout and drawing do not repeat its checks.
 * picture_layout then fixes the pixel positions and draw_heads_picture paints by them. Both take
 * their extremes from shown_range, so the space kept for the labels fits the labels drawn.
 */
#include "gridprobe/heads_picture.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <span>
#include <string_view>

#include "gridprobe/bitmap_font.h"
#include "gridprobe/checked_table.h"
#include "gridprobe/viridis.h"

namespace gridprobe {
namespace {

constexpr Rgba kBackground{255, 255, 255, 255};
constexpr Rgba kInk{0, 0, 0, 255};
// Alpha 0: cells without a head come out transparent, not white like the margins.
constexpr Rgba kNoHead{0, 0, 0, 0};
// Heads of this magnitude or more mark no-flow and dry cells.
constexpr double kNoFlowMagnitude = 1.0e29;

std::string count_text(std::int64_t n) { return std::to_string(n); }

// Why one of the widths (DELR) or heights (DELC) cannot be drawn, or empty.
std::string extent_refusal(std::span<const double> extents, std::string_view name,
                           std::string_view one) {
  if (extents.empty()) return std::string(name) + " is empty: a picture needs a cell";
  double sum = 0;
  for (std::size_t i = 0; i < extents.size(); ++i) {
    // Written as a negated comparison so that NaN is refused along with zero and negative sizes.
    if (!(extents[i] > 0) || !std::isfinite(extents[i])) {
      return std::string(name) + " of " + std::string(one) + " " + count_text(std::int64_t(i) + 1) +
             " is " + picture_number(extents[i]) + ": a picture needs sizes above zero";
    }
    sum += extents[i];
  }
  // Finite sizes can still overflow together: two of 1e308 add up to infinity, which would make
  // the scale zero.
  if (!std::isfinite(sum)) return std::string(name) + " adds up to more than a picture can scale";
  return {};
}

// The pixel edges of cells of `extents`, scaled by `scale`, each cell one pixel at least.
std::vector<int> cell_edges(std::span<const double> extents, double scale) {
  // Cell i covers the pixels from edges[i] up to but not including edges[i + 1], hence one edge
  // more than cells.
  std::vector<int> edges(extents.size() + 1, 0);
  double sum = 0;
  for (std::size_t i = 0; i < extents.size(); ++i) {
    // Rounding the running sum keeps errors from piling up: three cells of 1 at scale 1.4 end at
    // 1, 3 and 4, where rounding each width alone would end at 3.
    sum += extents[i];
    // The cap comes before the cast, since converting a double too large for int is undefined. It
    // lies one above the limit, so picture_refusal still sees the grid as too large.
    const double at = std::min(std::round(sum * scale), double(kMaxGridPixels) + 1);
    // Many thin cells, each pushed to one pixel, can carry the last edge well past the requested
    // size.
    edges[i + 1] = std::max(edges[i] + 1, static_cast<int>(at));
  }
  return edges;
}

// One scale serves both directions, so cells keep their proportions: a grid 1000 wide and 500 high
// at size 800 gets 0.8 and covers 800 by 400 pixels.
double grid_scale(const HeadsPictureInput& input) {
  double width = 0;
  double height = 0;
  for (double w : input.delr) width += w;
  for (double h : input.delc) height += h;
  return input.size / std::max(width, height);
}

// Integer division: sizes below 1024 give 1, 1024 gives 2, and 2048 or more gives 4.
int font_scale(std::int32_t size) { return std::clamp(size / 512, 1, 4); }

}  // namespace

// The sign does not matter: -1e30 counts as no head just as 1e30 does.
bool cell_has_head(double head, bool active) {
  return active && std::fabs(head) < kNoFlowMagnitude;  // false for NaN too
}

// Six significant digits, with an exponent where that is shorter: 1234567 becomes 1.23457E+06.
std::string picture_number(double value) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6);
  std::string s(text, end.ptr);
  for (char& c : s) {
    if (c == 'e') c = 'E';
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');  // INF, NAN
  }
  return s;
}

// The order matters: the sizes must be known to be positive and finite before grid_scale divides
// by their sum.
std::string picture_refusal(const HeadsPictureInput& input) {
  if (input.size < kMinPictureSize || input.size > kMaxPictureSize) {
    return "picture size " + count_text(input.size) + " is outside " + count_text(kMinPictureSize) +
           " to " + count_text(kMaxPictureSize);
  }
  std::string why = extent_refusal(input.delr, "DELR", "column");
  if (why.empty()) why = extent_refusal(input.delc, "DELC", "row");
  if (!why.empty()) return why;
  const std::size_t cells = input.delr.size() * input.delc.size();
  if (input.heads.size() != cells || input.has_head.size() != cells) {
    return "the heads do not fit the grid of " + count_text(std::int64_t(input.delc.size())) +
           " rows and " + count_text(std::int64_t(input.delr.size())) + " columns";
  }
  const double scale = grid_scale(input);
  if (cell_edges(input.delr, scale).back() > kMaxGridPixels ||
      cell_edges(input.delc, scale).back() > kMaxGridPixels) {
    return "a grid of " + count_text(std::int64_t(input.delc.size())) + " rows and " +
           count_text(std::int64_t(input.delr.size())) + " columns needs a picture over " +
           count_text(kMaxGridPixels) + " pixels on a side";
  }
  // Without a shown cell, shown_range would return its infinite starting values, and these would
  // end up as labels.
  if (std::none_of(input.has_head.begin(), input.has_head.end(),
                   [](unsigned char shown) { return shown != 0; })) {
    return "layer " + count_text(input.layer) + " at KSTP " + count_text(input.kstp) + ", KPER " +
           count_text(input.kper) + " has no head to show: every cell is inactive, dry or no-flow";
  }
  return {};
}

ShownRange shown_range(const HeadsPictureInput& input) {
  ShownRange range{INFINITY, -INFINITY};
  for (std::size_t i = 0; i < input.heads.size(); ++i) {
    // A no-flow value such as 1e30 would otherwise stretch the range and flatten the real heads
    // into one colour.
    if (input.has_head[i] == 0) continue;
    range.lowest = std::min(range.lowest, input.heads[i]);
    range.highest = std::max(range.highest, input.heads[i]);
  }
  return range;
}

std::string picture_title(const HeadsPictureInput& input) {
  return "LAYER " + count_text(input.layer) + "  KSTP " + count_text(input.kstp) + "  KPER " +
         count_text(input.kper) + "  TOTIM " + picture_number(input.totim);
}

// Spacing is in multiples of the margin, which grows with the font: size 1024 gives font scale 2,
// a margin of 8 and a bar 32 pixels wide.
PictureLayout picture_layout(const HeadsPictureInput& input) {
  PictureLayout l;
  const int f = font_scale(input.size);
  const int margin = 4 * f;
  const int text_height = kGlyphHeight * f;
  const double scale = grid_scale(input);
  l.font_scale = f;
  l.title_left = margin;
  l.title_top = margin;
  l.grid_left = margin;
  l.grid_top = margin + text_height + 2 * margin;
  l.column_edges = cell_edges(input.delr, scale);
  l.row_edges = cell_edges(input.delc, scale);
  const int grid_width = l.column_edges.back();
  const int grid_height = l.row_edges.back();
  l.bar_left = l.grid_left + grid_width + 2 * margin;
  l.bar_top = l.grid_top;
  l.bar_width = 4 * margin;
  // Room for both labels however flat the grid.
  l.bar_height = std::max(grid_height, 4 * text_height);
  l.labels_left = l.bar_left + l.bar_width + margin;
  const ShownRange range = shown_range(input);
  const int labels_width = std::max(text_width(picture_number(range.lowest), f),
                                    text_width(picture_number(range.highest), f));
  // The title can reach further right than the labels when the grid is narrow, so the wider of the
  // two decides.
  l.width =
      std::max(l.labels_left + labels_width, l.title_left + text_width(picture_title(input), f)) +
      margin;
  l.height = l.grid_top + std::max(grid_height, l.bar_height) + margin;
  return l;
}

RgbaImage draw_heads_picture(const HeadsPictureInput& input) {
  const PictureLayout l = picture_layout(input);
  // Widened to 64 bits before multiplying, so the product cannot overflow int, and checked before
  // the image is allocated.
  check_memory(std::int64_t(l.width) * l.height * std::int64_t(sizeof(Rgba)));
  RgbaImage image(l.width, l.height, kBackground);
  draw_text(image, l.title_left, l.title_top, picture_title(input), l.font_scale, kInk);

  // Heads map to 0 (the lowest shown) to 1 (the highest); equal heads all to the low end.
  const ShownRange range = shown_range(input);
  const double span = range.highest - range.lowest;
  // With heads from 10 to 30, a head of 15 maps to 0.25. The test on span avoids dividing zero by
  // zero.
  const auto position = [&](double head) { return span > 0 ? (head - range.lowest) / span : 0.0; };

  // One row of cells is laid down as one pixel row, then copied into every pixel row of
  // the band it covers.
  const std::size_t ncols = input.delr.size();
  const int grid_width = l.column_edges.back();
  std::vector<Rgba> band(static_cast<std::size_t>(grid_width));
  for (std::size_t row = 0; row < input.delc.size(); ++row) {
    for (std::size_t col = 0; col < ncols; ++col) {
      const std::size_t cell = row * ncols + col;
      Rgba colour = kNoHead;
      if (input.has_head[cell] != 0) {
        const Rgb c = viridis(position(input.heads[cell]));
        colour = {c.r, c.g, c.b, 255};
      }
      // The edges run from 0 to grid_width without gaps, so each row overwrites the whole band and
      // nothing is left from the row before.
      std::fill(band.begin() + l.column_edges[col], band.begin() + l.column_edges[col + 1], colour);
    }
    for (int y = l.row_edges[row]; y < l.row_edges[row + 1]; ++y) {
      std::copy(band.begin(), band.end(), &image.at(l.grid_left, l.grid_top + y));
    }
  }

  for (int y = 0; y < l.bar_height; ++y) {
    // The top pixel row is 1 and the bottom one 0, matching the labels: in a bar 101 high, y = 25
    // gives 0.75.
    const double t = l.bar_height > 1 ? 1.0 - double(y) / (l.bar_height - 1) : 1.0;
    const Rgb c = viridis(t);
    image.fill(l.bar_left, l.bar_top + y, l.bar_left + l.bar_width, l.bar_top + y + 1,
               {c.r, c.g, c.b, 255});
  }
  draw_text(image, l.labels_left, l.bar_top, picture_number(range.highest), l.font_scale, kInk);
  // Raised by the text height so that the label ends level with the bottom of the bar.
  draw_text(image, l.labels_left, l.bar_top + l.bar_height - kGlyphHeight * l.font_scale,
            picture_number(range.lowest), l.font_scale, kInk);
  return image;
}

}  // namespace gridprobe
