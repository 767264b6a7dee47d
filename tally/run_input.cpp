#include "tally/run_input.h"

#include "modflow/mf6_obs_file.h"
#include "recio/os_file.h"
#include "recio/unit_table.h"
#include "tally/hydmod.h"
#include "tally/mf6_obs.h"
#include "utl/messages.h"

namespace tally {
namespace {

// The unit of a run's file; its run-time reports name it.
constexpr int kRunUnit = 2;

}  // namespace

const char* run_file_kind(const std::string& argument) {
  const std::string path = argument.substr(0, argument.find_last_not_of(' ') + 1);
  // Only a regular file is looked into: a pipe would lose what was read from it.
  recio::FileInfo info;
  int err = 0;
  if (recio::system_calls().inspect_path(path, info, err) != 0 || !info.regular) {
    return "HYDMOD file";
  }
  auto& units = recio::UnitTable::instance();
  if (!units.open_input(kRunUnit, path, "UNFORMATTED").ok()) return "HYDMOD file";
  const bool obs = modflow::obs_form_of(units.get(kRunUnit)).has_value();
  units.close(kRunUnit);
  return obs ? "observation file" : "HYDMOD file";
}

void read_run(const std::string& argument, const Parameters& params, RunVolumes& volumes,
              const AccountingRules& rules) {
  const std::string path = argument.substr(0, argument.find_last_not_of(' ') + 1);
  auto& units = recio::UnitTable::instance();
  if (!units.open_input(kRunUnit, path, "UNFORMATTED").ok()) utl::error2("Cannot open file", path);
  recio::FileUnit& unit = units.get(kRunUnit);
  if (modflow::obs_form_of(unit)) {
    tally_obs_file(unit, ObsOutput{path}, 0, params, volumes, rules);
  } else {
    tally_hydmod(unit, path, params, volumes, rules);
  }
  units.close(kRunUnit);
}

}  // namespace tally
