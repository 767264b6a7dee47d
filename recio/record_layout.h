#pragma once
// The four layouts of the model's binary files. The same values are written either as
// length-framed records (record_file.h) or as a plain stream of those values with no
// record markers, and their reals either as 8-byte or as 4-byte IEEE 754 values.
// Integers and texts are the same in all four.

#include <bit>
#include <cmath>
#include <cstdint>

namespace recio {

struct RecordLayout {
  bool framed = true;      // length-framed records; false: a plain stream
  bool four_byte = false;  // 4-byte reals; false: 8-byte reals

  constexpr std::int64_t real_bytes() const { return four_byte ? 4 : 8; }
  bool operator==(const RecordLayout&) const = default;
};

// A 4-byte real as the 8-byte real of the same value. A NaN keeps its sign and payload,
// signalling or quiet, so that narrow() gives back the very bytes read (the hardware
// conversion would set the quiet bit of a signalling NaN).
inline double widen(float value) {
  if (!std::isnan(value)) return static_cast<double>(value);
  const auto bits = std::bit_cast<std::uint32_t>(value);
  const std::uint64_t sign = static_cast<std::uint64_t>(bits >> 31) << 63;
  const std::uint64_t payload = static_cast<std::uint64_t>(bits & 0x007FFFFFu) << 29;
  return std::bit_cast<double>(sign | 0x7FF0000000000000ull | payload);
}

// The 4-byte real that widen() made `value` from.
inline float narrow(double value) {
  if (!std::isnan(value)) return static_cast<float>(value);
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const auto sign = static_cast<std::uint32_t>(bits >> 63) << 31;
  const auto payload = static_cast<std::uint32_t>((bits >> 29) & 0x007FFFFFu);
  return std::bit_cast<float>(sign | 0x7F800000u | payload);
}

// The size that a signed 4-byte count or record marker stands for.
constexpr std::int64_t magnitude(std::int32_t count) {
  return count < 0 ? -static_cast<std::int64_t>(count) : count;
}

}  // namespace recio
