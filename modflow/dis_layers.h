#pragma once
// The rest of a MODFLOW-2005 discretization file of several layers, after line 1:
//   LAYCBD       nlay values in free form, over as many lines as they take; values
//                beyond nlay on the last line are passed over
//   DELR DELC    ncols and nrows values
//   TOP          nrows rows of ncols values
//   BOTM         for each layer k, its bottom, then, where LAYCBD(k) is not 0 and k is
//                not the last layer, the bottom of its confining bed
//   nper period lines (dis_file_forms.h); lines after them are not read
// Each array is given by a control record (array_input.h):
//   CONSTANT cnstnt                   nothing follows
//   INTERNAL cnstnt fmtin iprn        the values follow: in free form for (FREE), all of
//                                     the array in one read; else through the format
//                                     fmtin, one read a row of a two-dimensional array
//   OPEN/CLOSE path ..., EXTERNAL unit ...   the values are in another file, not opened
//   LOCAT CNSTNT FMTIN IPRN           fixed columns (I10, F10, A20, I10): LOCAT 0 a
//                                     constant; LOCAT the discretization file's own unit
//                                     (dis_unit.h) values inline, read as INTERNAL with
//                                     FMTIN; any other unit another file
// Control words are read without regard to case. A file that does not read gives the
// run-time error that names the array or period and the line.

#include <string>

#include "modflow/files_read.h"
#include "modflow/grid.h"
#include "modflow/read_error.h"
#include "recio/file_unit.h"

namespace modflow {

// Reads the file on `dis`, which stands after line 1, for `grid`; returns the
// steady-state flag of period 1 (its first two characters). DELR and DELC given in the
// file are kept in the grid's geometry (grid.h).
// The name files looked at for the file's own unit join `files`.
Result<std::string> read_layered_dis(recio::FileUnit& dis, Grid& grid, const std::string& disfile,
                                     FilesRead& files);

}  // namespace modflow
