#include "tally/params.h"

#include <algorithm>
#include <string_view>

#include "recio/unit_table.h"
#include "recio/whole_line.h"
#include "utl/messages.h"
#include "utl/tokens.h"

namespace tally {
namespace {

constexpr int kParameterUnit = 1;

// Reads one line whole, padded to at least 1024 characters; false at the end of
// the file. A line that cannot be read (one that never ends, from a device) stops the run.
bool read_line(recio::FileUnit& unit, std::string& line, const std::string& par) {
  const recio::IoStatus read = recio::read_whole_line(unit, line, kLineLength);
  if (read.is_error()) utl::error("Error reading file " + par);
  return read.ok();
}

void read_span(const std::string& line, Parameters& params) {
  std::int32_t position = 1;
  std::int32_t status = 0;
  params.skip = utl::intin(line, position, position, status);
  if (status != 0 || params.skip < 0) utl::error("Invalid SKIP " + line);

  // The start year is checked before 1 is taken from it, which the smallest
  // 4-byte integer could not bear.
  const std::int32_t start_year = utl::intin(line, position, position, status);
  if (status != 0 || start_year <= 1) utl::error("Invalid start year " + line);
  params.iyr0 = start_year - 1;

  std::int32_t end_year = utl::intin(line, position, position, status);
  if (status != 0 || end_year <= 0) utl::error("Invalid end year " + line);
  // The table has room for 128 years, and a span must hold at least one year.
  if (end_year <= params.iyr0) utl::error("Invalid end year " + line);
  params.nyrs = end_year - params.iyr0;
  if (params.nyrs > kMaxYears) utl::error("Too many years (at most 128) " + line);
}

void read_point(const std::string& line, int point, Parameters& params) {
  std::int32_t position = 1;
  std::int32_t status = 0;
  std::string name = utl::charin(line, position, position, status);
  if (status != 0) utl::error("Error reading account name " + line);
  params.pointname[point] = name.substr(0, kPointNameLength);
  for (std::string& field : params.gagefld[point]) {
    // A missing token leaves an all-blank field: not in use. A token longer
    // than a sign and a label is kept whole, so that it matches no label rather
    // than the one its first 21 characters would name.
    const std::string token = utl::charin(line, position, position, status);
    field = token.substr(0, std::max<std::size_t>(kGageFieldLength, utl::length0(token)));
  }
  // A field beyond the last one would be dropped from the sums without a word.
  if (utl::length0(utl::charin(line, position, position, status)) > 0) {
    utl::error("Too many gage fields (at most 16) " + line);
  }
}

// The byte-order mark that some editors put at the start of a text file.
void drop_byte_order_mark(std::string& line) {
  constexpr std::string_view kMark = "\xEF\xBB\xBF";
  if (line.starts_with(kMark)) line.erase(0, kMark.size());
}

}  // namespace

Parameters read_parameters(const std::string& par) {
  Parameters params;
  for (std::string& name : params.pointname) name.assign(kPointNameLength, ' ');
  for (GageFields& fields : params.gagefld) {
    for (std::string& field : fields) field.assign(kGageFieldLength, ' ');
  }

  auto& units = recio::UnitTable::instance();
  if (!units.open_input(kParameterUnit, par).ok()) utl::error("Cannot open file " + par);
  recio::FileUnit& unit = units.get(kParameterUnit);

  // An empty file reads as a blank first line.
  std::string line(kLineLength, ' ');
  (void)read_line(unit, line, par);
  drop_byte_order_mark(line);
  read_span(line, params);

  while (read_line(unit, line, par)) {
    ++params.npoint;
    if (params.npoint > kMaxPoints) utl::error("Too many accounting points");
    read_point(line, params.npoint - 1, params);
  }
  units.close(kParameterUnit);
  return params;
}

}  // namespace tally
