#include "modflow/saved_time_walk.h"

#include "recio/termination.h"

namespace modflow {

bool SavedTimeWalk::next(SavedTime& time) {
  if (!pending_) {
    if (file_.peek() == recio::FileUnit::kEof) return false;
    pending_at_ = file_.position();
    read_pair_header(file_, state_, tables_);
  }
  pending_ = false;
  time.index = ++index_;
  time.first = state_;
  time.pairs.clear();
  for (;;) {
    time.pairs.push_back({state_.ilay, pending_at_, state_.number});
    pass_over_array();
    if (file_.peek() == recio::FileUnit::kEof) break;
    pending_at_ = file_.position();
    read_pair_header(file_, state_, tables_);
    if (tables_.grid.nlay <= 1 || state_.kstp != time.first.kstp ||
        state_.kper != time.first.kper) {
      pending_ = true;
      break;
    }
  }
  return true;
}

// A framed array is passed over record by record; an array of a plain stream by a move
// of the position, checked against the size of the file taken once.
void SavedTimeWalk::pass_over_array() {
  if (state_.form.framed) {
    read_pair_array(file_, state_, tables_, /*wanted=*/false);
    return;
  }
  pass_over_stream_array(file_, state_, tables_, stream_size_);
}

void SavedTimeWalk::read_pair_of(const SavedTime::Pair& pair, PairHeader& header) {
  const std::int64_t back = file_.position();
  recio::stop_unless_ok(file_.seek(pair.start), &file_, recio::source_location::current());
  header = state_;
  header.number = pair.number - 1;  // read_pair counts it again
  read_pair(file_, header, tables_);
  recio::stop_unless_ok(file_.seek(back), &file_, recio::source_location::current());
}

}  // namespace modflow
