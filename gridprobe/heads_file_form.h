#pragma once
// The four forms of a heads file, and how a file's start tells which one it has.
//
// A pair is a header and an array, written either as two length-framed records or as a
// plain stream of the same fields without record markers, each with 8-byte reals or with
// 4-byte reals:
//   8-byte reals  KSTP KPER (4-byte integers) PERTIM TOTIM (8 bytes) TEXT (16) NCOL NROW
//                 ILAY: 52 bytes; the array 8 bytes a cell
//   4-byte reals  the same fields with PERTIM and TOTIM of 4 bytes: 44 bytes; the array
//                 4 bytes a cell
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
// nrows and ILAY 1. A file that cannot be repositioned (a pipe) is read as framed records
// of 8-byte reals.

#include <cstdint>

#include "recio/file_unit.h"

namespace gridprobe {

struct HeadsForm {
  bool framed = true;      // length-framed records; false: a plain stream
  bool four_byte = false;  // 4-byte reals; false: 8-byte reals

  std::int64_t header_bytes() const { return four_byte ? 44 : 52; }
  std::int64_t real_bytes() const { return four_byte ? 4 : 8; }
  bool operator==(const HeadsForm&) const = default;
};

// The form of the heads file whose start is the current position of `unit`; the
// position is left as it was.
HeadsForm detect_heads_form(recio::FileUnit& unit, std::int32_t ncols, std::int32_t nrows);

// A 4-byte real as the 8-byte real of the same value; a NaN keeps its sign and payload,
// so that narrow() gives back the very bytes read.
double widen(float value);
// The 4-byte real that widen() made `value` from.
float narrow(double value);

}  // namespace gridprobe
