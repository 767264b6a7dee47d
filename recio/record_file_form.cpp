#include "recio/record_file_form.h"

#include <cstring>

#include "recio/record_layout.h"

namespace recio {
namespace {

// The marker at `offset` of `bytes`, when they hold all four of its bytes.
std::optional<std::int32_t> marker_in(std::string_view bytes, std::int64_t offset) {
  if (offset < 0 || offset + kRecordMarkerBytes > static_cast<std::int64_t>(bytes.size())) {
    return std::nullopt;
  }
  std::int32_t marker = 0;
  std::memcpy(&marker, bytes.data() + offset, sizeof marker);
  return marker;
}

// The first subrecord's data bytes and where its trailing marker stands, when the head
// holds its leading marker and the file holds the whole subrecord.
std::optional<std::int64_t> first_subrecord_bytes(const FileHead& head) {
  const std::optional<std::int32_t> leading = marker_in(head.bytes, 0);
  if (!head.size || !leading) return std::nullopt;
  const std::int64_t data = magnitude(*leading);
  if (2 * kRecordMarkerBytes + data > *head.size) return std::nullopt;
  return data;
}

}  // namespace

std::optional<std::int64_t> trailer_offset(const FileHead& head) {
  const std::optional<std::int64_t> data = first_subrecord_bytes(head);
  if (!data) return std::nullopt;
  const std::int64_t at = kRecordMarkerBytes + *data;
  if (marker_in(head.bytes, at)) return std::nullopt;
  return at;
}

bool starts_with_framed_record(const FileHead& head) {
  const std::optional<std::int64_t> data = first_subrecord_bytes(head);
  if (!data) return false;
  std::optional<std::int32_t> trailing = marker_in(head.bytes, kRecordMarkerBytes + *data);
  if (!trailing) trailing = marker_in(head.trailer, 0);
  return trailing && *trailing == *data;
}

SubrecordWalk walk_subrecords(SubrecordWalk walk, std::string_view block, std::int64_t block_at,
                              std::int64_t size, std::int64_t ceiling) {
  using End = SubrecordWalk::End;
  // Each subrecord takes at least its two markers, so the walk ends at the file's end.
  while (walk.walking()) {
    const std::optional<std::int32_t> leading = marker_in(block, walk.next - block_at);
    if (!leading) {
      if (walk.next + kRecordMarkerBytes > size) walk.end = End::broken;
      return walk;
    }
    const std::int64_t data = magnitude(*leading);
    if (walk.next + 2 * kRecordMarkerBytes + data > size) {
      walk.end = End::broken;
      return walk;
    }
    walk.data += data;
    walk.next += 2 * kRecordMarkerBytes + data;
    if (*leading >= 0) {
      walk.end = End::last_subrecord;
    } else if (walk.data > ceiling) {
      walk.end = End::longer;
    }
  }
  return walk;
}

SubrecordWalk walk_subrecords(const FileHead& head, std::int64_t ceiling) {
  if (!head.size) return SubrecordWalk{.end = SubrecordWalk::End::broken};
  return walk_subrecords(SubrecordWalk{}, head.bytes, 0, *head.size, ceiling);
}

std::optional<std::string> first_record_data(const FileHead& head) {
  std::string data;
  for (std::int64_t at = 0;;) {
    const std::optional<std::int32_t> leading = marker_in(head.bytes, at);
    if (!leading) return std::nullopt;
    const std::int64_t bytes = magnitude(*leading);
    if (!marker_in(head.bytes, at + kRecordMarkerBytes + bytes)) return std::nullopt;
    data.append(head.bytes, static_cast<std::size_t>(at + kRecordMarkerBytes),
                static_cast<std::size_t>(bytes));
    at += 2 * kRecordMarkerBytes + bytes;
    if (*leading >= 0) return data;
  }
}

// --- reading them from a file -----------------------------------------------------

std::string bytes_at(FileUnit& unit, std::int64_t offset, std::size_t count) {
  if (!unit.repositionable() || offset < 0) return {};
  const std::int64_t back = unit.position();
  std::string bytes(count, '\0');
  std::size_t got = 0;
  if (unit.seek(offset).ok()) got = unit.read(bytes.data(), count);
  bytes.resize(got);
  if (!unit.seek(back).ok()) return {};
  return bytes;
}

namespace {

// The bytes the file holds from the current position on; none when it cannot tell.
std::optional<std::int64_t> size_from_here(FileUnit& unit) {
  std::int64_t size = 0;
  if (!unit.repositionable() || !unit.size(size).ok()) return std::nullopt;
  return size - unit.position();
}

}  // namespace

FileHead read_file_head(FileUnit& unit, std::size_t count) {
  FileHead head;
  if (!unit.repositionable()) return head;
  const std::int64_t start = unit.position();
  head.size = size_from_here(unit);
  head.bytes = bytes_at(unit, start, count);
  if (const std::optional<std::int64_t> at = trailer_offset(head)) {
    head.trailer = bytes_at(unit, start + *at, static_cast<std::size_t>(kRecordMarkerBytes));
  }
  return head;
}

std::optional<std::int64_t> framed_record_length(FileUnit& unit, std::int64_t ceiling) {
  const std::optional<std::int64_t> size = size_from_here(unit);
  if (!size) return std::nullopt;
  const std::int64_t start = unit.position();
  SubrecordWalk walk;
  while (walk.walking()) {
    const std::string marker =
        bytes_at(unit, start + walk.next, static_cast<std::size_t>(kRecordMarkerBytes));
    const SubrecordWalk before = walk;
    walk = walk_subrecords(walk, marker, walk.next, *size, ceiling);
    // A marker that the file holds but that cannot be read ends the walk as missing.
    if (walk.walking() && walk.next == before.next) return std::nullopt;
  }
  return walk.length();
}

}  // namespace recio
