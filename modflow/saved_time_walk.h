#pragma once
// The saved times of a heads file, one after the other. A saved time is the pairs of one
// KSTP and KPER that follow each other in the file, one a layer that output control saved
// (some layers only, maybe), in the file's order; of a grid of one layer every pair is a
// saved time (as the dialogue counts months). The walk reads the headers and passes over
// the arrays, a plain stream's by a move of the position, so that a walk over a large file
// reads a few bytes a pair. An array is read only when it is asked for: as the walk passes
// it (next_taking), or afterwards by a move back to it (read_pair_of, and read_cells_of
// for a few cells of it). Every header is checked against the grid (heads_file.h); a file
// that does not read ends the run.
//
// Output control may save arrays of several kinds to one file, each kind named by the
// TEXT of its headers ("HEAD", "DRAWDOWN", "SUBSIDENCE", ...). The saved times are those
// of one TEXT: the one the walk is given, or else that of the file's first array. A pair
// of another TEXT is passed over as an array not asked for is, its header checked all the
// same, and belongs to no saved time: it neither starts one nor ends one.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "modflow/grid.h"
#include "modflow/heads_file.h"
#include "recio/file_unit.h"

namespace modflow {

struct SavedTime {
  std::int64_t index = 0;  // 1 for the first saved time of the file
  PairHeader first;        // the header of its first pair
  struct Pair {
    std::int32_t layer = 0;        // its ILAY
    std::int64_t start = 0;        // where its header starts in the file
    std::int64_t array_start = 0;  // where its array starts
    std::int64_t number = 0;       // its number among the file's pairs
  };
  std::vector<Pair> pairs;

  // Its first pair of ILAY `layer`; none when it holds none.
  const Pair* pair_of_layer(std::int32_t layer) const;
};

class SavedTimeWalk {
 public:
  // Of a grid of one layer each pair is a saved time, which the walk gives once it has
  // read the header after it (as it must for a grid of several layers), so that every
  // header up to the one after the saved time given is checked; or, `strictly_forward`,
  // with nothing read past its pair, as the dialogue reads no pair beyond its month.
  enum class OneLayer { header_after_read, strictly_forward };

  // Every header must fit `grid`; the walk reads arrays only into the spans it is given.
  // It takes the arrays of TEXT `text` (same_heads_text), or of the first array's TEXT when
  // `text` is empty.
  SavedTimeWalk(recio::FileUnit& heads_file, const Grid& grid,
                OneLayer one_layer = OneLayer::header_after_read, std::string text = {})
      : file_(heads_file),
        grid_(grid),
        one_layer_(one_layer),
        text_(std::move(text)),
        text_known_(!text_.empty()) {}

  // The next saved time; false at the end of the file.
  bool next(SavedTime& time);
  // The next saved time, which the file must hold: a file that ends first ends the run as
  // a header cut short does.
  void next_or_stop(SavedTime& time);
  // As next_or_stop, reading on the way the array of its first pair of ILAY `layer` (of a
  // grid of one layer: of its pair) into `heads` and that pair's header into `header`;
  // false when it holds no such pair.
  bool next_taking(SavedTime& time, std::int32_t layer, PairHeader& header,
                   std::span<double> heads);

  // Reads `pair` of a saved time that the walk gave: its header into `header` and its
  // array into `heads`. The walk goes on from where it was.
  void read_pair_of(const SavedTime::Pair& pair, PairHeader& header, std::span<double> heads);
  // Reads the heads of `cells` of `pair` (each the place of a cell in the layer, 0 for
  // column 1 of row 1, row by row; in any order, repeats allowed) into `heads`, one for
  // each, without reading the rest of the array. The walk goes on from where it was.
  void read_cells_of(const SavedTime::Pair& pair, std::span<const std::int64_t> cells,
                     std::span<double> heads);

  // Whether a pair of the walk's TEXT has been read.
  bool found_text() const { return found_text_; }
  // The other TEXTs of the pairs passed over so far, without leading and trailing blanks,
  // each once in the order they came: the first kOtherTextsKept of them, and whether
  // there were more.
  static constexpr std::size_t kOtherTextsKept = 8;
  const std::vector<std::string>& other_texts() const { return other_texts_; }
  bool more_other_texts() const { return more_other_texts_; }

 private:
  // What next_taking reads as it passes.
  struct Take {
    std::int32_t layer;
    PairHeader& header;
    std::span<double> heads;
    bool taken = false;
  };
  bool walk(SavedTime& time, bool end_allowed, Take* take);
  bool read_header_of_text(bool end_allowed);
  void note_other_text();
  void read_next_header();
  void pass_over_array();

  recio::FileUnit& file_;
  const Grid& grid_;
  OneLayer one_layer_;
  std::string text_;  // the TEXT taken, once known
  bool text_known_ = false;
  bool found_text_ = false;
  std::vector<std::string> other_texts_;
  bool more_other_texts_ = false;
  PairHeader state_;              // the header last read, and the file's form
  std::int64_t state_start_ = 0;  // where that pair starts
  std::int64_t array_start_ = 0;  // and its array
  bool pending_ = false;          // state_ is the first pair of the next saved time
  std::int64_t index_ = 0;
  std::int64_t stream_size_ = -1;  // the size of a plain stream, once asked for
};

// Walks on in calendar order, one saved time a month from January of bgnyr, to the saved
// time of `month` of `year`, taking its pair of `layer` as next_taking does. None, once
// every saved time of the calendar was passed over, when the month or the year lies
// outside the calendar; `header` then holds the first header of the last saved time.
std::optional<SavedTime> scan_for_month(SavedTimeWalk& walk, std::int32_t month, std::int32_t year,
                                        std::int32_t bgnyr, std::int32_t endyr, std::int32_t layer,
                                        PairHeader& header, std::span<double> heads);

}  // namespace modflow
