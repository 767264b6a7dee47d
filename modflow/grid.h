#pragma once
// The model grid: its layers and the cells of a layer, where the cells lie, and the
// values that the discretization file gives beside them (the stress periods, the time
// and length units, whether the first period is steady state).
//
// The cells of one layer are the grid's primary count. A structured grid has them in
// nrows rows of ncols columns, row by row with the column running fastest; a grid of
// another kind would have cells and no rows or columns.
//
// Where the cells lie (GridGeometry): the column widths DELR and row widths DELC, and
// for a MODFLOW 6 grid its origin (the lower-left corner of the grid) and its rotation,
// counter-clockwise in degrees about that origin; a MODFLOW-2005 grid has its lower-left
// corner at 0,0 and no rotation. Row 1 is the top (north) row. Widths given only in
// other files are not read: the vectors are then empty and cells have no coordinates.
// IDOMAIN, where a MODFLOW 6 file gives it and the reader is asked for it, is kept for
// every cell, layer by layer, row by row.

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace modflow {

struct GridGeometry {
  std::vector<double> delr;  // ncols widths, or none
  std::vector<double> delc;  // nrows widths, or none
  double xorigin = 0.0;
  double yorigin = 0.0;
  double angrot = 0.0;
  std::vector<std::int32_t> idomain;  // nlay * nrows * ncols, or none

  bool has_widths() const { return !delr.empty() && !delc.empty(); }
};

struct Grid {
  std::int32_t nlay = 0;
  std::int64_t cells_per_layer = 0;  // of a structured grid nrows * ncols, 0 without a cell
  std::int32_t nrows = 0;            // a structured grid's rows and columns
  std::int32_t ncols = 0;
  std::int32_t nper = 0;
  std::int32_t itmuni = 0;
  std::int32_t lenuni = 0;
  std::int32_t nodes = 0;  // nlay * nrows * ncols, wrapped around as 4-byte integers are
  bool steady = false;     // the first stress period is steady state
  GridGeometry geometry;
};

// Counts the cells of a structured grid from its nlay, nrows and ncols: cells_per_layer
// (none where a row or column count is below 1) and nodes.
void count_structured_cells(Grid& grid);

// The model coordinates of cell centres, sums of the widths taken once.
class CellCentres {
 public:
  explicit CellCentres(const GridGeometry& g)
      : g_(g),
        cos_(std::cos(g.angrot * std::numbers::pi / 180.0)),
        sin_(std::sin(g.angrot * std::numbers::pi / 180.0)) {
    double x = 0.0;
    for (double w : g.delr) {
      local_x_.push_back(x + w / 2.0);
      x += w;
    }
    // Rows count from the top: the last row's centre is half its width above the corner.
    double y = 0.0;
    local_y_.resize(g.delc.size());
    for (std::size_t i = g.delc.size(); i-- > 0;) {
      local_y_[i] = y + g.delc[i] / 2.0;
      y += g.delc[i];
    }
  }
  // Row and column from 1.
  double x(std::int32_t row, std::int32_t column) const {
    const double lx = local_x_[column - 1];
    const double ly = local_y_[row - 1];
    return g_.angrot == 0.0 ? g_.xorigin + lx : g_.xorigin + lx * cos_ - ly * sin_;
  }
  double y(std::int32_t row, std::int32_t column) const {
    const double lx = local_x_[column - 1];
    const double ly = local_y_[row - 1];
    return g_.angrot == 0.0 ? g_.yorigin + ly : g_.yorigin + lx * sin_ + ly * cos_;
  }

 private:
  const GridGeometry& g_;
  double cos_;
  double sin_;
  std::vector<double> local_x_;
  std::vector<double> local_y_;
};

}  // namespace modflow
