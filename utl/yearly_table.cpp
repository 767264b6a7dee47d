/*
 * Loads a yearly text file into a column-by-column table. The table is zeroed first, then the
 * header is checked against the expected labels, and then the data lines are taken one at a time
 * until the file ends. A single position variable runs through the tokens of a line, moved on by
 * each token reader. Bad content ends the run through error2, so the code after such a call relies
 * on its not returning.
 */
#include "utl/yearly_table.h"

#include <algorithm>

#include "recio/fixed_text.h"
#include "recio/format_runner.h"
#include "recio/termination.h"
#include "recio/unit_table.h"
#include "utl/array_room.h"
#include "utl/messages.h"
#include "utl/tokens.h"

namespace utl {
namespace {

constexpr int kDataUnit = 8;
constexpr std::size_t kLineLength = 1024;
constexpr std::size_t kLabelLength = 32;

// Works in 64 bits so that years far apart cannot overflow the difference. 1990 to 1992 gives 3,
// and 1991 to 1990 gives 0 rather than a negative size.
std::int64_t year_count(std::int32_t first_year, std::int32_t last_year) {
  const std::int64_t years = std::int64_t{last_year} - first_year + 1;
  return years > 0 ? years : 0;
}

// The next header token, cut to a label's 32 characters; false when none is left.
bool next_label(std::string_view header, std::int32_t& position, std::string& label) {
  std::int32_t status = 0;
  label = charin(header, position, position, status).substr(0, kLabelLength);
  return status == 0;
}

// Reads the next line into `line`; false at the end of the file. Any other failure
// ends the run.
bool read_line(recio::FileUnit& unit, std::string& line) {
  recio::FormattedReader reader(unit, "(A)");
  reader.item(line);
  recio::IoStatus status = reader.finish();
  // The end of the file must be tested before stop_unless_ok, which would otherwise treat the
  // normal end of the data as a failure.
  if (status.is_end_of_file()) return false;
  recio::stop_unless_ok(status, &unit, recio::source_location::current());
  return true;
}

// Takes one data line: its year and, when the year lies in the window, its n values.
void take_data_line(std::string_view file, std::string_view line, std::span<double> table,
                    std::int32_t n, std::int32_t first_year, std::int32_t last_year) {
  std::int32_t position = 1;
  std::int32_t status = 0;
  const std::int32_t year = intin(line, position, position, status);
  if (status != 0) error2("Invalid year in file", file);
  // Leaving before the values are converted means that bad values on a line outside the window do
  // no harm. Its year must still be a valid integer.
  if (year < first_year || year > last_year) return;
  const std::int64_t years = year_count(first_year, last_year);
  for (std::int32_t column = 1; column <= n; ++column) {
    const double value = realin(line, position, position, status);
    if (status != 0) error2("Invalid data in file", file);
    // For 1990 to 1992, year 1991 in column 2 goes to index 1 + 1 * 3 = 4. The window test above
    // keeps the first term within 0 to years - 1, and so within its own column.
    table[static_cast<std::size_t>((year - std::int64_t{first_year}) + (column - 1) * years)] =
        value;
  }
}

}  // namespace

void readyears(std::string_view file, std::span<double> table, std::span<const std::string> labels,
               std::int32_t n, std::int32_t first_year, std::int32_t last_year) {
  const std::int64_t entries = year_count(first_year, last_year) * element_count(n);
  // Both size checks come before the fill, which would otherwise write past a table that is too
  // small.
  require_room("readyears", "table", table.size(), entries);
  require_room("readyears", "labels", labels.size(), element_count(n));
  std::fill_n(table.begin(), entries, 0.0);

  auto& units = recio::UnitTable::instance();
  if (!units.open(kDataUnit, file, "OLD").ok()) error2("Cannot open file", file);
  recio::FileUnit& unit = units.get(kDataUnit);

  std::string line(kLineLength, ' ');
  recio::FormattedReader header(unit, "(A)");
  header.item(line);
  // An end of file counts as a failure here, unlike in read_line, because a header is required.
  // The header does not go through linefix, so a leading # does not make it a comment.
  if (!header.finish().ok()) error2("Cannot read file", file);
  checkhdr(file, line, labels, n);

  while (read_line(unit, line)) {
    // Besides classifying the line, linefix turns tabs and other control characters into blanks,
    // which the token readers need to separate the values.
    if (linefix(line) != 0) continue;
    take_data_line(file, line, table, n, first_year, last_year);
  }
  units.close(kDataUnit);
}

void checkhdr(std::string_view file, std::string_view header, std::span<const std::string> labels,
              std::int32_t n) {
  // Checked here as well because checkhdr can be called without readyears.
  require_room("checkhdr", "labels", labels.size(), element_count(n));
  std::int32_t position = 1;
  std::string label;
  if (!next_label(header, position, label)) error2("Invalid time label", file);
  for (std::int32_t i = 1; i <= n; ++i) {
    if (!next_label(header, position, label)) error2("Invalid data label", file);
    uppercase(label);
    // Only the label from the file has been upper-cased, so an expected label holding lower-case
    // letters never matches. Both sides are 32 characters long, so padding makes no difference.
    if (label != recio::fixed_text(labels[static_cast<std::size_t>(i - 1)], kLabelLength)) {
      error2("Data label out of order " + label, file);
    }
  }
}

}  // namespace utl
