#pragma once
// The heads file of a grid of several layers, read saved time by saved time: the pairs of
// one saved time are consecutive pairs of one KSTP and KPER, one a layer that output
// control saved (some layers only, maybe). Every header is checked against the grid
// (heads_file.h: NCOL and NROW equal to ncols and nrows, ILAY 1 to nlay). The arrays of a
// saved time passed over cost their headers and a move of the position.

#include <cstdint>
#include <vector>

#include "modflow/cell_tables.h"
#include "modflow/heads_file.h"
#include "recio/file_unit.h"

namespace modflow {

class SavedTimes {
 public:
  SavedTimes(recio::FileUnit& heads_file, CellTables& tables)
      : file_(heads_file), tables_(tables) {}

  // Passes over the next saved time. A file that ends before it ends the run.
  void pass_over() { next(false, 0); }
  // Reads the next saved time: for `layer` 1 to nlay, its array of that layer into `header`
  // and the heads table (a saved time without one ends the run, exit status 2); for `layer`
  // 0, where each of its pairs starts, for write_all.
  void read(std::int32_t layer, PairHeader& header) {
    next(true, layer);
    header = found_;
  }
  // Writes every pair of the saved time last read with layer 0, in the file's order and
  // form; `each` is called with each pair's header before the pair is written.
  template <typename Each>
  void write_all(recio::FileUnit& output, Each each) {
    for (const PairHeader& start : pairs_) {
      PairHeader header = start;
      rewind_to(header);
      read_pair(file_, header, tables_);
      each(header);
      write_pair(output, header, tables_);
    }
  }

 private:
  void next(bool wanted, std::int32_t layer);
  // Puts the file at the pair that `header` was read from, ready to read it again.
  void rewind_to(PairHeader& header);

  recio::FileUnit& file_;
  CellTables& tables_;
  PairHeader state_;             // the header last read, and the file's form
  bool pending_ = false;         // state_ is the first header of the next saved time
  std::int64_t pending_at_ = 0;  // where that pair starts
  PairHeader found_;
  // The pairs of the saved time last read with layer 0: their headers, with `number` and
  // the position they start at.
  std::vector<PairHeader> pairs_;
  std::vector<std::int64_t> starts_;
  std::int64_t stream_size_ = -1;  // the size of a plain stream, once asked for
};

}  // namespace modflow
