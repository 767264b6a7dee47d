/*
 * Writes one scaled grid to its own file through a Fortran-style unit, and leaves the disk alone
 * when there is nothing but zeros to store. storemonth checks the array's size, trims it and tests
 * it for zeros before it builds the name and opens the unit. One of two writers then sends the
 * cells out as a binary record or as text rows. The unit is closed on the way out, and that close
 * is checked as well.
 */
#include "utl/month_writer.h"

#include <cmath>
#include <string>

#include "recio/format_runner.h"
#include "recio/free_form_writer.h"
#include "recio/record_file.h"
#include "recio/termination.h"
#include "recio/unit_table.h"
#include "utl/array_room.h"
#include "utl/messages.h"
#include "utl/tokens.h"

namespace utl {
namespace {

constexpr int kDataUnit = 8;
constexpr std::size_t kNameLength = 256;

// Absolute values keep cells such as 5 and -5 from cancelling to a zero sum. A NaN makes the sum
// NaN, which is not equal to 0, so such a grid is still written.
bool scaled_grid_is_zero(std::span<const double> cells, double scale) {
  double sum = 0.0;
  for (double cell : cells) sum += std::abs(scale * cell);
  return sum == 0.0;
}

// The 256-character name of the file; a name that does not fit ends the run.
std::string file_name(std::int32_t year, std::int32_t month, std::string_view directory,
                      std::string_view suffix) {
  std::string name(kNameLength, ' ');
  const std::string_view folder = directory.substr(0, static_cast<std::size_t>(length(directory)));
  if (year <= 0) {
    recio::FormattedWriter(name, "(3A)")
        .item(folder)
        .item("/steady.")
        .item(suffix)
        .finish_or_stop();
  } else if (month <= 0) {
    recio::FormattedWriter(name, "(2A,I4,2A)")
        .item(folder)
        .item("/")
        .item(year)
        .item(".")
        .item(suffix)
        .finish_or_stop();
  } else {
    // Dividing by 100.0 keeps the month as a fraction: 1995 and 12 give 1995.12, where integer
    // division would lose it.
    const double year_and_month = year + month / 100.0;
    recio::FormattedWriter(name, "(2A,F7.2,2A)")
        .item(folder)
        .item("/")
        .item(year_and_month)
        .item(".")
        .item(suffix)
        .finish_or_stop();
  }
  return name;
}

void write_binary(recio::FileUnit& unit, std::span<const double> cells, double scale,
                  const std::string& name) {
  recio::RecordWriter record(unit);
  for (double cell : cells) record.item(scale * cell);
  if (!record.finish().ok()) error("Cannot write to file " + name);
}

void write_text(recio::FileUnit& unit, std::span<const double> cells, double scale,
                std::int32_t nrows, std::int32_t ncols, const std::string& name) {
  const auto row_length = static_cast<std::size_t>(element_count(ncols));
  for (std::int32_t row = 0; row < nrows; ++row) {
    recio::FreeFormWriter line(unit);
    // With 3 columns, row 2 takes cells 6 to 8. The product is formed in std::size_t, so a large
    // grid does not overflow 32 bits.
    for (double cell : cells.subspan(static_cast<std::size_t>(row) * row_length, row_length)) {
      line.item(scale * cell);
    }
    if (!line.finish().ok()) error("Cannot write to file " + name);
  }
}

}  // namespace

void storemonth(std::span<const double> grid, double scale, std::int32_t nrows, std::int32_t ncols,
                std::int32_t year, std::int32_t month, std::string_view directory,
                std::string_view suffix, std::int32_t binary) {
  const std::int64_t cell_count = element_count(nrows, ncols);
  require_room("storemonth", "grid", grid.size(), cell_count);
  // Cells beyond nrows * ncols count neither in the zero test nor in the file.
  const std::span<const double> cells = grid.first(static_cast<std::size_t>(cell_count));
  // A zero scale is tested by itself because 0 times an infinite cell is NaN, which the sum would
  // not take for zero.
  if (scale == 0.0 || scaled_grid_is_zero(cells, scale)) return;

  const std::string name = file_name(year, month, directory, suffix);
  auto& units = recio::UnitTable::instance();
  const std::string_view form = binary != 0 ? "UNFORMATTED" : "FORMATTED";
  if (!units.open_in_place(kDataUnit, name, form).ok()) error("Cannot open file " + name);
  recio::FileUnit& unit = units.get(kDataUnit);
  // Copied while the unit is still open, for the error report after the close.
  const std::string path = unit.path();
  if (binary != 0) {
    write_binary(unit, cells, scale, name);
  } else {
    write_text(unit, cells, scale, nrows, ncols, name);
  }
  // What is still buffered goes out here: a failure to write it is not to pass unseen.
  const recio::IoStatus closed = units.close(kDataUnit);
  if (!closed.ok()) {
    recio::fatal_io_error(closed, kDataUnit, path, recio::source_location::current());
  }
}

}  // namespace utl
