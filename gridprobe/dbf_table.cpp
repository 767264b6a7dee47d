#include "gridprobe/dbf_table.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "gridprobe/dbf_table_blocks.h"
#include "recio/free_form_fields.h"
#include "recio/free_form_writer.h"
#include "recio/source_location.h"
#include "recio/termination.h"

namespace gridprobe {
namespace {

// Cells per block: big enough that handing blocks between threads costs nothing to
// speak of, small enough that a few blocks in hand take little memory.
constexpr std::size_t kCellsPerBlock = 8192;

// An integer item of a free-form record: its separator blank and its 11-character field.
constexpr std::size_t kItemLength = 1 + recio::kIntegerFieldWidth;

char* put_item(char* out, std::int32_t value) {
  *out = ' ';
  return recio::put_integer_field(out + 1, value);
}

// The item of a number that is one more than the one the item holds, at least 0:
// its last digit goes up, carrying through nines, as counting on paper.
void count_up(char* item) {
  char* digit = item + kItemLength - 1;
  while (*digit == '9') *digit-- = '0';
  *digit = *digit == ' ' ? '1' : static_cast<char>(*digit + 1);
}

}  // namespace

char* put_cell_line(char* out, std::int32_t node, std::int32_t row, std::int32_t column,
                    std::int32_t ibound, double head) {
  out = put_item(out, node);
  out = put_item(out, row);
  out = put_item(out, column);
  out = put_item(out, ibound);
  *out++ = ' ';
  out = recio::put_real_field(out, head);
  *out++ = '\r';
  *out++ = '\n';
  return out;
}

void write_dbf_table(recio::FileUnit& output, const Grid& grid, CellTables& tables,
                     CellChoice choice, unsigned threads) {
  recio::FreeFormWriter(output).item("node row col ibound  head").finish_or_stop();
  if (grid.nrows <= 0 || grid.ncols <= 0) return;
  const auto ncols = static_cast<std::size_t>(grid.ncols);
  const std::size_t cells = ncols * static_cast<std::size_t>(grid.nrows);
  const std::int32_t* node = tables.node.cells().data();
  const std::int32_t* ibound = tables.ibound.cells().data();
  const double* heads = tables.heads.cells().data();

  // The column fields, with their blanks before them, are the same on every row.
  std::string column_fields(ncols * kItemLength, ' ');
  for (std::size_t c = 0; c < ncols; ++c) {
    recio::put_integer_field(column_fields.data() + c * kItemLength + 1,
                             static_cast<std::int32_t>(c + 1));
  }

  // Each block is the lines of its cells, exactly as a free-form write of each would
  // give them; the tables are only read while the blocks are made.
  const auto make = [&](std::size_t block, char* buffer) {
    const std::size_t first = block * kCellsPerBlock;
    const std::size_t last = std::min(cells, first + kCellsPerBlock);
    char* at = buffer;
    std::size_t row = first / ncols + 1;
    std::size_t column = first % ncols + 1;
    char row_field[kItemLength];
    put_item(row_field, static_cast<std::int32_t>(row));
    // Node numbers mostly run on by one from line to line: the item of the line before
    // is copied and counted up. (It is read from the block, written a line ago, rather
    // than from a copy just changed: bytes read back at once from smaller stores stall.)
    std::int64_t last_node = -1;  // of the line before in this block; none yet
    for (std::size_t cell = first; cell < last; ++cell) {
      if (choice == CellChoice::every_cell || ibound[cell] != 0) {
        if (last_node >= 0 && node[cell] == last_node + 1) {
          std::memcpy(at, at - kCellLineLength, kItemLength);
          count_up(at);
          at += kItemLength;
        } else {
          at = put_item(at, node[cell]);
        }
        last_node = node[cell];
        std::memcpy(at, row_field, kItemLength);
        std::memcpy(at + kItemLength, column_fields.data() + (column - 1) * kItemLength,
                    kItemLength);
        at = put_item(at + 2 * kItemLength, ibound[cell]);
        *at++ = ' ';
        at = recio::put_real_field(at, heads[cell]);
        *at++ = '\r';
        *at++ = '\n';
      }
      if (++column > ncols) {
        column = 1;
        put_item(row_field, static_cast<std::int32_t>(++row));
      }
    }
    return static_cast<std::size_t>(at - buffer);
  };
  // The lines go to the file in order, each block as one write statement; the first
  // that fails ends the run with the file holding what was written before it.
  recio::IoStatus status;
  const auto write = [&](std::string_view bytes) {
    if (bytes.empty()) return true;  // no line: no write statement
    status = output.write(bytes);
    if (status.ok()) status = output.end_write_statement();
    return status.ok();
  };
  const recio::source_location where = recio::source_location::current();
  make_and_write_blocks((cells + kCellsPerBlock - 1) / kCellsPerBlock,
                        kCellsPerBlock * kCellLineLength, threads, make, write);
  recio::stop_unless_ok(status, &output, where);
}

void write_dbf_table(recio::FileUnit& output, const Grid& grid, CellTables& tables,
                     CellChoice choice) {
  write_dbf_table(output, grid, tables, choice, block_making_threads());
}

}  // namespace gridprobe
