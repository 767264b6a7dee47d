#pragma once
// Compiled formats kept for reuse, so that a format used once per line of a large file is
// compiled once. Each connection keeps its own 16 slots, and internal records share one
// set. A text's slot is chosen by the low four bits of the exclusive-or of all its bytes;
// a slot holds the last format compiled into it.

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "recio/file_unit.h"
#include "recio/format_compiler.h"
#include "recio/io_status.h"

namespace recio {

// One slot of a cache of compiled formats.
struct CachedFormat {
  std::string text;
  bool for_input = false;
  std::shared_ptr<const EditFormat> format;
};

class FormatCache : public UnitAttachment {
 public:
  static constexpr std::size_t kSlots = 16;

  // The compiled `text` for `direction`, from the cache when its slot holds the same
  // text for the same direction, else compiled and put into the slot. A malformed format
  // gives nullptr and the error in `error`, and leaves the slot as it was.
  std::shared_ptr<const EditFormat> get(std::string_view text, FormatDirection direction,
                                        IoStatus& error);

 private:
  std::array<CachedFormat, kSlots> slots_;
};

// The cache of the connection `unit`, made at its first use.
FormatCache& format_cache_of(FileUnit& unit);

// The compiled `text` for `direction` from the cache of `unit` (FormatCache::get).
std::shared_ptr<const EditFormat> cached_format(FileUnit& unit, std::string_view text,
                                                FormatDirection direction, IoStatus& error);

}  // namespace recio
