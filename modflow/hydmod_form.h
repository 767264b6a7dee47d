#pragma once
// The forms of a HYDMOD file: length-framed records, or a plain stream of the same fields
// without record markers; with 8-byte or 4-byte reals.
//
// The form is decided from the file's start. A file whose first record is framed (its
// leading marker announces a subrecord that the file holds, closed by its trailing
// marker) is framed; its reals are 4-byte when the first time record holds exactly
// (items + 1) x 4 bytes, else 8-byte. A file that is not, and whose start reads as a
// count other than 0 followed, after the directory's 4-byte field, by labels of printable
// characters (at least one whole label; of a long directory its first 64 KiB), is a stream:
// its reals are 4-byte when the count is positive and 8-byte when it is negative. Anything
// else is read as framed, and fails as such. In either form the number of items is the
// count's absolute value. A file that cannot be repositioned (a pipe) is read as framed
// with 8-byte reals.

#include <cstdint>

#include "recio/file_unit.h"
#include "recio/record_file_form.h"

namespace modflow {

inline constexpr std::int64_t kHydmodCountBytes = 8;      // the count and a second integer
inline constexpr std::int64_t kHydmodDirectoryField = 4;  // the directory's leading field
inline constexpr std::int64_t kHydmodLabelBytes = 20;
// Labels looked at, at most: a long directory is judged by its first few pages.
inline constexpr std::int64_t kHydmodLabelsLookedAt = 1 << 16;
// The first bytes that the stream decision looks at.
inline constexpr std::size_t kHydmodFormHeadBytes =
    kHydmodCountBytes + kHydmodDirectoryField + kHydmodLabelsLookedAt;

// Whether a file that starts with `head` (read with kHydmodFormHeadBytes) is a HYDMOD stream.
bool hydmod_stream(const recio::FileHead& head);

// The data bytes of a framed time record of 4-byte reals: the time and `items` values.
constexpr std::int64_t four_byte_time_record_bytes(std::int64_t items) { return (items + 1) * 4; }

// Whether the file, from its start (the current position), is a HYDMOD stream; the
// position is left as it was.
bool is_hydmod_stream(recio::FileUnit& unit);

// Whether the framed time record at the current position holds exactly (items + 1) x 4
// bytes: a file of 4-byte reals. The position is left as it was.
bool has_four_byte_time_records(recio::FileUnit& unit, std::int64_t items);

}  // namespace modflow
