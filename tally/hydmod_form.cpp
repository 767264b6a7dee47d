#include "tally/hydmod_form.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "recio/record_file_form.h"

namespace tally {
namespace {

constexpr std::int64_t kCountBytes = 8;      // the count and a second integer
constexpr std::int64_t kDirectoryField = 4;  // the directory's leading 4-byte field
constexpr std::int64_t kLabelLength = 20;

}  // namespace

bool is_hydmod_stream(recio::FileUnit& unit) {
  if (!unit.repositionable()) return false;
  const std::int64_t start = unit.position();
  if (recio::starts_with_framed_record(unit, start)) return false;
  const std::string count_bytes = recio::bytes_at(unit, start, 4);
  if (count_bytes.size() != 4) return false;
  std::int32_t count = 0;
  std::memcpy(&count, count_bytes.data(), sizeof count);
  if (count == 0) return false;
  const std::int64_t items = count < 0 ? -static_cast<std::int64_t>(count) : count;
  // Only the labels that the file holds are looked at, and no more than a few pages.
  const std::int64_t wanted = std::min<std::int64_t>(items * kLabelLength, 1 << 16);
  const std::string labels = recio::bytes_at(unit, start + kCountBytes + kDirectoryField,
                                             static_cast<std::size_t>(wanted));
  if (static_cast<std::int64_t>(labels.size()) < kLabelLength) return false;
  return std::all_of(labels.begin(), labels.end(), [](char c) { return c >= ' ' && c <= '~'; });
}

bool has_four_byte_time_records(recio::FileUnit& unit, std::int64_t items) {
  return recio::framed_record_length(unit, unit.position()) == (items + 1) * 4;
}

}  // namespace tally
