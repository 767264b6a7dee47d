#pragma once
// Model grids for the tests of the tables and of the heads file.

#include <cstdint>

#include "modflow/grid.h"

namespace testing_support {

// A grid of `nlay` layers of `nrows` by `ncols` cells, its cells counted.
modflow::Grid grid_of(std::int32_t nlay, std::int32_t nrows, std::int32_t ncols);

}  // namespace testing_support
