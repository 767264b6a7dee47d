#pragma once
// The run's parameters: the span of years and the accounting points, read from the
// parameter file named on the command line.

#include <array>
#include <cstdint>
#include <string>

namespace tally {

inline constexpr int kMaxPoints = 32;
inline constexpr int kGagesPerPoint = 16;
inline constexpr int kMaxYears = 128;
inline constexpr std::size_t kArgumentLength = 256;
inline constexpr std::size_t kLineLength = 1024;
inline constexpr std::size_t kPointNameLength = 24;
inline constexpr std::size_t kGageFieldLength = 21;

using GageFields = std::array<std::string, kGagesPerPoint>;  // 21 characters each

struct Parameters {
  std::int32_t skip = 0;    // time records passed over before the first year
  std::int32_t iyr0 = 0;    // start year minus 1
  std::int32_t nyrs = 0;    // years tallied: iyr0 + 1 to iyr0 + nyrs
  std::int32_t npoint = 0;  // accounting points read
  // First character: "*" for a Mainstem point; characters 2 to 24: the name shown.
  std::array<std::string, kMaxPoints> pointname;
  // Per point: blank (not in use) or a sign "+" / "-" and a 20-character item
  // label; a longer gage token is held whole.
  std::array<GageFields, kMaxPoints> gagefld;
};

// Reads the parameter file `par` (an argument text, at least 256 characters).
// Every error stops the run with its message.
Parameters read_parameters(const std::string& par);

}  // namespace tally
