#pragma once
// Reading MODFLOW 6 observation output (modflow/mf6_obs_file.h) into annual volumes at the
// accounting points (accounting.h): one file, or every continuous output of a simulation
// as one run, its names pooled in the order of the files. A value is a rate in the
// model's length cubed per time unit; names are matched without regard to case, and no
// name has the "SO" baseline of HYDMOD labels.

#include <cstdint>
#include <string>
#include <vector>

#include "recio/file_unit.h"
#include "tally/accounting.h"
#include "tally/params.h"

namespace tally {

// One observation output of a run: its path, as messages name it too, and the volume
// unit of the model whose package wrote it.
struct ObsOutput {
  std::string path;
  double volume_unit = kCubicFeetPerAcreFoot;
};

// The observation outputs of a run, and what is known of its model time unit.
struct ObsRun {
  std::string description;  // the file, or the simulation's folder, for messages
  std::vector<ObsOutput> outputs;
  std::int32_t itmuni = 0;  // 0: not known
};

// Fills the entries of points 1 to npoint and years 1 to nyrs of `volumes` from the
// observation output already open on `unit` at its start (its path is `output.path`);
// every failure stops the run with its message.
void tally_obs_file(recio::FileUnit& unit, const ObsOutput& output, std::int32_t itmuni,
                    const Parameters& params, RunVolumes& volumes, const AccountingRules& rules);

// The same from every output of `run`, read side by side: each of their records must hold
// the same time as the first output's, or the run stops naming both files and the time.
void tally_obs_run(const ObsRun& run, const Parameters& params, RunVolumes& volumes,
                   const AccountingRules& rules);

}  // namespace tally
