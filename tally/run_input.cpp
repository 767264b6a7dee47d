#include "tally/run_input.h"

#include "modflow/mf6_obs_file.h"
#include "modflow/mf6_obs_simulation.h"
#include "recio/fixed_text.h"
#include "recio/os_file.h"
#include "recio/path_text.h"
#include "recio/same_file.h"
#include "recio/unit_table.h"
#include "tally/hydmod.h"
#include "tally/mf6_obs.h"
#include "utl/messages.h"

namespace tally {
namespace {

// The unit of a run's file; its run-time reports name it.
constexpr int kRunUnit = 2;

bool is_kind(const std::string& path, bool folder) {
  recio::FileInfo info;
  int err = 0;
  if (recio::system_calls().inspect_path(path, info, err) != 0) return false;
  return folder ? info.directory : info.regular;
}

[[noreturn]] void refuse(const std::string& message) { utl::error(message); }

double volume_unit(std::int32_t lenuni) {
  switch (lenuni) {
    case 2: return kCubicMetresPerAcreFoot;
    case 3: return kCubicCentimetresPerAcreFoot;
    default: return kCubicFeetPerAcreFoot;
  }
}

// The simulation of `folder`; a simulation that does not read ends the run.
modflow::Mf6ObsSimulation simulation_of(const std::string& folder) {
  modflow::FilesRead files;
  modflow::Result<modflow::Mf6ObsSimulation> sim = modflow::read_mf6_obs_simulation(folder, files);
  if (!sim) modflow::end_run(sim.error(), refuse);
  return std::move(*sim);
}

// Every continuous output of the simulation in `folder`, as one run.
ObsRun folder_run(const std::string& folder) {
  const modflow::Mf6ObsSimulation sim = simulation_of(folder);
  if (sim.outputs.empty()) {
    utl::error("No continuous observation output in the MODFLOW 6 simulation " + sim.mfsim);
  }
  ObsRun run{folder, {}, sim.itmuni};
  for (const modflow::Mf6ObsOutput& output : sim.outputs) {
    run.outputs.push_back({output.path, volume_unit(output.lenuni)});
  }
  return run;
}

// An observation output `path` as the simulation of its folder, when there is one there,
// has it: the simulation's time unit, and the length unit of the model that writes it.
ObsRun file_run(const std::string& path) {
  ObsRun run{path, {{path, kCubicFeetPerAcreFoot}}, 0};
  const std::string folder(recio::folder_of(path));
  if (!is_kind(folder + "mfsim.nam", false)) return run;
  const modflow::Mf6ObsSimulation sim = simulation_of(folder);
  run.itmuni = sim.itmuni;
  for (const modflow::Mf6ObsOutput& output : sim.outputs) {
    if (recio::same_file(output.path, path))
      run.outputs[0].volume_unit = volume_unit(output.lenuni);
  }
  return run;
}

}  // namespace

RunFiles run_files(const std::string& argument) {
  const std::string path(recio::trim_trailing_blanks(argument));
  RunFiles files;
  if (is_kind(path, true)) {
    files.what = "observation file";
    for (const ObsOutput& output : folder_run(path).outputs) files.paths.push_back(output.path);
    return files;
  }
  files.paths.push_back(path);
  // Only a regular file is looked into: a pipe would lose what was read from it.
  if (!is_kind(path, false)) return files;
  auto& units = recio::UnitTable::instance();
  if (!units.open_input(kRunUnit, path, "UNFORMATTED").ok()) return files;
  if (modflow::obs_form_of(units.get(kRunUnit))) files.what = "observation file";
  units.close(kRunUnit);
  return files;
}

void read_run(const std::string& argument, const Parameters& params, RunVolumes& volumes,
              const AccountingRules& rules) {
  const std::string path(recio::trim_trailing_blanks(argument));
  if (is_kind(path, true)) {
    tally_obs_run(folder_run(path), params, volumes, rules);
    return;
  }
  auto& units = recio::UnitTable::instance();
  if (!units.open_input(kRunUnit, path, "UNFORMATTED").ok()) utl::error2("Cannot open file", path);
  recio::FileUnit& unit = units.get(kRunUnit);
  if (modflow::obs_form_of(unit)) {
    const ObsRun run = file_run(path);
    tally_obs_file(unit, run.outputs[0], run.itmuni, params, volumes, rules);
  } else {
    tally_hydmod(unit, path, params, volumes, rules);
  }
  units.close(kRunUnit);
}

}  // namespace tally
