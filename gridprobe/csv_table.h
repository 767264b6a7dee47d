#pragma once
// The heads as a CSV table for GIS programs: a header line, then one line per cell of a
// layer, row by row with the column running fastest, lines ended by CR LF as every other
// output of the programs:
//   layer,row,column,node,ibound,x,y,head
// `node` is MODFLOW's node number, (layer-1)*nrows*ncols + (row-1)*ncols + column, or
// the grid attributes file's; `ibound` the ibound or attributes file's flag, else
// IDOMAIN where the discretization file gives it, else empty; `x`, `y` the cell centre
// (grid.h), empty where the widths are not known. Reals are the shortest
// decimal that reads back to the same value (of 4 bytes for a file of 4-byte heads); a
// no-flow or dry value is written as the file holds it. No field needs quotes.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "modflow/cell_tables.h"
#include "modflow/grid.h"
#include "recio/file_unit.h"

namespace gridprobe {

// Where the node and ibound columns of a layer come from.
enum class CellColumns {
  computed,     // node computed, ibound from IDOMAIN or empty
  ibound_file,  // node computed, ibound from the ibound table
  attributes,   // node and ibound from the tables, as the attributes file filled them
};

class CsvTable {
 public:
  // The lines of each layer are made on as many threads as the machine has cores
  // (parallel/ordered_blocks.h), or on `threads` worker threads (0: on this one).
  CsvTable(recio::FileUnit& output, const modflow::Grid& grid,
           const modflow::GridGeometry& geometry, bool four_byte_heads);
  CsvTable(recio::FileUnit& output, const modflow::Grid& grid,
           const modflow::GridGeometry& geometry, bool four_byte_heads, unsigned threads);
  // The header line.
  void begin();
  // The lines of `layer` from the heads table (and the node and ibound tables).
  void layer(std::int32_t layer, const modflow::CellTables& tables, CellColumns columns);
  void finish();

 private:
  // What the lines of one layer are made from.
  struct Layer {
    std::int32_t layer = 0;
    CellColumns columns = CellColumns::computed;
    bool idomain = false;
    std::int64_t first_node = 0;
    std::span<const double> heads;
    std::span<const std::int32_t> ibound;
    std::span<const std::int32_t> nodes;
  };
  char* put_line(char* at, const Layer& layer, std::size_t cell) const;
  void put(std::string_view text);
  void flush();

  recio::FileUnit& output_;
  const modflow::Grid& grid_;
  const modflow::GridGeometry& geometry_;
  modflow::CellCentres centres_;
  bool four_byte_;
  unsigned threads_;
  bool coordinates_ = false;  // the widths fit the grid
  // The texts of x by column and y by row, for a grid without a turn.
  std::vector<std::string> x_texts_;
  std::vector<std::string> y_texts_;
  std::string buffer_;  // lines not yet written: used_ bytes of it
  std::size_t used_ = 0;
};

}  // namespace gridprobe
