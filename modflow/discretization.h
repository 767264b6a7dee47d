#pragma once
// What a discretization file gives: the model grid and the kind of its first stress
// period, with the per-cell tables made at the grid's size. read_discretization tells the
// file's form: a MODFLOW 6 file (its first line that is not blank or a comment begins
// with BEGIN) is read as mf6_dis.h and mf6_simulation.h lay down, any other as a
// MODFLOW-2005 file (mf2005_dis.h).

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "modflow/cell_tables.h"
#include "modflow/grid.h"
#include "modflow/read_error.h"
#include "recio/file_unit.h"
#include "recio/source_location.h"

namespace modflow {

// The grid of a discretization file and the per-cell tables made at its size, which
// refer to it: made once line 1 (or a MODFLOW 6 model's grid and periods) is known, and
// not moved afterwards.
struct Discretization {
  explicit Discretization(Grid read) : grid(std::move(read)), tables(grid) {}
  Discretization(const Discretization&) = delete;
  Discretization& operator=(const Discretization&) = delete;

  Grid grid;
  CellTables tables;
  // Every file the reading opened, as opened (without trailing blanks), each once in the
  // order first opened: the discretization file, a MODFLOW 6 simulation's mfsim.nam, the
  // name files it tried, its TDIS and STO files, and the MODFLOW-2005 name files looked
  // at for the file's own unit. An output that is any of them would overwrite the model.
  // The files that OPEN/CLOSE and EXTERNAL records name are not opened, and not listed.
  std::vector<std::string> files_read;
};

struct DiscretizationOptions {
  // Called with the grid as soon as the six values of its grid line are known (after
  // line 1, or once a MODFLOW 6 model's grid and periods are read), before the tables
  // are made; the dialogue shows the grid line there.
  std::function<void(const Grid&)> on_grid_line = nullptr;
  // Keep MODFLOW 6's IDOMAIN, a value a cell of every layer.
  bool keep_idomain = false;
  // Called with the grid once its sizes are known and checked, before its tables are
  // made: an error refuses the grid (a heads file too short to hold one of its arrays).
  std::function<std::optional<ReadError>(const Grid&)> check_grid = nullptr;
};

// Writes the grid line: the six values of line 1 and their names, as one free-form
// record on `unit` (the console, and the run log).
void write_grid_line(recio::FileUnit& unit, const Grid& grid,
                     recio::source_location where = recio::source_location::current());

// Makes the grid's tables once its values are known: the size-overflow error when they
// cannot be counted, the memory error when they cannot be had. Its stress-period table
// of nper entries is counted with them, though no entry is kept.
Result<std::unique_ptr<Discretization>> make_discretization(Grid grid);
// Whether make_discretization would make the tables of `grid` (they can be counted and
// had); nothing is made here.
bool tables_can_be_counted(Grid grid);

// Opens, reads and closes the discretization file `disfile`, and the files of the model
// it needs; every failure is the error returned (read_error.h).
Result<std::unique_ptr<Discretization>> read_discretization(
    const std::string& disfile, const DiscretizationOptions& options = {});

}  // namespace modflow
