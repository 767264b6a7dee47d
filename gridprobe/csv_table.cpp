#include "gridprobe/csv_table.h"

#include <charconv>

#include "recio/source_location.h"
#include "recio/termination.h"

namespace gridprobe {
namespace {

constexpr std::size_t kBufferBytes = 1 << 20;

void put_integer(std::string& out, std::int64_t value) {
  char text[24];
  const auto result = std::to_chars(text, text + sizeof text, value);
  out.append(text, result.ptr);
}

void put_real(std::string& out, double value, bool four_byte) {
  char text[64];
  const auto result = four_byte ? std::to_chars(text, text + sizeof text, static_cast<float>(value))
                                : std::to_chars(text, text + sizeof text, value);
  out.append(text, result.ptr);
}

}  // namespace

CsvTable::CsvTable(recio::FileUnit& output, const Grid& grid, const GridGeometry& geometry,
                   bool four_byte_heads)
    : output_(output),
      grid_(grid),
      geometry_(geometry),
      centres_(geometry),
      four_byte_(four_byte_heads) {
  buffer_.reserve(kBufferBytes + 256);
}

void CsvTable::begin() { buffer_ += "layer,row,column,node,ibound,x,y,head\r\n"; }

void CsvTable::layer(std::int32_t layer, const CellTables& tables, CellColumns columns) {
  const std::int64_t cells = static_cast<std::int64_t>(grid_.nrows) * grid_.ncols;
  const bool idomain = columns == CellColumns::computed &&
                       geometry_.idomain.size() == static_cast<std::size_t>(cells) * grid_.nlay;
  const bool coordinates = geometry_.has_widths() &&
                           geometry_.delr.size() == static_cast<std::size_t>(grid_.ncols) &&
                           geometry_.delc.size() == static_cast<std::size_t>(grid_.nrows);
  const std::span<const double> heads = tables.heads.cells();
  const std::span<const std::int32_t> ibound = tables.ibound.cells();
  const std::span<const std::int32_t> nodes = tables.node.cells();
  std::int64_t node = static_cast<std::int64_t>(layer - 1) * cells;
  std::size_t cell = 0;
  for (std::int32_t row = 1; row <= grid_.nrows; ++row) {
    for (std::int32_t column = 1; column <= grid_.ncols; ++column, ++cell) {
      ++node;
      put_integer(buffer_, layer);
      buffer_ += ',';
      put_integer(buffer_, row);
      buffer_ += ',';
      put_integer(buffer_, column);
      buffer_ += ',';
      put_integer(buffer_, columns == CellColumns::attributes ? nodes[cell] : node);
      buffer_ += ',';
      if (columns != CellColumns::computed) {
        put_integer(buffer_, ibound[cell]);
      } else if (idomain) {
        put_integer(buffer_, geometry_.idomain[static_cast<std::size_t>(node - 1)]);
      }
      buffer_ += ',';
      if (coordinates) {
        put_real(buffer_, centres_.x(row, column), false);
        buffer_ += ',';
        put_real(buffer_, centres_.y(row, column), false);
      } else {
        buffer_ += ',';
      }
      buffer_ += ',';
      put_real(buffer_, heads[cell], four_byte_);
      buffer_ += "\r\n";
      flush_if_full();
    }
  }
}

void CsvTable::flush_if_full() {
  if (buffer_.size() < kBufferBytes) return;
  recio::stop_unless_ok(output_.write(buffer_), &output_, recio::source_location::current());
  buffer_.clear();
}

void CsvTable::finish() {
  recio::stop_unless_ok(output_.write(buffer_), &output_, recio::source_location::current());
  buffer_.clear();
}

}  // namespace gridprobe
