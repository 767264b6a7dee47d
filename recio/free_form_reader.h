#pragma once
// FreeFormReader: one read operation of values in free form from a text source. Values
// come one after another, separated by blanks, commas, semicolons or line ends; an
// empty place between two commas is a null (the item keeps its value), r*value gives
// one value to r items and r* gives them r nulls, and a slash ends the input early.
//
// The reader is built from four small procedures over a one-character pushback:
// fetch, skip blanks, eat separator and finish separator. Which odd inputs are taken
// and which refused follows from them, so they are kept exactly as they are, quirks
// included (a lone CR separates like a blank; after an empty line one comma is passed
// over). A character that was put back is already taken from the source: when the
// operation ends it is dropped, so the source then stands behind it.
//
// The operation begins with the constructor, takes one item call per value in order
// and ends with finish(), which passes over the rest of the current line unless the
// last character fetched ended a line. After an end of file or an error the remaining
// item calls do nothing and finish() only returns the status.

#include <cstdint>
#include <optional>
#include <string>

#include "recio/file_unit.h"
#include "recio/io_status.h"
#include "recio/item_type.h"
#include "recio/real_text.h"
#include "recio/source_location.h"

namespace recio {

class FreeFormReader {
 public:
  // Begins a read operation at the current line of `unit`.
  explicit FreeFormReader(FileUnit& unit,
                          recio::source_location where = recio::source_location::current());
  FreeFormReader(const FreeFormReader&) = delete;
  FreeFormReader& operator=(const FreeFormReader&) = delete;

  // Reads a 4-byte integer; `value` is written only when the item receives a value.
  FreeFormReader& item(std::int32_t& value);
  // Reads an 8-byte real, converted from its decimal text with correct rounding.
  FreeFormReader& item(double& value);
  // Reads a 4-byte real, converted directly from its decimal text.
  FreeFormReader& item(float& value);
  // Reads a character field of length field.size(): cut to it or padded with blanks.
  FreeFormReader& item(std::string& field);

  // Whether no condition has ended the operation so far: a caller whose next item
  // depends on the values read (a table index) asks before it names that item.
  bool ok() const { return status_.ok(); }

  // Ends the operation and returns its status: ok, end of file or an error. Both follow
  // the contract of every operation (io_status.h).
  [[nodiscard]] IoStatus finish();
  void finish_or_stop();

 private:
  // The value that serves the current item and, under a repeat count, the next ones.
  struct Pending {
    std::optional<ItemType> type;  // none: no value yet
    std::int32_t integer = 0;
    RealText real;
    std::string text;
  };

  // --- the four procedures ---------------------------------------------------------
  int fetch();
  void put_back(int c);
  int skip_blanks();
  void eat_separator();
  void finish_separator();

  // --- item handling ---------------------------------------------------------------
  // Runs the item rules; true when the item goes on to assignment.
  bool reaches_assignment(ItemType type);
  bool first_item(ItemType type);
  bool later_item(ItemType type);
  bool read_value(ItemType type);
  // After an assignment: one item fewer for the pending value.
  void count_down_repeat();

  // --- values ----------------------------------------------------------------------
  void read_integer();
  void read_integer_from(int c, bool repeat_allowed);
  void read_real();
  void read_real_from(int c, bool repeat_allowed);
  bool read_exponent(int& c, long long& exponent);
  void read_real_word(int c, bool negative);
  void read_character();
  void read_character_digits(int c);
  void read_unquoted(int c, std::string text);
  void read_quoted(int quote);
  // Nulls: the separator is put back and eaten; nothing becomes pending.
  void take_null(int c);
  // The character that ended a value is put back and the separator eaten.
  void end_value(int c);
  bool set_repeat_count(long long count);

  // --- conditions ------------------------------------------------------------------
  void fail(IoStatus status);
  void fail_bad_value(int offending, const std::string& message);
  void fail_floating_point_read();
  // Passes over the rest of the line up to and including its LF; false at the end of
  // the source.
  bool pass_over_line();

  FileUnit& unit_;
  recio::source_location where_;
  IoStatus status_;
  bool finished_ = false;

  bool has_pushback_ = false;
  int pushback_ = 0;
  bool source_ended_ = false;  // the end of the source once met stays met in this operation

  bool at_line_end_ = false;
  std::size_t line_length_ = 0;  // characters fetched since the last line end
  bool comma_ = false;
  bool input_complete_ = false;
  bool first_item_ = true;
  long long repeat_count_ = 1;
  Pending pending_;
  int item_number_ = 0;
};

}  // namespace recio
