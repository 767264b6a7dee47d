#pragma once
// Guards of the data-file routines against a caller whose array is smaller than the
// dimensions it passes. Such a call is refused with a run-time check error (exit status
// 2) before anything is read or written, so no routine ever touches memory outside the
// caller's storage.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "recio/source_location.h"

namespace utl {

// Elements of a one-dimensional array of `count`; 0 when the count is 0 or less.
std::int64_t element_count(std::int32_t count);
// Elements of a table of `first` by `second`; 0 when either is 0 or less.
std::int64_t element_count(std::int32_t first, std::int32_t second);

// Ends the run with a run-time check error when `held` is below `needed`, naming the
// routine and its array: "Array 'grid' passed to readflags is too small: size 5, needed 6".
void require_room(std::string_view routine, std::string_view array, std::size_t held,
                  std::int64_t needed,
                  recio::source_location where = recio::source_location::current());

}  // namespace utl
