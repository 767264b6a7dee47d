#pragma once
// Reading a HYDMOD file (modflow/hydmod.h) into annual volumes at the accounting points
// (accounting.h): its values are rates in cubic feet per model time unit, its labels the
// names that the gage fields are matched against, and the second integer of its count
// record the model's time unit.

#include <string>

#include "recio/file_unit.h"
#include "tally/accounting.h"
#include "tally/params.h"

namespace tally {

// Fills the entries of points 1 to npoint and years 1 to nyrs of `volumes` from the
// HYDMOD file `path`; every failure stops the run with its message.
void readsfi(const std::string& path, const Parameters& params, RunVolumes& volumes,
             const AccountingRules& rules = {});

// The same from the HYDMOD file `path` already open on `unit` at its start.
void tally_hydmod(recio::FileUnit& unit, const std::string& path, const Parameters& params,
                  RunVolumes& volumes, const AccountingRules& rules);

}  // namespace tally
