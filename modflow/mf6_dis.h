#pragma once
// The discretization file of a MODFLOW 6 model: a file whose first line that is not
// blank or a comment begins with BEGIN. Of a structured grid (DIS) it gives
//   OPTIONS      LENGTH_UNITS  unknown 0, feet 1, meters 2, centimeters 3 (lenuni);
//                XORIGIN, YORIGIN, ANGROT (grid.h)
//   DIMENSIONS   NLAY NROW NCOL
//   GRIDDATA     DELR DELC TOP BOTM IDOMAIN, each [LAYERED] and given by control lines
//                (array_input.h)
//                  CONSTANT value
//                  INTERNAL [FACTOR f] [IPRN i]   the values follow, in free form
//                  OPEN/CLOSE path [FACTOR f] [(BINARY)] [IPRN i]   not opened
//                DELR, DELC, and when asked for IDOMAIN, kept where they are in the file
//                (grid.h), the others passed over value by value
// A vertex or unstructured grid (DIMENSIONS with NCPL or NODES) is refused at once; a
// file that does not read gives the run-time error that names its line. Keywords are
// read without regard to case.

#include <cstdint>
#include <functional>
#include <optional>

#include "modflow/grid.h"
#include "modflow/read_error.h"
#include "recio/file_unit.h"

namespace modflow {

class FilesRead;

// True when the first line of `unit` that is not blank or a comment ('#' or '!') begins
// with the word BEGIN; the unit is left at its start. False for a unit that cannot be
// read again from its start.
bool is_mf6_file(recio::FileUnit& unit);

// Reads the discretization file on `unit` from its start: the grid's layers, rows and
// columns, its length unit and its geometry; IDOMAIN (a value a cell of every layer)
// only when `keep_idomain`.
// A check of the grid's sizes once DIMENSIONS is read, before any array: an error
// refuses the grid.
using GridCheck = std::function<std::optional<ReadError>(const Grid&)>;

// The files that OPEN/CLOSE lines name join `named`, when given (files_read.h).
Result<Grid> read_mf6_dis(recio::FileUnit& unit, bool keep_idomain = false,
                          FilesRead* named = nullptr, const GridCheck& check = {});

}  // namespace modflow
