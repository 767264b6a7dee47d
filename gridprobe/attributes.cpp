#include "gridprobe/attributes.h"

#include <algorithm>
#include <utility>

#include "modflow/unit_numbers.h"
#include "recio/format_runner.h"
#include "recio/free_form_reader.h"
#include "recio/integer_row_read.h"
#include "recio/unit_table.h"

namespace gridprobe {
namespace {

constexpr int kAttributeUnit = modflow::unit::kAttributes;
constexpr std::size_t kHeaderLength = 60;

}  // namespace

void open_ibound_array(const std::string& ibfile) {
  recio::UnitTable::instance().open_input_or_stop(kAttributeUnit, ibfile);
}

void read_ibound_array(const std::string& ibfmt, const modflow::Grid& grid,
                       modflow::CellTables& tables) {
  read_ibound_layer(ibfmt, grid, tables);
  close_ibound_array();
}

void read_ibound_layer(const std::string& ibfmt, const modflow::Grid& grid,
                       modflow::CellTables& tables) {
  recio::FileUnit& unit = recio::UnitTable::instance().get(kAttributeUnit);
  for (std::int32_t row = 1; row <= grid.nrows; ++row) {
    // One formatted read of the row's ncols values (a quick one for formats like (40I3)).
    recio::read_integer_row_or_stop(unit, ibfmt, tables.ibound.row(row));
  }
  tables.nodes_in_order = true;
  tables.first_node = 1;
}

void close_ibound_array() { recio::UnitTable::instance().close(kAttributeUnit); }

IboundLayers::IboundLayers(std::string ibfmt, const modflow::Grid& grid,
                           modflow::CellTables& tables, std::vector<std::int32_t> layers)
    : ibfmt_(std::move(ibfmt)), grid_(grid), tables_(tables), layers_(std::move(layers)) {
  for (std::size_t turn = 0; turn < layers_.size(); ++turn) last_turn_[layers_[turn]] = turn;
}

void IboundLayers::take_next() {
  const std::size_t turn = turn_++;
  const std::int32_t layer = layers_.at(turn);
  const auto cells = tables_.ibound.cells();
  if (layer != in_table_) {
    if (auto kept = kept_.find(layer); kept != kept_.end()) {
      std::copy(kept->second.begin(), kept->second.end(), cells.begin());
    } else {
      // Not read yet: every array read on the way that has a turn still to come is kept.
      while (read_ < layer) {
        read_ibound_layer(ibfmt_, grid_, tables_);
        ++read_;
        if (auto last = last_turn_.find(read_); last != last_turn_.end() && last->second > turn)
          kept_[read_].assign(cells.begin(), cells.end());
      }
    }
    in_table_ = layer;
  }
  if (last_turn_.at(layer) == turn) kept_.erase(layer);
}

// The layer's nodes run on by one from its first: they are counted as the table is
// written instead of filling the node table (a quarter of a million cells, 4 million
// instructions and a megabyte of memory first touched, on the benchmark's layer 20).
void number_layer_nodes(const modflow::Grid& grid, modflow::CellTables& tables,
                        std::int32_t layer) {
  const std::uint64_t cells = static_cast<std::uint64_t>(static_cast<std::uint32_t>(grid.nrows)) *
                              static_cast<std::uint32_t>(grid.ncols);
  tables.nodes_in_order = true;
  tables.first_node = static_cast<std::uint64_t>(layer - 1) * cells + 1;
}

void read_grid_attributes(const std::string& attfile, const modflow::Grid& grid,
                          modflow::CellTables& tables) {
  auto& units = recio::UnitTable::instance();
  units.open_input_or_stop(kAttributeUnit, attfile);
  recio::FileUnit& unit = units.get(kAttributeUnit);

  std::string header(kHeaderLength, ' ');
  recio::FormattedReader(unit, "(A)").item(header).finish_or_stop();

  // Records may name a cell twice and leave another unnamed: an unnamed cell holds 0.
  tables.ibound.fill(0);
  tables.node.fill(0);
  tables.nodes_in_order = false;

  // The values live across records: a null value keeps the previous record's value.
  std::int32_t node = 0;
  std::int32_t row = 0;
  std::int32_t column = 0;
  std::int32_t zones[4] = {};
  std::string zone_state(2, ' ');
  const std::int64_t records =
      grid.nlay > 1 ? static_cast<std::int64_t>(grid.nrows) * grid.ncols : grid.nodes;
  for (std::int64_t record = 0; record < records; ++record) {
    recio::FreeFormReader values(unit);
    values.item(node).item(row).item(column);
    // The ibound value goes straight to its cell, so the cell's row and column are
    // checked before it is read: the row first.
    if (values.ok()) values.item(tables.ibound.at(column, row));
    for (std::int32_t& zone : zones) values.item(zone);
    values.item(zone_state);
    values.finish_or_stop();
    tables.node.at(column, row) = node;
  }
  units.close(kAttributeUnit);
}

}  // namespace gridprobe
