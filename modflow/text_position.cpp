/*
 * Turns a byte offset of a text file into a line number by reading again from the start and
 * counting line ends. The number goes into message text and into the error itself. A result of 0
 * means unknown, and the message then names the file alone.
 */
#include "modflow/text_position.h"

namespace modflow {
namespace {

std::string line_of(const std::string& path, std::int64_t line) {
  const std::string file = "'" + path + "'";
  return line > 0 ? "line " + std::to_string(line) + " of " + file : file;
}

}  // namespace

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
  return line_of(unit.path(), line_at(unit, position));
}

ReadError error_at(recio::FileUnit& unit, std::int64_t position, const std::string& message,
                   recio::source_location where) {
  const std::int64_t line = line_at(unit, position);
  const std::string text = message + " (" + line_of(unit.path(), line) + ")";
  ReadError error =
      ReadError::io_error(recio::IoStatus::error(recio::code::bad_value, text), &unit, where);
  error.line = line;
  return error;
}

}  // namespace modflow
