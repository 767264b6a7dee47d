/*
 * Judges the form of a HYDMOD file from its bytes: whether it is an unframed stream, by a nonzero
 * count followed by labels of printable ASCII, and whether framed time records hold 4-byte reals.
 */
#include "tally/hydmod_form.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "recio/record_file_form.h"
#include "recio/record_layout.h"

namespace tally {
bool is_hydmod_stream(recio::FileUnit& unit) {
  if (!unit.repositionable()) return false;
  const std::int64_t start = unit.position();
  if (recio::starts_with_framed_record(unit, start)) return false;
  const std::string count_bytes = recio::bytes_at(unit, start, 4);
  if (count_bytes.size() != 4) return false;
  std::int32_t count = 0;
  std::memcpy(&count, count_bytes.data(), sizeof count);
  if (count == 0) return false;
  // The sign of the count is dropped: -4 means 4 items, as 4 does.
  const std::int64_t items = recio::magnitude(count);
  // Only the labels that the file holds are looked at, and no more than a few pages.
  const std::int64_t wanted = std::min<std::int64_t>(items * kHydmodLabelBytes, 1 << 16);
  const std::string labels = recio::bytes_at(
      unit, start + kHydmodCountBytes + kHydmodDirectoryField, static_cast<std::size_t>(wanted));
  // A directory cut short still passes if one whole label's bytes are there.
  if (static_cast<std::int64_t>(labels.size()) < kHydmodLabelBytes) return false;
  return std::all_of(labels.begin(), labels.end(), [](char c) { return c >= ' ' && c <= '~'; });
}

bool has_four_byte_time_records(recio::FileUnit& unit, std::int64_t items) {
  // One time and `items` values: 4 items give (4 + 1) * 4 = 20 bytes, against 40 with 8-byte
  // reals. The unit must stand at a time record.
  return recio::framed_record_length(unit, unit.position()) == (items + 1) * 4;
}

}  // namespace tally
