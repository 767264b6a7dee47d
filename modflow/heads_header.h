#pragma once
// The header of a heads-file pair, the one description of its fields in file order, for
// the reader, the writer and the builders of test and benchmark files:
//   KSTP KPER      4-byte integers
//   PERTIM TOTIM   reals of the file's precision
//   TEXT           16 characters
//   NCOL NROW ILAY 4-byte integers
// 52 bytes with 8-byte reals, 44 with 4-byte reals.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "recio/fixed_text.h"
#include "recio/record_layout.h"

namespace modflow {

inline constexpr std::size_t kHeadsTextLength = 16;

struct HeadsHeader {
  std::int32_t kstp = 0;
  std::int32_t kper = 0;
  double pertim = 0.0;  // a 4-byte value widened exactly
  double totim = 0.0;
  std::string text = std::string(kHeadsTextLength, ' ');
  std::int32_t ncol = 0;
  std::int32_t nrow = 0;
  std::int32_t ilay = 0;
};

// Whether `text` (as a header holds it) and `name` are the same TEXT: the same but for
// leading and trailing blanks and the case of letters ("            HEAD" is "head").
inline bool same_heads_text(std::string_view text, std::string_view name) {
  const std::string_view a = recio::trim_blanks(text);
  const std::string_view b = recio::trim_blanks(name);
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
    if (upper(a[i]) != upper(b[i])) return false;
  }
  return true;
}

// Calls `field` on each field of `header` in file order (`Header` is HeadsHeader, const
// or not, or a type derived from it).
template <typename Header, typename Field>
void for_each_heads_field(Header& header, Field&& field) {
  field(header.kstp);
  field(header.kper);
  field(header.pertim);
  field(header.totim);
  field(header.text);
  field(header.ncol);
  field(header.nrow);
  field(header.ilay);
}

// The bytes of a header in `layout`, without record markers.
constexpr std::int64_t heads_header_bytes(recio::RecordLayout layout) {
  return 5 * 4 + static_cast<std::int64_t>(kHeadsTextLength) + 2 * layout.real_bytes();
}

// NCOL, NROW and ILAY, which stand at the last 12 bytes of a header of either precision.
struct HeadsGridFields {
  std::int32_t ncol = 0;
  std::int32_t nrow = 0;
  std::int32_t ilay = 0;
};
inline constexpr std::size_t kHeadsGridFieldBytes = 12;

// The grid fields of the header whose bytes end where `header` does (at least
// kHeadsGridFieldBytes of them).
inline HeadsGridFields grid_fields_of_header(std::string_view header) {
  HeadsGridFields fields;
  const char* at = header.data() + header.size() - kHeadsGridFieldBytes;
  std::memcpy(&fields.ncol, at, 4);
  std::memcpy(&fields.nrow, at + 4, 4);
  std::memcpy(&fields.ilay, at + 8, 4);
  return fields;
}

}  // namespace modflow
