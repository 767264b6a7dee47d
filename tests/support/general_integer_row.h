#pragma once
// The general way of reading a row of integers, one item at a time through the format
// runner: what the quick read of integer rows (recio/integer_row_read.h) is compared
// with in tests, fuzz targets and benchmarks.

#include <cstdint>
#include <span>
#include <string_view>

#include "recio/file_unit.h"
#include "recio/format_runner.h"
#include "recio/io_status.h"

namespace testing_support {

inline recio::IoStatus read_integer_row_generally(recio::FileUnit& unit, std::string_view format,
                                                  std::span<std::int32_t> values) {
  recio::FormattedReader reader(unit, format);
  for (std::int32_t& value : values) reader.item(value);
  return reader.finish();
}

}  // namespace testing_support
