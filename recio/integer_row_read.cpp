#include "recio/integer_row_read.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "recio/field_edit.h"
#include "recio/format_cache.h"
#include "recio/format_runner.h"
#include "recio/termination.h"
#include "recio/text_record.h"

namespace recio {
namespace {

// Fields wider than this go the general way: a field is held in one 64-bit register
// while it is taken, which keeps the loop free of stores that the compiler would have to
// assume change the file's buffer pointers.
constexpr int kWidestQuickField = 8;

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

// The characters of a field, the first in the lowest byte.
struct PackedField {
  std::uint64_t bytes = 0;
  int length = 0;

  char at(int i) const { return static_cast<char>(bytes >> (8 * i)); }
};

// The quick conversion of an I field: blanks, an optional sign, 1 to 8 digits and
// nothing after them. Anything else (blanks among the digits, a bad character) is left
// to the field editing itself.
bool convert_plain_field(const PackedField& field, std::int32_t& value) {
  int at = 0;
  while (at < field.length && field.at(at) == ' ') ++at;
  if (at == field.length) {
    value = 0;
    return true;
  }
  const bool negative = field.at(at) == '-';
  if (negative || field.at(at) == '+') ++at;
  if (at == field.length) return false;
  std::int32_t magnitude = 0;
  for (; at < field.length; ++at) {
    const auto digit = static_cast<unsigned>(field.at(at) - '0');
    if (digit > 9) return false;
    magnitude = magnitude * 10 + static_cast<std::int32_t>(digit);
  }
  value = negative ? -magnitude : magnitude;
  return true;
}

// The values of plain fields met before. An array such as an ibound array holds a
// handful of different fields (" 1", "  0", " -1") millions of times, and finding one
// here costs a fraction of converting it. A field's value depends on its characters
// alone, so the memo holds across reads and formats; it is one per thread.
class PlainFieldMemo {
 public:
  bool find(const PackedField& field, std::int32_t& value) const {
    const Entry& entry = entries_[slot(field)];
    if (entry.bytes != field.bytes || entry.length != field.length) return false;
    value = entry.value;
    return true;
  }
  void keep(const PackedField& field, std::int32_t value) {
    entries_[slot(field)] = {field.bytes, field.length, value};
  }

 private:
  static constexpr int kSlotBits = 8;
  struct Entry {
    std::uint64_t bytes = 0;
    int length = -1;  // no field has it: an empty slot
    std::int32_t value = 0;
  };
  static std::size_t slot(const PackedField& field) {
    const std::uint64_t key = field.bytes ^ static_cast<std::uint64_t>(field.length);
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ULL) >> (64 - kSlotBits));
  }
  std::array<Entry, std::size_t{1} << kSlotBits> entries_{};
};

// A plain field's value, from the memo or converted (and then kept); false for a field
// that is not plain.
bool convert_plain_field_remembered(const PackedField& field, std::int32_t& value) {
  thread_local PlainFieldMemo memo;
  if (memo.find(field, value)) return true;
  if (!convert_plain_field(field, value)) return false;
  memo.keep(field, value);
  return true;
}

// The conversion of the field editing, for the fields the quick one leaves.
IoStatus convert_field(const PackedField& field, std::int32_t& value) {
  char text[kWidestQuickField];
  for (int i = 0; i < field.length; ++i) text[i] = field.at(i);
  return read_integer_field(std::string_view(text, static_cast<std::size_t>(field.length)), 10,
                            BlankMode::null, value);
}

// One record read a character at a time, exactly as far as its fields need it: what
// the general runner does on a file for this one shape of format. A line ends at LF,
// CR LF or a lone CR; the file ending inside a line ends that line.
IoStatus read_record_by_characters(FileUnit& unit, int width, std::span<std::int32_t> values) {
  IoStatus status;
  bool line_end_seen = false;
  bool started = false;  // a character or the line end of the record has been taken
  for (std::int32_t& value : values) {
    // Up to `width` characters, fewer at the line end or at a comma (taken, not kept).
    PackedField field;
    while (field.length < width && !line_end_seen) {
      const int c = unit.get();
      if (ends_line(c)) {
        if (!take_line_end(unit, c, started, status)) return status;
        if (c >= 0) started = true;
        line_end_seen = true;
        break;
      }
      started = true;
      if (c == ',') break;
      field.bytes |= static_cast<std::uint64_t>(c) << (8 * field.length++);
    }
    if (convert_plain_field_remembered(field, value)) continue;
    status = convert_field(field, value);
    if (!status.ok()) {
      // A bad value: the rest of its line is passed over, and the read fails.
      IoStatus ignored;
      (void)pass_over_line(unit, started, line_end_seen, ignored);
      return status;
    }
  }
  (void)pass_over_line(unit, started, line_end_seen, status);
  return status;
}

// The same record taken straight from the file's buffer when its whole line, LF or
// CR LF included, is there and holds no other CR and no comma (the commonest case by
// far); false, with nothing taken, when it is not so.
bool read_record_from_buffer(FileUnit& unit, int width, std::span<std::int32_t> values,
                             IoStatus& status) {
  const std::span<const unsigned char> bytes = unit.buffered();
  if (bytes.empty()) return false;
  const auto* line_feed =
      static_cast<const unsigned char*>(std::memchr(bytes.data(), '\n', bytes.size()));
  if (line_feed == nullptr) return false;
  // The line's characters, before its LF or CR LF.
  std::size_t length = static_cast<std::size_t>(line_feed - bytes.data());
  const std::size_t taken = length + 1;
  if (length > 0 && bytes[length - 1] == '\r') --length;
  if (std::memchr(bytes.data(), '\r', length) != nullptr ||
      std::memchr(bytes.data(), ',', length) != nullptr) {
    return false;
  }
  const auto field_width = static_cast<std::size_t>(width);
  std::size_t start = 0;
  for (std::int32_t& value : values) {
    // The field's characters, fewer at the line's end; a wide load where the buffer
    // holds eight bytes from the field's start.
    PackedField field;
    if (start < length) {
      field.length = static_cast<int>(std::min(field_width, length - start));
      if (bytes.size() - start >= sizeof field.bytes) {
        std::memcpy(&field.bytes, bytes.data() + start, sizeof field.bytes);
        if (field.length < 8) field.bytes &= (std::uint64_t{1} << (8 * field.length)) - 1;
      } else {
        for (int i = 0; i < field.length; ++i) {
          field.bytes |= std::uint64_t{bytes[start + static_cast<std::size_t>(i)]} << (8 * i);
        }
      }
    }
    start += field_width;
    if (convert_plain_field_remembered(field, value)) continue;
    status = convert_field(field, value);
    if (!status.ok()) break;  // the read fails, its line passed over as after any field
  }
  unit.take_buffered(taken);
  return true;
}

// Records of `repeat` fields, until every value has one: reversion starts each further
// record with the same descriptor.
IoStatus read_quickly(FileUnit& unit, const FormatNode& descriptor,
                      std::span<std::int32_t> values) {
  const auto repeat = static_cast<std::size_t>(descriptor.repeat);
  for (std::size_t done = 0; done < values.size();) {
    const std::span<std::int32_t> record =
        values.subspan(done, std::min(repeat, values.size() - done));
    IoStatus status;
    if (!read_record_from_buffer(unit, descriptor.width, record, status)) {
      status = read_record_by_characters(unit, descriptor.width, record);
    }
    if (!status.ok()) return status;
    done += record.size();
  }
  return {};
}

// Any format: one item at a time through the format runner.
IoStatus read_integer_row_generally(FileUnit& unit, std::string_view format,
                                    std::span<std::int32_t> values) {
  FormattedReader reader(unit, format);
  for (std::int32_t& value : values) reader.item(value);
  return reader.finish();
}

}  // namespace

IoStatus read_integer_row(FileUnit& unit, std::string_view format, std::span<std::int32_t> values) {
  IoStatus error;
  const auto compiled = cached_format(unit, format, FormatDirection::input, error);
  if (!compiled || values.empty() || !is_one_integer_descriptor(*compiled)) {
    return read_integer_row_generally(unit, format, values);
  }
  return read_quickly(unit, compiled->root().children.front(), values);
}

void read_integer_row_or_stop(FileUnit& unit, std::string_view format,
                              std::span<std::int32_t> values, source_location where) {
  stop_unless_ok(read_integer_row(unit, format, values), &unit, where);
}

}  // namespace recio
