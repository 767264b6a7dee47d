#include "recio/integer_row_read.h"

#include <limits>

#include "recio/field_edit.h"
#include "recio/format_cache.h"
#include "recio/format_runner.h"
#include "recio/termination.h"

namespace recio {
namespace {

// Fields wider than this go the general way: no format of an array is that wide.
constexpr int kWidestQuickField = 32;

// Whether the format is one I descriptor with a repeat count and nothing else: then
// each record holds `repeat` fields of `width` characters, and reversion starts every
// further record with the same descriptor.
bool is_one_integer_descriptor(const EditFormat& format) {
  const FormatNode& root = format.root();
  if (root.children.size() != 1) return false;
  const FormatNode& node = root.children.front();
  return node.kind == NodeKind::data && node.descriptor == DataDescriptor::i && node.repeat >= 1 &&
         node.width >= 1 && node.width <= kWidestQuickField;
}

// The quick conversion of an I field: blanks, an optional sign, 1 to 9 digits and
// nothing after them. Anything else (blanks among the digits, more digits, a bad
// character) is left to the field editing itself.
bool convert_plain_field(const char* field, int length, std::int32_t& value) {
  int at = 0;
  while (at < length && field[at] == ' ') ++at;
  if (at == length) {
    value = 0;
    return true;
  }
  const bool negative = field[at] == '-';
  if (negative || field[at] == '+') ++at;
  const int digits = length - at;
  if (digits < 1 || digits > 9) return false;
  std::int32_t magnitude = 0;
  for (; at < length; ++at) {
    const auto digit = static_cast<unsigned>(field[at] - '0');
    if (digit > 9) return false;
    magnitude = magnitude * 10 + static_cast<std::int32_t>(digit);
  }
  value = negative ? -magnitude : magnitude;
  return true;
}

// The operation of the general runner on a file, for this one shape of format: the
// record is taken a character at a time, exactly as far as the fields need it.
class QuickIntegerRead {
 public:
  explicit QuickIntegerRead(FileUnit& unit) : unit_(unit) {}

  IoStatus run(const FormatNode& descriptor, std::span<std::int32_t> values) {
    IoStatus status;
    int copies_left = descriptor.repeat;
    for (std::int32_t& value : values) {
      if (copies_left == 0) {
        // Reversion: the rest of the line is passed over and a new record begins.
        if (!finish_line(status)) return status;
        line_end_seen_ = false;
        started_ = false;
        copies_left = descriptor.repeat;
      }
      --copies_left;
      char field[kWidestQuickField];
      int length = 0;
      if (!take_field(descriptor.width, field, length, status)) return status;
      if (!convert_plain_field(field, length, value)) {
        status = read_integer_field(std::string_view(field, static_cast<std::size_t>(length)), 10,
                                    BlankMode::null, value);
        if (!status.ok()) {
          // A bad value: the rest of its line is passed over, and the read fails.
          IoStatus ignored;
          (void)finish_line(ignored);
          return status;
        }
      }
    }
    (void)finish_line(status);
    return status;
  }

 private:
  // The next character of the record, or false at its end (the line end, taken) or on a
  // condition (`status` set): the file ending before the record's first character, or a
  // failed read.
  bool next_character(char& c, IoStatus& status) {
    if (line_end_seen_) return false;
    const int got = unit_.get();
    if (got == FileUnit::kEof || got == FileUnit::kError) {
      if (got == FileUnit::kError || !started_) {
        status = unit_.read_error() != 0 ? IoStatus::system(unit_.read_error())
                                         : IoStatus::end_of_file();
        return false;
      }
      line_end_seen_ = true;  // a last line without a line end
      return false;
    }
    started_ = true;
    if (got == '\n' || got == '\r') {
      line_end_seen_ = true;
      if (got == '\r' && unit_.peek() == '\n') unit_.get();
      return false;
    }
    c = static_cast<char>(got);
    return true;
  }

  // Up to `width` characters, fewer at the line end or at a comma (taken, not kept).
  bool take_field(int width, char* field, int& length, IoStatus& status) {
    char c = 0;
    while (length < width) {
      if (!next_character(c, status)) return status.ok();
      if (c == ',') break;
      field[length++] = c;
    }
    return true;
  }

  // Passes over the rest of the line and its line end; a record not begun must exist.
  bool finish_line(IoStatus& status) {
    char c = 0;
    if (!started_ && !line_end_seen_ && !next_character(c, status) && !status.ok()) return false;
    while (!line_end_seen_) {
      const int got = unit_.get();
      if (got == FileUnit::kError) {
        status = IoStatus::system(unit_.read_error());
        return false;
      }
      if (got == FileUnit::kEof || got == '\n') break;
      if (got == '\r') {
        if (unit_.peek() == '\n') unit_.get();
        break;
      }
    }
    line_end_seen_ = true;
    return true;
  }

  FileUnit& unit_;
  bool line_end_seen_ = false;
  bool started_ = false;
};

}  // namespace

IoStatus read_integer_row_generally(FileUnit& unit, std::string_view format,
                                    std::span<std::int32_t> values) {
  FormattedReader reader(unit, format);
  for (std::int32_t& value : values) reader.item(value);
  return reader.finish();
}

IoStatus read_integer_row(FileUnit& unit, std::string_view format, std::span<std::int32_t> values) {
  IoStatus error;
  const auto compiled = cached_format(unit, format, FormatDirection::input, error);
  if (!compiled || values.empty() || !is_one_integer_descriptor(*compiled)) {
    return read_integer_row_generally(unit, format, values);
  }
  return QuickIntegerRead(unit).run(compiled->root().children.front(), values);
}

void read_integer_row_or_stop(FileUnit& unit, std::string_view format,
                              std::span<std::int32_t> values, std::source_location where) {
  stop_unless_ok(read_integer_row(unit, format, values), &unit, where);
}

}  // namespace recio
