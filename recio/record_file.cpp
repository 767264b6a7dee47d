#include "recio/record_file.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "recio/termination.h"

namespace recio {
namespace {

// Values and markers are copied between memory and the file unchanged.
static_assert(std::endian::native == std::endian::little,
              "binary records are little-endian and are copied as the machine holds them");

constexpr std::int64_t kMarkerBytes = 4;

}  // namespace

// --- RecordReader ----------------------------------------------------------------

RecordReader::RecordReader(FileUnit& unit, recio::source_location where)
    : unit_(unit), where_(where) {
  begin_subrecord();
}

RecordReader::~RecordReader() {
  if (!finished_) (void)finish();
}

// Reads a leading marker: no byte at all is the end of the file, a part of one or a
// refused read is a corrupt file.
void RecordReader::begin_subrecord() {
  std::int32_t marker = 0;
  const std::size_t got = unit_.read(&marker, sizeof marker);
  if (got == 0 && unit_.read_error() == 0) {
    status_ = IoStatus::end_of_file();
    return;
  }
  if (got < sizeof marker || unit_.read_error() != 0) {
    status_ = IoStatus::error(code::corrupt_file);
    return;
  }
  more_follow_ = marker < 0;
  length_ = more_follow_ ? -static_cast<std::int64_t>(marker) : marker;
  bytes_left_ = length_;
}

// Reads the trailing marker of a subrecord whose data is used up: it must repeat the
// leading one's length, negated on a continuation. A file that ends before it holds less
// than the leading marker announced.
void RecordReader::end_subrecord() {
  std::int32_t marker = 0;
  const std::size_t got = unit_.read(&marker, sizeof marker);
  if (got < sizeof marker) {
    fail_short_read();
    return;
  }
  if (marker != (continuation_ ? -length_ : length_)) {
    status_ = IoStatus::error(code::corrupt_file);
  }
}

// Called when the current subrecord is used up and more data is wanted: checks its
// trailing marker and opens the next subrecord, or fails when the record has no more.
bool RecordReader::next_subrecord() {
  end_subrecord();
  if (!status_.ok()) return false;
  if (!more_follow_) {
    status_ = IoStatus::error(code::past_end_of_record);
    return false;
  }
  continuation_ = true;
  begin_subrecord();
  return status_.ok();
}

void RecordReader::fail_short_read() {
  const int err = unit_.read_error();
  status_ = err != 0 ? IoStatus::system(err) : IoStatus::error(code::structure_corrupted);
}

void RecordReader::take(void* destination, std::int64_t count) {
  auto* out = static_cast<unsigned char*>(destination);
  while (status_.ok() && count > 0) {
    if (bytes_left_ == 0) {
      if (!next_subrecord()) return;
      continue;
    }
    const std::int64_t wanted = std::min(bytes_left_, count);
    const std::size_t got = unit_.read(out, static_cast<std::size_t>(wanted));
    out += got;
    count -= static_cast<std::int64_t>(got);
    bytes_left_ -= static_cast<std::int64_t>(got);
    if (static_cast<std::int64_t>(got) < wanted) fail_short_read();
  }
}

RecordReader& RecordReader::item(std::int32_t& value) {
  take(&value, sizeof value);
  return *this;
}

RecordReader& RecordReader::item(double& value) {
  take(&value, sizeof value);
  return *this;
}

RecordReader& RecordReader::item(float& value) {
  take(&value, sizeof value);
  return *this;
}

RecordReader& RecordReader::item(std::string& field) {
  take(field.data(), static_cast<std::int64_t>(field.size()));
  return *this;
}

RecordReader& RecordReader::items(std::span<double> values) {
  take(values.data(), static_cast<std::int64_t>(values.size_bytes()));
  return *this;
}

RecordReader& RecordReader::items(std::span<std::int32_t> values) {
  take(values.data(), static_cast<std::int64_t>(values.size_bytes()));
  return *this;
}

RecordReader& RecordReader::pass_over(std::int64_t bytes) {
  while (status_.ok() && bytes > 0) {
    if (bytes_left_ == 0) {
      if (!next_subrecord()) break;
      continue;
    }
    const std::int64_t wanted = std::min(bytes_left_, bytes);
    pass_over_subrecord_data(wanted);
    bytes -= wanted;
    bytes_left_ -= wanted;
  }
  return *this;
}

// Inside one subrecord the file's size tells whether the data is there, so the data
// itself need not be read.
void RecordReader::pass_over_subrecord_data(std::int64_t count) {
  std::int64_t size = 0;
  if (!unit_.repositionable() || !unit_.size(size).ok()) {
    drop_by_reading(count);
    return;
  }
  const std::int64_t available = std::max<std::int64_t>(size - unit_.position(), 0);
  status_.keep_first(unit_.skip(std::min(available, count)));
  if (status_.ok() && available < count) status_ = IoStatus::error(code::structure_corrupted);
}

// For a stream that cannot tell its size: the bytes are read into a small scratch buffer.
void RecordReader::drop_by_reading(std::int64_t count) {
  std::array<unsigned char, 4096> scratch;
  while (status_.ok() && count > 0) {
    const auto wanted = static_cast<std::size_t>(
        std::min<std::int64_t>(count, static_cast<std::int64_t>(scratch.size())));
    const std::size_t got = unit_.read(scratch.data(), wanted);
    count -= static_cast<std::int64_t>(got);
    if (got < wanted) fail_short_read();
  }
}

IoStatus RecordReader::finish() {
  if (finished_) return status_;
  finished_ = true;
  // The rest of each subrecord is passed over by moving the position, and its trailing
  // marker is checked.
  while (status_.ok()) {
    if (bytes_left_ > 0) pass_over_subrecord_data(bytes_left_);
    bytes_left_ = 0;
    if (status_.ok()) end_subrecord();
    if (!status_.ok() || !more_follow_) break;
    continuation_ = true;
    begin_subrecord();
  }
  return status_;
}

void RecordReader::finish_or_stop() { stop_unless_ok(finish(), &unit_, where_); }

// --- RecordWriter ----------------------------------------------------------------

RecordWriter::RecordWriter(FileUnit& unit, recio::source_location where,
                           std::int64_t subrecord_limit)
    : unit_(unit),
      where_(where),
      limit_(std::clamp<std::int64_t>(subrecord_limit, 1, kMaxSubrecordBytes)) {
  open_subrecord();
}

RecordWriter::~RecordWriter() {
  if (!finished_) (void)finish();
}

void RecordWriter::keep(IoStatus status) { status_.keep_first(std::move(status)); }

// Writes a placeholder leading marker and remembers where the subrecord's data starts.
void RecordWriter::open_subrecord() {
  const std::int32_t placeholder = 0;
  keep(unit_.write(&placeholder, sizeof placeholder));
  data_start_ = unit_.position();
  free_ = limit_;
}

void RecordWriter::close_subrecord(bool more_follow) {
  const auto length = static_cast<std::int32_t>(limit_ - free_);
  const std::int32_t trailing = continuation_ ? -length : length;
  keep(unit_.write(&trailing, sizeof trailing));
  if (!status_.ok()) return;
  const std::int32_t leading = more_follow ? -length : length;
  keep(unit_.patch(data_start_ - kMarkerBytes, &leading, sizeof leading));
}

void RecordWriter::put(const void* data, std::int64_t count) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  while (status_.ok()) {
    const std::int64_t fits = std::min(free_, count);
    keep(unit_.write(bytes, static_cast<std::size_t>(fits)));
    bytes += fits;
    count -= fits;
    free_ -= fits;
    if (count == 0 || !status_.ok()) return;
    close_subrecord(/*more_follow=*/true);
    continuation_ = true;
    if (status_.ok()) open_subrecord();
  }
}

RecordWriter& RecordWriter::item(std::int32_t value) {
  put(&value, sizeof value);
  return *this;
}

RecordWriter& RecordWriter::item(double value) {
  put(&value, sizeof value);
  return *this;
}

RecordWriter& RecordWriter::item(float value) {
  put(&value, sizeof value);
  return *this;
}

RecordWriter& RecordWriter::item(std::string_view chars) {
  put(chars.data(), static_cast<std::int64_t>(chars.size()));
  return *this;
}

RecordWriter& RecordWriter::items(std::span<const double> values) {
  put(values.data(), static_cast<std::int64_t>(values.size_bytes()));
  return *this;
}

RecordWriter& RecordWriter::items(std::span<const std::int32_t> values) {
  put(values.data(), static_cast<std::int64_t>(values.size_bytes()));
  return *this;
}

IoStatus RecordWriter::finish() {
  if (finished_) return status_;
  finished_ = true;
  if (status_.ok()) close_subrecord(/*more_follow=*/false);
  if (status_.ok()) keep(unit_.end_write_statement());
  return status_;
}

void RecordWriter::finish_or_stop() { stop_unless_ok(finish(), &unit_, where_); }

}  // namespace recio
