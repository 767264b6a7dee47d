#include "gridprobe/heads_file_form.h"

#include <cstring>
#include <string>

#include "gridprobe/heads_header.h"
#include "recio/record_file.h"
#include "recio/record_file_form.h"

namespace gridprobe {
namespace {

std::int32_t int_at(const std::string& bytes, std::size_t offset) {
  std::int32_t value = 0;
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

// NCOL, NROW and ILAY stand at the last 12 bytes of a header of either precision. The
// first array of a file of several layers may be of any layer that output control saved.
bool header_of_grid(const std::string& header, std::int32_t ncols, std::int32_t nrows,
                    std::int32_t nlay) {
  const std::size_t ncol_at = header.size() - 12;
  const std::int32_t ilay = int_at(header, ncol_at + 8);
  return int_at(header, ncol_at) == ncols && int_at(header, ncol_at + 4) == nrows &&
         (ilay == 1 || (nlay > 1 && ilay >= 1 && ilay <= nlay));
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

recio::RecordLayout detect_heads_form(recio::FileUnit& unit, std::int32_t ncols, std::int32_t nrows,
                                      std::int32_t nlay) {
  constexpr recio::RecordLayout framed8{.framed = true, .four_byte = false};
  constexpr recio::RecordLayout stream8{.framed = false, .four_byte = false};
  constexpr recio::RecordLayout framed4{.framed = true, .four_byte = true};
  constexpr recio::RecordLayout stream4{.framed = false, .four_byte = true};
  constexpr auto bytes8 = static_cast<std::size_t>(heads_header_bytes(stream8));
  constexpr auto bytes4 = static_cast<std::size_t>(heads_header_bytes(stream4));
  if (!unit.repositionable()) return framed8;
  const std::int64_t start = unit.position();
  if (recio::starts_with_framed_record(unit, start)) {
    if (recio::framed_record_length(unit, start) == static_cast<std::int64_t>(bytes4)) {
      const std::string header = framed_record_data(unit, start, static_cast<std::int64_t>(bytes4));
      if (header.size() == bytes4 && header_of_grid(header, ncols, nrows, nlay)) return framed4;
    }
    return framed8;
  }
  const std::string head = recio::bytes_at(unit, start, bytes8);
  if (head.size() == bytes8 && header_of_grid(head, ncols, nrows, nlay)) return stream8;
  if (head.size() >= bytes4 && header_of_grid(head.substr(0, bytes4), ncols, nrows, nlay)) {
    return stream4;
  }
  return framed8;
}

}  // namespace gridprobe
