#pragma once
// The dbf-style heads table: a heading line "node row col ibound  head", then one
// free-form line per cell, row by row with the column running fastest: node number,
// row, column, ibound flag and head.

#include "gridprobe/dis_file.h"
#include "recio/file_unit.h"

namespace gridprobe {

enum class CellChoice {
  active_only,  // the steady-state solution: cells whose ibound is 0 are left out
  every_cell,   // a month: every cell, inactive ones included
};

void write_dbf_table(recio::FileUnit& output, const Grid& grid, CellTables& tables,
                     CellChoice choice);

}  // namespace gridprobe
