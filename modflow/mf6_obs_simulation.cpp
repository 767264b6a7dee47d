/*
 * Collects the observation outputs of a simulation by following names from file to file:
 * simulation name file, time file, then each model's name file, its packages and their observation
 * files. Every step goes through read_file_blocks, which opens one file, hands its blocks to a
 * callback and lets the file go on return. Callbacks therefore only note names, and the files they
 * name are opened after that walk is over, since all share one unit. The first error ends the
 * whole reading and is returned without the outputs found so far.
 */
#include "modflow/mf6_obs_simulation.h"

#include <cerrno>
#include <functional>
#include <optional>
#include <utility>

#include "modflow/mf6_blocks.h"
#include "modflow/unit_numbers.h"
#include "modflow/words.h"
#include "recio/fixed_text.h"
#include "recio/path_text.h"
#include "recio/unit_table.h"

namespace modflow {
namespace {

// One file of the simulation is open at a time, on this unit.
constexpr int kObsSimulationUnit = unit::kSimulation;

using Words = std::vector<std::string>;

// The two parts are simply joined, so `folder` must be empty or end in a separator: "run/" and
// "a.nam" give "run/a.nam". An absolute entry is kept as it stands.
std::string in_simulation(const std::string& folder, const std::string& entry) {
  return recio::is_absolute_path(entry) ? entry : folder + entry;
}

// Opens `path`, a file of the simulation that `what` names: a refusal that names it when
// it is missing.
Result<void> opened(ModelFile& file, const std::string& path, const std::string& what) {
  const recio::IoStatus& status = file.status();
  // Only a file that does not exist becomes a refusal; any other failure to open, such as denied
  // permission, keeps its status and is reported with the unit number.
  if (status.is_system_error() && status.code() == ENOENT) {
    return ReadError::refused("The " + what + " " + path + " is missing", path);
  }
  if (!status.ok()) {
    return ReadError::io_error(status, kObsSimulationUnit, path);
  }
  return {};
}

// Walks the blocks of the file `path`, refused as `what` when it is missing.
Result<void> read_file_blocks(
    const std::string& path, const std::string& what, FilesRead& files,
    const std::function<Result<AfterBlock>(Mf6BlockReader&, const std::string&, const Words&)>&
        block) {
  ModelFile file(kObsSimulationUnit, path, files);
  // The status is checked before the reader is given the unit, so no block is read from a file
  // that did not open.
  if (Result<void> open = opened(file, path, what); !open) return open;
  Mf6BlockReader reader(file.unit());
  return reader.read_blocks(
      [&](const std::string& name, const Words& begin) { return block(reader, name, begin); });
}

// `name_file` already has the folder joined to it, while `name` is kept as written.
struct Model {
  std::string name_file;
  std::string name;
};

struct Package {
  std::string type;  // in upper case
  std::string file;  // from the simulation's folder
};

// What the OPTIONS block, the first block of a package's file, says: the observation
// input file it names, and the length unit of a discretization file.
struct PackageOptions {
  // Stays empty when the block names no observation file; if several lines name one, the last is
  // kept.
  std::string obs_input;
  std::int32_t lenuni = 0;
};

Result<PackageOptions> read_options(const std::string& path, const std::string& folder,
                                    FilesRead& files) {
  PackageOptions options;
  Result<void> read = read_file_blocks(
      path, "MODFLOW 6 package file", files,
      [&](Mf6BlockReader& r, const std::string& name, const Words&) -> Result<AfterBlock> {
        // Both returns stop the walk, so a file that begins with another block gives the default
        // options, not an error.
        if (name != "OPTIONS") return AfterBlock::stop;
        Words w;
        while (r.next_in_block(w)) {
          if (w.size() > 2 && is_keyword(w[0], "OBS6") && is_keyword(w[1], "FILEIN")) {
            options.obs_input = in_simulation(folder, w[2]);
          } else if (w.size() > 1 && is_keyword(w[0], "LENGTH_UNITS")) {
            options.lenuni = mf6_length_unit(w[1]);
          }
        }
        return AfterBlock::stop;
      });
  if (!read) return std::move(read).error();
  return options;
}

// The outputs of the CONTINUOUS blocks of the observation input file `path`.
Result<void> read_obs_input(const std::string& path, const std::string& folder, const Model& model,
                            std::int32_t lenuni, std::vector<Mf6ObsOutput>& outputs,
                            FilesRead& files) {
  return read_file_blocks(
      path, "MODFLOW 6 observation input file", files,
      [&](Mf6BlockReader&, const std::string& name, const Words& begin) -> Result<AfterBlock> {
        // `begin` holds the whole opening line: in "BEGIN continuous FILEOUT a.csv" the file name
        // is begin[3], hence at least four words. A BINARY after it is ignored.
        if (name == "CONTINUOUS" && begin.size() > 3 && is_keyword(begin[2], "FILEOUT")) {
          outputs.push_back({in_simulation(folder, begin[3]), model.name, lenuni});
        }
        return AfterBlock::next_block;
      });
}

Result<std::vector<Package>> read_packages(const Model& model, const std::string& folder,
                                           FilesRead& files) {
  std::vector<Package> packages;
  Result<void> read = read_file_blocks(
      model.name_file, "MODFLOW 6 model name file", files,
      [&](Mf6BlockReader& r, const std::string& name, const Words&) -> Result<AfterBlock> {
        if (name != "PACKAGES") return AfterBlock::next_block;
        Words w;
        while (r.next_in_block(w)) {
          // The type is put in upper case here because later code compares it with ==. A line of
          // one word names no file and is passed over.
          if (w.size() > 1) packages.push_back({upper_case(w[0]), in_simulation(folder, w[1])});
        }
        return AfterBlock::next_block;
      });
  if (!read) return std::move(read).error();
  return packages;
}

bool is_discretization(const std::string& type) {
  return type == "DIS6" || type == "DISV6" || type == "DISU6";
}

}  // namespace

Result<Mf6ObsSimulation> read_mf6_obs_simulation(const std::string& folder_given,
                                                 FilesRead& files) {
  std::string folder(recio::trim_trailing_blanks(folder_given));
  // An empty folder stays empty, so the names remain relative to the current directory; adding a
  // slash would point them at the root.
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
  Mf6ObsSimulation sim;
  sim.mfsim = folder + "mfsim.nam";

  std::string tdis;
  std::vector<Model> models;
  Result<void> read = read_file_blocks(
      sim.mfsim, "MODFLOW 6 simulation name file", files,
      [&](Mf6BlockReader& r, const std::string& name, const Words&) -> Result<AfterBlock> {
        Words w;
        while (r.next_in_block(w)) {
          if (name == "TIMING" && is_keyword(w[0], "TDIS6") && w.size() > 1) {
            tdis = in_simulation(folder, w[1]);
          } else if (name == "MODELS" && w.size() > 2) {
            // The model's type, w[0], is not looked at: a line of three words counts as a model
            // whatever its type.
            models.push_back({in_simulation(folder, w[1]), w[2]});
          }
        }
        return AfterBlock::next_block;
      });
  if (!read) return std::move(read).error();
  if (tdis.empty()) {
    return ReadError::refused("The MODFLOW 6 simulation name file " + sim.mfsim +
                                  " names no TDIS6 file in a TIMING block",
                              sim.mfsim);
  }

  read = read_file_blocks(
      tdis, "MODFLOW 6 TDIS file", files,
      [&](Mf6BlockReader& r, const std::string& name, const Words&) -> Result<AfterBlock> {
        // Unlike in a package's file, OPTIONS need not come first here. Without a TIME_UNITS line
        // `itmuni` stays 0.
        if (name != "OPTIONS") return AfterBlock::next_block;
        Words w;
        while (r.next_in_block(w)) {
          if (is_keyword(w[0], "TIME_UNITS") && w.size() > 1) sim.itmuni = mf6_time_unit(w[1]);
        }
        return AfterBlock::stop;
      });
  if (!read) return std::move(read).error();

  for (const Model& model : models) {
    Result<std::vector<Package>> packages = read_packages(model, folder, files);
    if (!packages) return std::move(packages).error();
    // The length unit first, for the observations of every package of the model.
    std::int32_t lenuni = 0;
    // Indexed like `packages`, and left unset for OBS6 entries. Keeping the options lets the
    // second loop run without opening the package files again.
    std::vector<std::optional<PackageOptions>> options(packages->size());
    for (std::size_t k = 0; k < packages->size(); ++k) {
      const Package& package = (*packages)[k];
      // This entry's file is itself an observation input file, so it has no package options to
      // read and waits for the second loop.
      if (package.type == "OBS6") continue;
      Result<PackageOptions> read_package = read_options(package.file, folder, files);
      if (!read_package) return std::move(read_package).error();
      if (is_discretization(package.type)) lenuni = read_package->lenuni;
      options[k] = std::move(*read_package);
    }
    // A second pass, because an OBS6 entry may stand before the DIS6 entry in the name file and
    // its outputs still need that length unit.
    for (std::size_t k = 0; k < packages->size(); ++k) {
      const Package& package = (*packages)[k];
      const std::string input = package.type == "OBS6" ? package.file
                                : options[k]           ? options[k]->obs_input
                                                       : "";
      if (input.empty()) continue;
      if (Result<void> blocks = read_obs_input(input, folder, model, lenuni, sim.outputs, files);
          !blocks) {
        return std::move(blocks).error();
      }
    }
  }
  return sim;
}

}  // namespace modflow
