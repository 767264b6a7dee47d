/*
 * Sets the three dimensions before count_structured_cells, which is handed nothing but the grid.
 */
#include "tests/support/grids.h"

namespace testing_support {

modflow::Grid grid_of(std::int32_t nlay, std::int32_t nrows, std::int32_t ncols) {
  modflow::Grid g;
  g.nlay = nlay;
  g.nrows = nrows;
  g.ncols = ncols;
  modflow::count_structured_cells(g);
  return g;
}

}  // namespace testing_support
