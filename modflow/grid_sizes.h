#pragma once
// The sizes a discretization file gives for its grid, checked before anything is made
// for them: a layer, row or column count below 1 describes no grid, and is refused with
// the item and the value it was given.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "modflow/grid.h"
#include "modflow/read_error.h"

namespace modflow {

// The refusal of `item` (as the file names it) given as `value` in `file`.
ReadError size_below_one(std::string_view item, std::int64_t value, const std::string& file);

// The refusal of the first of nlay, nrows and ncols of a MODFLOW-2005 grid line that is
// below 1; none when all three are sizes.
std::optional<ReadError> size_refusal(const Grid& grid, const std::string& file);

}  // namespace modflow
