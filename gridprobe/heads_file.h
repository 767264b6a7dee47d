#pragma once
// The heads file: one pair, a header and an array, per saved head array, read strictly
// forward. Its form (length-framed records or a plain stream, 8-byte or 4-byte reals;
// heads_file_form.h) is decided from its start when its first pair is read.
//   header  KSTP KPER (4-byte integers) PERTIM TOTIM (reals) TEXT (16 characters)
//           NCOL NROW ILAY (4-byte integers)
//   array   the heads as reals, row 1 from column 1, then row 2, ...
// The array's size is that of the discretization file's grid. Every header read, of a
// pair wanted or passed over, must fit that grid: NCOL and NROW equal to ncols and nrows,
// ILAY at most 1 (a file of several layers would be taken for consecutive months); a pair
// that does not fit ends the run. In framed form the bytes of a record beyond what is
// read are passed over.

#include <cstdint>
#include <string>

#include "gridprobe/dis_file.h"
#include "gridprobe/heads_file_form.h"
#include "recio/file_unit.h"

namespace gridprobe {

struct PairHeader {
  std::int32_t kstp = 0;
  std::int32_t kper = 0;
  double pertim = 0.0;  // a 4-byte value widened exactly
  double totim = 0.0;
  std::string text = std::string(16, ' ');
  std::int32_t ncol = 0;
  std::int32_t nrow = 0;
  std::int32_t ilay = 0;
  // The pair's number in its file (1 for the first; 0 before any pair was read) and the
  // form of the file, decided when its first pair is read.
  std::int64_t number = 0;
  HeadsForm form;
};

// Reads one pair: the header into `header`, the array into the heads table.
void read_pair(recio::FileUnit& heads_file, PairHeader& header, CellTables& tables);

// Reads pairs in calendar order from the current position, January of bgnyr first,
// until the pair of `month` of `year`; true when it was found, the file then standing
// just after it with `header` and the heads table holding it. Pairs before it cost
// their headers and a move of the position, not their arrays, with the same outcome as
// reading them.
bool scan_for_month(recio::FileUnit& heads_file, std::int32_t month, std::int32_t year,
                    std::int32_t bgnyr, std::int32_t endyr, PairHeader& header, CellTables& tables);

// Writes the pair in the form and precision of the file it was read from.
void write_pair(recio::FileUnit& output, const PairHeader& header, const CellTables& tables);

}  // namespace gridprobe
