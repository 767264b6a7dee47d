#include "modflow/mf2005_dis.h"

#include <functional>
#include <optional>
#include <vector>

#include "modflow/checked_table.h"
#include "modflow/dis_file_forms.h"
#include "modflow/dis_layers.h"
#include "modflow/files_read.h"
#include "modflow/grid_sizes.h"
#include "modflow/words.h"
#include "recio/free_form_reader.h"
#include "recio/source_location.h"

namespace modflow {
namespace {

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

ReadError error_of(const Failure& failure, recio::FileUnit& dis) {
  return ReadError::io_error(failure.status, &dis, failure.where);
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

namespace {

// The column and row widths, as far as the file gives them (grid.h), and the files its
// arrays' OPEN/CLOSE records name, as the layout that read gave them.
struct Widths {
  std::vector<double> delr;
  std::vector<double> delc;
  std::vector<std::string> named_files;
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
    // The widths of a grid without a cell would place none.
    const bool cells = grid.ncols > 0 && grid.nrows > 0;
    std::vector<double>* keep = !cells       ? nullptr
                                : array == 0 ? &widths.delr
                                : array == 1 ? &widths.delc
                                             : nullptr;
    if (!read_array_input(dis, shapes[array], grid.ncols, grid.nrows, array < 2, keep,
                          &widths.named_files)) {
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
// and everything after it read. A grid line that is not `acceptable` (sizes the caller
// refuses) is taken without the rest, which is not read: its widths could take more
// memory than any run has, and the caller refuses the grid.
bool read_after_comment_lines(recio::FileUnit& dis, Grid& grid, std::string& chsstr, Widths& widths,
                              const std::function<bool(const Grid&)>& acceptable) {
  if (!dis.repositionable() || !dis.seek(0).ok() || !pass_over_comment_lines(dis)) return false;
  Grid read;
  if (read_grid_line(dis, read)) return false;
  // A file of several layers: its reading is the caller's.
  if (read.nlay > 1 || !acceptable(read)) {
    grid = read;
    return true;
  }
  // With no period the file does not read: its failure stays that of its first line.
  if (read.nper < 1 || read_after_grid_line(dis, read, chsstr, widths)) return false;
  grid = read;
  return true;
}

// The rest of a MODFLOW-2005 file after line 1, into `result`'s grid: the flag of period
// 1 into `chsstr`, and the widths of a file of one layer into `widths`.
Result<void> read_mf2005_rest(recio::FileUnit& dis, const std::string& disfile,
                              Discretization& result, std::string& chsstr, Widths& widths,
                              FilesRead& files) {
  if (result.grid.nlay > 1) {
    Result<std::string> flag = read_layered_dis(dis, result.grid, disfile, files);
    if (!flag) return std::move(flag).error();
    chsstr = std::move(flag).value();
  } else if (Outcome rest = read_after_grid_line(dis, result.grid, chsstr, widths)) {
    return error_of(*rest, dis);
  }
  return {};
}

}  // namespace

// The plain layout is read first, so that every file it reads is read as it always was;
// the forms that modelling programs write are read only where it fails, and where they
// fail too the reading fails with the plain layout's failure.
Result<std::unique_ptr<Discretization>> read_mf2005_dis(recio::FileUnit& dis,
                                                        const std::string& disfile,
                                                        const DiscretizationOptions& options,
                                                        FilesRead& files) {
  Grid line1;
  std::string chsstr;
  Widths widths;  // of a file of one layer
  Outcome failure = read_grid_line(dis, line1);
  // A line 1 that does not read may follow comment lines; the file is then read again,
  // up to the rest of a file of several layers.
  const auto refusal_of = [&](const Grid& grid) -> std::optional<ReadError> {
    if (std::optional<ReadError> refusal = size_refusal(grid, dis.path())) return refusal;
    if (options.check_grid) return options.check_grid(grid);
    return std::nullopt;
  };
  const auto acceptable = [&](const Grid& grid) {
    return !refusal_of(grid) && tables_can_be_counted(grid);
  };
  if (failure && !read_after_comment_lines(dis, line1, chsstr, widths, acceptable)) {
    return error_of(*failure, dis);
  }
  if (options.on_grid_line) options.on_grid_line(line1);
  if (std::optional<ReadError> refusal = refusal_of(line1)) return *refusal;
  Result<std::unique_ptr<Discretization>> made = make_discretization(std::move(line1));
  if (!made) return made;
  Discretization& result = **made;
  Grid& grid = result.grid;
  if (!failure || grid.nlay > 1) {
    if (Result<void> rest = read_mf2005_rest(dis, disfile, result, chsstr, widths, files); !rest) {
      return std::move(rest).error();
    }
  }
  if (grid.nlay <= 1) {
    grid.geometry.delr = std::move(widths.delr);
    grid.geometry.delc = std::move(widths.delc);
    for (const std::string& named : widths.named_files) files.add_named(named, disfile);
  }

  // The table of periods has nper entries: period 1 must be one of them.
  if (grid.nper < 1) {
    return ReadError::check_error(out_of_bounds_message("chsstr", 1, 1, grid.nper));
  }
  if (grid.nlay > 1) {
    // Of several layers: the flag as MODFLOW reads it, without regard to case.
    grid.steady = (chsstr[0] == 'S' || chsstr[0] == 's') && (chsstr[1] == 'S' || chsstr[1] == 's');
  } else {
    grid.steady = chsstr == "SS";
  }
  return made;
}

}  // namespace modflow
