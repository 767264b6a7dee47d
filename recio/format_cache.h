#pragma once
// Each connection keeps its compiled formats in 16 slots, so that a format used once per
// line of a large file is compiled once. A text's slot is chosen by the low four bits of
// the exclusive-or of all its bytes; a slot holds the last format compiled into it.

#include <cstddef>
#include <memory>
#include <string_view>

#include "recio/file_unit.h"
#include "recio/format_compiler.h"
#include "recio/io_status.h"

namespace recio {

// The slot of `unit.format_cache()` that `text` goes to.
std::size_t format_cache_slot(std::string_view text);

// The compiled `text` for `direction`, from the unit's cache when the slot holds the same
// text for the same direction, else compiled and put into the slot. A malformed format
// gives nullptr and the error in `error`, and leaves the slot as it was.
std::shared_ptr<const EditFormat> cached_format(FileUnit& unit, std::string_view text,
                                                FormatDirection direction, IoStatus& error);

}  // namespace recio
