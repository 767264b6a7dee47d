#pragma once
// One formatted read of many integers, such as a row of an array read with "(40I3)":
// the same values and the same status as a FormattedReader given one item per value
// and finished, but where the format is one integer descriptor with a repeat count and
// the source is a file, the fields are taken straight from the file's buffer instead of
// through the general runner. Any other format, and any field the quick conversion does
// not take, goes the general way, so the results never differ.

#include <cstdint>
#include <span>
#include <string_view>

#include "recio/file_unit.h"
#include "recio/io_status.h"
#include "recio/source_location.h"

namespace recio {

// Reads values.size() integers with `format`; values after a failed one are left as
// they were.
[[nodiscard]] IoStatus read_integer_row(FileUnit& unit, std::string_view format,
                                        std::span<std::int32_t> values);
// The same for a caller that takes no status: any failure ends the run, placed at `where`.
void read_integer_row_or_stop(FileUnit& unit, std::string_view format,
                              std::span<std::int32_t> values,
                              source_location where = source_location::current());

}  // namespace recio
