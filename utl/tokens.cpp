/*
 * Cuts blank-separated tokens out of a line, with the position handed back to the caller as the
 * only thing carried from call to call. For numbers, a field is cut out first, a format wide
 * enough for it is built, and the formatted reader converts it and supplies the status. Text
 * tokens are scanned separately because quotes may enclose blanks. Since only the space separates
 * tokens, linefix has to run first if tabs are to separate them as well.
 */
#include "utl/tokens.h"

#include <string>

#include "recio/format_runner.h"
#include "recio/io_status.h"

namespace utl {
namespace {

using Position = std::int32_t;

// Signed, so that it compares directly with positions; a line must stay below 2^31 characters.
std::int32_t line_length(std::string_view line) { return static_cast<std::int32_t>(line.size()); }

// The position must lie in 1 to the line length, so the scanning loops test the end before they
// call this.
char at(std::string_view line, Position position) {
  return line[static_cast<std::size_t>(position - 1)];
}

// Moves `position` over blanks.
Position skip_blanks(std::string_view line, Position position) {
  while (position <= line_length(line) && at(line, position) == ' ') ++position;
  return position;
}

// Stops at the blank after the token, or one past the end of the line if the token reaches it.
Position skip_token(std::string_view line, Position position) {
  while (position <= line_length(line) && at(line, position) != ' ') ++position;
  return position;
}

// Finds the next token from `start`: its field is the token and the blank that ended
// it, if there was one. Empty when no token is left.
std::string_view next_field(std::string_view line, Position start, Position& next) {
  next = skip_blanks(line, start < 1 ? 1 : start);
  if (next > line_length(line)) {
    if (start > line_length(line)) next = start;
    return {};
  }
  const Position first = next;
  next = skip_token(line, next);
  // For "12 7" from 1, next becomes 3 and the field is "12 " with its blank. From 3 the field is
  // "7" and next becomes 5, past the end, so last is held at 4.
  const Position last = next < line_length(line) ? next : line_length(line);
  return line.substr(static_cast<std::size_t>(first - 1),
                     static_cast<std::size_t>(last - first + 1));
}

// The conversion format for `field`: 32 characters wide, or as wide as a longer
// field, so that a token is judged whole and not on its first 32 characters.
std::string conversion_format(std::string_view descriptor, std::string_view field,
                              std::string_view decimals) {
  const std::size_t width = field.size() > 32 ? field.size() : 32;
  return "(" + std::string(descriptor) + std::to_string(width) + std::string(decimals) + ")";
}

// The position moves past the token even when the conversion fails, so a caller can go on with the
// following one.
template <typename Value>
Value convert(std::string_view line, Position start, Position& next, std::int32_t& status,
              std::string_view descriptor, std::string_view decimals) {
  status = -1;
  std::string_view field = next_field(line, start, next);
  if (field.empty()) return Value{};
  Value value{};
  recio::FormattedReader reader(field, conversion_format(descriptor, field, decimals));
  reader.item(value);
  recio::IoStatus result = reader.finish();
  status = result.code();
  return result.ok() ? value : Value{};
}

}  // namespace

std::int32_t intin(std::string_view line, std::int32_t start, std::int32_t& next,
                   std::int32_t& status) {
  return convert<std::int32_t>(line, start, next, status, "I", "");
}

double realin(std::string_view line, std::int32_t start, std::int32_t& next, std::int32_t& status) {
  // With no implied decimals a token without a point keeps its value; a format with two would read
  // 125 as 1.25.
  return convert<double>(line, start, next, status, "G", ".0");
}

std::string charin(std::string_view line, std::int32_t start, std::int32_t& next,
                   std::int32_t& status) {
  status = -1;
  std::string result(256, ' ');
  next = skip_blanks(line, start < 1 ? 1 : start);
  if (next > line_length(line)) {
    if (start > line_length(line)) next = start;
    return result;
  }
  Position first;
  Position last;
  // A quote counts only as the first character of a token. For "ab c" in quotes at column 1, the
  // text is columns 2 to 5 and next becomes 7. An empty pair of quotes gives all blanks with
  // status 0.
  if (at(line, next) == '"') {
    ++next;
    first = next;
    while (next <= line_length(line) && at(line, next) != '"') ++next;
    if (next > line_length(line)) return result;  // no closing quote
    last = next - 1;
    ++next;
  } else {
    first = next;
    next = skip_token(line, next);
    last = next < line_length(line) ? next : line_length(line);
  }
  std::string_view text =
      line.substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last - first + 1));
  // Text beyond 256 characters is dropped and the status is still 0.
  result.replace(0, text.size() < 256 ? text.size() : 256, text.substr(0, 256));
  status = 0;
  return result;
}

std::int32_t length0(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && text[end - 1] == ' ') --end;
  return static_cast<std::int32_t>(end);
}

std::int32_t length(std::string_view text) {
  std::int32_t trimmed = length0(text);
  return trimmed == 0 ? 1 : trimmed;
}

std::int32_t linefix(std::string& line) {
  for (char& c : line) {
    // As unsigned char a byte from 128 up is above 126 whether or not plain char is signed.
    const auto code = static_cast<unsigned char>(c);
    if (code < 32 || code > 126) c = ' ';
  }
  // Only column 1 counts: a "#" after a leading blank makes a data line.
  if (!line.empty() && line[0] == '#') return 1;
  if (length0(line) == 0) return -1;
  return 0;
}

void uppercase(std::string& text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
}

bool eol(std::string_view line, std::int32_t& position) {
  position = skip_blanks(line, position < 1 ? 1 : position);
  return position > line_length(line);
}

}  // namespace utl
