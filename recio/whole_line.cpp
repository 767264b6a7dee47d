/*
 * Takes the next line of a unit as one field of an input record, then finishes that record and
 * pads the text with blanks.
 */
#include "recio/whole_line.h"

#include <limits>

#include "recio/termination.h"
#include "recio/text_record.h"

namespace recio {

IoStatus read_whole_line(FileUnit& unit, std::string& line, std::size_t length) {
  InputRecord record(unit);
  IoStatus status;
  bool cut_by_line_end = false;
  std::string text;
  if (!record.take_field(std::numeric_limits<std::size_t>::max(), false, text, cut_by_line_end,
                         status) ||
      !record.finish_line(status)) {
    return status;
  }
  // Reached only when both steps succeed, so a failed read leaves the caller's `line` untouched.
  line = padded_to_at_least(text, length);
  return status;
}

void read_whole_line_or_stop(FileUnit& unit, std::string& line, std::size_t length,
                             source_location where) {
  stop_unless_ok(read_whole_line(unit, line, length), &unit, where);
}

}  // namespace recio
