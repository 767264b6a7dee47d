#pragma once
// Reading a HYDMOD file into annual volumes at the accounting points.
//
// A HYDMOD file holds, as length-framed binary records or as a plain stream of the same
// fields (hydmod_form.h tells which):
//   count record      nitems (4-byte integer), a second integer (not used)
//   directory record  a 4-byte field (not used), then |nitems| labels of 20 characters
//   time records      time, then |nitems| values: reals of 8 bytes, or of 4 bytes
// A negative count stands for its absolute value; any number of items is taken. A value
// is a rate in cubic feet per model time unit; a value times a time difference, divided
// by the 43560 cubic feet of an acre-foot, is a volume in acre-feet.

#include <array>
#include <string>

#include "tally/params.h"

namespace tally {

// Annual volumes of one run in acre-feet, by point and year.
using RunVolumes = std::array<std::array<double, kMaxYears>, kMaxPoints>;

// Fills the entries of points 1 to npoint and years 1 to nyrs of `volumes` from the
// HYDMOD file `path`; every failure stops the run with its message.
void readsfi(const std::string& path, const Parameters& params, RunVolumes& volumes);

}  // namespace tally
