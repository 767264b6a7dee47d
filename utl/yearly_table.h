#pragma once
// The yearly table reader: loads a text file of one value per year and column into a
// table, after checking that the file's header names the expected columns in order.
//
// Yearly table file, read a line at a time into a 1024-character buffer (what stands
// beyond column 1024 is lost):
//
//   line 1       the header: a time label, then the data labels, as charin tokens
//                (blank-separated; a label may be double-quoted). Tokens after the
//                last expected label are ignored. Tabs are ordinary characters here.
//   later lines  "#" in column 1: a comment; blank: ignored; otherwise a data line:
//                a year (an intin token) and one real value per data label, in label
//                order, separated by blanks or tabs. Tokens after the last needed
//                value are ignored.
//
//   Time  FLOW  "STAGE AT GAGE"
//   # values in acre-feet
//   1990  12.5  3.25
//   1991  13    3.5e0
//
// The table holds 8-byte reals indexed by year (first_year to last_year) and column
// (1 to n), the year varying fastest: entry (year, column) is
// table[(year - first_year) + (column - 1) * years], years = last_year - first_year + 1
// (none when the last year is before the first). Years that the file does not give
// stay 0; a year given twice keeps the values of its later line; lines outside the
// window of years are skipped unread.
//
// Unit 8 is used for the length of the call: the caller must not be using it. A bad
// file stops the run with one message line through utl::error2 (exit status 0) naming
// the file:
//
//   "Cannot open file"                  the file cannot be opened
//   "Cannot read file"                  no first line (an empty file)
//   "Invalid time label"                the header holds no token
//   "Invalid data label"                fewer than n data labels
//   "Data label out of order LABEL"     data label i, upper-cased, is not label i
//   "Invalid year in file"              a data line does not start with an integer
//   "Invalid data in file"              a value in the window is missing or no number
//
// A failed read of a later line (other than the end of the file) is a run-time I/O
// error (exit status 2). A table or label array too small for the dimensions passed is
// refused as a run-time check error (exit status 2) before anything is read or written.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace utl {

// Fills the years first_year..last_year of n columns of `table` from the yearly table
// file `file` (trailing blanks are not part of the name); `labels` are the n expected
// data labels, upper case, compared as 32-character texts (padded or cut to 32).
void readyears(std::string_view file, std::span<double> table, std::span<const std::string> labels,
               std::int32_t n, std::int32_t first_year, std::int32_t last_year);

// Returns only when `header` holds a time label and then the n `labels` in order
// (compared on their first 32 characters, upper-cased); `file` names the file in the
// messages.
void checkhdr(std::string_view file, std::string_view header, std::span<const std::string> labels,
              std::int32_t n);

}  // namespace utl
