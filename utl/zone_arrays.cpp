/*
 * Reads whole grids from text files through unit 8, row by row into the caller's array. Array
 * sizes are checked first; then the file is opened, its leading lines are handled, and each row is
 * read by a reader of its own. Integer grids are fixed-width digits, with a line of zone names in
 * front when zones are allowed, and real grids are free form. Failures to open or to read a row go
 * to error2, and the code after such a call relies on its not returning.
 */
#include "utl/zone_arrays.h"

#include <algorithm>

#include "recio/fixed_text.h"
#include "recio/format_runner.h"
#include "recio/free_form_reader.h"
#include "recio/unit_table.h"
#include "recio/whole_line.h"
#include "utl/array_room.h"
#include "utl/messages.h"
#include "utl/tokens.h"

namespace utl {
namespace {

constexpr int kDataUnit = 8;
constexpr std::size_t kZoneLineLength = 256;

// Only trailing blanks are dropped, so a name with a blank before the asterisk is taken as a real
// file.
bool is_no_file(std::string_view file) { return recio::trim_trailing_blanks(file) == "*"; }

// The cells of one row of a grid stored column fastest.
template <typename Cell>
std::span<Cell> row_cells(std::span<Cell> grid, std::int32_t row, std::int32_t ncols) {
  // Rows count from 1. With 5 columns, row 3 starts at offset 10 and spans 5 cells.
  return grid.subspan(static_cast<std::size_t>(element_count(row - 1, ncols)),
                      static_cast<std::size_t>(element_count(ncols)));
}

void open_or_report(std::string_view file) {
  if (!recio::UnitTable::instance().open_input(kDataUnit, file).ok()) {
    error2("Error opening file", file);
  }
}

// Takes the zone names of line 1: the zone count is the number of tokens.
void take_zone_names(std::string_view file, std::string_view line,
                     std::span<std::string> zone_names, std::int32_t& nzones,
                     std::int32_t max_zones) {
  nzones = 0;
  std::int32_t position = 1;
  for (;;) {
    std::int32_t status = 0;
    const std::string token = charin(line, position, position, status);
    // A quote that is never closed also gives a nonzero status, so it ends the list of names
    // without a message.
    if (status != 0) return;
    ++nzones;
    // Must come before the indexing below. With max_zones 2, a third name stops the run before
    // zone_names[2] is touched.
    if (nzones > max_zones) error2("Too many zones in", file);
    std::string& name = zone_names[static_cast<std::size_t>(nzones - 1)];
    // The element's current size sets the width of the stored name, so the caller must size the
    // strings beforehand; an empty one stays empty.
    name = recio::fixed_text(token, name.size());
  }
}

// Reads each row from a line of its own with `format` ("(999I1)" or "(999I2)").
void read_digit_rows(std::string_view file, std::span<std::int32_t> grid, std::int32_t nrows,
                     std::int32_t ncols, std::string_view format) {
  recio::FileUnit& unit = recio::UnitTable::instance().get(kDataUnit);
  for (std::int32_t row = 1; row <= nrows; ++row) {
    // A new reader for each row makes the row start on a new line, whatever was left over on the
    // line before.
    recio::FormattedReader reader(unit, format);
    for (std::int32_t& cell : row_cells(grid, row, ncols)) reader.item(cell);
    // The result of the items is looked at once, after the whole row has been handed over.
    if (!reader.finish().ok()) error2("Error reading file", file);
  }
}

void read_zone_flags(std::string_view file, std::span<std::int32_t> grid, std::int32_t nrows,
                     std::int32_t ncols, std::span<std::string> zone_names, std::int32_t& nzones,
                     std::int32_t max_zones) {
  auto& units = recio::UnitTable::instance();
  open_or_report(file);
  std::string line;
  recio::read_whole_line_or_stop(units.get(kDataUnit), line, kZoneLineLength);
  // The names must be taken before the grid, both because they come first in the file and because
  // their count is the upper limit for the cells.
  take_zone_names(file, line, zone_names, nzones, max_zones);
  read_digit_rows(file, grid, nrows, ncols, "(999I1)");
  units.close(kDataUnit);
  // Only once the whole file has been read, so a short file reports its shortness.
  for (std::int32_t cell : grid.first(static_cast<std::size_t>(element_count(nrows, ncols)))) {
    if (cell < 0 || cell > nzones) error2("Zone out of range in file", file);
  }
}

}  // namespace

void readflags(std::string_view file, std::span<std::int32_t> grid, std::int32_t nrows,
               std::int32_t ncols, std::span<std::string> zone_names, std::int32_t& nzones,
               std::int32_t max_zones) {
  require_room("readflags", "grid", grid.size(), element_count(nrows, ncols));
  // At least one name is needed even when max_zones is 0 or less, because the "*" case stores a
  // name in the first element.
  require_room("readflags", "zone_names", zone_names.size(), std::max(1, max_zones));
  // Tested before anything is opened, so no file called "*" is looked for and unit 8 is not
  // touched.
  if (is_no_file(file)) {
    nzones = 1;
    zone_names[0] = recio::fixed_text("*", zone_names[0].size());
    std::fill_n(grid.begin(), element_count(nrows, ncols), 1);
    return;
  }
  if (max_zones > 0) {
    read_zone_flags(file, grid, nrows, ncols, zone_names, nzones, max_zones);
    return;
  }
  open_or_report(file);
  // This layout does not set nzones or zone_names, so the caller finds in them what was there
  // before.
  read_digit_rows(file, grid, nrows, ncols, "(999I2)");
  recio::UnitTable::instance().close(kDataUnit);
}

void readreal(std::string_view file, std::span<double> grid, std::int32_t nrows, std::int32_t ncols,
              std::int32_t skip) {
  require_room("readreal", "grid", grid.size(), element_count(nrows, ncols));
  auto& units = recio::UnitTable::instance();
  open_or_report(file);
  recio::FileUnit& unit = units.get(kDataUnit);
  for (std::int32_t line = 1; line <= skip; ++line) {
    // A reader that is finished without items passes over one line, whatever text it holds. A skip
    // of 0 or less passes over nothing.
    if (!recio::FreeFormReader(unit).finish().ok()) error2("Error reading file header", file);
  }
  for (std::int32_t row = 1; row <= nrows; ++row) {
    // Created inside the loop so that the row starts on a new line; one reader for the whole grid
    // would run on through the rest of the previous row's line.
    recio::FreeFormReader reader(unit);
    for (double& cell : row_cells(grid, row, ncols)) reader.item(cell);
    if (!reader.finish().ok()) error2("Error reading file", file);
  }
  units.close(kDataUnit);
}

}  // namespace utl
