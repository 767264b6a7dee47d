#pragma once
// A picture of the heads of one layer at one saved time.
//
//   model.hds  March 2001  LAYER 1  KSTP 3  KPER 12  TOTIM 365.25   title, black on white
//   +--------------------------+  head (meters)   the quantity and the length unit
//   | one rectangle per cell,  |  +--+            colour bar from the highest head
//   | row 1 at the top, widths |  | -|  30        (top) to the lowest (bottom), five
//   | and heights from DELR    |  | -|  20        round values labelled at their
//   | and DELC                 |  | -|  10        heights, each with a tick on the
//   +--------------------------+  +--+            bar (colour_bar.h)
//
// The title begins with the heads file's name and, for a saved time chosen as a month of
// the calendar, the month and year, each where the input gives it. The grid is scaled
// so that its longer side is `size` pixels; a cell is never less than one pixel wide or
// high, so a grid of more columns or rows than that gives a wider or higher picture. Each
// cell takes the viridis colour of its head between the lowest head shown (the low end)
// and the highest (the high end); a cell without a head is transparent, and it is the
// only thing that is: everything around the grid is opaque white. The bar's bottom lies
// level with the grid's, its top below the word; the labels name round values, not the
// lowest and highest heads, which are the bar's ends. Words and numbers are drawn in the
// built-in pixel font (bitmap_font.h), larger for larger pictures; the picture is as
// wide as the longest of the title, the word and the labels needs.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "picture/colour_bar.h"
#include "picture/rgba_image.h"

namespace picture {

inline constexpr std::int32_t kDefaultPictureSize = 1024;
inline constexpr std::int32_t kMinPictureSize = 16;
inline constexpr std::int32_t kMaxPictureSize = 8192;
// The most pixels a grid may take on either side, one pixel a cell at the least.
inline constexpr std::int32_t kMaxGridPixels = 16384;

// Everything a picture shows, whatever files it came from.
struct HeadsPictureInput {
  std::vector<double> delr;  // the width of each column, column 1 first
  std::vector<double> delc;  // the height of each row, row 1 (drawn at the top) first
  // The heads of the layer, row by row with the column running fastest (the caller's
  // own: a large layer is not copied), and for each cell whether it has a head to show
  // (cell_has_head).
  std::span<const double> heads;
  std::vector<unsigned char> has_head;
  std::int32_t layer = 1;
  std::int32_t kstp = 0;
  std::int32_t kper = 0;
  double totim = 0;
  std::int32_t size = kDefaultPictureSize;  // pixels of the grid's longer side
  std::string heads_file;                   // the name of the heads file as given, or none
  std::string month;                        // "March 2001" for a month of the calendar, or none
  std::string quantity = "head";            // the word above the colour bar
  std::string length_unit;                  // of the model ("meters"), or none when unknown
};

// Whether a cell shows its head: it is active (`active`: an ibound other than 0, or a
// MODFLOW 6 IDOMAIN of 1 or more) and its head is no no-flow or dry value (a magnitude of
// 1.0E+29 or more, or NaN).
bool cell_has_head(double head, bool active);

// Why `input` cannot be drawn (a size outside kMinPictureSize to kMaxPictureSize, a
// width or height that is not above zero, a grid wider or higher than kMaxGridPixels,
// no head to show), as one sentence; empty when it can.
std::string picture_refusal(const HeadsPictureInput& input);

// Where everything goes, in pixels from the top-left corner of the picture.
struct PictureLayout {
  int width = 0;  // of the whole picture
  int height = 0;
  int font_scale = 1;
  int title_left = 0;
  int title_top = 0;
  int grid_left = 0;
  int grid_top = 0;
  // The left edge of each column and, last, the right edge of the grid, from grid_left;
  // the top edge of each row and, last, the bottom edge, from grid_top.
  std::vector<int> column_edges;
  std::vector<int> row_edges;
  int bar_left = 0;
  int bar_top = 0;
  int bar_width = 0;
  int bar_height = 0;
  int word_left = 0;  // the quantity's word above the bar
  int word_top = 0;
  int labels_left = 0;
  std::vector<BarLabel> labels;  // lowest first
};

// These need an input that picture_refusal accepts. Heads and times are written as
// picture_number writes them (colour_bar.h).
ShownRange shown_range(const HeadsPictureInput& input);
std::string picture_title(const HeadsPictureInput& input);
PictureLayout picture_layout(const HeadsPictureInput& input);
// A picture is drawn on up to `threads` threads (the calling thread one of them), the
// same on any number; without `threads`, on as many as the dbf-style table is made on
// (block_making_threads()).
RgbaImage draw_heads_picture(const HeadsPictureInput& input);
RgbaImage draw_heads_picture(const HeadsPictureInput& input, unsigned threads);

}  // namespace picture
