#pragma once
// Grid readers: a whole grid of cell values from a text file in one call. A grid of
// `nrows` by `ncols` is stored row by row with the column varying fastest: cell
// (row, column) is grid[(row - 1) * ncols + (column - 1)].
//
// readflags reads an integer grid, in one of two layouts:
//
//   zone-flag file (max_zones > 0)        two-column integer grid (max_zones <= 0)
//     North South "East bank"               1012-3
//     0120                                   5 6 7
//     2  1
//
//   A zone-flag file names its zones in line 1 (charin tokens, blank-separated, read
//   into a 256-character buffer, so names beyond column 256 are lost); the number of
//   names is the zone count. Then one line per row, read with "(999I1)": column j is
//   character j, one digit; a blank and every column beyond a short line read as 0, and
//   characters beyond ncols are ignored. A row of more than 999 columns goes on on the
//   next line. After the whole file is read every cell must lie from 0 to the zone count.
//
//   A two-column integer grid has no header: one line per row, read with "(999I2)",
//   column j in characters 2j-1 and 2j (values such as 12 or -3); no range check, and
//   the zone names and count are left untouched.
//
//   The file name "*" (an asterisk and blanks) stands for no file: one zone named "*"
//   and every cell 1, whatever max_zones.
//
// readreal reads a grid of 8-byte reals in free form: `skip` header lines are passed
// over, then each row is one free-form read of ncols values, starting on a new line and
// taking as many lines as it needs; what follows a row's last value on its line is lost.
//
// Unit 8 is used for the length of a call: the caller must not be using it. A bad file
// stops the run with one message line through utl::error2 (exit status 0) naming it:
//
//   "Error opening file"         either routine: the file cannot be opened
//   "Too many zones in"          readflags: more zone names than max_zones
//   "Error reading file"         either routine: a row cannot be read (or is missing)
//   "Zone out of range in file"  readflags: a zone-flag cell outside 0 to the zone count
//   "Error reading file header"  readreal: a header line cannot be passed over
//
// An empty zone-flag file (no line 1) is a run-time I/O error (exit status 2). A grid
// or zone-name array too small for the dimensions passed is refused as a run-time check
// error (exit status 2) before anything is read or written: the grid must hold nrows *
// ncols cells, `zone_names` at least max(1, max_zones) names.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace utl {

// Reads the integer grid of `file` (see above). Each zone name is stored cut to, or
// padded with blanks to, the length of its element of `zone_names`.
void readflags(std::string_view file, std::span<std::int32_t> grid, std::int32_t nrows,
               std::int32_t ncols, std::span<std::string> zone_names, std::int32_t& nzones,
               std::int32_t max_zones);

// Reads the real grid of `file` after passing over `skip` header lines.
void readreal(std::string_view file, std::span<double> grid, std::int32_t nrows, std::int32_t ncols,
              std::int32_t skip);

}  // namespace utl
