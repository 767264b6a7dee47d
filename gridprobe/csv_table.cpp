#include "gridprobe/csv_table.h"

#include <charconv>
#include <cstring>
#include <string_view>

#include "recio/source_location.h"
#include "recio/termination.h"

namespace gridprobe {
namespace {

constexpr std::size_t kBufferBytes = 1 << 20;
// The longest line: five integers of at most 20 characters, three reals of at most 24,
// seven commas and CR LF.
constexpr std::size_t kLongestLine = 5 * 20 + 3 * 24 + 7 + 2;

char* put_integer(char* at, std::int64_t value) { return std::to_chars(at, at + 24, value).ptr; }

char* put_real(char* at, double value, bool four_byte) {
  return four_byte ? std::to_chars(at, at + 32, static_cast<float>(value)).ptr
                   : std::to_chars(at, at + 32, value).ptr;
}

std::string real_text(double value) {
  char text[32];
  return std::string(text, put_real(text, value, false));
}

char* put_text(char* at, const std::string& text) {
  std::memcpy(at, text.data(), text.size());
  return at + text.size();
}

}  // namespace

CsvTable::CsvTable(recio::FileUnit& output, const Grid& grid, const GridGeometry& geometry,
                   bool four_byte_heads)
    : output_(output),
      grid_(grid),
      geometry_(geometry),
      centres_(geometry),
      four_byte_(four_byte_heads),
      buffer_(kBufferBytes + 2 * kLongestLine, '\0') {
  coordinates_ = geometry.delr.size() == static_cast<std::size_t>(grid.ncols) &&
                 geometry.delc.size() == static_cast<std::size_t>(grid.nrows) && grid.ncols > 0 &&
                 grid.nrows > 0;
  // Without a turn, x depends on the column alone and y on the row alone: their texts
  // are made once.
  if (coordinates_ && geometry.angrot == 0.0) {
    for (std::int32_t column = 1; column <= grid.ncols; ++column) {
      x_texts_.push_back(real_text(centres_.x(1, column)));
    }
    for (std::int32_t row = 1; row <= grid.nrows; ++row) {
      y_texts_.push_back(real_text(centres_.y(row, 1)));
    }
  }
}

void CsvTable::begin() { put("layer,row,column,node,ibound,x,y,head\r\n"); }

void CsvTable::put(std::string_view text) {
  std::memcpy(buffer_.data() + used_, text.data(), text.size());
  used_ += text.size();
}

void CsvTable::layer(std::int32_t layer, const CellTables& tables, CellColumns columns) {
  const std::int64_t cells = static_cast<std::int64_t>(grid_.nrows) * grid_.ncols;
  const bool idomain = columns == CellColumns::computed &&
                       geometry_.idomain.size() == static_cast<std::size_t>(cells) * grid_.nlay;
  const bool fixed_texts = !x_texts_.empty();
  const std::span<const double> heads = tables.heads.cells();
  const std::span<const std::int32_t> ibound = tables.ibound.cells();
  const std::span<const std::int32_t> nodes = tables.node.cells();
  std::int64_t node = static_cast<std::int64_t>(layer - 1) * cells;
  std::size_t cell = 0;
  for (std::int32_t row = 1; row <= grid_.nrows; ++row) {
    char prefix[48];
    char* prefix_end = put_integer(prefix, layer);
    *prefix_end++ = ',';
    prefix_end = put_integer(prefix_end, row);
    *prefix_end++ = ',';
    const std::size_t prefix_length = static_cast<std::size_t>(prefix_end - prefix);
    for (std::int32_t column = 1; column <= grid_.ncols; ++column, ++cell) {
      ++node;
      if (used_ >= kBufferBytes) flush();
      char* at = buffer_.data() + used_;
      std::memcpy(at, prefix, prefix_length);
      at += prefix_length;
      at = put_integer(at, column);
      *at++ = ',';
      at = put_integer(at, columns == CellColumns::attributes ? nodes[cell] : node);
      *at++ = ',';
      if (columns != CellColumns::computed) {
        at = put_integer(at, ibound[cell]);
      } else if (idomain) {
        at = put_integer(at, geometry_.idomain[static_cast<std::size_t>(node - 1)]);
      }
      *at++ = ',';
      if (fixed_texts) {
        at = put_text(at, x_texts_[static_cast<std::size_t>(column - 1)]);
        *at++ = ',';
        at = put_text(at, y_texts_[static_cast<std::size_t>(row - 1)]);
      } else if (coordinates_) {
        at = put_real(at, centres_.x(row, column), false);
        *at++ = ',';
        at = put_real(at, centres_.y(row, column), false);
      } else {
        *at++ = ',';
      }
      *at++ = ',';
      at = put_real(at, heads[cell], four_byte_);
      *at++ = '\r';
      *at++ = '\n';
      used_ = static_cast<std::size_t>(at - buffer_.data());
    }
  }
}

void CsvTable::flush() {
  recio::stop_unless_ok(output_.write(std::string_view(buffer_.data(), used_)), &output_,
                        recio::source_location::current());
  used_ = 0;
}

void CsvTable::finish() { flush(); }

}  // namespace gridprobe
