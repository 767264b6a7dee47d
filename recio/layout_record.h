#pragma once
// One record of a model file in any of its four layouts (record_layout.h), read or written
// with the item calls of RecordReader and RecordWriter, so that a reader of a file kind is
// written once for all four.
//
// Reals are items of the layout's precision: 4-byte reals are widened on reading and
// narrowed on writing (record_layout.h), 8-byte reals are copied. Integers and texts are
// the same in every layout.
//
// Framed, the operation is exactly a RecordReader's or RecordWriter's, with its conditions.
// In a plain stream a record is only its values, and its size is what the reader says it
// is; the conditions then are:
//   end of file (-1)      the file ends before the bytes an item or a pass-over wants
//   system error (errno)  the system refuses a read, a reposition or a write
// A stream record's bytes that no item took are passed over by finish(), by moving the
// position: beyond the end of a cut-off file that is not an error (a stream has no
// markers to say how long its record is, unlike a framed one), and the next record then
// meets end of file.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "recio/file_unit.h"
#include "recio/io_status.h"
#include "recio/record_file.h"
#include "recio/record_layout.h"
#include "recio/source_location.h"

namespace recio {

class LayoutReader {
 public:
  // Begins the operation. `stream_bytes` is the record's size in a plain stream, which
  // no marker tells; framed, the markers tell it and `stream_bytes` is not used.
  LayoutReader(FileUnit& unit, RecordLayout layout, std::int64_t stream_bytes,
               recio::source_location where = recio::source_location::current());
  // An operation left unfinished is finished here, its status dropped.
  ~LayoutReader();
  LayoutReader(const LayoutReader&) = delete;
  LayoutReader& operator=(const LayoutReader&) = delete;

  LayoutReader& item(std::int32_t& value);
  // A real of the layout's precision.
  LayoutReader& item(double& value);
  // Reads field.size() characters: a fixed-length text.
  LayoutReader& item(std::string& field);
  LayoutReader& items(std::span<double> values);
  // Goes past `bytes` data bytes that the record holds, without reading them: framed, the
  // record's markers must hold them (past end of record), in a stream the file must.
  LayoutReader& pass_over(std::int64_t bytes);

  bool ok() const;
  // Passes over what is left of the record and returns the operation's status.
  [[nodiscard]] IoStatus finish();
  void finish_or_stop();

 private:
  void take(void* destination, std::size_t count);
  void take_four_byte(std::span<std::int32_t> values);

  FileUnit& unit_;
  RecordLayout layout_;
  recio::source_location where_;
  std::optional<RecordReader> record_;  // framed only
  IoStatus status_;                     // stream only
  std::int64_t stream_left_ = 0;        // stream only: bytes of the record not yet passed
  bool finished_ = false;
};

class LayoutWriter {
 public:
  LayoutWriter(FileUnit& unit, RecordLayout layout,
               recio::source_location where = recio::source_location::current());
  // An operation left unfinished is finished here, its status dropped.
  ~LayoutWriter();
  LayoutWriter(const LayoutWriter&) = delete;
  LayoutWriter& operator=(const LayoutWriter&) = delete;

  LayoutWriter& item(std::int32_t value);
  // A real of the layout's precision.
  LayoutWriter& item(double value);
  // The characters as they are: no terminator, no length.
  LayoutWriter& item(std::string_view chars);
  LayoutWriter& items(std::span<const double> values);

  // Ends the record, completes the write statement and returns the status.
  [[nodiscard]] IoStatus finish();
  void finish_or_stop();

 private:
  void put(const void* data, std::size_t count);
  void put_four_byte(std::span<const std::int32_t> values);

  FileUnit& unit_;
  RecordLayout layout_;
  recio::source_location where_;
  std::optional<RecordWriter> record_;  // framed only
  IoStatus status_;                     // stream only
  bool finished_ = false;
};

}  // namespace recio
