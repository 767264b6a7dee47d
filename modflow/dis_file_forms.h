#pragma once
// Parts of the discretization file as modelling programs write them, for the reading
// that is tried when the plain layout (mf2005_dis.h) does not read:
//   - '#' comment lines before line 1;
//   - each of the arrays DELR, DELC, TOP and BOTM given by an array control record
//     (array_input.h):
//       CONSTANT cnstnt                     the value; nothing follows
//       INTERNAL cnstnt fmtin iprn          the values follow: DELR's ncols values and
//                                           DELC's nrows values in one read each, TOP's and
//                                           BOTM's nrows rows in one read a row, each row on
//                                           new lines; in free form for (FREE), else
//                                           through the format fmtin
//       OPEN/CLOSE path ... or EXTERNAL unit ...   the values are in another file, which
//                                           is not opened
//       LOCAT (columns 1-10) 0, then CNSTNT, FMTIN, IPRN in fixed columns: a constant
//     control words in any case; a line of any other form is read as in the plain layout
//     (a word and a real on lines 3 and 4, passed over on lines 5 and 6);
//   - a stress-period line of four values, which gives a blank chdate.
// Every routine takes the status of its reads and tells whether they all succeeded.

#include <cstdint>
#include <string>
#include <vector>

#include "recio/file_unit.h"

namespace modflow {

// Passes over lines whose first character other than a blank is '#', and blank lines
// among them; true when at least one comment line was passed over.
bool pass_over_comment_lines(recio::FileUnit& dis);

enum class ArrayShape {
  columns,  // DELR: ncols values
  rows,     // DELC: nrows values
  layer,    // TOP, BOTM: nrows rows of ncols values
};

// Reads one array given by its control record, or as the plain layout reads its line;
// `word_and_real` is the plain reading of lines 3 and 4, which take a word and a real.
// With `keep`, the array's values (a constant, or those that follow times the
// multiplier) are kept there; none when they are in another file or the line is of no
// control-record form. With `named`, the file an OPEN/CLOSE record names joins it.
bool read_array_input(recio::FileUnit& dis, ArrayShape shape, std::int32_t ncols,
                      std::int32_t nrows, bool word_and_real, std::vector<double>* keep = nullptr,
                      std::vector<std::string>* named = nullptr);

// Reads one stress-period line: a line of exactly four values gives a blank chdate,
// any other is read as in the plain layout (its values may run on over further lines).
// `chsstr` takes the steady-state flag.
bool read_period_line(recio::FileUnit& dis, std::string& chsstr);

}  // namespace modflow
