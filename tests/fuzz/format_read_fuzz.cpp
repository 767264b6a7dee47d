// Fuzz target: the format compiler, and formatted reads with the compiled format of an
// internal record, of a file holding the same bytes, and a formatted write into a string.
//
// Input: one byte giving the item count (modulo 17), one byte per item choosing its kind
// (integer, 8-byte real, 4-byte real, or a character field of 0 to 23 characters), the
// format text up to the first LF, and then the record.

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "recio/file_unit.h"
#include "recio/format_compiler.h"
#include "recio/format_runner.h"
#include "recio/io_status.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/support/format_dump.h"
#include "tests/support/memory_files.h"

namespace {

using Item = std::variant<std::int32_t, double, float, std::string>;

std::vector<Item> items_from(fuzz::FuzzInput& input) {
  const int count = input.byte() % 17;
  std::vector<Item> items;
  for (int i = 0; i < count; ++i) {
    const std::uint8_t kind = input.byte();
    switch (kind % 4) {
      case 0: items.emplace_back(std::int32_t{0}); break;
      case 1: items.emplace_back(0.0); break;
      case 2: items.emplace_back(0.0f); break;
      default: items.emplace_back(std::string((kind >> 2) % 24, '#')); break;
    }
  }
  return items;
}

// A status is ok with code 0, or not ok with a code and a message; an operation on a
// string or on a file that holds its bytes ends ok, at the end of the file or of the
// record, or with a format error, a bad value or an overflow.
void check_status(const recio::IoStatus& status) {
  fuzz::require(status.ok() == (status.code() == 0), "ok exactly when the code is 0");
  if (!status.ok()) fuzz::require(!status.message().empty(), "a failure carries a message");
  namespace code = recio::code;
  const int c = status.code();
  fuzz::require(c == 0 || c == code::end_of_file || c == code::end_of_record ||
                    c == code::format_error || c == code::bad_value || c == code::numeric_overflow,
                "an operation ends in one of its own outcomes");
}

// A format error is three lines: the message, the format text, a caret under a column.
void check_format_error(const recio::IoStatus& error) {
  fuzz::require(error.code() == recio::code::format_error, "a malformed format has code 5006");
  const std::string& text = error.message();
  const std::size_t first = text.find('\n');
  const std::size_t second = first == std::string::npos ? first : text.find('\n', first + 1);
  fuzz::require(second != std::string::npos && text.find('\n', second + 1) == std::string::npos,
                "a format error has three lines");
  const std::string caret = text.substr(second + 1);
  fuzz::require(
      !caret.empty() && caret.back() == '^' && caret.find_first_not_of(' ') == caret.size() - 1,
      "the third line is blanks and a caret");
  fuzz::require(second - first - 1 <= 80, "at most 80 characters of the format are shown");
}

void compile_both_ways(const std::string& format) {
  for (auto direction : {recio::FormatDirection::input, recio::FormatDirection::output}) {
    recio::IoStatus error;
    auto compiled = recio::EditFormat::compile(format, direction, error);
    fuzz::require((compiled != nullptr) == error.ok(), "a format compiles or has an error");
    if (compiled) {
      (void)testing_support::dump_format(*compiled);
    } else {
      check_format_error(error);
    }
  }
}

template <typename Reader>
void read_items(Reader& reader, std::vector<Item>& items) {
  for (Item& item : items) {
    const std::size_t length =
        std::holds_alternative<std::string>(item) ? std::get<std::string>(item).size() : 0;
    std::visit([&](auto& value) { reader.item(value); }, item);
    if (auto* text = std::get_if<std::string>(&item)) {
      fuzz::require(text->size() == length, "a character field keeps its length");
    }
  }
}

void read_internal(const std::string& format, const std::string& record, std::vector<Item> items) {
  recio::FormattedReader reader(std::string_view(record), format);
  read_items(reader, items);
  check_status(reader.finish());
}

// Operations one after the other over the same bytes as a file, until the file ends;
// each one that does not fail takes at least one byte.
void read_file(const std::string& format, const std::string& bytes,
               const std::vector<Item>& items) {
  auto unit = testing_support::memory_unit(bytes);
  for (std::size_t operation = 0; operation <= bytes.size() + 1; ++operation) {
    const std::int64_t before = unit->position();
    std::vector<Item> values = items;
    recio::FormattedReader reader(*unit, format);
    read_items(reader, values);
    const recio::IoStatus status = reader.finish();
    check_status(status);
    fuzz::require(unit->position() >= before, "reading never moves back");
    fuzz::require(unit->position() <= static_cast<std::int64_t>(bytes.size()),
                  "reading stays inside the file");
    if (status.is_end_of_file()) return;
    if (unit->position() == before) {
      // A caller that reads until the first failure would otherwise never stop.
      if (status.ok()) {
        fuzz::require(unit->position() == static_cast<std::int64_t>(bytes.size()),
                      "an operation that takes nothing stands at the end of the file");
      }
      return;
    }
  }
}

// Whether every number in the format (blanks inside numbers ignored) is one digit and
// groups nest at most three deep: then what the format writes to a file, record after
// record, stays small.
bool counts_are_small(const std::string& format) {
  int depth = 0;
  bool after_digit = false;
  for (char c : format) {
    if (c == ' ' || c == '\t') continue;
    const bool digit = c >= '0' && c <= '9';
    if (digit && after_digit) return false;
    after_digit = digit;
    if (c == '(' && ++depth > 3) return false;
    if (c == ')') --depth;
  }
  return true;
}

// Whether no number in the format (blanks inside numbers ignored) has six digits. Output
// fields are built whole before they go into the record, so a write with a width near
// 2^31 costs gigabytes; no program writes with a format it has not fixed itself.
bool widths_are_moderate(const std::string& format) {
  int digits = 0;
  for (char c : format) {
    if (c == ' ' || c == '\t') continue;
    digits = c >= '0' && c <= '9' ? digits + 1 : 0;
    if (digits >= 6) return false;
  }
  return true;
}

template <typename Writer>
void write_items(Writer& writer, const std::vector<Item>& items) {
  double real = 1.0;
  for (const Item& item : items) {
    if (std::holds_alternative<std::int32_t>(item)) writer.item(std::int32_t{-12345});
    if (std::holds_alternative<double>(item)) writer.item(real *= -37.5);
    if (std::holds_alternative<float>(item)) writer.item(0.25f);
    if (const auto* text = std::get_if<std::string>(&item)) writer.item(*text);
  }
}

void write_internal(const std::string& format, const std::vector<Item>& items, std::size_t length) {
  std::string record(length, '?');
  recio::FormattedWriter writer(record, format);
  write_items(writer, items);
  check_status(writer.finish());
  fuzz::require(record.size() == length, "an internal record keeps its length");
}

void write_file(const std::string& format, const std::vector<Item>& items) {
  auto unit = testing_support::memory_unit();
  recio::FormattedWriter writer(*unit, format);
  write_items(writer, items);
  check_status(writer.finish());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput input(data, size);
  std::vector<Item> items = items_from(input);
  const std::string format = input.part("\n");
  const std::string record = input.rest();

  compile_both_ways(format);
  read_internal(format, record, items);
  read_file(format, record, items);
  if (widths_are_moderate(format)) write_internal(format, items, record.size());
  if (counts_are_small(format)) write_file(format, items);
  return 0;
}
