#pragma once
// The monthly array writer: one grid of reals, times a scale factor, to a file of its
// own whose name tells the month, the year or the steady state.
//
// The name is built in a 256-character buffer from the directory (up to its last
// non-blank character), the year, the month and the suffix (used whole, so its trailing
// blanks fall at the end of the name, where they do not count):
//
//   year <= 0                  directory/steady.suffix     format "(3A)"
//   year > 0, month <= 0       directory/1995.suffix       format "(2A,I4,2A)"
//   year > 0, month > 0        directory/1995.03.suffix    format "(2A,F7.2,2A)",
//                                                          year + month / 100
//
// A year of fewer than four digits is right-aligned in its field (a blank before it),
// one of five digits does not fit and shows as asterisks. A name longer than 256
// characters is a run-time I/O error (exit status 2), and nothing is opened.
//
// The file holds every value scale * grid[i], in grid order (a grid of nrows by ncols
// stored row by row, the column varying fastest), either
//   binary (`binary` != 0)  one length-framed record of nrows * ncols 8-byte reals, or
//   text   (`binary` == 0)  one free-form line per row, ncols reals each.
// An existing file of that name is replaced. Nothing is written and no file is created
// when the scale factor is 0 or every scaled value is 0 (a grid without rows or columns
// included).
//
// Unit 8 is used for the length of the call: the caller must not be using it. A file
// that cannot be opened or written stops the run through utl::error (exit status 0)
// with " Cannot open file NAME" or " Cannot write to file NAME"; a failed write leaves
// the partly written file behind. A grid smaller than nrows * ncols is refused as a
// run-time check error (exit status 2) before anything is read.

#include <cstdint>
#include <span>
#include <string_view>

namespace utl {

// Writes scale * grid to the monthly array file named from `directory`, `year`,
// `month` and `suffix`, binary when `binary` is not 0 (see above).
void storemonth(std::span<const double> grid, double scale, std::int32_t nrows, std::int32_t ncols,
                std::int32_t year, std::int32_t month, std::string_view directory,
                std::string_view suffix, std::int32_t binary);

}  // namespace utl
