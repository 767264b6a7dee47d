#pragma once
// The heads file: one pair, a header and an array, per saved head array, read strictly
// forward. Its layout (length-framed records or a plain stream, 8-byte or 4-byte reals;
// heads_file_form.h) is decided from its start when its first pair is read.
//   header  heads_header.h
//   array   the heads as reals, row 1 from column 1, then row 2, ...
// The array's size is that of the discretization file's grid. Every header read, of a
// pair wanted or passed over, must fit that grid: NCOL and NROW equal to ncols and nrows,
// ILAY at most 1 (a file of several layers would be taken for consecutive months), or 1
// to nlay for a grid of several layers (saved_times.h); a pair that does not fit ends the
// run. In framed form the bytes of a record beyond what is read are passed over.

#include <cstdint>
#include <string>

#include "modflow/cell_tables.h"
#include "modflow/heads_file_form.h"
#include "modflow/heads_header.h"
#include "recio/file_unit.h"
#include "recio/record_layout.h"

namespace modflow {

struct PairHeader : HeadsHeader {
  // The pair's number in its file (1 for the first; 0 before any pair was read) and the
  // layout of the file, decided when its first pair is read.
  std::int64_t number = 0;
  recio::RecordLayout form;
};

// Reads one pair: the header into `header`, the array into the heads table.
void read_pair(recio::FileUnit& heads_file, PairHeader& header, CellTables& tables);

// The two halves of read_pair, for a reader that groups pairs into saved times
// (saved_times.h): the header of the next pair, checked against the grid; then its
// array, read into the heads table when `wanted`, else passed over.
void read_pair_header(recio::FileUnit& heads_file, PairHeader& header, const CellTables& tables);
void read_pair_array(recio::FileUnit& heads_file, const PairHeader& header, CellTables& tables,
                     bool wanted);

// Passes over the array of the pair of a plain stream whose header was just read: a move
// of the position, checked against the size of the file, which `stream_size` keeps once
// taken (-1 before), so that a pair passed over costs one read, its header's.
void pass_over_stream_array(recio::FileUnit& heads_file, const PairHeader& header,
                            const CellTables& tables, std::int64_t& stream_size);

// Reads pairs in calendar order from the current position, January of bgnyr first,
// until the pair of `month` of `year`; true when it was found, the file then standing
// just after it with `header` and the heads table holding it. Pairs before it cost
// their headers and a move of the position, not their arrays, with the same outcome as
// reading them.
bool scan_for_month(recio::FileUnit& heads_file, std::int32_t month, std::int32_t year,
                    std::int32_t bgnyr, std::int32_t endyr, PairHeader& header, CellTables& tables);

// Writes the pair in the form and precision of the file it was read from.
void write_pair(recio::FileUnit& output, const PairHeader& header, const CellTables& tables);

}  // namespace modflow
