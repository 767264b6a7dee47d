#pragma once
// FreeFormWriter: one record of free-form output as one operation (begin, items, finish).
//
// A record is one blank, the items in their fields (free_form_fields.h) with a blank
// between neighbours, except that a text directly after a text follows it without one,
// and CR LF. A record without items is CR LF alone. The items go into the unit as they
// come, so a long record is never held in memory.
//
// A record holds at most `record_limit` characters (CR LF not counted). On a file an
// item that would go beyond that ends the operation with "End of record"; on a console
// stream the count starts again and the record goes on. After a condition the remaining
// items write nothing, and finish returns the condition without ending the record.

#include <cstddef>
#include <cstdint>
#include <source_location>
#include <string>
#include <string_view>

#include "recio/file_unit.h"
#include "recio/io_status.h"

namespace recio {

class FreeFormWriter {
 public:
  static constexpr std::size_t kRecordLimit = 1073741824;

  // Begins a record on `unit`; `where` places the statement in a fatal error report.
  explicit FreeFormWriter(FileUnit& unit,
                          std::source_location where = std::source_location::current(),
                          std::size_t record_limit = kRecordLimit);
  FreeFormWriter(const FreeFormWriter&) = delete;
  FreeFormWriter& operator=(const FreeFormWriter&) = delete;

  // A 4-byte integer in 11 characters.
  FreeFormWriter& item(std::int32_t value);
  // An 8-byte real in 25 characters.
  FreeFormWriter& item(double value);
  // A 4-byte real in 16 characters.
  FreeFormWriter& item(float value);
  // A text written exactly as held, trailing blanks included.
  FreeFormWriter& item(std::string_view text);

  // Ends the record with CR LF and completes the write statement on the unit.
  [[nodiscard]] IoStatus finish();
  // The same for a caller that takes no status: any failure ends the run.
  void finish_or_stop();

 private:
  // Whether a blank (the leading one or a separator) goes before the next item.
  bool blank_before(bool is_text) const;
  // Counts `length` more record characters; false when they do not fit on a file.
  bool take_room(std::size_t length);
  // Writes one item's field, with its blank when it has one.
  void write_item(std::string_view field, bool is_text);

  FileUnit& unit_;
  std::source_location where_;
  std::size_t record_limit_;
  std::size_t record_length_ = 0;
  bool has_items_ = false;
  bool last_was_text_ = false;
  IoStatus status_;
  std::string number_field_;  // reused for the field of each number
};

}  // namespace recio
