/*
 * Walks the heads file one saved time per call, reading headers until KSTP or KPER changes. The
 * header that shows the change already belongs to the next saved time, so it stays in state_ with
 * pending_ set and the next call starts from it instead of reading. Positions kept for layer 0 let
 * write_all seek back to each pair.
 */
#include "modflow/saved_times.h"

#include <string>

#include "recio/termination.h"

namespace modflow {

void SavedTimes::next(bool wanted, std::int32_t layer) {
  if (!pending_) {
    pending_at_ = file_.position();
    read_pair_header(file_, state_, tables_);
  }
  pending_ = false;
  const std::int32_t kstp = state_.kstp;
  const std::int32_t kper = state_.kper;
  bool found = false;
  pairs_.clear();
  starts_.clear();
  for (;;) {
    if (wanted && layer == 0) {
      pairs_.push_back(state_);
      starts_.push_back(pending_at_);
    }
    // Only the first pair of the wanted layer is taken; layer 0 matches none, as ILAY starts at 1.
    const bool take = wanted && !found && state_.ilay == layer;
    if (take || state_.form.framed) {
      read_pair_array(file_, state_, tables_, take);
    } else {
      pass_over_stream_array(file_, state_, tables_, stream_size_);
    }
    if (take) {
      found_ = state_;
      found = true;
    }
    if (file_.peek() == recio::FileUnit::kEof) break;
    pending_at_ = file_.position();
    read_pair_header(file_, state_, tables_);
    if (state_.kstp != kstp || state_.kper != kper) {
      pending_ = true;
      break;
    }
  }
  // If layers 1 and 3 were saved and 2 is asked for, the loop ends with nothing found.
  if (wanted && layer > 0 && !found) {
    const std::string message =
        "Saved time KSTP " + std::to_string(kstp) + ", KPER " + std::to_string(kper) +
        " of the heads file holds no array of layer " + std::to_string(layer);
    recio::fatal_io_error(recio::IoStatus::error(recio::code::bad_value, message), &file_,
                          recio::source_location::current());
  }
}

void SavedTimes::rewind_to(PairHeader& header) {
  std::size_t i = 0;
  while (i < pairs_.size() && pairs_[i].number != header.number) ++i;
  recio::stop_unless_ok(file_.seek(starts_[i]), &file_, recio::source_location::current());
  // read_pair counts the pair again.
  --header.number;
}

}  // namespace modflow
