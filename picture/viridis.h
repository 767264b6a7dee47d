#pragma once
// The viridis colour map: a perceptually uniform scale from dark blue-violet through
// teal and green to yellow, that reads the same in grey and to the colour-blind. The
// map is held as 256 colours, from the low end (index 0) to the high end (index 255).

#include <array>
#include <cstdint>

namespace picture {

struct Rgb {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  bool operator==(const Rgb&) const = default;
};

inline constexpr int kViridisColours = 256;

// The colour of index 0 to 255.
Rgb viridis_colour(int index);

// The colour of `t` from 0 (the low end) to 1 (the high end), rounded to the nearest of
// the 256; values outside 0 to 1 take the nearer end, NaN the low end.
Rgb viridis(double t);

}  // namespace picture
