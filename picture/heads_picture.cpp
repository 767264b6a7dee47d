#include "picture/heads_picture.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "modflow/checked_table.h"
#include "parallel/ordered_blocks.h"
#include "parallel/worker_threads.h"
#include "picture/bitmap_font.h"
#include "picture/viridis.h"

namespace picture {
namespace {

constexpr Rgba kBackground{255, 255, 255, 255};
constexpr Rgba kInk{0, 0, 0, 255};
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
    if (!(extents[i] > 0) || !std::isfinite(extents[i])) {
      return std::string(name) + " of " + std::string(one) + " " + count_text(std::int64_t(i) + 1) +
             " is " + picture_number(extents[i]) + ": a picture needs sizes above zero";
    }
    sum += extents[i];
  }
  if (!std::isfinite(sum)) return std::string(name) + " adds up to more than a picture can scale";
  return {};
}

// The pixel edges of cells of `extents`, scaled by `scale`, each cell one pixel at least.
std::vector<int> cell_edges(std::span<const double> extents, double scale) {
  std::vector<int> edges(extents.size() + 1, 0);
  double sum = 0;
  for (std::size_t i = 0; i < extents.size(); ++i) {
    sum += extents[i];
    const double at = std::min(std::round(sum * scale), double(kMaxGridPixels) + 1);
    edges[i + 1] = std::max(edges[i] + 1, static_cast<int>(at));
  }
  return edges;
}

double grid_scale(const HeadsPictureInput& input) {
  double width = 0;
  double height = 0;
  for (double w : input.delr) width += w;
  for (double h : input.delc) height += h;
  return input.size / std::max(width, height);
}

int font_scale(std::int32_t size) { return std::clamp(size / 512, 1, 4); }

// Pixel rows a band of the drawing takes.
constexpr int kBandRows = 32;

// Paints the pixel rows of a band: the grid's cells, the colour bar and the white around
// them (not the words). The first pixel row of a row of cells in the band is laid down
// cell by cell, the others of the same row of cells copied from the row above.
class BandPainter {
 public:
  BandPainter(const HeadsPictureInput& input, const PictureLayout& l, const ShownRange& range)
      : input_(input),
        l_(l),
        lowest_(range.lowest),
        span_(range.highest - range.lowest),
        grid_width_(l.column_edges.back()),
        grid_height_(l.row_edges.back()) {}

  // Rows `top` up to but not including `bottom`.
  void paint(RgbaImage& image, int top, int bottom) const {
    const int grid_right = l_.grid_left + grid_width_;
    const int bar_right = l_.bar_left + l_.bar_width;
    std::size_t cell_row = 0;
    for (int y = top; y < bottom; ++y) {
      Rgba* pixels = image.row(y);
      std::fill(pixels, pixels + l_.grid_left, kBackground);
      const int gy = y - l_.grid_top;
      if (gy >= 0 && gy < grid_height_) {
        while (l_.row_edges[cell_row + 1] <= gy) ++cell_row;
        if (y > top && gy > l_.row_edges[cell_row]) {
          std::copy_n(image.row(y - 1) + l_.grid_left, grid_width_, pixels + l_.grid_left);
        } else {
          paint_cells(cell_row, pixels + l_.grid_left);
        }
      } else {
        std::fill(pixels + l_.grid_left, pixels + grid_right, kBackground);
      }
      std::fill(pixels + grid_right, pixels + l_.bar_left, kBackground);
      const int by = y - l_.bar_top;
      Rgba bar = kBackground;
      if (by >= 0 && by < l_.bar_height) {
        const double t = l_.bar_height > 1 ? 1.0 - double(by) / (l_.bar_height - 1) : 1.0;
        const Rgb c = viridis(t);
        bar = {c.r, c.g, c.b, 255};
      }
      std::fill(pixels + l_.bar_left, pixels + bar_right, bar);
      std::fill(pixels + bar_right, pixels + l_.width, kBackground);
    }
  }

 private:
  // Heads map to 0 (the lowest shown) to 1 (the highest); equal heads all to the low end.
  double position(double head) const { return span_ > 0 ? (head - lowest_) / span_ : 0.0; }

  void paint_cells(std::size_t row, Rgba* grid_row) const {
    const std::size_t ncols = input_.delr.size();
    for (std::size_t col = 0; col < ncols; ++col) {
      const std::size_t cell = row * ncols + col;
      Rgba colour = kNoHead;
      if (input_.has_head[cell] != 0) {
        const Rgb c = viridis(position(input_.heads[cell]));
        colour = {c.r, c.g, c.b, 255};
      }
      std::fill(grid_row + l_.column_edges[col], grid_row + l_.column_edges[col + 1], colour);
    }
  }

  const HeadsPictureInput& input_;
  const PictureLayout& l_;
  const double lowest_;
  const double span_;
  const int grid_width_;
  const int grid_height_;
};

}  // namespace

bool cell_has_head(double head, bool active) {
  return active && std::fabs(head) < kNoFlowMagnitude;  // false for NaN too
}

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
    if (input.has_head[i] == 0) continue;
    range.lowest = std::min(range.lowest, input.heads[i]);
    range.highest = std::max(range.highest, input.heads[i]);
  }
  return range;
}

std::string picture_title(const HeadsPictureInput& input) {
  std::string title;
  for (const std::string& part : {input.heads_file, input.month}) {
    if (!part.empty()) title += part + "  ";
  }
  return title + "LAYER " + count_text(input.layer) + "  KSTP " + count_text(input.kstp) +
         "  KPER " + count_text(input.kper) + "  TOTIM " + picture_number(input.totim);
}

namespace {

// The layout of a picture whose shown range, which the labels depend on, is `range`.
PictureLayout layout_with_range(const HeadsPictureInput& input, const ShownRange& range) {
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
  l.word_left = l.bar_left;
  l.word_top = l.grid_top;
  // The bar below the word, its bottom level with the grid's; tall enough for labels at
  // both ends however flat the grid.
  l.bar_top = l.word_top + text_height + 2 * margin;
  l.bar_width = 4 * margin;
  l.bar_height = std::max(l.grid_top + grid_height - l.bar_top, 4 * text_height);
  l.labels_left = l.bar_left + l.bar_width + margin;
  l.labels = place_bar_labels(range, l.bar_top, l.bar_height, f);
  int right = std::max(l.title_left + text_width(picture_title(input), f),
                       l.word_left + text_width(bar_word(input.quantity, input.length_unit), f));
  int bottom = std::max(l.grid_top + grid_height, l.bar_top + l.bar_height);
  for (const BarLabel& label : l.labels) {
    right = std::max(right, l.labels_left + text_width(label.tick.text, f));
    bottom = std::max(bottom, label.top + text_height);
  }
  l.width = right + margin;
  l.height = bottom + margin;
  return l;
}

}  // namespace

PictureLayout picture_layout(const HeadsPictureInput& input) {
  return layout_with_range(input, shown_range(input));
}

RgbaImage draw_heads_picture(const HeadsPictureInput& input) {
  return draw_heads_picture(input, parallel::block_making_threads());
}

RgbaImage draw_heads_picture(const HeadsPictureInput& input, unsigned threads) {
  const ShownRange range = shown_range(input);
  const PictureLayout l = layout_with_range(input, range);
  modflow::check_memory(std::int64_t(l.width) * l.height * std::int64_t(sizeof(Rgba)));
  // Every pixel is painted once, band by band on the worker threads; the words go over
  // them afterwards (nothing else lies where they are).
  RgbaImage image = RgbaImage::unfilled(l.width, l.height);
  const BandPainter painter(input, l, range);
  const int bands = (l.height + kBandRows - 1) / kBandRows;
  parallel::run_pieces(static_cast<std::size_t>(bands), threads, [&](std::size_t band) {
    const int top = static_cast<int>(band) * kBandRows;
    painter.paint(image, top, std::min(l.height, top + kBandRows));
  });
  draw_text(image, l.title_left, l.title_top, picture_title(input), l.font_scale, kInk);
  draw_text(image, l.word_left, l.word_top, bar_word(input.quantity, input.length_unit),
            l.font_scale, kInk);
  draw_bar_labels(image, l.labels, l.bar_left + l.bar_width, l.bar_width, l.labels_left,
                  l.font_scale, kInk);
  return image;
}

}  // namespace picture
