#pragma once
// What the start of a binary file says about its layout, for readers that take files
// written with record markers and files written as plain streams of the same values.
//
// The decisions are plain functions of bytes: the caller reads the file's first bytes once
// (read_file_head), and where a decision needs bytes beyond them it says which, and the
// caller reads exactly those. A framed record's leading marker may announce up to 2^31
// bytes, so its trailing marker, and the leading marker of a further subrecord, can lie
// anywhere in the file: the one is read as the head's trailer, the others by the walk.
// A file that cannot be repositioned (a pipe) gives no bytes, and is read as framed.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "recio/file_unit.h"

namespace recio {

inline constexpr std::int64_t kRecordMarkerBytes = 4;

// A file's first bytes, from a starting point on, as the decisions take them.
struct FileHead {
  std::string bytes;                 // the first bytes, as many as were read
  std::optional<std::int64_t> size;  // the bytes the file holds from the start; none: unknown
  std::string trailer;               // the first subrecord's trailing marker, where it lies
                                     // past `bytes` (see trailer_offset)
};

// Where the trailing marker of the first subrecord stands, from the start, when the file
// holds it but `head.bytes` does not; the caller reads its four bytes into `head.trailer`.
std::optional<std::int64_t> trailer_offset(const FileHead& head);

// True when the first record is framed as RecordReader reads it: its leading marker
// announces a subrecord of n data bytes that the file holds, and the trailing marker that
// closes that subrecord, +n, is there (a first subrecord of several is closed by +n too).
bool starts_with_framed_record(const FileHead& head);

// The walk over the subrecords of a framed record, from leading marker to leading marker,
// as RecordReader takes them (trailing markers are not looked at). Each step goes on over
// the markers that a block of bytes holds; a marker past the block waits for the next.
struct SubrecordWalk {
  enum class End { not_yet, last_subrecord, longer, broken };
  std::int64_t next = 0;  // the offset of the next leading marker, from the record's start
  std::int64_t data = 0;  // the data bytes of the subrecords passed
  End end = End::not_yet;

  bool walking() const { return end == End::not_yet; }
  // The data bytes of the whole record; none when one of its markers is missing or one of
  // its subrecords runs past the end of the file (or it holds more than the ceiling).
  std::optional<std::int64_t> length() const {
    return end == End::last_subrecord ? std::optional<std::int64_t>(data) : std::nullopt;
  }
};

// Goes on with `walk` over the leading markers that `block` holds, the file's bytes from
// `block_at` on (offsets from the record's start), in a file that holds `size` bytes from
// the record's start. It ends at the record's last subrecord, at a subrecord that the file
// does not hold, or once the data passed exceeds `ceiling` (where only a length up to the
// ceiling is of interest); otherwise it waits at `next` for a block from there.
SubrecordWalk walk_subrecords(SubrecordWalk walk, std::string_view block, std::int64_t block_at,
                              std::int64_t size, std::int64_t ceiling = INT64_MAX);

// The walk over everything a head holds: a length when the record ends within its bytes.
SubrecordWalk walk_subrecords(const FileHead& head, std::int64_t ceiling = INT64_MAX);

// The data of the first record, its subrecords' data back to back, when `head.bytes` holds
// every subrecord of it whole, markers included; none otherwise.
std::optional<std::string> first_record_data(const FileHead& head);

// --- reading them from a file -----------------------------------------------------

// Up to `count` bytes from `offset` on; fewer where the file ends, none when the file
// cannot be repositioned or read. The position is left as it was.
std::string bytes_at(FileUnit& unit, std::int64_t offset, std::size_t count);

// The first `count` bytes from the current position, the file's size from there, and the
// first subrecord's trailer where trailer_offset asks for it. The position is left alone.
FileHead read_file_head(FileUnit& unit, std::size_t count);

// The data bytes of the framed record at the current position, walked one leading marker
// at a time, each read where the walk waits for it; none as for SubrecordWalk::length.
// The position is left alone.
std::optional<std::int64_t> framed_record_length(FileUnit& unit, std::int64_t ceiling = INT64_MAX);

}  // namespace recio
