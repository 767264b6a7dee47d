#include "modflow/dis_file.h"

#include <new>
#include <optional>
#include <vector>

#include "modflow/dis_file_forms.h"
#include "modflow/dis_layers.h"
#include "modflow/mf6_dis.h"
#include "modflow/mf6_simulation.h"
#include "modflow/words.h"
#include "recio/free_form_reader.h"
#include "recio/free_form_writer.h"
#include "recio/source_location.h"
#include "recio/termination.h"
#include "recio/unit_table.h"

namespace modflow {
namespace {

constexpr int kDisUnit = 10;

// Bytes of one entry of the stress-period table: tstep, nstep, cmpy, chsstr, chdate.
constexpr std::int64_t kPeriodEntryBytes = 8 + 4 + 8 + 2 + 8;

// The grid and its per-cell tables, sized by line 1. The stress-period table is sized
// and checked with them, though only the flag of period 1 is kept from it.
std::unique_ptr<Discretization> make_discretization(Grid grid) {
  count_structured_cells(grid);
  const std::int64_t cells = grid.cells_per_layer;
  const std::int64_t periods = grid.nper > 0 ? grid.nper : 0;
  // heads holds 8 bytes a cell; ibound and node, at 4 bytes, fit whenever heads does.
  check_table_size(cells, sizeof(double));
  check_table_size(periods, sizeof(double));
  check_memory(cells * (8 + 4 + 4) + periods * kPeriodEntryBytes);
  try {
    return std::make_unique<Discretization>(std::move(grid));
  } catch (const std::bad_alloc&) {
    memory_shortage();
  }
}

// A read that failed: its status and the statement that made it, so that the run can end
// as that statement would have ended it.
struct Failure {
  recio::IoStatus status;
  recio::source_location where;
};
using Outcome = std::optional<Failure>;  // empty: every read succeeded

Outcome failure_of(recio::IoStatus status, recio::source_location where) {
  if (status.ok()) return std::nullopt;
  return Failure{std::move(status), where};
}

[[noreturn]] void stop_with(const Failure& failure, recio::FileUnit& dis) {
  recio::fatal_io_error(failure.status, &dis, failure.where);
}

Outcome read_grid_line(recio::FileUnit& dis, Grid& grid,
                       recio::source_location where = recio::source_location::current()) {
  recio::FreeFormReader line(dis, where);
  line.item(grid.nlay)
      .item(grid.nrows)
      .item(grid.ncols)
      .item(grid.nper)
      .item(grid.itmuni)
      .item(grid.lenuni);
  return failure_of(line.finish(), where);
}

}  // namespace

void write_grid_line(recio::FileUnit& unit, const Grid& grid, recio::source_location where) {
  recio::FreeFormWriter(unit, where)
      .item(grid.nlay)
      .item(grid.nrows)
      .item(grid.ncols)
      .item(grid.nper)
      .item(grid.itmuni)
      .item(grid.lenuni)
      .item("[nlay,nrows,ncols,nper,itmuni,lenuni]")
      .finish_or_stop();
}

namespace {

// The column and row widths, as far as the file gives them (grid.h).
struct Widths {
  std::vector<double> delr;
  std::vector<double> delc;
};

// Lines 2 to 6 and the stress-period lines in the plain layout; `chsstr` takes the
// steady-state flag of period 1 (blank when there is no period).

Outcome read_plain_layout(recio::FileUnit& dis, const Grid& grid, std::string& chsstr,
                          Widths* widths_read = nullptr) {
  const std::int32_t nper = grid.nper;
  const auto read = [&dis](auto fill, recio::source_location where =
                                          recio::source_location::current()) -> Outcome {
    recio::FreeFormReader line(dis, where);
    fill(line);
    return failure_of(line.finish(), where);
  };
  double confining = 0.0;
  if (Outcome f = read([&](recio::FreeFormReader& r) { r.item(confining); })) return f;
  // Lines 3 and 4 are widths when their word is CONSTANT.
  bool constants = true;
  double width[2] = {0.0, 0.0};
  for (int widths = 0; widths < 2; ++widths) {
    std::string control(16, ' ');
    double value = 0.0;
    if (Outcome f = read([&](recio::FreeFormReader& r) { r.item(control).item(value); })) return f;
    constants = constants && upper_case(control.substr(0, 8)) == "CONSTANT";
    width[widths] = value;
  }
  for (int elevations = 0; elevations < 2; ++elevations) {
    if (Outcome f = read([](recio::FreeFormReader&) {})) return f;
  }
  for (std::int32_t p = 1; p <= nper; ++p) {
    double tstep = 0.0;
    std::int32_t nstep = 0;
    double cmpy = 0.0;
    std::string flag(2, ' ');
    std::string chdate(8, ' ');
    if (Outcome f = read([&](recio::FreeFormReader& r) {
          r.item(tstep).item(nstep).item(cmpy).item(flag).item(chdate);
        })) {
      return f;
    }
    if (p == 1) chsstr = flag;
  }
  if (widths_read != nullptr && constants && grid.ncols > 0 && grid.nrows > 0) {
    widths_read->delr.assign(static_cast<std::size_t>(grid.ncols), width[0]);
    widths_read->delc.assign(static_cast<std::size_t>(grid.nrows), width[1]);
  }
  return std::nullopt;
}

// Lines 2 to 6 and the stress-period lines as modelling programs write them
// (dis_file_forms.h); true when they all read.
bool read_modelling_layout(recio::FileUnit& dis, const Grid& grid, std::string& chsstr,
                           Widths& widths) {
  double confining = 0.0;
  if (!recio::FreeFormReader(dis).item(confining).finish().ok()) return false;
  const ArrayShape shapes[] = {ArrayShape::columns, ArrayShape::rows, ArrayShape::layer,
                               ArrayShape::layer};
  for (int array = 0; array < 4; ++array) {
    std::vector<double>* keep = array == 0 ? &widths.delr : array == 1 ? &widths.delc : nullptr;
    if (!read_array_input(dis, shapes[array], grid.ncols, grid.nrows, array < 2, keep)) {
      return false;
    }
  }
  for (std::int32_t p = 1; p <= grid.nper; ++p) {
    std::string flag(2, ' ');
    if (!read_period_line(dis, flag)) return false;
    if (p == 1) chsstr = flag;
  }
  return true;
}

// Lines 2 on: in the plain layout, or, where that fails and the file can be read again
// from `start`, as modelling programs write them. Empty when either read; otherwise the
// failure of the plain layout.
// `widths` takes the widths of the layout that read.
Outcome read_after_grid_line(recio::FileUnit& dis, const Grid& grid, std::string& chsstr,
                             Widths& widths) {
  const std::int64_t start = dis.position();
  Outcome plain = read_plain_layout(dis, grid, chsstr, &widths);
  if (!plain || !dis.repositionable() || !dis.seek(start).ok()) return plain;
  std::string flag(2, ' ');
  Widths modelling;
  if (!read_modelling_layout(dis, grid, flag, modelling)) return plain;
  chsstr = flag;
  widths = std::move(modelling);
  return std::nullopt;
}

// A file that starts with '#' comment lines, read from its start: true when its line 1
// and everything after it read.
bool read_after_comment_lines(recio::FileUnit& dis, Grid& grid, std::string& chsstr,
                              Widths& widths) {
  if (!dis.repositionable() || !dis.seek(0).ok() || !pass_over_comment_lines(dis)) return false;
  Grid read;
  if (read_grid_line(dis, read)) return false;
  // A file of several layers: its reading is the caller's.
  if (read.nlay > 1) {
    grid = read;
    return true;
  }
  // With no period the file does not read: its failure stays that of its first line.
  if (read.nper < 1 || read_after_grid_line(dis, read, chsstr, widths)) return false;
  grid = read;
  return true;
}

// A MODFLOW 6 model: the grid from its discretization file, the periods from its
// simulation; the grid line is written once both are known.
std::unique_ptr<Discretization> read_mf6(recio::FileUnit& dis, const std::string& disfile,
                                         bool show_grid_line, bool keep_idomain) {
  Grid grid = read_mf6_dis(dis, keep_idomain);
  recio::UnitTable::instance().close(kDisUnit);
  const Mf6Periods periods = read_mf6_periods(disfile);
  grid.nper = periods.nper;
  grid.itmuni = periods.itmuni;
  grid.steady = periods.steady;
  if (show_grid_line) write_grid_line(recio::UnitTable::instance().get(recio::kStdoutUnit), grid);
  return make_discretization(std::move(grid));
}

}  // namespace

// The plain layout is read first, so that every file it reads is read as it always was;
// the forms that modelling programs write are read only where it fails, and where they
// fail too the run ends with the plain layout's failure.
std::unique_ptr<Discretization> read_discretization(const std::string& disfile, bool show_grid_line,
                                                    bool keep_idomain) {
  auto& units = recio::UnitTable::instance();
  units.open_input_or_stop(kDisUnit, disfile);
  recio::FileUnit& dis = units.get(kDisUnit);

  if (is_mf6_file(dis)) return read_mf6(dis, disfile, show_grid_line, keep_idomain);
  Grid line1;
  std::string chsstr;
  Widths widths;  // of a file of one layer
  std::unique_ptr<Discretization> result;
  if (Outcome failure = read_grid_line(dis, line1)) {
    if (!read_after_comment_lines(dis, line1, chsstr, widths)) stop_with(*failure, dis);
    if (show_grid_line) write_grid_line(units.get(recio::kStdoutUnit), line1);
    result = make_discretization(std::move(line1));
    if (result->grid.nlay > 1) {
      chsstr = read_layered_dis(dis, result->grid, disfile);
    }
  } else {
    if (show_grid_line) write_grid_line(units.get(recio::kStdoutUnit), line1);
    result = make_discretization(std::move(line1));
    if (result->grid.nlay > 1) {
      chsstr = read_layered_dis(dis, result->grid, disfile);
    } else if (Outcome rest = read_after_grid_line(dis, result->grid, chsstr, widths)) {
      stop_with(*rest, dis);
    }
  }
  units.close(kDisUnit);
  Grid& grid = result->grid;
  if (grid.nlay <= 1) {
    grid.geometry.delr = std::move(widths.delr);
    grid.geometry.delc = std::move(widths.delc);
  }

  // The table of periods has nper entries: period 1 must be one of them.
  if (grid.nper < 1) {
    index_out_of_bounds("chsstr", 1, 1, grid.nper, recio::source_location::current());
  }
  if (grid.nlay > 1) {
    // Of several layers: the flag as MODFLOW reads it, without regard to case.
    grid.steady = (chsstr[0] == 'S' || chsstr[0] == 's') && (chsstr[1] == 'S' || chsstr[1] == 's');
  } else {
    grid.steady = chsstr == "SS";
  }
  return result;
}

}  // namespace modflow
