/*
 * Derives a structured grid's two cell counts from its dimensions: a 64-bit count per layer and a
 * total that wraps at 32 bits.
 */
#include "modflow/grid.h"

namespace modflow {
namespace {

// Products of 4-byte integers wrap around as the machine's integers do.
std::int32_t wrapped_product(std::int32_t a, std::int32_t b, std::int32_t c) {
  // Unsigned factors make overflow well defined: 65536 * 65536 * 1 keeps its low 32 bits, 0.
  const auto product = static_cast<std::uint64_t>(static_cast<std::int64_t>(a)) *
                       static_cast<std::uint64_t>(static_cast<std::int64_t>(b)) *
                       static_cast<std::uint64_t>(static_cast<std::int64_t>(c));
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(product));
}

}  // namespace

void count_structured_cells(Grid& grid) {
  grid.cells_per_layer =
      grid.nrows > 0 && grid.ncols > 0 ? static_cast<std::int64_t>(grid.nrows) * grid.ncols : 0;
  grid.nodes = wrapped_product(grid.nlay, grid.nrows, grid.ncols);
}

}  // namespace modflow
