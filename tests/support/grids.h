#pragma once
// Model grids for the tests of gridprobe's tables.

#include <cstdint>

#include "modflow/dis_file.h"

namespace testing_support {

// A grid of `nlay` layers of `nrows` by `ncols` cells, its node count filled in.
modflow::Grid grid_of(std::int32_t nlay, std::int32_t nrows, std::int32_t ncols);

}  // namespace testing_support
