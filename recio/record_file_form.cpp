#include "recio/record_file_form.h"

#include <cstring>

#include "recio/record_layout.h"

namespace recio {
namespace {

constexpr std::int64_t kMarkerBytes = 4;

std::optional<std::int64_t> size_of(FileUnit& unit) {
  std::int64_t size = 0;
  if (!unit.repositionable() || !unit.size(size).ok()) return std::nullopt;
  return size;
}

std::optional<std::int32_t> marker_at(FileUnit& unit, std::int64_t offset) {
  const std::string bytes = bytes_at(unit, offset, kMarkerBytes);
  if (bytes.size() != kMarkerBytes) return std::nullopt;
  std::int32_t marker = 0;
  std::memcpy(&marker, bytes.data(), sizeof marker);
  return marker;
}

}  // namespace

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

bool starts_with_framed_record(FileUnit& unit, std::int64_t start) {
  const std::optional<std::int64_t> size = size_of(unit);
  const std::optional<std::int32_t> leading = marker_at(unit, start);
  if (!size || !leading) return false;
  const std::int64_t data = magnitude(*leading);
  if (start + 2 * kMarkerBytes + data > *size) return false;
  const std::optional<std::int32_t> trailing = marker_at(unit, start + kMarkerBytes + data);
  return trailing && *trailing == data;
}

std::optional<std::int64_t> framed_record_length(FileUnit& unit, std::int64_t start) {
  const std::optional<std::int64_t> size = size_of(unit);
  if (!size) return std::nullopt;
  std::int64_t total = 0;
  // Each subrecord takes at least its two markers, so the walk ends at the file's end.
  for (std::int64_t at = start;;) {
    const std::optional<std::int32_t> leading = marker_at(unit, at);
    if (!leading) return std::nullopt;
    const std::int64_t data = magnitude(*leading);
    if (at + 2 * kMarkerBytes + data > *size) return std::nullopt;
    total += data;
    at += 2 * kMarkerBytes + data;
    if (*leading >= 0) return total;
  }
}

}  // namespace recio
