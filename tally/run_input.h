#pragma once
// The input of one run, `ref` or `imp`, in any of its three kinds:
//   a folder      a MODFLOW 6 simulation (its mfsim.nam): every continuous observation
//                 output of its models, as one run (mf6_obs_simulation.h)
//   a file        a MODFLOW 6 observation output, binary or text, told by its first bytes
//                 (modflow/mf6_obs_file.h): the simulation of its folder, when there is
//                 one, gives its time and length units
//                 any other file: a HYDMOD file (hydmod.h)

#include <string>
#include <vector>

#include "tally/accounting.h"
#include "tally/params.h"

namespace tally {

// Fills the entries of points 1 to npoint and years 1 to nyrs of `volumes` from the run
// input `path` (an argument text, trailing blanks not part of it); every failure stops
// the run with its message.
void read_run(const std::string& path, const Parameters& params, RunVolumes& volumes,
              const AccountingRules& rules);

// The files of the run input `path`, and what they are for messages: the observation
// outputs of a simulation folder, or the file itself ("observation file" for a regular
// file that is a MODFLOW 6 observation output, "HYDMOD file" for anything else). A
// simulation that does not read ends the run.
struct RunFiles {
  const char* what = "HYDMOD file";
  std::vector<std::string> paths;
};
RunFiles run_files(const std::string& path);

}  // namespace tally
