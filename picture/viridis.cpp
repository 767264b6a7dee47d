#include "picture/viridis.h"

#include <cstddef>

namespace picture {
namespace {

// The map's colours at ten evenly spaced points, 0/9 to 9/9, as its published
// definition gives them in 8-bit sRGB (#440154 to #FDE725). The map is close to a
// straight path between them in sRGB, so the 256 colours are interpolated linearly.
constexpr Rgb kStops[] = {
    {0x44, 0x01, 0x54}, {0x48, 0x28, 0x78}, {0x3E, 0x4A, 0x89}, {0x31, 0x68, 0x8E},
    {0x26, 0x82, 0x8E}, {0x1F, 0x9E, 0x89}, {0x35, 0xB7, 0x79}, {0x6D, 0xCD, 0x59},
    {0xB4, 0xDE, 0x2C}, {0xFD, 0xE7, 0x25},
};
constexpr int kSpans = static_cast<int>(std::size(kStops)) - 1;

constexpr std::uint8_t mix(std::uint8_t a, std::uint8_t b, double f) {
  return static_cast<std::uint8_t>(a + (b - a) * f + 0.5);
}

constexpr std::array<Rgb, kViridisColours> make_table() {
  std::array<Rgb, kViridisColours> table{};
  for (int i = 0; i < kViridisColours; ++i) {
    const double at = static_cast<double>(i) * kSpans / (kViridisColours - 1);
    int span = static_cast<int>(at);
    if (span == kSpans) span = kSpans - 1;  // the last colour ends the last span
    const double f = at - span;
    const Rgb& a = kStops[span];
    const Rgb& b = kStops[span + 1];
    table[static_cast<std::size_t>(i)] = {mix(a.r, b.r, f), mix(a.g, b.g, f), mix(a.b, b.b, f)};
  }
  return table;
}

constexpr std::array<Rgb, kViridisColours> kTable = make_table();
static_assert(kTable.front() == kStops[0] && kTable.back() == kStops[kSpans]);

}  // namespace

Rgb viridis_colour(int index) {
  if (index < 0) index = 0;
  if (index >= kViridisColours) index = kViridisColours - 1;
  return kTable[static_cast<std::size_t>(index)];
}

Rgb viridis(double t) {
  if (!(t > 0)) return kTable.front();  // NaN too
  if (t >= 1) return kTable.back();
  return kTable[static_cast<std::size_t>(t * (kViridisColours - 1) + 0.5)];
}

}  // namespace picture
