/*
 * Decides the record layout of a heads file by testing its first bytes against the grid's sizes.
 * detect_heads_form takes those bytes from the unit and heads_form judges them, so the decision
 * itself can be made without a file. Framing is tested before the plain stream, and what matches
 * neither falls through to framed 8-byte reals.
 */
#include "modflow/heads_file_form.h"

#include <optional>
#include <string>
#include <string_view>

#include "modflow/heads_header.h"

namespace modflow {
namespace {

// The first array of a file of several layers may be of any layer that output control
// saved.
bool header_of_grid(std::string_view header, std::int32_t ncols, std::int32_t nrows,
                    std::int32_t nlay) {
  const HeadsGridFields fields = grid_fields_of_header(header);
  // With nlay 1 just ILAY 1 passes, which is stricter than the check made as pairs are read, where
  // 0 and negative layers fit too.
  return fields.ncol == ncols && fields.nrow == nrows &&
         (fields.ilay == 1 || (nlay > 1 && fields.ilay >= 1 && fields.ilay <= nlay));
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
  // The size test comes first so that a shorter piece is not handed on as a whole header.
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
