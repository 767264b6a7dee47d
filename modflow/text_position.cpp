#include "modflow/text_position.h"

#include "recio/termination.h"

namespace modflow {

std::int64_t line_at(recio::FileUnit& unit, std::int64_t position) {
  if (!unit.repositionable() || !unit.seek(0).ok()) return 0;
  std::int64_t line = 1;
  for (std::int64_t at = 0; at < position; ++at) {
    const int c = unit.get();
    if (c < 0) break;
    if (c == '\n' || (c == '\r' && unit.peek() != '\n')) ++line;
  }
  (void)unit.seek(position);
  return line;
}

std::string line_of_file(recio::FileUnit& unit, std::int64_t position) {
  const std::int64_t line = line_at(unit, position);
  const std::string file = "'" + unit.path() + "'";
  return line > 0 ? "line " + std::to_string(line) + " of " + file : file;
}

void fail_at(recio::FileUnit& unit, std::int64_t position, const std::string& message,
             recio::source_location where) {
  const std::string text = message + " (" + line_of_file(unit, position) + ")";
  recio::fatal_io_error(recio::IoStatus::error(recio::code::bad_value, text), &unit, where);
}

}  // namespace modflow
