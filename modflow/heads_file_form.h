#pragma once
// How the start of a heads file tells which of the four layouts it has.
//
// A pair is a header (heads_header.h: 52 bytes with 8-byte reals, 44 with 4-byte reals)
// and an array of one real a cell, written either as two length-framed records or as a
// plain stream of the same fields without record markers (recio/record_layout.h).
//
// The form is decided once, from the start of the file:
//   - the first record is framed (its leading marker announces a subrecord that the file
//     holds, closed by its trailing marker): framed records, read with 8-byte reals,
//     unless that record holds exactly 44 bytes that read as a 4-byte header of this grid;
//   - otherwise, the first 52 bytes read as an 8-byte header of this grid: a stream of
//     8-byte reals; or the first 44 as a 4-byte header of this grid: a stream of 4-byte
//     reals;
//   - anything else is read as framed records of 8-byte reals, and fails as such.
// A header of this grid has NCOL and NROW equal to the discretization file's ncols and
// nrows and ILAY 1, or, for a grid of nlay layers, 1 to nlay. A file that cannot be repositioned (a
// pipe) is read as framed records of 8-byte reals.

#include <cstdint>

#include "recio/file_unit.h"
#include "recio/record_file_form.h"
#include "recio/record_layout.h"

namespace modflow {

// The first bytes that the decision looks at. A framed record of 44 bytes ends within its
// first 404 (44 subrecords of one byte and an empty last one), so these hold every marker
// and header the decision reads but the first subrecord's trailer.
inline constexpr std::size_t kHeadsFormHeadBytes = 512;

// The layout of a heads file that starts with `head` (read with kHeadsFormHeadBytes).
recio::RecordLayout heads_form(const recio::FileHead& head, std::int32_t ncols, std::int32_t nrows,
                               std::int32_t nlay = 1);

// The layout of the heads file whose start is the current position of `unit`; the
// position is left as it was.
recio::RecordLayout detect_heads_form(recio::FileUnit& unit, std::int32_t ncols, std::int32_t nrows,
                                      std::int32_t nlay = 1);

}  // namespace modflow
