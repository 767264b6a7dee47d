#include "gridprobe/dbf_table.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "parallel/ordered_blocks.h"
#include "recio/free_form_writer.h"
#include "recio/source_location.h"
#include "recio/termination.h"

namespace gridprobe {
namespace {

// Cells per block: big enough that handing blocks between threads costs nothing to
// speak of, small enough that a few blocks in hand take little memory.
constexpr std::size_t kCellsPerBlock = 8192;

// An integer item of a free-form record: its separator blank and its 11-character field.
constexpr std::size_t kItemLength = recio::kIntegerItemLength;
static_assert(kItemLength == 12, "a cell item is kept as eight characters and four");
static_assert(std::endian::native == std::endian::little, "the last character is the highest byte");

using recio::put_integer_item;

// What the lines of a block are made from; only read while blocks are made.
struct TableSource {
  std::size_t ncols = 0;
  std::size_t cells = 0;
  CellChoice choice = CellChoice::every_cell;
  HeadBytes head_bytes = HeadBytes::eight;
  const std::int32_t* node = nullptr;  // none: the nodes run on from first_node
  std::uint64_t first_node = 1;
  const std::int32_t* ibound = nullptr;
  const double* heads = nullptr;
  const char* column_items = nullptr;  // the items of columns 1 to ncols, one after the other
  const char* flag_items = nullptr;    // the items of -9 to 9, which ibound flags mostly are
};

constexpr std::int32_t kSmallestListedFlag = -9;
constexpr std::int32_t kListedFlags = 19;

// Writes the lines of block `block` at `out`; returns their length.
std::size_t make_block(const TableSource& source, std::size_t block, char* out) {
  // Everything the loop needs in locals: the compiler keeps them in registers, which it
  // could not do for data reached through a pointer while it stores characters.
  const std::size_t ncols = source.ncols;
  const bool every_cell = source.choice == CellChoice::every_cell;
  const bool four_byte_heads = source.head_bytes == HeadBytes::four;
  const std::int32_t* const node = source.node;
  const std::uint64_t first_node = source.first_node;
  const std::int32_t* const ibound = source.ibound;
  const double* const heads = source.heads;
  const char* const column_items = source.column_items;
  const char* const flag_items = source.flag_items;

  const std::size_t first = block * kCellsPerBlock;
  const std::size_t last = std::min(source.cells, first + kCellsPerBlock);
  char* at = out;
  std::size_t row = first / ncols + 1;
  std::size_t column = first % ncols + 1;
  char row_item[kItemLength];
  put_integer_item(row_item, static_cast<std::int32_t>(row));
  // Node numbers mostly run on by one from line to line: the item of the line before
  // is kept in registers (its first eight characters and its last four) and, where its
  // last digit is not a 9, counted up there. Nothing is read back from memory just
  // written, which would stall where the bytes came from smaller stores.
  std::int64_t last_node = -1;  // of the line before in this block; none yet
  std::uint64_t node_front = 0;
  std::uint32_t node_back = 0;  // the last digit in its highest byte
  for (std::size_t cell = first; cell < last; ++cell) {
    const std::int32_t flag = ibound[cell];
    if (every_cell || flag != 0) {
      // Nodes counted on are wrapped to 4-byte integers, as the node table would hold them.
      const std::int32_t this_node =
          node != nullptr
              ? node[cell]
              : static_cast<std::int32_t>(static_cast<std::uint32_t>(first_node + cell));
      if (last_node >= 0 && this_node == last_node + 1 && (node_back >> 24) != '9') {
        node_back += std::uint32_t{1} << 24;
      } else {
        char item[kItemLength];
        put_integer_item(item, this_node);
        std::memcpy(&node_front, item, sizeof node_front);
        std::memcpy(&node_back, item + sizeof node_front, sizeof node_back);
      }
      last_node = this_node;
      std::memcpy(at, &node_front, sizeof node_front);
      std::memcpy(at + sizeof node_front, &node_back, sizeof node_back);
      at += kItemLength;
      std::memcpy(at, row_item, kItemLength);
      std::memcpy(at + kItemLength, column_items + (column - 1) * kItemLength, kItemLength);
      at += 2 * kItemLength;
      // The flag's place in the list, counted in unsigned arithmetic so that no flag
      // overflows: a flag below the list wraps around to a place beyond its end.
      const std::uint32_t listed =
          static_cast<std::uint32_t>(flag) - static_cast<std::uint32_t>(kSmallestListedFlag);
      if (listed < static_cast<std::uint32_t>(kListedFlags)) {
        std::memcpy(at, flag_items + listed * kItemLength, kItemLength);
        at += kItemLength;
      } else {
        at = put_integer_item(at, flag);
      }
      // A 4-byte head was widened exactly when it was read: narrowing gives it back.
      at = four_byte_heads
               ? recio::put_real_item(at, recio::ShortestFloat{static_cast<float>(heads[cell])})
               : recio::put_real_item(at, heads[cell]);
      at = recio::put_record_end(at);
    }
    if (++column > ncols) {
      column = 1;
      put_integer_item(row_item, static_cast<std::int32_t>(++row));
    }
  }
  return static_cast<std::size_t>(at - out);
}

}  // namespace

void write_dbf_table(recio::FileUnit& output, const modflow::Grid& grid,
                     modflow::CellTables& tables, CellChoice choice, unsigned threads,
                     HeadBytes head_bytes) {
  recio::FreeFormWriter(output).item("node row col ibound  head").finish_or_stop();
  if (grid.nrows <= 0 || grid.ncols <= 0) return;
  const auto ncols = static_cast<std::size_t>(grid.ncols);
  const std::size_t cells = ncols * static_cast<std::size_t>(grid.nrows);

  // The items of the columns, the same on every row, and of the commonest flags.
  std::string column_items(ncols * kItemLength, ' ');
  for (std::size_t c = 0; c < ncols; ++c) {
    put_integer_item(column_items.data() + c * kItemLength, static_cast<std::int32_t>(c + 1));
  }
  std::string flag_items(kListedFlags * kItemLength, ' ');
  for (std::int32_t i = 0; i < kListedFlags; ++i) {
    put_integer_item(flag_items.data() + static_cast<std::size_t>(i) * kItemLength,
                     kSmallestListedFlag + i);
  }
  const TableSource source{ncols,
                           cells,
                           choice,
                           head_bytes,
                           tables.nodes_in_order ? nullptr : tables.node.cells().data(),
                           tables.first_node,
                           tables.ibound.cells().data(),
                           tables.heads.cells().data(),
                           column_items.data(),
                           flag_items.data()};
  // Each block is the lines of its cells, exactly as a free-form write of each would
  // give them.
  const auto make = [&source](std::size_t block, char* buffer) {
    return make_block(source, block, buffer);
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
  parallel::make_and_write_blocks((cells + kCellsPerBlock - 1) / kCellsPerBlock,
                                  kCellsPerBlock * kCellLineLength, threads, make, write);
  recio::stop_unless_ok(status, &output, where);
}

void write_dbf_table(recio::FileUnit& output, const modflow::Grid& grid,
                     modflow::CellTables& tables, CellChoice choice, HeadBytes head_bytes) {
  write_dbf_table(output, grid, tables, choice, parallel::block_making_threads(), head_bytes);
}

}  // namespace gridprobe
