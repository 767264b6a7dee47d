#pragma once
// The dbf-style heads table: a heading line "node row col ibound  head", then one
// free-form line per cell, row by row with the column running fastest: node number,
// row, column, ibound flag and head.

#include <cstddef>
#include <cstdint>

#include "modflow/cell_tables.h"
#include "recio/file_unit.h"

namespace gridprobe {

enum class CellChoice {
  active_only,  // the steady-state solution: cells whose ibound is 0 are left out
  every_cell,   // a month: every cell, inactive ones included
};

// How many bytes each head had in the heads file. A 4-byte head is written as the
// shortest decimal that reads back as the same 4-byte value (recio::ShortestFloat),
// an 8-byte head as the exact value.
enum class HeadBytes { eight, four };

// Writes the table; a write that fails ends the run, and the file keeps the lines
// written before it. The cell lines are made on as many threads as the machine has
// cores and written in order.
void write_dbf_table(recio::FileUnit& output, const modflow::Grid& grid,
                     modflow::CellTables& tables, CellChoice choice,
                     HeadBytes head_bytes = HeadBytes::eight);
// The same with the cell lines made on `threads` worker threads (0: on this one).
void write_dbf_table(recio::FileUnit& output, const modflow::Grid& grid,
                     modflow::CellTables& tables, CellChoice choice, unsigned threads,
                     HeadBytes head_bytes = HeadBytes::eight);

// A cell line is 76 characters: a blank and four integer fields of 11 characters, each
// field followed by a blank, the head's field of 25 characters, and CR LF.
inline constexpr std::size_t kCellLineLength = 76;

}  // namespace gridprobe
