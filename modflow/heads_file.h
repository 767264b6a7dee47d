#pragma once
// The heads file: one pair, a header and an array, per saved head array. Its layout
// (length-framed records or a plain stream, 8-byte or 4-byte reals; heads_file_form.h) is
// decided from its start when its first pair is read.
//   header  heads_header.h
//   array   the heads as reals, row 1 from column 1, then row 2, ...
// The array's size is that of the discretization file's grid. Every header read, of a
// pair wanted or passed over, must fit that grid: NCOL and NROW equal to ncols and nrows,
// ILAY at most 1 (a file of several layers would be taken for consecutive months), or 1
// to nlay for a grid of several layers (saved_time_walk.h); a pair that does not fit ends
// the run. In framed form the bytes of a record beyond what is read are passed over.
//
// read_pair reads pairs strictly forward, each whole; the saved-time walk
// (saved_time_walk.h) reads their headers and passes over the arrays it is not asked for,
// with the same outcome, through the same statements.

#include <cstdint>
#include <span>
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

// Reads the next pair: the header into `header`, the array into the heads table.
void read_pair(recio::FileUnit& heads_file, PairHeader& header, CellTables& tables);

// The parts of a pair, for the saved-time walk. The header of the pair that starts at
// the file's position, numbered and in the layout that `header` already holds, checked
// against `grid`.
void read_pair_header(recio::FileUnit& heads_file, PairHeader& header, const Grid& grid);
// The array of the pair whose header was just read, into `heads` (the cells of one
// layer), or passed over: the same bytes accounted for and a failure reported by the same
// statement, so that a pair passed over ends a run exactly as a pair read.
void read_pair_array(recio::FileUnit& heads_file, const PairHeader& header,
                     std::span<double> heads);
void pass_over_pair_array(recio::FileUnit& heads_file, const PairHeader& header,
                          std::int64_t cells);
// Passes over the array of the pair of a plain stream whose header was just read: a move
// of the position, checked against the size of the file, which `stream_size` keeps once
// taken (-1 before), so that a pair passed over costs one read, its header's.
void pass_over_stream_array(recio::FileUnit& heads_file, const PairHeader& header,
                            std::int64_t cells, std::int64_t& stream_size);

// Writes the pair in the form and precision of the file it was read from.
void write_pair(recio::FileUnit& output, const PairHeader& header, std::span<const double> heads);

}  // namespace modflow
