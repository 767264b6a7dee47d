#include "gridprobe/heads_file_form.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <string>

#include "recio/record_file.h"
#include "recio/record_file_form.h"

namespace gridprobe {
namespace {

std::int32_t int_at(const std::string& bytes, std::size_t offset) {
  std::int32_t value = 0;
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

// NCOL, NROW and ILAY stand at the last 12 bytes of a header of either precision.
bool header_of_grid(const std::string& header, std::int32_t ncols, std::int32_t nrows) {
  const std::size_t ncol_at = header.size() - 12;
  return int_at(header, ncol_at) == ncols && int_at(header, ncol_at + 4) == nrows &&
         int_at(header, ncol_at + 8) == 1;
}

// The data of the framed record at `start`, read as RecordReader reads it; the position is
// left as it was.
std::string framed_record_data(recio::FileUnit& unit, std::int64_t start, std::int64_t bytes) {
  const std::int64_t back = unit.position();
  std::string data(static_cast<std::size_t>(bytes), '\0');
  bool read = false;
  if (unit.seek(start).ok()) {
    recio::RecordReader record(unit);
    record.item(data);
    read = record.finish().ok();
  }
  if (!unit.seek(back).ok() || !read) return {};
  return data;
}

}  // namespace

HeadsForm detect_heads_form(recio::FileUnit& unit, std::int32_t ncols, std::int32_t nrows) {
  const HeadsForm framed8{.framed = true, .four_byte = false};
  if (!unit.repositionable()) return framed8;
  const std::int64_t start = unit.position();
  if (recio::starts_with_framed_record(unit, start)) {
    if (recio::framed_record_length(unit, start) == 44) {
      const std::string header = framed_record_data(unit, start, 44);
      if (header.size() == 44 && header_of_grid(header, ncols, nrows)) {
        return {.framed = true, .four_byte = true};
      }
    }
    return framed8;
  }
  const std::string head = recio::bytes_at(unit, start, 52);
  if (head.size() == 52 && header_of_grid(head, ncols, nrows)) {
    return {.framed = false, .four_byte = false};
  }
  if (head.size() >= 44 && header_of_grid(head.substr(0, 44), ncols, nrows)) {
    return {.framed = false, .four_byte = true};
  }
  return framed8;
}

double widen(float value) {
  if (!std::isnan(value)) return static_cast<double>(value);
  // The conversion would set the quiet bit of a signalling NaN: move the bits instead.
  const auto bits = std::bit_cast<std::uint32_t>(value);
  const std::uint64_t sign = static_cast<std::uint64_t>(bits >> 31) << 63;
  const std::uint64_t payload = static_cast<std::uint64_t>(bits & 0x007FFFFFu) << 29;
  return std::bit_cast<double>(sign | 0x7FF0000000000000ull | payload);
}

float narrow(double value) {
  if (!std::isnan(value)) return static_cast<float>(value);
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const auto sign = static_cast<std::uint32_t>(bits >> 63) << 31;
  const auto payload = static_cast<std::uint32_t>((bits >> 29) & 0x007FFFFFu);
  return std::bit_cast<float>(sign | 0x7F800000u | payload);
}

}  // namespace gridprobe
