#pragma once
// The current record of a formatted operation, and the position in it.
//
// InputRecord takes its characters from a file or console line, fetched only as far as
// the fields need them (a line end is LF, CR LF or a lone CR), or from a string, which
// is one record and reads as blanks past its end. OutputRecord builds one record and
// hands it on at its end: to a file with CR LF, or into a string that it fills.
//
// An output record holds at most kRecordLimit characters, as a free-form record
// does (a string destination: the string's length); positioning stops there,
// and a field that would end beyond it fails with "End of record". The record
// is held in a string that grows with what is put into it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "recio/file_unit.h"
#include "recio/io_status.h"

namespace recio {

// --- the end of a text line: the one rule of every reader of text records ------------
// A line ends at LF, CR LF or a lone CR, and the end of the file ends a last line that
// has no line end; a record that has not begun (no character and no line end taken)
// meets the end of the file instead.

// Whether a character taken from a unit (FileUnit::get) ends the line: LF, CR, the end of
// the file or a failed read.
inline bool ends_line(int c) { return c < 0 || c == '\n' || c == '\r'; }
// Completes the line end `c` (ends_line) taken from `unit`: the LF of a CR LF is taken
// with its CR. False with `status` set on a condition: a failed read, or the end of the
// file in a record not `started`.
bool take_line_end(FileUnit& unit, int c, bool started, IoStatus& status);
// Passes over the rest of the current line, its line end included, unless that end has
// been taken (`line_end_seen`); a record not `started` must exist.
bool pass_over_line(FileUnit& unit, bool started, bool line_end_seen, IoStatus& status);

class InputRecord {
 public:
  explicit InputRecord(FileUnit& unit) : unit_(&unit) {}
  explicit InputRecord(std::string_view text) : line_(text), eol_(true), internal_(true) {}

  // Takes up to `width` characters from the position: fewer when the line ends (which
  // then counts as seen) or, when `comma_ends` and the source is a file, at a comma,
  // which is taken too. `cut_by_line_end` tells whether the line end cut it short.
  // False with `status` set when the source ended before the record had a character.
  bool take_field(std::size_t width, bool comma_ends, std::string& field, bool& cut_by_line_end,
                  IoStatus& status);
  // Positioning: X and TR (never past the line end), T (a column, from 1), TL.
  bool move_right(std::int64_t count, IoStatus& status);
  bool move_to(std::int64_t column, IoStatus& status);
  void move_left(std::int64_t count);
  // Passes over the rest of the line up to and including its line end.
  bool finish_line(IoStatus& status);
  // Ends the record and starts the next one (a slash, or reversion).
  bool next_record(IoStatus& status);

  bool line_end_seen() const { return eol_; }
  // Whether the record has been fetched from (a character or its line end).
  bool begun() const { return started_; }
  std::int64_t progress() const {
    return records_ * 4294967296LL + static_cast<std::int64_t>(position_);
  }

 private:
  // Makes sure the character at `index` has been fetched, if the line has one; false
  // with `status` set at an end of file before the record's first character.
  bool fetch_through(std::size_t index, IoStatus& status);

  FileUnit* unit_ = nullptr;
  std::string line_;  // the characters of the record fetched so far
  std::size_t position_ = 0;
  bool eol_ = false;      // the line end has been met
  bool started_ = false;  // the source has been asked for this record
  bool internal_ = false;
  std::int64_t records_ = 0;
};

class OutputRecord {
 public:
  static constexpr std::size_t kRecordLimit = 1073741824;

  explicit OutputRecord(FileUnit& unit) : unit_(&unit) {}
  explicit OutputRecord(std::string& destination) : destination_(&destination) {}

  // Whether `length` more characters fit at the position; when they do not, fails as
  // put() does.
  bool make_room(std::size_t length, IoStatus& status);
  // Puts characters at the position, over blanks left by positioning. A text that does
  // not fit is not put: End of record (a string receives the record so far).
  bool put(std::string_view text, IoStatus& status);
  // Positioning: X and TR, T (a column, from 1), TL; never beyond the record's limit.
  void move_right(std::int64_t count);
  void move_to(std::int64_t column);
  void move_left(std::int64_t count);
  // Ends the record and begins the next (a slash, or reversion): a file gets the record
  // with CR LF; a string, which is one record, receives it and has no next one.
  bool next_record(IoStatus& status);
  // Ends the last record and the write statement.
  IoStatus finish();

  std::int64_t progress() const {
    return records_ * 4294967296LL + static_cast<std::int64_t>(position_);
  }

 private:
  std::size_t limit() const {
    return destination_ != nullptr ? destination_->size() : kRecordLimit;
  }
  // Hands the record on: to the file with CR LF, or into the string, blank-filled.
  bool end_record(IoStatus& status);

  FileUnit* unit_ = nullptr;
  std::string* destination_ = nullptr;
  std::string record_;
  std::size_t position_ = 0;
  std::int64_t records_ = 0;
};

}  // namespace recio
