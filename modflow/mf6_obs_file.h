#pragma once
// Reading the continuous output of MODFLOW 6 observations: one file a CONTINUOUS block of
// an observation input file, in one of two forms, told apart by their first bytes.
//
// Binary:
//   header   100 characters: "cont", a blank, the precision word "single" or "double" in
//            columns 6 to 11, then in columns 12 to 100 the length of the names as a
//            decimal number padded with blanks (40 when no number is there)
//   NOBS     a 4-byte integer
//   names    NOBS names of that length, padded with blanks
//   records  one a time to the end of the file: the time and NOBS values, reals of 4
//            bytes (single) or 8 bytes (double); no record markers
// Text (CSV):
//   time,NAME1,...,NAMEn
//   one line a time: n + 1 numbers (mf6_obs_text.h)
// Names are kept without the blanks around them. All integers and reals are
// little-endian.
//
// The reader never ends a run: every step returns its outcome, and the caller reports it
// in its own words.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "modflow/mf6_obs_text.h"
#include "recio/file_unit.h"
#include "recio/io_status.h"

namespace modflow {

enum class ObsForm { binary, text };

// The first bytes that obs_form looks at.
inline constexpr std::size_t kObsFormHeadBytes = 5;
inline constexpr std::size_t kObsHeaderBytes = 100;
inline constexpr std::int32_t kObsDefaultNameLength = 40;
// A name length above this one is taken for a damaged header.
inline constexpr std::int32_t kObsMaxNameLength = 1000;

// The form of a file whose first bytes are `head`: binary when it begins with "cont";
// text when it begins with "time" (in any case) followed by a comma, a blank, a line end
// or nothing; none for any other file.
std::optional<ObsForm> obs_form(std::string_view head);
// The form of the file on `unit` from the bytes at its current position (its start),
// which are looked at and not taken, so that a reader of another kind can begin there.
std::optional<ObsForm> obs_form_of(recio::FileUnit& unit);

// A failed beginning: which step, the status of its operation (ok when the bytes were
// there but do not make sense), what is wrong in a few words, and the path.
struct ObsBeginError {
  enum class Step { open, header, count, names };
  Step step = Step::open;
  recio::IoStatus status;
  std::string reason;
  std::string path;
};

class ObsReader {
 public:
  // `reading` says how the text form is read (mf6_obs_text.h).
  explicit ObsReader(ObsReading reading = {}) : reading_(reading) {}
  // A file that open() connected and close() did not is closed here, its status dropped.
  ~ObsReader();
  ObsReader(const ObsReader&) = delete;
  ObsReader& operator=(const ObsReader&) = delete;

  // Opens `path` (without its trailing blanks), an existing file read and never written,
  // on `unit` of the unit table, then begins there.
  [[nodiscard]] std::optional<ObsBeginError> open(int unit, std::string_view path);
  // Begins at the start of `unit`, which stays its owner's: tells the form from the first
  // bytes and reads the header and the names.
  [[nodiscard]] std::optional<ObsBeginError> begin(recio::FileUnit& unit);

  ObsForm form() const { return form_; }
  // The binary form's reals are 4-byte ones.
  bool four_byte() const { return four_byte_; }
  // The observations' names, in the order of their values.
  const std::vector<std::string>& names() const { return names_; }

  // Reads the next record: its time, and one value an observation into values() (4-byte
  // reals widened exactly).
  [[nodiscard]] std::optional<ObsRecordError> next(double& time);
  // The values of the last record that next() read.
  std::span<const double> values() const { return values_; }
  // The records read so far.
  std::int64_t records() const { return records_; }

  recio::FileUnit& unit() const { return *unit_; }
  // Closes the file that open() connected; a unit given to begin() is left alone.
  recio::IoStatus close();

 private:
  std::optional<ObsBeginError> begin_binary();
  std::optional<ObsBeginError> begin_text();
  std::optional<ObsRecordError> next_binary(double& time);
  std::optional<ObsRecordError> next_text(double& time);
  ObsBeginError failed(ObsBeginError::Step step, recio::IoStatus status, std::string reason) const;

  ObsReading reading_;
  recio::FileUnit* unit_ = nullptr;
  bool opened_ = false;
  ObsForm form_ = ObsForm::binary;
  bool four_byte_ = false;
  std::vector<std::string> names_;
  std::string head_;             // the first bytes: the header, or the first line and more
  bool head_ends_file_ = false;  // the file ends with them
  std::vector<double> record_;   // binary: the time and the values, as read
  std::vector<float> narrow_;    // binary, 4-byte reals: the record as read
  std::span<const double> values_;
  std::int64_t records_ = 0;
  std::unique_ptr<ObsTextRecords> text_;
};

}  // namespace modflow
