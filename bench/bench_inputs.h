#pragma once
// What the input generator and the micro-benchmarks make alike: reproducible
// pseudo-random values and the ibound array of a benchmark grid.

#include <cstdint>
#include <string>

namespace bench {

// A well-mixed 64-bit value of `x` (the splitmix64 finalizer): the same inputs on every
// run and machine.
inline std::uint64_t mix(std::uint64_t x) {
  x += 0x9e3779b97f4a7c15ULL;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}

// A number in [0, 1) with 53 random bits.
inline double unit_interval(std::uint64_t key) {
  return static_cast<double>(mix(key) >> 11) * 0x1.0p-53;
}

// Rows of ncols I3 fields, 40 to a line as the format (40I3) reads them: mostly 1,
// some 0 and -1.
inline std::string ibound_file(int nrows, int ncols) {
  std::string text;
  text.reserve(static_cast<std::size_t>(nrows) * (3 * static_cast<std::size_t>(ncols) + 26));
  for (int r = 0; r < nrows; ++r) {
    for (int c = 0; c < ncols; ++c) {
      const std::uint64_t pick = mix(static_cast<std::uint64_t>(r) * 100003u + c) % 10;
      text += pick == 0 ? "  0" : pick == 1 ? " -1" : "  1";
      if (c % 40 == 39 || c == ncols - 1) text += '\n';
    }
  }
  return text;
}

}  // namespace bench
