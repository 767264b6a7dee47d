#pragma once
// The stress periods of a MODFLOW 6 model, from its simulation:
//   mfsim.nam, in the discretization file's folder: TIMING names the TDIS file; MODELS
//     lists each model's type, name file and name
//   the TDIS file: NPER (DIMENSIONS) and TIME_UNITS (OPTIONS): unknown 0, seconds 1,
//     minutes 2, hours 3, days 4, years 5 (itmuni)
//   the name file of the model that lists this discretization file (DIS6 in PACKAGES):
//     its STO6 entry, if any
//   the STO file: period 1 is steady state when a BEGIN PERIOD 1 block says
//     STEADY-STATE (the first word of each line counts, the last one holds), transient
//     otherwise
// With no STO package every period is steady state. Files named in mfsim.nam and the
// name file are found from mfsim.nam's folder. The name files of the other models are
// not read when the model's own is found by its name first (the name file or model
// named as the discretization file). A missing mfsim.nam, TDIS file or name file is
// refused with a message that names it; a file that does not read gives the run-time
// error that names its line.

#include <cstdint>
#include <string>

#include "modflow/files_read.h"
#include "modflow/read_error.h"

namespace modflow {

struct Mf6Periods {
  std::int32_t nper = 0;
  std::int32_t itmuni = 0;
  bool steady = false;  // the first stress period is steady state
};

// The periods of the model whose discretization file is `disfile`; every file opened for
// them joins `files`.
Result<Mf6Periods> read_mf6_periods(const std::string& disfile, FilesRead& files);

}  // namespace modflow
