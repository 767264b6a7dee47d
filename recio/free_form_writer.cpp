/*
 * Lays out one record as bytes in a fixed buffer and passes them to the unit when the buffer fills
 * or the record ends. Each item first looks at status_, then claims room for its blank and its
 * characters together, and then goes into the buffer. The first failure stays in status_, turns
 * later items into no-ops and comes back from finish, which has to be called for the record to get
 * its line end.
 */
#include "recio/free_form_writer.h"

#include <cstring>

#include "recio/free_form_fields.h"
#include "recio/termination.h"

namespace recio {

FreeFormWriter::FreeFormWriter(FileUnit& unit, recio::source_location where,
                               std::size_t record_limit)
    : unit_(unit), where_(where), record_limit_(record_limit) {}

FreeFormWriter::~FreeFormWriter() { write_buffered(); }

FreeFormWriter& FreeFormWriter::item(std::int32_t value) {
  write_number(kIntegerFieldWidth, [value](char* out) { put_integer_item(out, value); });
  return *this;
}

FreeFormWriter& FreeFormWriter::item(double value) {
  write_number(kDoubleFieldWidth, [value](char* out) { put_real_item(out, value); });
  return *this;
}

FreeFormWriter& FreeFormWriter::item(float value) {
  write_number(kFloatFieldWidth, [value](char* out) { put_real_item(out, value); });
  return *this;
}

FreeFormWriter& FreeFormWriter::item(ShortestFloat value) {
  write_number(kDoubleFieldWidth, [value](char* out) { put_real_item(out, value); });
  return *this;
}

FreeFormWriter& FreeFormWriter::item(std::string_view text) {
  write_text(text);
  return *this;
}

IoStatus FreeFormWriter::finish() {
  if (!status_.ok()) return status_;
  put(kRecordEnd);
  write_buffered();
  if (status_.ok()) status_ = unit_.end_write_statement();
  return status_;
}

void FreeFormWriter::finish_or_stop() { stop_unless_ok(finish(), &unit_, where_); }

bool FreeFormWriter::blank_before(bool is_text) const {
  return !(has_items_ && is_text && last_was_text_);
}

bool FreeFormWriter::take_room(std::size_t length) {
  // The first test keeps the subtraction from wrapping, as a console item can push the count past
  // the limit. With a limit of 20 and a count of 12, an item of 31 sets the count to 31, and the
  // item after it starts the count again.
  if (record_length_ <= record_limit_ && length <= record_limit_ - record_length_) {
    record_length_ += length;
    return true;
  }
  if (!unit_.is_console()) return false;
  // A console record has no limit: the count starts again with this item.
  record_length_ = length;
  return true;
}

void FreeFormWriter::fail_end_of_record() {
  // Comes before the condition is set, because write_buffered drops its bytes once status_ holds a
  // failure.
  write_buffered();
  status_.keep_first(IoStatus::end_of_record());
}

void FreeFormWriter::write_text(std::string_view text) {
  if (!status_.ok()) return;
  const std::string_view blank = blank_before(true) ? " " : "";
  if (!take_room(blank.size() + text.size())) return fail_end_of_record();
  put(blank);
  put(text);
  has_items_ = true;
  last_was_text_ = true;
}

// A number always has its blank: the leading one or a separator.
template <typename PutItem>
void FreeFormWriter::write_number(std::size_t width, PutItem put_item) {
  if (!status_.ok()) return;
  if (!take_room(1 + width)) return fail_end_of_record();
  if (1 + width > kBufferSize - buffered_) write_buffered();
  put_item(buffer_ + buffered_);
  buffered_ += 1 + width;
  has_items_ = true;
  last_was_text_ = false;
}

void FreeFormWriter::put(std::string_view bytes) {
  if (bytes.size() > kBufferSize - buffered_) {
    write_buffered();
    if (bytes.size() > kBufferSize) {
      // A long text goes to the unit as it is.
      if (status_.ok()) status_ = unit_.write(bytes);
      return;
    }
  }
  std::memcpy(buffer_ + buffered_, bytes.data(), bytes.size());
  buffered_ += bytes.size();
}

void FreeFormWriter::write_buffered() {
  if (buffered_ == 0) return;
  if (status_.ok()) status_ = unit_.write(buffer_, buffered_);
  // Cleared even when the write failed, since put and write_number count on an empty buffer after
  // this call.
  buffered_ = 0;
}

}  // namespace recio
