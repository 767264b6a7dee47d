/*
 * Keeps one record in a buffer and a position in it, so that fields can be taken or put in any
 * column order. On input, fetch_through appends characters to line_ only until the wanted index is
 * held or the line ends; moving left then rereads what is buffered. On output, moves change only
 * position_, put writes into record_, and end_record delivers it. The last output record goes out
 * only through finish.
 */
#include "recio/text_record.h"

#include <algorithm>

namespace recio {

// --- line ends ---------------------------------------------------------------------

bool take_line_end(FileUnit& unit, int c, bool started, IoStatus& status) {
  // The end of the file after "abc" ends that line normally, and the next record then meets it
  // with nothing started. A failed read is reported even in mid-line.
  if (c < 0 && (c == FileUnit::kError || !started)) {
    status = unit.read_error() != 0 ? IoStatus::system(unit.read_error()) : IoStatus::end_of_file();
    return false;
  }
  // Peeking first leaves the character after a lone CR for the next record.
  if (c == '\r' && unit.peek() == '\n') unit.get();
  return true;
}

bool pass_over_line(FileUnit& unit, bool started, bool line_end_seen, IoStatus& status) {
  if (line_end_seen) return true;
  for (;;) {
    const int c = unit.get();
    if (ends_line(c)) return take_line_end(unit, c, started, status);
    started = true;
  }
}

// --- input ---------------------------------------------------------------------

bool InputRecord::fetch_through(std::size_t index, IoStatus& status) {
  while (line_.size() <= index && !eol_) {
    if (internal_) {
      eol_ = true;
      break;
    }
    const int c = unit_->get();
    if (ends_line(c)) {
      if (!take_line_end(*unit_, c, started_, status)) return false;
      // An empty line counts as a record: its LF starts it, while the end of the file does not.
      if (c >= 0) started_ = true;
      eol_ = true;
      break;
    }
    started_ = true;
    if (line_.size() >= kMaxLineLength) {
      status = IoStatus::error(code::line_too_long);
      return false;
    }
    line_.push_back(static_cast<char>(c));
  }
  return true;
}

bool InputRecord::take_field(std::size_t width, bool comma_ends, std::string& field,
                             bool& cut_by_line_end, IoStatus& status) {
  field.clear();
  cut_by_line_end = false;
  // In a string a comma is data.
  const bool commas = comma_ends && !internal_;
  while (field.size() < width) {
    if (!fetch_through(position_, status)) return false;
    // Also true when move_to has left the position beyond the line; the field is then empty.
    if (position_ >= line_.size()) {
      cut_by_line_end = true;
      break;
    }
    const char c = line_[position_++];
    if (commas && c == ',') break;
    field.push_back(c);
  }
  return true;
}

bool InputRecord::move_right(std::int64_t count, IoStatus& status) {
  const std::size_t target = position_ + static_cast<std::size_t>(std::max<std::int64_t>(count, 0));
  if (target > 0 && !fetch_through(target - 1, status)) return false;
  // With 5 characters and position 3, a move by 4 stops at 5. A position that move_to already put
  // at 9 stays at 9 and is not pulled back.
  position_ = std::min(target, std::max(position_, line_.size()));
  return true;
}

bool InputRecord::move_to(std::int64_t column, IoStatus& status) {
  const std::size_t target = column > 1 ? static_cast<std::size_t>(column - 1) : 0;
  if (target > 0 && !fetch_through(target - 1, status)) return false;
  position_ = target;
  return true;
}

void InputRecord::move_left(std::int64_t count) {
  const auto back = static_cast<std::size_t>(std::max<std::int64_t>(count, 0));
  position_ = back > position_ ? 0 : position_ - back;
}

bool InputRecord::finish_line(IoStatus& status) {
  if (internal_) return true;
  if (!pass_over_line(*unit_, started_, eol_, status)) return false;
  // Keeps a second call from swallowing the following line.
  eol_ = true;
  return true;
}

bool InputRecord::next_record(IoStatus& status) {
  if (internal_) {
    // A string is a single record.
    status = IoStatus::end_of_file();
    return false;
  }
  if (!finish_line(status)) return false;
  line_.clear();
  position_ = 0;
  eol_ = false;
  started_ = false;
  ++records_;
  return true;
}

// --- output --------------------------------------------------------------------

bool OutputRecord::make_room(std::size_t length, IoStatus& status) {
  // Every move and put keeps position_ within limit(), so this unsigned subtraction cannot wrap.
  if (length <= limit() - position_) return true;
  // Overwrites only the leading part of the string; what lies beyond the record stays, unlike in
  // end_record.
  if (destination_ != nullptr) destination_->replace(0, record_.size(), record_);
  status = IoStatus::end_of_record();
  return false;
}

bool OutputRecord::put(std::string_view text, IoStatus& status) {
  if (!make_room(text.size(), status)) return false;
  const std::size_t end = position_ + text.size();
  // Blanks appear only once text follows a move: "abc", column 6, then "x" gives "abc  x". Text
  // put further left never shortens the record.
  if (record_.size() < end) record_.resize(end, ' ');
  record_.replace(position_, text.size(), text);
  position_ = end;
  return true;
}

void OutputRecord::move_right(std::int64_t count) {
  const auto room = static_cast<std::int64_t>(limit() - position_);
  position_ += static_cast<std::size_t>(std::clamp<std::int64_t>(count, 0, room));
}

void OutputRecord::move_to(std::int64_t column) {
  const auto last = static_cast<std::int64_t>(limit());
  position_ = static_cast<std::size_t>(std::clamp<std::int64_t>(column - 1, 0, last));
}

void OutputRecord::move_left(std::int64_t count) {
  const auto back = static_cast<std::size_t>(std::max<std::int64_t>(count, 0));
  position_ = back > position_ ? 0 : position_ - back;
}

bool OutputRecord::end_record(IoStatus& status) {
  if (destination_ != nullptr) {
    std::fill(destination_->begin(), destination_->end(), ' ');
    destination_->replace(0, record_.size(), record_);
  } else {
    record_ += "\r\n";
    status = unit_->write(record_);
    if (!status.ok()) return false;
  }
  record_.clear();
  position_ = 0;
  ++records_;
  return true;
}

bool OutputRecord::next_record(IoStatus& status) {
  // A string has received its record by the time the failure below is returned.
  if (!end_record(status)) return false;
  if (destination_ != nullptr) {
    status = IoStatus::end_of_record();
    return false;
  }
  return true;
}

IoStatus OutputRecord::finish() {
  IoStatus status;
  if (!end_record(status)) return status;
  if (unit_ != nullptr) return unit_->end_write_statement();
  return status;
}

}  // namespace recio
