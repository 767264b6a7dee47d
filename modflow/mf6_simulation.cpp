#include "modflow/mf6_simulation.h"

#include <cerrno>
#include <optional>
#include <vector>

#include "modflow/mf6_blocks.h"
#include "modflow/refusal.h"
#include "modflow/text_position.h"
#include "modflow/words.h"
#include "recio/fixed_text.h"
#include "recio/path_text.h"
#include "recio/termination.h"
#include "recio/unit_table.h"

namespace modflow {
namespace {

constexpr int kSimulationUnit = 15;

using Words = std::vector<std::string>;

// The name of a file without regard to case: its last part in upper case.
std::string name_of(const std::string& path) { return upper_case(recio::file_name_of(path)); }

std::string stem_of(const std::string& path) { return upper_case(recio::file_stem_of(path)); }

// `entry` of a simulation file, found from the simulation's folder.
std::string in_simulation(const std::string& folder, const std::string& entry) {
  return recio::is_absolute_path(entry) ? entry : folder + entry;
}

// A file of the simulation, opened on the simulation unit; a file that is missing ends
// the run with a message that names it, as `what`.
recio::FileUnit& open_simulation_file(const std::string& path, const std::string& what) {
  auto& units = recio::UnitTable::instance();
  const recio::IoStatus status = units.open_input(kSimulationUnit, path);
  if (status.is_system_error() && status.code() == ENOENT) {
    refuse_input("The " + what + " " + path + " is missing");
  }
  recio::stop_unless_ok(status, units.find(kSimulationUnit), recio::source_location::current());
  return units.get(kSimulationUnit);
}

bool file_exists(const std::string& path) {
  auto& units = recio::UnitTable::instance();
  if (!units.open_input(kSimulationUnit, path).ok()) return false;
  units.close(kSimulationUnit);
  return true;
}

void close_simulation_file() { recio::UnitTable::instance().close(kSimulationUnit); }

void stop_on_read_failure(const Mf6BlockReader& r, recio::FileUnit& unit) {
  if (!r.status().ok()) recio::fatal_io_error(r.status(), &unit, recio::source_location::current());
}

// The words of each line of block `name` (the first such block) of the open file.
std::optional<std::vector<Words>> block_lines(recio::FileUnit& unit, const std::string& block) {
  Mf6BlockReader r(unit);
  std::string name;
  Words w;
  while (r.next_block(name, w)) {
    const std::int64_t begin = r.line_start();
    std::vector<Words> lines;
    while (r.next_in_block(w)) {
      if (name == block) lines.push_back(w);
    }
    stop_on_read_failure(r, unit);
    if (r.ended_inside()) fail_at(unit, begin, "Block " + name + " has no END line");
    if (name == block) return lines;
  }
  stop_on_read_failure(r, unit);
  return std::nullopt;
}

struct Model {
  std::string name_file;  // as found from the simulation's folder
  std::string name;
};

struct Simulation {
  std::string tdis;
  std::vector<Model> models;
};

Simulation read_mfsim(const std::string& path, const std::string& folder) {
  recio::FileUnit& unit = open_simulation_file(path, "MODFLOW 6 simulation name file");
  Simulation sim;
  Mf6BlockReader r(unit);
  std::string name;
  Words w;
  while (r.next_block(name, w)) {
    const std::int64_t begin = r.line_start();
    while (r.next_in_block(w)) {
      if (name == "TIMING" && is_keyword(w[0], "TDIS6") && w.size() > 1) {
        sim.tdis = in_simulation(folder, w[1]);
      } else if (name == "MODELS" && w.size() > 1) {
        sim.models.push_back({in_simulation(folder, w[1]), w.size() > 2 ? w[2] : std::string()});
      }
    }
    stop_on_read_failure(r, unit);
    if (r.ended_inside()) fail_at(unit, begin, "Block " + name + " has no END line");
  }
  stop_on_read_failure(r, unit);
  close_simulation_file();
  if (sim.tdis.empty())
    refuse_input("The MODFLOW 6 simulation name file " + path +
                 " names no TDIS6 file in a TIMING block");
  return sim;
}

std::int32_t time_unit(const std::string& word) {
  const std::string unit = upper_case(word);
  if (unit == "SECONDS") return 1;
  if (unit == "MINUTES") return 2;
  if (unit == "HOURS") return 3;
  if (unit == "DAYS") return 4;
  if (unit == "YEARS") return 5;
  return 0;
}

void read_tdis(const std::string& path, Mf6Periods& periods) {
  recio::FileUnit& unit = open_simulation_file(path, "MODFLOW 6 TDIS file");
  Mf6BlockReader r(unit);
  std::string name;
  Words w;
  bool nper = false;
  while (r.next_block(name, w)) {
    const std::int64_t begin = r.line_start();
    while (r.next_in_block(w)) {
      if (name == "OPTIONS" && is_keyword(w[0], "TIME_UNITS") && w.size() > 1) {
        periods.itmuni = time_unit(w[1]);
      } else if (name == "DIMENSIONS" && is_keyword(w[0], "NPER")) {
        const std::optional<std::int32_t> count =
            w.size() < 2 ? std::nullopt : integer_in_word(w[1]);
        if (!count || *count < 1) fail_at(unit, r.line_start(), "Bad NPER in the DIMENSIONS block");
        periods.nper = *count;
        nper = true;
      }
    }
    stop_on_read_failure(r, unit);
    if (r.ended_inside()) fail_at(unit, begin, "Block " + name + " has no END line");
  }
  stop_on_read_failure(r, unit);
  if (!nper) fail_at(unit, unit.position(), "No NPER in a DIMENSIONS block");
  close_simulation_file();
}

// The name file's PACKAGES entries of type `type` (DIS6, STO6), as written.
std::vector<std::string> packages_of(const std::string& name_file, const std::string& type) {
  recio::FileUnit& unit = open_simulation_file(name_file, "MODFLOW 6 model name file");
  std::vector<std::string> found;
  if (auto lines = block_lines(unit, "PACKAGES")) {
    for (const Words& w : *lines) {
      if (w.size() > 1 && is_keyword(w[0], type)) found.push_back(w[1]);
    }
  }
  close_simulation_file();
  return found;
}

bool lists_dis(const Model& model, const std::string& folder, const std::string& disfile) {
  for (const std::string& entry : packages_of(model.name_file, "DIS6")) {
    const std::string path = in_simulation(folder, entry);
    if (path == disfile || name_of(path) == name_of(disfile)) return true;
  }
  return false;
}

// The name file of the model that lists `disfile`: models named as the discretization
// file are tried first, so that the others' name files are not read.
std::string owning_name_file(const Simulation& sim, const std::string& folder,
                             const std::string& mfsim, const std::string& disfile) {
  std::vector<const Model*> order;
  for (const Model& m : sim.models) {
    if (stem_of(m.name_file) == stem_of(disfile) || upper_case(m.name) == stem_of(disfile)) {
      order.push_back(&m);
    }
  }
  for (const Model& m : sim.models) {
    bool listed = false;
    for (const Model* o : order) listed = listed || o == &m;
    if (!listed) order.push_back(&m);
  }
  std::string missing;
  for (const Model* m : order) {
    if (!file_exists(m->name_file)) {
      if (missing.empty()) missing = m->name_file;
      continue;
    }
    if (lists_dis(*m, folder, disfile)) return m->name_file;
  }
  if (!missing.empty()) refuse_input("The MODFLOW 6 model name file " + missing + " is missing");
  refuse_input("No model of the MODFLOW 6 simulation name file " + mfsim +
               " lists the discretization file " + disfile);
}

// Whether period 1 is steady state by the STO file's PERIOD blocks.
bool first_period_steady(const std::string& path) {
  recio::FileUnit& unit = open_simulation_file(path, "MODFLOW 6 STO file");
  Mf6BlockReader r(unit);
  std::string name;
  Words w;
  bool steady = false;
  while (r.next_block(name, w)) {
    const std::int64_t begin = r.line_start();
    const bool period = name == "PERIOD";
    const std::optional<std::int32_t> iper = w.size() < 3 ? std::nullopt : integer_in_word(w[2]);
    if (period && (!iper || *iper < 1))
      fail_at(unit, begin, "A PERIOD block without its period number");
    if (period && *iper > 1) break;
    while (r.next_in_block(w)) {
      if (!period) continue;
      if (is_keyword(w[0], "STEADY-STATE")) steady = true;
      if (is_keyword(w[0], "TRANSIENT")) steady = false;
    }
    stop_on_read_failure(r, unit);
    if (r.ended_inside()) fail_at(unit, begin, "Block " + name + " has no END line");
  }
  stop_on_read_failure(r, unit);
  close_simulation_file();
  return steady;
}

}  // namespace

Mf6Periods read_mf6_periods(const std::string& disfile_answer) {
  const std::string disfile(recio::trim_trailing_blanks(disfile_answer));
  const std::string folder(recio::folder_of(disfile));
  const std::string mfsim = folder + "mfsim.nam";
  const Simulation sim = read_mfsim(mfsim, folder);
  Mf6Periods periods;
  const std::string name_file = owning_name_file(sim, folder, mfsim, disfile);
  read_tdis(sim.tdis, periods);
  const std::vector<std::string> sto = packages_of(name_file, "STO6");
  periods.steady = sto.empty() || first_period_steady(in_simulation(folder, sto.front()));
  return periods;
}

}  // namespace modflow
