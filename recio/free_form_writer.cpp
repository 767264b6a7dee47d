#include "recio/free_form_writer.h"

#include "recio/free_form_fields.h"
#include "recio/termination.h"

namespace recio {

FreeFormWriter::FreeFormWriter(FileUnit& unit, std::source_location where,
                               std::size_t record_limit)
    : unit_(unit), where_(where), record_limit_(record_limit) {}

FreeFormWriter& FreeFormWriter::item(std::int32_t value) {
  if (!status_.ok()) return *this;
  number_field_.clear();
  append_integer_field(number_field_, value);
  write_item(number_field_, false);
  return *this;
}

FreeFormWriter& FreeFormWriter::item(double value) {
  if (!status_.ok()) return *this;
  number_field_.clear();
  append_real_field(number_field_, value);
  write_item(number_field_, false);
  return *this;
}

FreeFormWriter& FreeFormWriter::item(float value) {
  if (!status_.ok()) return *this;
  number_field_.clear();
  append_real_field(number_field_, value);
  write_item(number_field_, false);
  return *this;
}

FreeFormWriter& FreeFormWriter::item(std::string_view text) {
  if (!status_.ok()) return *this;
  write_item(text, true);
  return *this;
}

IoStatus FreeFormWriter::finish() {
  if (!status_.ok()) return status_;
  status_ = unit_.write("\r\n");
  if (status_.ok()) status_ = unit_.end_write_statement();
  return status_;
}

void FreeFormWriter::finish_or_stop() { stop_unless_ok(finish(), &unit_, where_); }

bool FreeFormWriter::blank_before(bool is_text) const {
  return !(has_items_ && is_text && last_was_text_);
}

bool FreeFormWriter::take_room(std::size_t length) {
  if (record_length_ <= record_limit_ && length <= record_limit_ - record_length_) {
    record_length_ += length;
    return true;
  }
  if (!unit_.is_console()) return false;
  // A console record has no limit: the count starts again with this item.
  record_length_ = length;
  return true;
}

void FreeFormWriter::write_item(std::string_view field, bool is_text) {
  const std::string_view blank = blank_before(is_text) ? " " : "";
  if (!take_room(blank.size() + field.size())) {
    status_ = IoStatus::end_of_record();
    return;
  }
  status_ = unit_.write(blank);
  if (status_.ok()) status_ = unit_.write(field);
  has_items_ = true;
  last_was_text_ = is_text;
}

}  // namespace recio
