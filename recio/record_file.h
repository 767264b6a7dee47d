#pragma once
// Length-framed binary records: RecordReader reads one record, RecordWriter writes one.
//
// A file is a plain sequence of records, with no header and no end mark. Each record is
// one or more subrecords, one after the other:
//
//   leading marker   4 bytes  int32 LE: data bytes of this subrecord, negated when another
//                             subrecord of the same record follows
//   data             n bytes  the values back to back, no padding, no alignment
//   trailing marker  4 bytes  int32 LE: data bytes of this subrecord, negated when this
//                             subrecord continues an earlier one of the same record
//
// A subrecord holds at most kMaxSubrecordBytes (2^31 - 9) data bytes, so a record of up
// to that many bytes takes n + 8 bytes of file with +n in both markers. A longer record
// is split into full subrecords and a last one with the rest; the marker signs are:
//
//   subrecord          leading  trailing
//   only one             +n       +n
//   first of several     -n       +n
//   middle               -n       -n
//   last of several      +n       -n
//
// An empty record is two zero markers (8 zero bytes). The reader goes by the sign of the
// leading marker, and checks that each trailing marker repeats its leading one.
//
// Values are stored as the machine holds them, little-endian: int32 two's complement,
// float and double IEEE 754, a text of n characters as its n bytes.
//
// Reading meets these conditions, which finish() returns:
//   end of file (-1)            no byte at all where a leading marker should start
//   corrupt file (5009)         only 1 to 3 bytes of a leading marker, or a refused read of one;
//                               a trailing marker that does not repeat its leading one
//   past end of record (5016)   an item wants more than the record holds: the destination's
//                               first bytes hold what was left, the file is at the next record
//   structure corrupted (5017)  the file ends inside data that a leading marker announced, or
//                               inside the trailing marker after it
//   system error (errno)        the system refuses a read or a reposition
// The leading marker of a continuation follows the same rules, so a record whose further
// subrecords are missing altogether meets end of file. What is passed over is passed by
// moving the position, the file's size telling whether the data is there; a file that ends
// exactly after a record's trailing marker is a clean end for the next one.
//
// Each operation covers exactly one record: the constructor begins it, one item call per
// value follows in record order, and finish() ends it. Once an operation has met a
// condition (end of file, an error), its remaining item calls do nothing, their
// destinations keep their values, and finish() returns that condition.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "recio/file_unit.h"
#include "recio/io_status.h"
#include "recio/source_location.h"

namespace recio {

inline constexpr std::int64_t kMaxSubrecordBytes = 2147483639;

// Reads one record. A record may be read only in part: finish() passes over the rest by
// moving the file position, so passing over data never reads it.
class RecordReader {
 public:
  // Begins the operation by reading the record's leading marker.
  explicit RecordReader(FileUnit& unit,
                        recio::source_location where = recio::source_location::current());
  // An operation left unfinished is finished here, its status dropped.
  ~RecordReader();
  RecordReader(const RecordReader&) = delete;
  RecordReader& operator=(const RecordReader&) = delete;

  RecordReader& item(std::int32_t& value);
  RecordReader& item(double& value);
  RecordReader& item(float& value);
  // Reads field.size() characters: a fixed-length text.
  RecordReader& item(std::string& field);
  // An array, element by element; the bytes are copied in bulk.
  RecordReader& items(std::span<double> values);
  RecordReader& items(std::span<std::int32_t> values);
  // Goes past `bytes` data bytes as if reading them, without copying them anywhere.
  RecordReader& pass_over(std::int64_t bytes);

  // Whether no condition has ended the operation so far.
  bool ok() const { return status_.ok(); }

  // Passes over what is left of the record and returns the operation's status (the
  // contract of every operation: io_status.h).
  [[nodiscard]] IoStatus finish();
  void finish_or_stop();

 private:
  void begin_subrecord();
  void end_subrecord();
  bool next_subrecord();
  void take(void* destination, std::int64_t count);
  void pass_over_subrecord_data(std::int64_t count);
  void drop_by_reading(std::int64_t count);
  void fail_short_read();

  FileUnit& unit_;
  recio::source_location where_;
  IoStatus status_;
  std::int64_t length_ = 0;      // data bytes of the current subrecord
  std::int64_t bytes_left_ = 0;  // data bytes not yet taken from the current subrecord
  bool more_follow_ = false;     // the current subrecord is not the last of its record
  bool continuation_ = false;    // the current subrecord continues an earlier one
  bool finished_ = false;
};

// Writes one record. The leading marker of each subrecord is written as a placeholder and
// patched in place when the subrecord is closed, so a record is never held in memory.
class RecordWriter {
 public:
  // Begins the operation with a placeholder leading marker. `subrecord_limit` (1 to
  // kMaxSubrecordBytes) is lowered only by tests, to make small records split.
  explicit RecordWriter(FileUnit& unit,
                        recio::source_location where = recio::source_location::current(),
                        std::int64_t subrecord_limit = kMaxSubrecordBytes);
  // An operation left unfinished is finished here, its status dropped.
  ~RecordWriter();
  RecordWriter(const RecordWriter&) = delete;
  RecordWriter& operator=(const RecordWriter&) = delete;

  RecordWriter& item(std::int32_t value);
  RecordWriter& item(double value);
  RecordWriter& item(float value);
  // The characters as they are: no terminator, no length.
  RecordWriter& item(std::string_view chars);
  RecordWriter& items(std::span<const double> values);
  RecordWriter& items(std::span<const std::int32_t> values);

  // Closes the last subrecord, completes the write statement and returns the status (the
  // contract of every operation: io_status.h).
  [[nodiscard]] IoStatus finish();
  void finish_or_stop();

 private:
  void open_subrecord();
  void close_subrecord(bool more_follow);
  void put(const void* data, std::int64_t count);
  void keep(IoStatus status);

  FileUnit& unit_;
  recio::source_location where_;
  std::int64_t limit_;
  IoStatus status_;
  std::int64_t free_ = 0;        // data bytes the current subrecord still has room for
  bool continuation_ = false;    // the current subrecord continues an earlier one
  std::int64_t data_start_ = 0;  // file position just after the current leading marker
  bool finished_ = false;
};

}  // namespace recio
