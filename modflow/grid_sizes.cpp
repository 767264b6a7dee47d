/*
 * Turns a layer, row or column count below 1 into a refusal that names the item, its value and the
 * file.
 */
#include "modflow/grid_sizes.h"

namespace modflow {

ReadError size_below_one(std::string_view item, std::int64_t value, const std::string& file) {
  return ReadError::refused("Discretization file " + file + " gives " + std::string(item) + " " +
                                std::to_string(value) + ": a grid needs at least 1",
                            file);
}

std::optional<ReadError> size_refusal(const Grid& grid, const std::string& file) {
  const struct {
    std::string_view item;
    std::int32_t value;
  } sizes[] = {{"nlay", grid.nlay}, {"nrows", grid.nrows}, {"ncols", grid.ncols}};
  // The table's order decides what is reported: nlay 0 together with ncols 0 is refused for nlay.
  for (const auto& size : sizes) {
    if (size.value < 1) return size_below_one(size.item, size.value, file);
  }
  return std::nullopt;
}

}  // namespace modflow
