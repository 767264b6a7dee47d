#pragma once
// A MODFLOW-2005 discretization file: the model grid and the kind of its first stress
// period.
//
// The file, as read (each line one free-form read that passes over the rest of its
// last line):
//   1          nlay nrows ncols nper itmuni lenuni
//   2          one real (not used)
//   3, 4       a 16-character word and a real (the column and row widths DELR and DELC,
//              kept when both words are CONSTANT)
//   5, 6       passed over (top and bottom elevations)
//   6 + p      tstep nstep cmpy chsstr chdate of stress period p = 1 to nper
// A file that this plain layout does not read is read again as modelling programs write
// it (comment lines, array control records, period lines of four values;
// dis_file_forms.h); where that fails too, the reading fails as the plain layout failed.
// So every file the plain layout reads gives what it always gave.
//
// A file of several layers (nlay above 1 on line 1) is read as dis_layers.h lays down.
// The tables are made as soon as line 1 is read, before the rest of the file.

#include <memory>
#include <string>

#include "modflow/discretization.h"
#include "modflow/files_read.h"
#include "modflow/read_error.h"
#include "recio/file_unit.h"

namespace modflow {

// Reads the file on `dis`, which stands at its start; `disfile` is its path as given,
// for the name files beside it, which join `files`.
Result<std::unique_ptr<Discretization>> read_mf2005_dis(recio::FileUnit& dis,
                                                        const std::string& disfile,
                                                        const DiscretizationOptions& options,
                                                        FilesRead& files);

}  // namespace modflow
