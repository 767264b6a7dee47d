/*
 * Formats heads as CSV and writes them along two paths. The header waits in a small buffer, while
 * cell lines are made in blocks, on worker threads if there are some, and go straight to the
 * output in cell order. Those threads share the tables and the coordinate texts made in the
 * constructor, and change neither. Call begin, then layer for each layer wanted, then finish; a
 * failed write ends the run.
 */
#include "gridprobe/csv_table.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string_view>

#include "gridprobe/saved_time_choice.h"
#include "parallel/ordered_blocks.h"
#include "recio/source_location.h"
#include "recio/termination.h"

namespace gridprobe {
namespace {

constexpr std::size_t kBufferBytes = 1 << 10;  // the header line, and nothing more
constexpr std::size_t kCellsPerBlock = 8192;
// The longest line: five integers of at most 20 characters, three reals of at most 24,
// seven commas and CR LF.
constexpr std::size_t kLongestLine = 5 * 20 + 3 * 24 + 7 + 2;

// 24 characters hold every 64-bit integer, the longest being -9223372036854775808 with 20, so the
// conversion's error code is not needed.
char* put_integer(char* at, std::int64_t value) { return std::to_chars(at, at + 24, value).ptr; }

char* put_text(char* at, const std::string& text) {
  std::memcpy(at, text.data(), text.size());
  return at + text.size();
}

}  // namespace

CsvTable::CsvTable(recio::FileUnit& output, const modflow::Grid& grid,
                   const modflow::GridGeometry& geometry, bool four_byte_heads)
    : CsvTable(output, grid, geometry, four_byte_heads, parallel::block_making_threads()) {}

CsvTable::CsvTable(recio::FileUnit& output, const modflow::Grid& grid,
                   const modflow::GridGeometry& geometry, bool four_byte_heads, unsigned threads)
    : output_(output),
      grid_(grid),
      geometry_(geometry),
      centres_(geometry),
      four_byte_(four_byte_heads),
      threads_(threads),
      buffer_(kBufferBytes + 2 * kLongestLine, '\0') {
  // One width per column and one per row are needed; if either list has another length, both x and
  // y stay empty.
  coordinates_ = geometry.delr.size() == static_cast<std::size_t>(grid.ncols) &&
                 geometry.delc.size() == static_cast<std::size_t>(grid.nrows) && grid.ncols > 0 &&
                 grid.nrows > 0;
  // Without a turn, x depends on the column alone and y on the row alone: their texts
  // are made once.
  if (coordinates_ && geometry.angrot == 0.0) {
    for (std::int32_t column = 1; column <= grid.ncols; ++column) {
      x_texts_.push_back(shortest_decimal(centres_.x(1, column), false));
    }
    for (std::int32_t row = 1; row <= grid.nrows; ++row) {
      y_texts_.push_back(shortest_decimal(centres_.y(row, 1), false));
    }
  }
}

void CsvTable::begin() { put("layer,row,column,node,ibound,x,y,head\r\n"); }

void CsvTable::put(std::string_view text) {
  if (used_ + text.size() > buffer_.size()) flush();
  std::memcpy(buffer_.data() + used_, text.data(), text.size());
  used_ += text.size();
}

// One cell's line at `at`; returns its end. Reads shared data only, so that blocks of
// lines are made on several threads.
char* CsvTable::put_line(char* at, const Layer& l, std::size_t cell) const {
  // `cell` counts from 0 within the layer: with 2 columns and first_node 5, cell 2 gives row 2,
  // column 1 and node 7.
  const auto row = static_cast<std::int32_t>(cell / static_cast<std::size_t>(grid_.ncols)) + 1;
  const auto column = static_cast<std::int32_t>(cell % static_cast<std::size_t>(grid_.ncols)) + 1;
  const std::int64_t node = l.first_node + static_cast<std::int64_t>(cell);
  at = put_integer(at, l.layer);
  *at++ = ',';
  at = put_integer(at, row);
  *at++ = ',';
  at = put_integer(at, column);
  *at++ = ',';
  at = put_integer(at, l.columns == CellColumns::attributes ? l.nodes[cell] : node);
  *at++ = ',';
  if (l.columns != CellColumns::computed) {
    at = put_integer(at, l.ibound[cell]);
  } else if (l.idomain) {
    // IDOMAIN is indexed over the whole grid, so node 7 reads element 6.
    at = put_integer(at, geometry_.idomain[static_cast<std::size_t>(node - 1)]);
  }
  *at++ = ',';
  // Texts are there only for a grid without a turn; with one, x and y each depend on both row and
  // column.
  if (!x_texts_.empty()) {
    at = put_text(at, x_texts_[static_cast<std::size_t>(column - 1)]);
    *at++ = ',';
    at = put_text(at, y_texts_[static_cast<std::size_t>(row - 1)]);
  } else if (coordinates_) {
    at = put_shortest_decimal(at, centres_.x(row, column), false);
    *at++ = ',';
    at = put_shortest_decimal(at, centres_.y(row, column), false);
  } else {
    *at++ = ',';
  }
  *at++ = ',';
  at = put_shortest_decimal(at, l.heads[cell], four_byte_);
  *at++ = '\r';
  *at++ = '\n';
  return at;
}

// `layer` counts from 1, and where IDOMAIN is used it must not exceed nlay, as it helps pick the
// element.
void CsvTable::layer(std::int32_t layer, const modflow::CellTables& tables, CellColumns columns) {
  const std::size_t cells =
      static_cast<std::size_t>(grid_.nrows) * static_cast<std::size_t>(grid_.ncols);
  Layer l;
  l.layer = layer;
  l.columns = columns;
  l.idomain = columns == CellColumns::computed &&
              geometry_.idomain.size() == cells * static_cast<std::size_t>(grid_.nlay);
  // Widened before the product, which can pass 32 bits on a large grid.
  l.first_node = static_cast<std::int64_t>(layer - 1) * static_cast<std::int64_t>(cells) + 1;
  l.heads = tables.heads.cells();
  l.ibound = tables.ibound.cells();
  l.nodes = tables.node.cells();
  // The blocks bypass buffer_, so a waiting header must go out first.
  flush();
  // Blocks of lines made on worker threads, written in order.
  recio::IoStatus status;
  const auto make = [&](std::size_t block, char* buffer) {
    const std::size_t first = block * kCellsPerBlock;
    const std::size_t last = std::min(cells, first + kCellsPerBlock);
    char* at = buffer;
    for (std::size_t cell = first; cell < last; ++cell) at = put_line(at, l, cell);
    return static_cast<std::size_t>(at - buffer);
  };
  // Only true or false goes back to the block writer; the status is kept outside to report the
  // cause afterwards.
  const auto write = [&](std::string_view bytes) {
    status = output_.write(bytes);
    return status.ok();
  };
  const recio::source_location where = recio::source_location::current();
  // The count rounds up for a short last block: 17500 cells make 8192, 8192 and 1116 lines. Each
  // buffer fits 8192 lines of the longest length, so put_line checks no space.
  parallel::make_and_write_blocks((cells + kCellsPerBlock - 1) / kCellsPerBlock,
                                  kCellsPerBlock * kLongestLine, threads_, make, write);
  recio::stop_unless_ok(status, &output_, where);
}

void CsvTable::flush() {
  recio::stop_unless_ok(output_.write(std::string_view(buffer_.data(), used_)), &output_,
                        recio::source_location::current());
  used_ = 0;
}

// Matters when no layer followed the header; after a layer the buffer is already empty.
void CsvTable::finish() { flush(); }

}  // namespace gridprobe
