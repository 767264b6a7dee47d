#pragma once
// What the start of a binary file says about its layout, for readers that take files
// written with record markers and files written as plain streams of the same values.
// Every probe looks at bytes by their position and leaves the file where it stood; a
// file that cannot be repositioned (a pipe) tells nothing, and is read as framed.

#include <cstdint>
#include <optional>
#include <string>

#include "recio/file_unit.h"

namespace recio {

// Up to `count` bytes from `offset` on; fewer where the file ends, none when the file
// cannot be repositioned or read.
std::string bytes_at(FileUnit& unit, std::int64_t offset, std::size_t count);

// True when the record at `start` is framed as RecordReader reads it: its leading marker
// announces a subrecord of n data bytes that the file holds, and the trailing marker that
// closes that subrecord, +n, is there (a first subrecord of several is closed by +n too).
bool starts_with_framed_record(FileUnit& unit, std::int64_t start);

// The data bytes of the record at `start`, all its subrecords counted; empty when one of
// its markers is missing or one of its subrecords runs past the end of the file.
std::optional<std::int64_t> framed_record_length(FileUnit& unit, std::int64_t start);

}  // namespace recio
