#include "modflow/saved_time_walk.h"

#include <algorithm>
#include <numeric>

#include "modflow/calendar.h"
#include "recio/fixed_text.h"
#include "recio/layout_record.h"
#include "recio/record_file_form.h"
#include "recio/termination.h"

namespace modflow {

const SavedTime::Pair* SavedTime::pair_of_layer(std::int32_t layer) const {
  for (const Pair& pair : pairs) {
    if (pair.layer == layer) return &pair;
  }
  return nullptr;
}

bool SavedTimeWalk::next(SavedTime& time) { return walk(time, /*end_allowed=*/true, nullptr); }

void SavedTimeWalk::next_or_stop(SavedTime& time) { walk(time, /*end_allowed=*/false, nullptr); }

bool SavedTimeWalk::next_taking(SavedTime& time, std::int32_t layer, PairHeader& header,
                                std::span<double> heads) {
  Take take{layer, header, heads};
  walk(time, /*end_allowed=*/false, &take);
  return take.taken;
}

bool SavedTimeWalk::walk(SavedTime& time, bool end_allowed, Take* take) {
  if (!pending_ && !read_header_of_text(end_allowed)) return false;
  pending_ = false;
  const bool one_layer = grid_.nlay <= 1;
  time.index = ++index_;
  time.first = state_;
  time.pairs.clear();
  for (;;) {
    time.pairs.push_back({state_.ilay, state_start_, array_start_, state_.number});
    if (take != nullptr && !take->taken && (one_layer || state_.ilay == take->layer)) {
      read_pair_array(file_, state_, take->heads);
      take->header = state_;
      take->taken = true;
    } else {
      pass_over_array();
    }
    if (one_layer && one_layer_ == OneLayer::strictly_forward) break;
    if (!read_header_of_text(/*end_allowed=*/true)) break;
    if (one_layer || state_.kstp != time.first.kstp || state_.kper != time.first.kper) {
      pending_ = true;
      break;
    }
  }
  return true;
}

// Reads headers on from the file's position, passing over the pairs of another TEXT, up
// to the next pair of the walk's TEXT; false at the end of the file when the end is
// allowed there (else the end ends the run as a header cut short does).
bool SavedTimeWalk::read_header_of_text(bool end_allowed) {
  for (;;) {
    if (end_allowed && file_.peek() == recio::FileUnit::kEof) return false;
    read_next_header();
    if (!text_known_) {
      text_ = recio::trim_blanks(state_.text);
      text_known_ = true;
    }
    if (same_heads_text(state_.text, text_)) {
      found_text_ = true;
      return true;
    }
    note_other_text();
    pass_over_array();
  }
}

void SavedTimeWalk::note_other_text() {
  const std::string_view text = recio::trim_blanks(state_.text);
  if (std::find(other_texts_.begin(), other_texts_.end(), text) != other_texts_.end()) return;
  if (other_texts_.size() == kOtherTextsKept) {
    more_other_texts_ = true;
  } else {
    other_texts_.emplace_back(text);
  }
}

void SavedTimeWalk::read_next_header() {
  state_start_ = file_.position();
  if (state_.number == 0) {
    state_.form = detect_heads_form(file_, grid_.ncols, grid_.nrows, grid_.nlay);
  }
  ++state_.number;
  read_pair_header(file_, state_, grid_);
  array_start_ = file_.position();
}

// A framed array is passed over record by record; an array of a plain stream by a move
// of the position, checked against the size of the file taken once.
void SavedTimeWalk::pass_over_array() {
  if (state_.form.framed) {
    pass_over_pair_array(file_, state_, grid_.cells_per_layer);
  } else {
    pass_over_stream_array(file_, state_, grid_.cells_per_layer, stream_size_);
  }
}

void SavedTimeWalk::read_pair_of(const SavedTime::Pair& pair, PairHeader& header,
                                 std::span<double> heads) {
  const std::int64_t back = file_.position();
  recio::stop_unless_ok(file_.seek(pair.start), &file_, recio::source_location::current());
  header.number = pair.number;
  header.form = state_.form;
  read_pair_header(file_, header, grid_);
  read_pair_array(file_, header, heads);
  recio::stop_unless_ok(file_.seek(back), &file_, recio::source_location::current());
}

void SavedTimeWalk::read_cells_of(const SavedTime::Pair& pair, std::span<const std::int64_t> cells,
                                  std::span<double> heads) {
  // The cells in the order of the file, so that the array is read forward once.
  std::vector<std::size_t> order(cells.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [cells](std::size_t a, std::size_t b) { return cells[a] < cells[b]; });
  const std::int64_t back = file_.position();
  recio::stop_unless_ok(file_.seek(pair.array_start), &file_, recio::source_location::current());
  const recio::RecordLayout form = state_.form;
  const std::int64_t real_bytes = form.real_bytes();
  // Each read after a jump takes the bytes it needs alone: the record's marker, then one
  // head a cell.
  if (form.framed) file_.fill_next_with(recio::kRecordMarkerBytes);
  recio::LayoutReader array(file_, form, grid_.cells_per_layer * real_bytes);
  std::int64_t at = 0;  // the cell the reader stands at
  const std::size_t* previous = nullptr;
  for (const std::size_t& i : order) {
    if (previous != nullptr && cells[i] == cells[*previous]) {
      heads[i] = heads[*previous];
      continue;
    }
    array.pass_over((cells[i] - at) * real_bytes);
    file_.fill_next_with(static_cast<std::size_t>(real_bytes));
    array.item(heads[i]);
    at = cells[i] + 1;
    previous = &i;
  }
  array.finish_or_stop();
  recio::stop_unless_ok(file_.seek(back), &file_, recio::source_location::current());
}

std::optional<SavedTime> scan_for_month(SavedTimeWalk& walk, std::int32_t month, std::int32_t year,
                                        std::int32_t bgnyr, std::int32_t endyr, std::int32_t layer,
                                        PairHeader& header, std::span<double> heads) {
  const std::int64_t wanted = calendar_position(month, year, bgnyr, endyr);
  const std::int64_t months = calendar_months(bgnyr, endyr);
  SavedTime time;
  for (std::int64_t position = 1; position <= months; ++position) {
    if (position == wanted) {
      walk.next_taking(time, layer, header, heads);
      return time;
    }
    walk.next_or_stop(time);
    header = time.first;
  }
  return std::nullopt;
}

}  // namespace modflow
