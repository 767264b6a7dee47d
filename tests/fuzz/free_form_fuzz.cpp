// Fuzz target: free-form reads over arbitrary bytes, operation after operation until the
// source ends, each operation reading the same mix of items.
//
// Input: one byte giving the item count (modulo 13), one byte per item choosing its kind
// (integer, 8-byte real, 4-byte real, or a character field of 0 to 19 characters), and
// then the bytes of the source.

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "recio/file_unit.h"
#include "recio/free_form_reader.h"
#include "recio/io_status.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/support/memory_files.h"

namespace {

using Item = std::variant<std::int32_t, double, float, std::string>;

std::vector<Item> items_from(fuzz::FuzzInput& input) {
  const int count = input.byte() % 13;
  std::vector<Item> items;
  for (int i = 0; i < count; ++i) {
    const std::uint8_t kind = input.byte();
    switch (kind % 4) {
      case 0: items.emplace_back(std::int32_t{-7}); break;
      case 1: items.emplace_back(-7.5); break;
      case 2: items.emplace_back(-7.5f); break;
      default: items.emplace_back(std::string((kind >> 2) % 20, '#')); break;
    }
  }
  return items;
}

// The outcomes a free-form read may have: ok, end of file, or a bad value (5010).
void check_status(const recio::IoStatus& status) {
  fuzz::require(status.ok() || status.is_end_of_file() ||
                    (status.is_error() && status.code() == recio::code::bad_value),
                "a free-form read ends ok, at end of file or with a bad value");
  if (!status.ok()) fuzz::require(!status.message().empty(), "a failure carries a message");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput input(data, size);
  const std::vector<Item> items = items_from(input);
  const std::string source = input.rest();
  auto unit = testing_support::memory_unit(source);

  for (std::size_t operation = 0; operation <= source.size() + 1; ++operation) {
    const std::int64_t before = unit->position();
    std::vector<Item> values = items;
    recio::FreeFormReader reader(*unit);
    for (Item& value : values) {
      std::visit([&](auto& v) { reader.item(v); }, value);
    }
    const recio::IoStatus status = reader.finish();
    check_status(status);
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (const auto* text = std::get_if<std::string>(&values[i])) {
        fuzz::require(text->size() == std::get<std::string>(items[i]).size(),
                      "a character field keeps its length");
      }
    }
    const std::int64_t after = unit->position();
    fuzz::require(after <= static_cast<std::int64_t>(source.size()),
                  "reading stays inside the source");
    if (status.is_end_of_file()) return 0;
    // Every operation that does not meet the end of the source takes at least its line
    // end, so a caller that reads until the end always gets there.
    fuzz::require(after > before, "an operation that does not end the source takes a byte");
  }
  fuzz::require(false, "the source ends after at most one operation per byte");
  return 0;
}
