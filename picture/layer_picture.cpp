/*
 * Gathers what the picture of one layer needs into a HeadsPictureInput: widths, heads, header
 * times, a unit name and a flag per cell. For each flag, layer_picture_input works out from ibound
 * and IDOMAIN whether the cell is active and hands that to cell_has_head with the head. The heads
 * are passed on as a span, while the flags are built anew.
 */
#include "picture/layer_picture.h"

#include <cstddef>
#include <span>

namespace picture {

std::string length_unit_name(std::int32_t lenuni) {
  switch (lenuni) {
    case 1: return "feet";
    case 2: return "meters";
    case 3: return "centimeters";
    default: return {};
  }
}

std::string month_and_year(std::int32_t month, std::int32_t year) {
  static constexpr const char* kMonths[] = {"January",   "February", "March",    "April",
                                            "May",       "June",     "July",     "August",
                                            "September", "October",  "November", "December"};
  // Tested before month - 1 is taken, so the index stays within 0 to 11: month 3 reads entry 2,
  // March.
  if (month < 1 || month > 12) return {};
  return std::string(kMonths[month - 1]) + " " + std::to_string(year);
}

HeadsPictureInput layer_picture_input(const modflow::Grid& grid,
                                      const modflow::GridGeometry& geometry,
                                      const modflow::CellTables& tables, std::int32_t layer,
                                      const modflow::PairHeader& header, bool ibound_read,
                                      std::int32_t size) {
  HeadsPictureInput in;
  in.delr = geometry.delr;
  in.delc = geometry.delc;
  const std::span<const double> heads = tables.heads.cells();
  in.heads = heads;
  const std::size_t cells = heads.size();
  // IDOMAIN is kept for every layer, one after the other.
  const std::size_t first = static_cast<std::size_t>(layer - 1) * cells;
  // With 4 cells, layer 2 starts at 4 and needs 8 values, the exact size for a 2-layer grid.
  // Another size leaves IDOMAIN out, so first + i stays in bounds below.
  const bool idomain = geometry.idomain.size() >= first + cells &&
                       geometry.idomain.size() == cells * static_cast<std::size_t>(grid.nlay);
  const std::span<const std::int32_t> ibound = tables.ibound.cells();
  in.has_head.resize(cells);
  for (std::size_t i = 0; i < cells; ++i) {
    const bool active =
        (!ibound_read || ibound[i] != 0) && (!idomain || geometry.idomain[first + i] >= 1);
    in.has_head[i] = cell_has_head(heads[i], active);
  }
  in.layer = layer;
  in.kstp = header.kstp;
  in.kper = header.kper;
  in.totim = header.totim;
  in.size = size;
  in.length_unit = length_unit_name(grid.lenuni);
  return in;
}

}  // namespace picture
