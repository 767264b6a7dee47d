#pragma once
// Test helpers for formatted operations: a list of items of mixed kinds, written or read
// with one format over an in-memory file or a string, and the outcome in a form that
// compares byte for byte.

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "recio/file_unit.h"
#include "recio/format_runner.h"
#include "recio/io_status.h"
#include "tests/support/memory_files.h"

namespace recio::testing {

// One item of an operation: a 4-byte integer, an 8-byte real or a character field (on
// input, the field's length is that of the string given).
using Item = std::variant<std::int32_t, double, std::string>;

// "ok", or the status code and its message: "-1 End of file".
inline std::string shown(const IoStatus& status) {
  return status.ok() ? "ok" : std::to_string(status.code()) + " " + status.message();
}

inline void put_items(FormattedWriter& writer, const std::vector<Item>& items) {
  for (const Item& item : items) {
    std::visit(
        [&](const auto& value) {
          if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::string>) {
            writer.item(std::string_view(value));
          } else {
            writer.item(value);
          }
        },
        item);
  }
}

inline void take_items(FormattedReader& reader, std::vector<Item>& items) {
  for (Item& item : items) std::visit([&](auto& value) { reader.item(value); }, item);
}

// The bytes of `unit` from its position to its end.
inline std::string rest_of(FileUnit& unit) {
  std::string rest;
  for (int c = unit.get(); c >= 0; c = unit.get()) rest.push_back(static_cast<char>(c));
  return rest;
}

struct WriteOutcome {
  std::string bytes;  // the file's contents after the write
  std::string status;
};

// One write statement into an in-memory file holding `existing`.
inline WriteOutcome write_to_file(std::string_view format, const std::vector<Item>& items,
                                  std::string existing = {}) {
  auto unit = testing_support::memory_unit(std::move(existing));
  FormattedWriter writer(*unit, format);
  put_items(writer, items);
  const IoStatus status = writer.finish();
  return {testing_support::memory_contents(*unit), shown(status)};
}

// One write statement into a string of `length` characters that holds `fill` before it.
inline WriteOutcome write_to_string(std::string_view format, const std::vector<Item>& items,
                                    std::size_t length, char fill = '?') {
  std::string record(length, fill);
  FormattedWriter writer(record, format);
  put_items(writer, items);
  const IoStatus status = writer.finish();
  return {record, shown(status)};
}

struct ReadOutcome {
  std::vector<Item> values;
  std::string status;
  std::string rest;  // what the file holds after the read's position
};

// One read statement from an in-memory file holding `bytes`, into `items`.
inline ReadOutcome read_from_file(std::string bytes, std::string_view format,
                                  std::vector<Item> items) {
  auto unit = testing_support::memory_unit(std::move(bytes));
  FormattedReader reader(*unit, format);
  take_items(reader, items);
  const IoStatus status = reader.finish();
  return {items, shown(status), rest_of(*unit)};
}

// One read statement from the string `record`, into `items`.
inline ReadOutcome read_from_string(std::string_view record, std::string_view format,
                                    std::vector<Item> items) {
  FormattedReader reader(record, format);
  take_items(reader, items);
  const IoStatus status = reader.finish();
  return {items, shown(status), ""};
}

}  // namespace recio::testing
