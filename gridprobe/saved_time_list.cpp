/*
 * Writes the saved times as CSV text, the header and the lines each listing the columns in their
 * own code, so a change of column must be made in both. Numbers are printed in the precision of
 * the array's own header, and the month and year come from the saved time's index alone, not from
 * its TOTIM.
 */
#include "gridprobe/saved_time_list.h"

#include "modflow/calendar.h"
#include "recio/fixed_text.h"

namespace gridprobe {
namespace {

// A field of RFC 4180: quoted, its quotes doubled, when it holds a comma, a quote or a
// line end.
std::string csv_field(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

}  // namespace

std::string saved_time_list_header(bool calendar) {
  return std::string("index,KSTP,KPER,PERTIM,TOTIM,TEXT,layers") + (calendar ? ",month,year" : "");
}

std::string saved_time_list_line(const modflow::SavedTime& time,
                                 const std::optional<SavedTimeCalendar>& calendar) {
  const modflow::PairHeader& h = time.first;
  std::string line = std::to_string(time.index) + ',' + std::to_string(h.kstp) + ',' +
                     std::to_string(h.kper) + ',' + shortest_decimal(h.pertim, h.form.four_byte) +
                     ',' + shortest_decimal(h.totim, h.form.four_byte) + ',' +
                     csv_field(std::string(recio::trim_blanks(h.text))) + ',';
  for (std::size_t i = 0; i < time.pairs.size(); ++i) {
    if (i > 0) line += ' ';
    line += std::to_string(time.pairs[i].layer);
  }
  if (!calendar) return line;
  std::int64_t position = time.index;
  if (calendar->steady) {
    if (time.index == 1) return line + ",steady,steady";
    --position;
  }
  // Two empty fields keep the line at nine columns, as its header has.
  if (position > modflow::calendar_months(calendar->first_year, calendar->last_year))
    return line + ",,";
  // Positions count from 1, so 12 gives month 11 % 12 + 1 = 12 of the first year.
  const std::int64_t month = (position - 1) % 12 + 1;
  const std::int64_t year = calendar->first_year + (position - 1) / 12;
  return line + ',' + std::to_string(month) + ',' + std::to_string(year);
}

}  // namespace gridprobe
