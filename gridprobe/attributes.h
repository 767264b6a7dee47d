#pragma once
// The ibound flag and the node number of every cell, for the dbf-style output: from an
// ibound array file read row by row with a format the user types, or from a dbf-style
// grid attributes file of one record per cell.
//
// Grid attributes file: a header line (not used), then `nodes` records of nine
// free-form values: node, row, column, ibound, four zone integers and a 2-character
// zone text. Records may come in any order; a cell named twice keeps the last record.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "modflow/cell_tables.h"

namespace gridprobe {

// Opens the ibound array file; the format is asked for after this.
void open_ibound_array(const std::string& ibfile);
// Reads the ibound array opened above with `ibfmt`, numbers the nodes row by row
// from 1, and closes the file.
void read_ibound_array(const std::string& ibfmt, const modflow::Grid& grid,
                       modflow::CellTables& tables);

// The same in two steps, for a file of one ibound array a layer: the next array of the
// file, rows read with `ibfmt`; then the file closed.
void read_ibound_layer(const std::string& ibfmt, const modflow::Grid& grid,
                       modflow::CellTables& tables);
void close_ibound_array();

// The arrays of an ibound file of every layer, one after the other from layer 1, taken in
// the order of `layers` (the layers of a saved time's pairs: in any order, repeats
// allowed). The file, opened by open_ibound_array, is read forward once, each array into
// the ibound table with `ibfmt`; an array read before its layer's turn (the layers of a
// saved time out of order, 3 2 1) is kept until its last turn.
class IboundLayers {
 public:
  IboundLayers(std::string ibfmt, const modflow::Grid& grid, modflow::CellTables& tables,
               std::vector<std::int32_t> layers);
  // Fills the ibound table with the array of the next layer of `layers`.
  void take_next();

 private:
  std::string ibfmt_;
  const modflow::Grid& grid_;
  modflow::CellTables& tables_;
  std::vector<std::int32_t> layers_;
  std::map<std::int32_t, std::size_t> last_turn_;  // of each layer, in layers_
  std::map<std::int32_t, std::vector<std::int32_t>> kept_;
  std::size_t turn_ = 0;
  std::int32_t read_ = 0;      // the arrays of the file read
  std::int32_t in_table_ = 0;  // the layer whose array the table holds; 0: none
};

// Numbers the nodes of layer `layer` of a grid of several layers as MODFLOW does:
// (layer - 1) * nrows * ncols + (row - 1) * ncols + column, wrapped as 4-byte integers
// when written. For an ibound array file, which gives the nodes of layer 1 in order.
void number_layer_nodes(const modflow::Grid& grid, modflow::CellTables& tables, std::int32_t layer);

// Opens, reads and closes the grid attributes file: `nodes` records, or for a grid of
// several layers nrows * ncols records (the cells of one layer).
void read_grid_attributes(const std::string& attfile, const modflow::Grid& grid,
                          modflow::CellTables& tables);

}  // namespace gridprobe
