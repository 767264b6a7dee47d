#pragma once
// FreeFormWriter: one record of free-form output as one operation (begin, items, finish).
//
// A record is one blank, the items in their fields (free_form_fields.h) with a blank
// between neighbours, except that a text directly after a text follows it without one,
// and CR LF. A record without items is CR LF alone. The items are gathered in a small
// buffer of the writer and go into the unit in one piece when it fills and when the
// record ends, so a long record is never held in memory and a short one costs one
// write to the unit.
//
// A record holds at most `record_limit` characters (CR LF not counted). On a file an
// item that would go beyond that ends the operation with "End of record"; on a console
// stream the count starts again and the record goes on. After a condition the remaining
// items write nothing, and finish returns the condition without ending the record.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "recio/file_unit.h"
#include "recio/free_form_fields.h"
#include "recio/io_status.h"
#include "recio/source_location.h"

namespace recio {

// The pieces of a free-form record for writers that lay down whole records of numbers
// themselves (the dbf-style table): each number item is its blank (the leading one or
// a separator) and its field, and the record ends with CR LF. Each returns the end of
// what it wrote.
inline char* put_integer_item(char* out, std::int32_t value) {
  *out = ' ';
  return put_integer_field(out + 1, value);
}
template <typename Real>
char* put_real_item(char* out, Real value) {
  *out = ' ';
  return put_real_field(out + 1, value);
}
inline constexpr std::string_view kRecordEnd = "\r\n";
inline char* put_record_end(char* out) {
  std::memcpy(out, kRecordEnd.data(), kRecordEnd.size());
  return out + kRecordEnd.size();
}
inline constexpr std::size_t kIntegerItemLength = 1 + kIntegerFieldWidth;

class FreeFormWriter {
 public:
  static constexpr std::size_t kRecordLimit = 1073741824;

  // Begins a record on `unit`; `where` places the statement in a fatal error report.
  explicit FreeFormWriter(FileUnit& unit,
                          recio::source_location where = recio::source_location::current(),
                          std::size_t record_limit = kRecordLimit);
  // Items of a record left unfinished still reach the unit, without the line end.
  ~FreeFormWriter();
  FreeFormWriter(const FreeFormWriter&) = delete;
  FreeFormWriter& operator=(const FreeFormWriter&) = delete;

  // A 4-byte integer in 11 characters.
  FreeFormWriter& item(std::int32_t value);
  // An 8-byte real in 25 characters.
  FreeFormWriter& item(double value);
  // A 4-byte real in 16 characters.
  FreeFormWriter& item(float value);
  // A 4-byte real read from a file, as its shortest decimal in 25 characters.
  FreeFormWriter& item(ShortestFloat value);
  // A text written exactly as held, trailing blanks included.
  FreeFormWriter& item(std::string_view text);

  // Ends the record with CR LF and completes the write statement on the unit (the
  // contract of every operation: io_status.h).
  [[nodiscard]] IoStatus finish();
  void finish_or_stop();

 private:
  // Whether a blank (the leading one or a separator) goes before the next item.
  bool blank_before(bool is_text) const;
  // Counts `length` more record characters; false when they do not fit on a file.
  bool take_room(std::size_t length);
  // Writes a text item, with its blank when it has one.
  void write_text(std::string_view text);
  // Writes a number's item: its blank and its field of `width` characters, which
  // `put_item` lays down straight into the buffer.
  template <typename PutItem>
  void write_number(std::size_t width, PutItem put_item);
  // Fails the operation for an item that does not fit into the record; what came
  // before the item reaches the unit.
  void fail_end_of_record();
  // Adds bytes to the buffer, handing it to the unit first when they do not fit.
  void put(std::string_view bytes);
  // Hands the buffered bytes to the unit.
  void write_buffered();

  // Room for a record of several numbers: a cell line of the dbf-style table is 76 bytes.
  static constexpr std::size_t kBufferSize = 256;

  FileUnit& unit_;
  recio::source_location where_;
  std::size_t record_limit_;
  std::size_t record_length_ = 0;
  bool has_items_ = false;
  bool last_was_text_ = false;
  IoStatus status_;
  std::size_t buffered_ = 0;  // bytes waiting in buffer_
  char buffer_[kBufferSize];
};

}  // namespace recio
