#pragma once
// The per-cell tables of one layer of a grid, made at the grid's size: the heads of a
// pair of the heads file, the ibound flags and the node numbers. They take their shape
// from the grid they are made for, which must outlive them.

#include <cstdint>

#include "modflow/checked_table.h"
#include "modflow/grid.h"

namespace modflow {

struct CellTables {
  explicit CellTables(const Grid& of)
      : grid(of),
        heads("heads", of.ncols, of.nrows),
        ibound("ibound", of.ncols, of.nrows),
        node("node", of.ncols, of.nrows) {}
  const Grid& grid;  // the layers of the grid, each a pair of the heads file
  CheckedTable<double> heads;
  CheckedTable<std::int32_t> ibound;
  CheckedTable<std::int32_t> node;
  // Set where the nodes run on by one, row by row, from first_node (an ibound array
  // gives no node numbers: 1 on layer 1, the layer's first node on a later one): the node
  // table is then left unfilled, and never touched.
  bool nodes_in_order = false;
  std::uint64_t first_node = 1;  // counted modulo 2^64, written modulo 2^32
};

}  // namespace modflow
