#pragma once
// A picture in memory: 8-bit red, green, blue and alpha per pixel, row by row from the
// top, as a PNG holds it. The pixels lie in a LargeBlock: a picture of a large grid takes
// megabytes, whose first touch page by page would cost more than drawing them.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "parallel/large_block.h"

namespace picture {

struct Rgba {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  std::uint8_t a = 0;  // 0: transparent, 255: opaque
  bool operator==(const Rgba&) const = default;
};
static_assert(sizeof(Rgba) == 4);

class RgbaImage {
 public:
  // Throws std::bad_alloc when the memory cannot be had.
  RgbaImage(int width, int height, Rgba background) : RgbaImage(width, height) {
    std::fill(pixels_mutable().begin(), pixels_mutable().end(), background);
  }
  // A picture whose pixels are left as they come: whoever makes it writes every pixel
  // before any is read.
  static RgbaImage unfilled(int width, int height) { return RgbaImage(width, height); }

  int width() const { return width_; }
  int height() const { return height_; }
  std::span<const Rgba> pixels() const { return {static_cast<const Rgba*>(block_.data()), count_}; }

  Rgba& at(int x, int y) { return pixels_mutable()[index(x, y)]; }
  // Pixel row y, from x = 0.
  Rgba* row(int y) { return pixels_mutable().data() + index(0, y); }
  const Rgba& at(int x, int y) const { return pixels()[index(x, y)]; }

  // Fills the rectangle from (x0, y0) up to but not including (x1, y1), cut to the picture.
  void fill(int x0, int y0, int x1, int y1, Rgba colour) {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, width_);
    y1 = std::min(y1, height_);
    if (x1 <= x0) return;
    for (int y = y0; y < y1; ++y) {
      Rgba* row = &at(x0, y);
      std::fill(row, row + (x1 - x0), colour);
    }
  }

 private:
  RgbaImage(int width, int height)
      : width_(width),
        height_(height),
        count_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height)),
        block_(count_ * sizeof(Rgba)) {}

  std::span<Rgba> pixels_mutable() { return {static_cast<Rgba*>(block_.data()), count_}; }

  std::size_t index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
           static_cast<std::size_t>(x);
  }

  int width_;
  int height_;
  std::size_t count_;
  parallel::LargeBlock block_;
};

}  // namespace picture
