/*
 * Tells the form of a HYDMOD file without moving the unit: first stream or framed, from the head
 * of the file, then the precision of a framed file, from the length of a time record.
 */
#include "modflow/hydmod_form.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "recio/record_layout.h"

namespace modflow {

bool hydmod_stream(const recio::FileHead& head) {
  if (recio::starts_with_framed_record(head)) return false;
  const std::string_view bytes = head.bytes;
  if (bytes.size() < 4) return false;
  std::int32_t count = 0;
  std::memcpy(&count, bytes.data(), sizeof count);
  if (count == 0) return false;
  // 64 bits are needed: a count of -2147483648 gives 2147483648 items.
  const std::int64_t items = recio::magnitude(count);
  // Only the labels that the file holds are looked at, and no more than a few pages.
  const std::int64_t wanted = std::min(items * kHydmodLabelBytes, kHydmodLabelsLookedAt);
  constexpr auto labels_at = static_cast<std::size_t>(kHydmodCountBytes + kHydmodDirectoryField);
  const std::string_view labels =
      bytes.size() > labels_at ? bytes.substr(labels_at, static_cast<std::size_t>(wanted)) : "";
  // With a count of 3 and one label held, 20 bytes are left to judge, which is enough; 19 are not.
  if (static_cast<std::int64_t>(labels.size()) < kHydmodLabelBytes) return false;
  return std::all_of(labels.begin(), labels.end(), [](char c) { return c >= ' ' && c <= '~'; });
}

bool is_hydmod_stream(recio::FileUnit& unit) {
  return hydmod_stream(recio::read_file_head(unit, kHydmodFormHeadBytes));
}

bool has_four_byte_time_records(recio::FileUnit& unit, std::int64_t items) {
  const std::int64_t bytes = four_byte_time_record_bytes(items);
  return recio::framed_record_length(unit, /*ceiling=*/bytes) == bytes;
}

}  // namespace modflow
