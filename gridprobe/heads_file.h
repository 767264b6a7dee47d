#pragma once
// The heads file: one record pair per saved head array, read strictly forward.
//   header record  KSTP KPER (4-byte integers) PERTIM TOTIM (8-byte reals)
//                  TEXT (16 characters) NCOL NROW ILAY (4-byte integers): 52 bytes
//   array record   the heads as 8-byte reals, row 1 from column 1, then row 2, ...
// The array's size is that of the discretization file's grid, not NCOL x NROW; bytes
// beyond what is read are passed over. No header value is compared with anything.

#include <cstdint>
#include <string>

#include "gridprobe/dis_file.h"
#include "recio/file_unit.h"

namespace gridprobe {

struct PairHeader {
  std::int32_t kstp = 0;
  std::int32_t kper = 0;
  double pertim = 0.0;
  double totim = 0.0;
  std::string text = std::string(16, ' ');
  std::int32_t ncol = 0;
  std::int32_t nrow = 0;
  std::int32_t ilay = 0;
};

// Reads one pair: the header into `header`, the array into the heads table.
void read_pair(recio::FileUnit& heads_file, PairHeader& header, CellTables& tables);

// Reads pairs in calendar order from the current position, January of bgnyr first,
// until the pair of `month` of `year`; true when it was found, the file then standing
// just after it with `header` and the heads table holding it. Pairs before it cost
// their records' markers, not their arrays, with the same outcome as reading them.
bool scan_for_month(recio::FileUnit& heads_file, std::int32_t month, std::int32_t year,
                    std::int32_t bgnyr, std::int32_t endyr, PairHeader& header, CellTables& tables);

// Writes the pair as a header record and an array record of the same layout.
void write_pair(recio::FileUnit& output, const PairHeader& header, const CellTables& tables);

}  // namespace gridprobe
