#pragma once
// The records of the text form of observation output (mf6_obs_file.h), the lines after
// its first one: n + 1 numbers (mf6_obs_number.h) separated by commas, with blanks or
// tabs around them; lines end with LF, CR LF or a lone CR, and blank lines are passed
// over.
//
// The caller's thread reads the file in blocks of whole lines, one after another; worker
// threads read the numbers of the blocks ahead of the one whose records the caller takes,
// and the caller reads a block's numbers itself when no worker has taken it yet (workers
// may be slow to start). A file of a single block starts no thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "recio/file_unit.h"
#include "recio/io_status.h"

namespace modflow {

// A record that cannot be read.
struct ObsRecordError {
  enum class Kind {
    end,           // the file holds no further record
    cut_short,     // the file ends inside the record (binary)
    read_failed,   // the system refused a read (status)
    wrong_count,   // a line does not hold n + 1 numbers (text)
    not_a_number,  // a field of a line is not a number (text)
    too_long,      // a line goes on past recio::kMaxLineLength characters (text)
  };
  Kind kind = Kind::end;
  std::int64_t record = 0;  // which record, from 1
  std::int64_t line = 0;    // text: the line of the file, from 1
  std::size_t field = 0;    // not_a_number: which field of the line, from 1
  std::size_t count = 0;    // wrong_count: the fields the line holds
  std::string text;         // not_a_number: the field, without the blanks around it
  recio::IoStatus status;
};

// Reads the numbers of one line (without its line end) into `values`, which holds one
// place a number the line must have. Fields are separated by commas; blanks and tabs
// around a number are passed over.
struct ObsLineOutcome {
  enum class Kind { ok, wrong_count, not_a_number };
  Kind kind = Kind::ok;
  std::size_t count = 0;  // wrong_count: the fields the line holds
  std::size_t field = 0;  // not_a_number: which field, from 1
  std::string_view text;  // not_a_number: the field without the blanks around it
};
ObsLineOutcome read_obs_line(std::string_view line, std::span<double> values);

// How the records are read: in blocks of `block` bytes of text at least (a block ends with
// a whole line), on `threads` worker threads besides the caller's (none: the caller reads
// every block itself).
struct ObsReading {
  std::size_t block = std::size_t{1} << 18;
  unsigned threads = default_threads();

  static unsigned default_threads();
};

class ObsTextRecords {
 public:
  // Reads the records of `unit` from its current position: `ahead` holds the bytes already
  // read from there, `ended` whether the file ends after them, and `lines_before` the
  // lines of the file before them. Each record holds `width` numbers.
  ObsTextRecords(recio::FileUnit& unit, std::string_view ahead, bool ended,
                 std::int64_t lines_before, std::size_t width, ObsReading reading);
  // Stops the workers and waits for them.
  ~ObsTextRecords();
  ObsTextRecords(const ObsTextRecords&) = delete;
  ObsTextRecords& operator=(const ObsTextRecords&) = delete;

  // The numbers of the next record (`width` of them, valid until the next call); or why
  // there is none (its `record` is left to the caller).
  std::optional<ObsRecordError> next(const double*& numbers);

 private:
  class Ring;
  std::unique_ptr<Ring> ring_;
};

}  // namespace modflow
