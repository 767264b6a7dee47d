#pragma once
// The saved times of a heads file, one after the other, from their headers alone: each
// array is passed over by a move of the position, so that a walk over a large file reads
// a few bytes a pair. Of a grid of one layer every pair is a saved time (as the dialogue
// counts months); of several layers, consecutive pairs of one KSTP and KPER are one
// saved time, a layer each (saved_times.h). Every header is checked against the grid
// (heads_file.h); a file that does not read ends the run.

#include <cstdint>
#include <vector>

#include "modflow/cell_tables.h"
#include "modflow/heads_file.h"
#include "recio/file_unit.h"

namespace modflow {

struct SavedTime {
  std::int64_t index = 0;  // 1 for the first saved time of the file
  PairHeader first;        // the header of its first pair
  // Each pair: its layer (ILAY), where it starts, and its header's pair number.
  struct Pair {
    std::int32_t layer = 0;
    std::int64_t start = 0;
    std::int64_t number = 0;
  };
  std::vector<Pair> pairs;
};

class SavedTimeWalk {
 public:
  // `tables` gives the grid's shape; the heads table is filled only by read_layer.
  SavedTimeWalk(recio::FileUnit& heads_file, CellTables& tables)
      : file_(heads_file), tables_(tables) {}

  // The next saved time; false at the end of the file.
  bool next(SavedTime& time);

  // Reads the array of `pair` of a saved time that next gave into the heads table;
  // `header` takes its header. The walk goes on from where it was.
  void read_pair_of(const SavedTime::Pair& pair, PairHeader& header);

 private:
  void pass_over_array();

  recio::FileUnit& file_;
  CellTables& tables_;
  PairHeader state_;             // the header last read, and the file's form
  bool pending_ = false;         // state_ is the first pair of the next saved time
  std::int64_t pending_at_ = 0;  // where that pair starts
  std::int64_t index_ = 0;
  std::int64_t stream_size_ = -1;  // the size of a plain stream, once asked for
};

}  // namespace modflow
