/*
 * Finds the number of stress periods, the time unit code and whether period 1 is steady state by
 * following file names from mfsim.nam. read_mf6_periods sets the order: the simulation file gives
 * the TDIS file and the models, the search through the models' name files gives the one that lists
 * the discretization file, then come the TDIS file and the first STO file of that model. Errors
 * travel back as Result values, and the first one returned ends the whole reading. The open files
 * share one unit number, so each step finishes with its file before the next one opens another.
 */
#include "modflow/mf6_simulation.h"

#include <cerrno>
#include <optional>
#include <vector>

#include "modflow/files_read.h"
#include "modflow/mf6_blocks.h"
#include "modflow/text_position.h"
#include "modflow/unit_numbers.h"
#include "modflow/words.h"
#include "recio/fixed_text.h"
#include "recio/path_text.h"
#include "recio/unit_table.h"

namespace modflow {
namespace {

// The ModelFile objects here take this one number. Each is local to its function or expression, so
// no two exist at once; a new helper must not open a second file while holding one.
constexpr int kSimulationUnit = unit::kSimulation;

using Words = std::vector<std::string>;

// The name of a file without regard to case: its last part in upper case.
std::string name_of(const std::string& path) { return upper_case(recio::file_name_of(path)); }

// Compared in owning_name_file, where upper case on both sides lets Flow.nam match FLOW.dis.
std::string stem_of(const std::string& path) { return upper_case(recio::file_stem_of(path)); }

// `entry` of a simulation file, found from the simulation's folder.
std::string in_simulation(const std::string& folder, const std::string& entry) {
  // `folder` is joined as it stands, so it must be empty or end with its separator: "run/" and
  // "flow.nam" give "run/flow.nam".
  return recio::is_absolute_path(entry) ? entry : folder + entry;
}

// How the open of a file of the simulation went: a refusal that names it, as `what`,
// when it is missing.
Result<void> check_opened(const ModelFile& file, const std::string& path, const std::string& what) {
  const recio::IoStatus& status = file.status();
  // Only ENOENT counts as missing and becomes a refusal; another failure, such as EACCES, goes on
  // to the run-time error below with the system's status.
  if (status.is_system_error() && status.code() == ENOENT) {
    return ReadError::refused("The " + what + " " + path + " is missing", path);
  }
  if (!status.ok()) {
    return ReadError::io_error(status, recio::UnitTable::instance().find(kSimulationUnit));
  }
  return {};
}

// True only when the file opens. The trial object is gone before lists_dis opens the same file
// again on the same unit.
bool file_exists(const std::string& path, FilesRead& files) {
  return ModelFile(kSimulationUnit, path, files).status().ok();
}

// The words of each line of block `block` (the first such block) of the open file;
// nothing when it has none.
Result<std::optional<std::vector<Words>>> block_lines(recio::FileUnit& unit,
                                                      const std::string& block) {
  Mf6BlockReader r(unit);
  // Left unset when the block never appears, which differs from a block without lines.
  std::optional<std::vector<Words>> lines;
  Result<void> read =
      r.read_blocks([&](const std::string& name, const Words&) -> Result<AfterBlock> {
        if (name != block) return AfterBlock::next_block;
        // Set before the first line is read, so that an empty block gives an empty list rather
        // than nothing.
        lines.emplace();
        Words w;
        while (r.next_in_block(w)) lines->push_back(w);
        // The rest of the file stays unread, so a second block of the same name has no effect.
        return AfterBlock::stop;
      });
  if (!read) return std::move(read).error();
  return lines;
}

struct Model {
  std::string name_file;  // as found from the simulation's folder
  std::string name;
};

// `tdis` is empty until a TDIS6 line is met, and read_mfsim refuses the file if it still is at the
// end. `models` keeps the order of the file and may be empty.
struct Simulation {
  std::string tdis;
  std::vector<Model> models;
};

Result<Simulation> read_mfsim(const std::string& path, const std::string& folder,
                              FilesRead& files) {
  ModelFile file(kSimulationUnit, path, files);
  if (Result<void> open = check_opened(file, path, "MODFLOW 6 simulation name file"); !open) {
    return std::move(open).error();
  }
  Simulation sim;
  Mf6BlockReader r(file.unit());
  Result<void> read = r.read_blocks([&](const std::string& name,
                                        const Words&) -> Result<AfterBlock> {
    Words w;
    while (r.next_in_block(w)) {
      if (name == "TIMING" && is_keyword(w[0], "TDIS6") && w.size() > 1) {
        // A later TDIS6 line replaces an earlier one.
        sim.tdis = in_simulation(folder, w[1]);
      } else if (name == "MODELS" && w.size() > 1) {
        // The model type in w[0] is not checked, so models of other types join the search too.
        // "GWF6 flow.nam flow" gives the name "flow"; with two words the name stays empty and only
        // the name file's stem can match.
        sim.models.push_back({in_simulation(folder, w[1]), w.size() > 2 ? w[2] : std::string()});
      }
    }
    // Going on after each block lets TIMING and MODELS come in either order, and repeated MODELS
    // blocks add up.
    return AfterBlock::next_block;
  });
  if (!read) return std::move(read).error();
  file.close();
  if (sim.tdis.empty()) {
    return ReadError::refused(
        "The MODFLOW 6 simulation name file " + path + " names no TDIS6 file in a TIMING block",
        path);
  }
  return sim;
}

// Fills `nper` and `itmuni` only; without a TIME_UNITS line `itmuni` keeps the value it came with,
// 0 from read_mf6_periods.
Result<void> read_tdis(const std::string& path, Mf6Periods& periods, FilesRead& files) {
  ModelFile file(kSimulationUnit, path, files);
  if (Result<void> open = check_opened(file, path, "MODFLOW 6 TDIS file"); !open) {
    return open;
  }
  recio::FileUnit& unit = file.unit();
  Mf6BlockReader r(unit);
  bool nper = false;
  Result<void> read =
      r.read_blocks([&](const std::string& name, const Words&) -> Result<AfterBlock> {
        Words w;
        while (r.next_in_block(w)) {
          if (name == "OPTIONS" && is_keyword(w[0], "TIME_UNITS") && w.size() > 1) {
            periods.itmuni = mf6_time_unit(w[1]);
          } else if (name == "DIMENSIONS" && is_keyword(w[0], "NPER")) {
            // An NPER line without a number and one whose word is no integer both give nullopt,
            // and so the same error as a count below 1.
            const std::optional<std::int32_t> count =
                w.size() < 2 ? std::nullopt : integer_in_word(w[1]);
            if (!count || *count < 1) {
              return error_at(unit, r.line_start(), "Bad NPER in the DIMENSIONS block");
            }
            periods.nper = *count;
            nper = true;
          }
        }
        return AfterBlock::next_block;
      });
  if (!read) return read;
  if (!nper) return error_at(unit, unit.position(), "No NPER in a DIMENSIONS block");
  return {};
}

// The name file's PACKAGES entries of type `type` (DIS6, STO6), as written.
Result<std::vector<std::string>> packages_of(const std::string& name_file, const std::string& type,
                                             FilesRead& files) {
  ModelFile file(kSimulationUnit, name_file, files);
  if (Result<void> open = check_opened(file, name_file, "MODFLOW 6 model name file"); !open) {
    return std::move(open).error();
  }
  Result<std::optional<std::vector<Words>>> lines = block_lines(file.unit(), "PACKAGES");
  if (!lines) return std::move(lines).error();
  std::vector<std::string> found;
  // A name file without a PACKAGES block gives an empty list, not an error.
  if (*lines) {
    for (const Words& w : **lines) {
      if (w.size() > 1 && is_keyword(w[0], type)) found.push_back(w[1]);
    }
  }
  return found;
}

Result<bool> lists_dis(const Model& model, const std::string& folder, const std::string& disfile,
                       FilesRead& files) {
  Result<std::vector<std::string>> entries = packages_of(model.name_file, "DIS6", files);
  if (!entries) return std::move(entries).error();
  for (const std::string& entry : *entries) {
    const std::string path = in_simulation(folder, entry);
    // The folder is left out of the second comparison: an entry sub/GRID.DIS matches grid.dis
    // beside mfsim.nam.
    if (path == disfile || name_of(path) == name_of(disfile)) return true;
  }
  return false;
}

// The name file of the model that lists `disfile`: models named as the discretization
// file are tried first, so that the others' name files are not read.
Result<std::string> owning_name_file(const Simulation& sim, const std::string& folder,
                                     const std::string& mfsim, const std::string& disfile,
                                     FilesRead& files) {
  // Pointers into `sim.models`, which stays unchanged during the search. With flow.dis and the
  // models "other.nam other" and "model.nam flow", model.nam is tried first; the rest follow in
  // file order.
  std::vector<const Model*> order;
  for (const Model& m : sim.models) {
    if (stem_of(m.name_file) == stem_of(disfile) || upper_case(m.name) == stem_of(disfile)) {
      order.push_back(&m);
    }
  }
  for (const Model& m : sim.models) {
    bool listed = false;
    // Compares addresses, not contents, so two equal entries in mfsim.nam remain separate models.
    for (const Model* o : order) listed = listed || o == &m;
    if (!listed) order.push_back(&m);
  }
  // The first missing name file is only remembered, since a later model may still list the
  // discretization file. A name file that opens but does not read ends the search at once.
  std::string missing;
  for (const Model* m : order) {
    if (!file_exists(m->name_file, files)) {
      if (missing.empty()) missing = m->name_file;
      continue;
    }
    Result<bool> listed = lists_dis(*m, folder, disfile, files);
    if (!listed) return std::move(listed).error();
    if (*listed) return m->name_file;
  }
  // Comes before the general refusal because the missing file could be the one that lists
  // `disfile`.
  if (!missing.empty()) {
    return ReadError::refused("The MODFLOW 6 model name file " + missing + " is missing", missing);
  }
  return ReadError::refused("No model of the MODFLOW 6 simulation name file " + mfsim +
                                " lists the discretization file " + disfile,
                            mfsim);
}

// Whether period 1 is steady state by the STO file's PERIOD blocks.
Result<bool> first_period_steady(const std::string& path, FilesRead& files) {
  ModelFile file(kSimulationUnit, path, files);
  if (Result<void> open = check_opened(file, path, "MODFLOW 6 STO file"); !open) {
    return std::move(open).error();
  }
  recio::FileUnit& unit = file.unit();
  Mf6BlockReader r(unit);
  // Stays false when the file has no block for period 1.
  bool steady = false;
  Result<void> read =
      r.read_blocks([&](const std::string& name, const Words& begin) -> Result<AfterBlock> {
        if (name != "PERIOD") return AfterBlock::next_block;
        // `begin` holds the words of the BEGIN line itself: for "BEGIN PERIOD 1" the number is
        // begin[2].
        const std::optional<std::int32_t> iper =
            begin.size() < 3 ? std::nullopt : integer_in_word(begin[2]);
        if (!iper || *iper < 1) {
          return error_at(unit, r.line_start(), "A PERIOD block without its period number");
        }
        // Period blocks are taken to come in ascending order, so a period 1 block after a later
        // one is not seen.
        if (*iper > 1) return AfterBlock::stop;
        Words w;
        while (r.next_in_block(w)) {
          if (is_keyword(w[0], "STEADY-STATE")) steady = true;
          if (is_keyword(w[0], "TRANSIENT")) steady = false;
        }
        // A further block for period 1 is read as well, and its words override those before it.
        return AfterBlock::next_block;
      });
  if (!read) return std::move(read).error();
  return steady;
}

}  // namespace

Result<Mf6Periods> read_mf6_periods(const std::string& disfile_answer, FilesRead& files) {
  // Trailing blanks must go before the folder and the name are taken, or "flow.dis   " would match
  // no DIS6 entry.
  const std::string disfile(recio::trim_trailing_blanks(disfile_answer));
  const std::string folder(recio::folder_of(disfile));
  const std::string mfsim = folder + "mfsim.nam";
  Result<Simulation> sim = read_mfsim(mfsim, folder, files);
  if (!sim) return std::move(sim).error();
  Mf6Periods periods;
  // Done before the TDIS file is read, so a missing name file is reported ahead of a missing TDIS
  // file.
  Result<std::string> name_file = owning_name_file(*sim, folder, mfsim, disfile, files);
  if (!name_file) return std::move(name_file).error();
  if (Result<void> tdis = read_tdis(sim->tdis, periods, files); !tdis) {
    return std::move(tdis).error();
  }
  Result<std::vector<std::string>> sto = packages_of(*name_file, "STO6", files);
  if (!sto) return std::move(sto).error();
  if (sto->empty()) {
    periods.steady = true;
    return periods;
  }
  // Only the first STO6 entry counts.
  Result<bool> steady = first_period_steady(in_simulation(folder, sto->front()), files);
  if (!steady) return std::move(steady).error();
  periods.steady = *steady;
  return periods;
}

}  // namespace modflow
