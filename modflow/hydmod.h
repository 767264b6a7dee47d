#pragma once
// Reading a HYDMOD file: its count record, its directory of labels and its time records.
//
// A HYDMOD file holds, as length-framed binary records or as a plain stream of the same
// fields (hydmod_form.h tells which):
//   count record      nitems (4-byte integer), the model's time unit (ITMUNI: 1 seconds,
//                     2 minutes, 3 hours, 4 days, 5 years; anything else unknown)
//   directory record  a 4-byte field (not used), then |nitems| labels of 20 characters
//   time records      time, then |nitems| values: reals of 8 bytes, or of 4 bytes
// A negative count stands for its absolute value; any number of items is taken. A time
// record may hold more than the items' values: the rest is passed over.
//
// The reader never ends a run: every step returns its outcome, and the caller reports it
// in its own words.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "recio/file_unit.h"
#include "recio/io_status.h"
#include "recio/record_layout.h"

namespace modflow {

// The steps of beginning to read a HYDMOD file.
enum class HydmodStep { open, count, directory };

// A step that failed: the status of its operation, and the unit and the path (without
// trailing blanks) of the file.
struct HydmodError {
  HydmodStep step = HydmodStep::open;
  recio::IoStatus status;
  int unit = 0;
  std::string path;
};

class HydmodReader {
 public:
  HydmodReader() = default;
  // A file that open() connected and close() did not is closed here, its status dropped.
  ~HydmodReader();
  HydmodReader(const HydmodReader&) = delete;
  HydmodReader& operator=(const HydmodReader&) = delete;

  // Opens `path` (without its trailing blanks), an existing file read and never written,
  // on `unit` of the unit table, then begins there.
  [[nodiscard]] std::optional<HydmodError> open(int unit, std::string_view path);
  // Begins at the current position of `unit` (the file's start), which stays its owner's:
  // decides the file's layout, then reads the count and directory records. The precision
  // of a stream is told by the count's sign, that of a framed file by the length of its
  // first time record.
  [[nodiscard]] std::optional<HydmodError> begin(recio::FileUnit& unit);

  recio::RecordLayout layout() const { return layout_; }
  // The second integer of the count record: the model's time unit as its code.
  std::int32_t time_unit() const { return time_unit_; }
  // The items' labels, 20 characters each, item 1 first.
  const std::vector<std::string>& labels() const { return labels_; }

  // Reads the next time record whole: its time, and one value an item into values()
  // (4-byte reals widened exactly). Not ok when the record cannot be read or holds too
  // few values; the end of the file is an end of file.
  [[nodiscard]] recio::IoStatus next(double& time);
  // The values of the last record that next() read.
  std::span<const double> values() const { return values_; }
  // Takes only the time of the next record and passes over its values.
  [[nodiscard]] recio::IoStatus pass_over(double& time);

  // The unit read, for a caller that reports a failed record.
  recio::FileUnit& unit() const { return *unit_; }

  // Closes the file that open() connected; a unit given to begin() is left alone.
  recio::IoStatus close();

 private:
  // A record's size in a stream: the time and the items' values.
  std::int64_t time_record_bytes() const;

  recio::FileUnit* unit_ = nullptr;
  std::optional<int> opened_;  // the unit that open() connected, to be closed
  recio::RecordLayout layout_;
  std::int32_t time_unit_ = 0;
  std::vector<std::string> labels_;
  std::vector<double> values_;
};

}  // namespace modflow
