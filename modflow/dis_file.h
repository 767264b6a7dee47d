#pragma once
// The model grid and the kind of its first stress period, from the discretization file,
// and the calendar that ties a month and a year to a record pair of the heads file.
//
// The file, as read (each line one free-form read that passes over the rest of its
// last line):
//   1          nlay nrows ncols nper itmuni lenuni
//   2          one real (not used)
//   3, 4       a 16-character word and a real (row and column widths; not used)
//   5, 6       passed over (top and bottom elevations)
//   6 + p      tstep nstep cmpy chsstr chdate of stress period p = 1 to nper
// A file that this plain layout does not read is read again as modelling programs write
// it (comment lines, array control records, period lines of four values;
// dis_file_forms.h); where that fails too, the run ends as the plain layout failed. So
// every file the plain layout reads gives what it always gave.
//
// A file of several layers (nlay above 1 on line 1) is read as dis_layers.h lays down,
// and a MODFLOW 6 file (its first line that is not blank or a comment begins with
// BEGIN) as mf6_dis.h and mf6_simulation.h lay down.

#include <cstdint>
#include <memory>
#include <string>

#include "modflow/checked_table.h"
#include "modflow/grid_geometry.h"
#include "recio/file_unit.h"
#include "recio/source_location.h"

namespace modflow {

struct Grid {
  std::int32_t nlay = 0;
  std::int32_t nrows = 0;
  std::int32_t ncols = 0;
  std::int32_t nper = 0;
  std::int32_t itmuni = 0;
  std::int32_t lenuni = 0;
  std::int32_t nodes = 0;  // nlay * nrows * ncols
  bool steady = false;     // the first stress period is steady state ("SS")
  bool mf6 = false;        // a MODFLOW 6 model
};

// The per-cell tables of one layer, created at the grid's size.
struct CellTables {
  CellTables(std::int32_t columns, std::int32_t rows)
      : ncols(columns),
        nrows(rows),
        heads("heads", columns, rows),
        ibound("ibound", columns, rows),
        node("node", columns, rows) {}
  std::int32_t ncols;  // the grid as line 1 gives it
  std::int32_t nrows;
  std::int32_t nlay = 1;  // the layers of the grid, each a pair of the heads file
  CheckedTable<double> heads;
  CheckedTable<std::int32_t> ibound;
  CheckedTable<std::int32_t> node;
  // Set where the nodes run on by one, row by row, from first_node (an ibound array
  // gives no node numbers: 1 on layer 1, the layer's first node on a later one): the node
  // table is then left unfilled, and never touched.
  bool nodes_in_order = false;
  std::uint64_t first_node = 1;  // counted modulo 2^64, written modulo 2^32
};

struct Discretization {
  Grid grid;
  std::unique_ptr<CellTables> tables;
  GridGeometry geometry;  // where the readers of the file's form keep it
};

// Writes the grid line: the six values of line 1 and their names, as one free-form
// record on `unit` (the console, and the run log).
void write_grid_line(recio::FileUnit& unit, const Grid& grid,
                     recio::source_location where = recio::source_location::current());

// Opens, reads and closes the discretization file `disfile`; writes the grid line to
// the console as soon as line 1 is read, unless not `show_grid_line` (a run from the
// command line keeps standard output for what it is asked to write). MODFLOW 6's
// IDOMAIN, a value a cell of every layer, is kept only when `keep_idomain`. Every
// failure ends the run.
Discretization read_discretization(const std::string& disfile, bool show_grid_line = true,
                                   bool keep_idomain = false);

// The position (1 for the first) of the record pair of `month` of `year` among the
// pairs that follow the steady-state pair (all pairs when there is none); 0 when the
// month or the year lies outside the calendar.
std::int64_t calendar_position(std::int32_t month, std::int32_t year, std::int32_t bgnyr,
                               std::int32_t endyr);
// The number of months, one record pair each, from January of bgnyr to December of
// endyr; 0 when endyr is below bgnyr.
std::int64_t calendar_months(std::int32_t bgnyr, std::int32_t endyr);

}  // namespace modflow
