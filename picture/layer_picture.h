#pragma once
// What the picture of one layer of a saved time shows, gathered from the files a run
// read: the heads the heads table holds, the column and row widths of the
// discretization file, and which cells have a head (heads_picture.h): a cell is without
// one where the ibound flag of a cell source (an ibound file or an attributes file) is
// 0, where a MODFLOW 6 grid's IDOMAIN is below 1, or where the head is a no-flow or dry
// value.

#include <cstdint>
#include <string>

#include "modflow/cell_tables.h"
#include "modflow/heads_file.h"
#include "picture/heads_picture.h"

namespace picture {

// The name of a length unit as the grid gives it (lenuni: 1 feet, 2 meters, 3
// centimeters), empty for one unknown (0) or any other.
std::string length_unit_name(std::int32_t lenuni);

// "March 2001" for month 3 of 2001; empty for a month outside 1 to 12.
std::string month_and_year(std::int32_t month, std::int32_t year);

// `layer` from 1; `ibound_read`: the ibound table holds the flags of a cell source. The
// input shows the heads table itself, which must outlive it, and the grid's length
// unit; the heads file's name and the month are the caller's to give.
HeadsPictureInput layer_picture_input(const modflow::Grid& grid,
                                      const modflow::GridGeometry& geometry,
                                      const modflow::CellTables& tables, std::int32_t layer,
                                      const modflow::PairHeader& header, bool ibound_read,
                                      std::int32_t size);

}  // namespace picture
