#include "modflow/heads_file_form.h"

#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "modflow/heads_header.h"

namespace modflow {
namespace {

std::int32_t int_at(std::string_view bytes, std::size_t offset) {
  std::int32_t value = 0;
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

// NCOL, NROW and ILAY stand at the last 12 bytes of a header of either precision. The
// first array of a file of several layers may be of any layer that output control saved.
bool header_of_grid(std::string_view header, std::int32_t ncols, std::int32_t nrows,
                    std::int32_t nlay) {
  const std::size_t ncol_at = header.size() - 12;
  const std::int32_t ilay = int_at(header, ncol_at + 8);
  return int_at(header, ncol_at) == ncols && int_at(header, ncol_at + 4) == nrows &&
         (ilay == 1 || (nlay > 1 && ilay >= 1 && ilay <= nlay));
}

}  // namespace

recio::RecordLayout heads_form(const recio::FileHead& head, std::int32_t ncols, std::int32_t nrows,
                               std::int32_t nlay) {
  constexpr recio::RecordLayout framed8{.framed = true, .four_byte = false};
  constexpr recio::RecordLayout stream8{.framed = false, .four_byte = false};
  constexpr recio::RecordLayout framed4{.framed = true, .four_byte = true};
  constexpr recio::RecordLayout stream4{.framed = false, .four_byte = true};
  constexpr auto bytes8 = static_cast<std::size_t>(heads_header_bytes(stream8));
  constexpr auto bytes4 = static_cast<std::size_t>(heads_header_bytes(stream4));
  static_assert(kHeadsFormHeadBytes >= bytes4 + (bytes4 + 1) * 2 * recio::kRecordMarkerBytes);
  if (recio::starts_with_framed_record(head)) {
    const std::optional<std::string> first = recio::first_record_data(head);
    if (first && first->size() == bytes4 && header_of_grid(*first, ncols, nrows, nlay)) {
      return framed4;
    }
    return framed8;
  }
  const std::string_view bytes = head.bytes;
  if (bytes.size() >= bytes8 && header_of_grid(bytes.substr(0, bytes8), ncols, nrows, nlay)) {
    return stream8;
  }
  if (bytes.size() >= bytes4 && header_of_grid(bytes.substr(0, bytes4), ncols, nrows, nlay)) {
    return stream4;
  }
  return framed8;
}

recio::RecordLayout detect_heads_form(recio::FileUnit& unit, std::int32_t ncols, std::int32_t nrows,
                                      std::int32_t nlay) {
  return heads_form(recio::read_file_head(unit, kHeadsFormHeadBytes), ncols, nrows, nlay);
}

}  // namespace modflow
