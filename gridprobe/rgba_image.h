#pragma once
// A picture in memory: 8-bit red, green, blue and alpha per pixel, row by row from the
// top, as a PNG holds it.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace gridprobe {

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
  RgbaImage(int width, int height, Rgba background)
      : width_(width),
        height_(height),
        pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), background) {}

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<Rgba>& pixels() const { return pixels_; }

  Rgba& at(int x, int y) { return pixels_[index(x, y)]; }
  const Rgba& at(int x, int y) const { return pixels_[index(x, y)]; }

  // Fills the rectangle from (x0, y0) up to but not including (x1, y1), cut to the picture.
  void fill(int x0, int y0, int x1, int y1, Rgba colour) {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, width_);
    y1 = std::min(y1, height_);
    for (int y = y0; y < y1; ++y) {
      std::fill(pixels_.begin() + static_cast<std::ptrdiff_t>(index(x0, y)),
                pixels_.begin() + static_cast<std::ptrdiff_t>(index(x0, y) + (x1 - x0)), colour);
    }
  }

 private:
  std::size_t index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
           static_cast<std::size_t>(x);
  }

  int width_;
  int height_;
  std::vector<Rgba> pixels_;
};

}  // namespace gridprobe
