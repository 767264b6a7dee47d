/*
 * Moves the items of one record to or from a file, either through a framed record operation or
 * straight through the unit as a plain stream. The constructor makes that choice once: record_
 * exists exactly when the layout is framed, and the item calls test it to pick their path. A
 * framed operation keeps its condition inside record_, a stream one in status_. Four-byte reals
 * travel as 32-bit integers holding the float's bits and are converted on this side of the
 * transfer. Items must come in file order and finish() last, since it settles where the record
 * ends.
 */
#include "recio/layout_record.h"

#include <algorithm>
#include <array>
#include <bit>

#include "recio/termination.h"

namespace recio {
namespace {

// 4-byte reals are widened and narrowed through a buffer of this many values.
constexpr std::size_t kChunk = 4096;
using Chunk = std::array<std::int32_t, kChunk>;

}  // namespace

// --- LayoutReader ----------------------------------------------------------------

LayoutReader::LayoutReader(FileUnit& unit, RecordLayout layout, std::int64_t stream_bytes,
                           recio::source_location where)
    : unit_(unit), layout_(layout), where_(where), stream_left_(stream_bytes) {
  if (layout_.framed) record_.emplace(unit_, where_);
}

LayoutReader::~LayoutReader() {
  // The unread rest still has to be passed over, or the next operation would begin inside this
  // record.
  if (!finished_) (void)finish();
}

// status_ stays ok for a framed record, so asking it there would hide a failure.
bool LayoutReader::ok() const { return record_ ? record_->ok() : status_.ok(); }

void LayoutReader::take(void* destination, std::size_t count) {
  if (!status_.ok()) return;
  // A short count means either the end of the file or a failed read; the unit's error number, 0
  // for none, tells them apart.
  if (unit_.read(destination, count) != count) {
    const int err = unit_.read_error();
    status_ = err != 0 ? IoStatus::system(err) : IoStatus::end_of_file();
  }
  // Clamped at 0 so that items reaching past the declared size leave finish() nothing to skip: 4
  // bytes taken from a declared 2 give 0, not -2.
  stream_left_ = std::max<std::int64_t>(0, stream_left_ - static_cast<std::int64_t>(count));
}

void LayoutReader::take_four_byte(std::span<std::int32_t> values) {
  if (record_) {
    record_->items(values);
  } else {
    take(values.data(), values.size_bytes());
  }
}

LayoutReader& LayoutReader::item(std::int32_t& value) {
  if (record_) {
    record_->item(value);
  } else {
    take(&value, sizeof value);
  }
  return *this;
}

LayoutReader& LayoutReader::item(double& value) {
  if (!layout_.four_byte) {
    if (record_) {
      record_->item(value);
    } else {
      take(&value, sizeof value);
    }
    return *this;
  }
  std::int32_t raw = 0;
  take_four_byte(std::span(&raw, 1));
  // After a failed read raw holds no value of the file, so the caller's real keeps what it had.
  if (ok()) value = widen(std::bit_cast<float>(raw));
  return *this;
}

LayoutReader& LayoutReader::item(std::string& field) {
  if (record_) {
    record_->item(field);
  } else {
    take(field.data(), field.size());
  }
  return *this;
}

LayoutReader& LayoutReader::items(std::span<double> values) {
  if (!layout_.four_byte) {
    if (record_) {
      record_->items(values);
    } else {
      take(values.data(), values.size_bytes());
    }
    return *this;
  }
  Chunk raw;
  // Working in pieces bounds the stack buffer at 4096 values (16384 bytes): 9000 reals go as 4096,
  // 4096 and 808. A failed piece ends the loop.
  for (std::size_t at = 0; at < values.size() && ok(); at += kChunk) {
    const std::size_t n = std::min(kChunk, values.size() - at);
    take_four_byte(std::span(raw.data(), n));
    for (std::size_t i = 0; i < n; ++i) values[at + i] = widen(std::bit_cast<float>(raw[i]));
  }
  return *this;
}

LayoutReader& LayoutReader::pass_over(std::int64_t bytes) {
  if (record_) {
    record_->pass_over(bytes);
    return *this;
  }
  if (!status_.ok()) return *this;
  std::int64_t size = 0;
  // Skipping beyond the file's end is no error in itself, so the size is checked first: in an
  // 8-byte file, passing over 8 from position 0 is accepted and 9 is end of file.
  status_ = unit_.size(size);
  if (status_.ok() && unit_.position() + bytes > size) status_ = IoStatus::end_of_file();
  if (status_.ok()) status_ = unit_.skip(bytes);
  stream_left_ = std::max<std::int64_t>(0, stream_left_ - bytes);
  return *this;
}

IoStatus LayoutReader::finish() {
  finished_ = true;
  if (record_) return record_->finish();
  // There is no size check here, unlike in pass_over(). A record declared as 12 bytes of which an
  // item took 4 moves on by 8; after a failure the position is left alone.
  if (status_.ok() && stream_left_ > 0) status_ = unit_.skip(stream_left_);
  // A second call then has nothing left to skip.
  stream_left_ = 0;
  return status_;
}

void LayoutReader::finish_or_stop() {
  const IoStatus status = finish();
  stop_unless_ok(status, &unit_, where_);
}

// --- LayoutWriter ----------------------------------------------------------------

LayoutWriter::LayoutWriter(FileUnit& unit, RecordLayout layout, recio::source_location where)
    : unit_(unit), layout_(layout), where_(where) {
  if (layout_.framed) record_.emplace(unit_, where_);
}

LayoutWriter::~LayoutWriter() {
  if (!finished_) (void)finish();
}

void LayoutWriter::put(const void* data, std::size_t count) {
  // The first failed write stays in status_ and turns later puts into no-ops, so in a stream
  // items() need not test for failure between chunks.
  if (status_.ok()) status_ = unit_.write(data, count);
}

void LayoutWriter::put_four_byte(std::span<const std::int32_t> values) {
  if (record_) {
    record_->items(values);
  } else {
    put(values.data(), values.size_bytes());
  }
}

LayoutWriter& LayoutWriter::item(std::int32_t value) {
  if (record_) {
    record_->item(value);
  } else {
    put(&value, sizeof value);
  }
  return *this;
}

LayoutWriter& LayoutWriter::item(double value) {
  if (layout_.four_byte) {
    // Narrowed first, then carried as bits: converting the value itself to an integer would turn
    // 1.5 into 1.
    const auto raw = std::bit_cast<std::int32_t>(narrow(value));
    put_four_byte(std::span(&raw, 1));
  } else if (record_) {
    record_->item(value);
  } else {
    put(&value, sizeof value);
  }
  return *this;
}

LayoutWriter& LayoutWriter::item(std::string_view chars) {
  if (record_) {
    record_->item(chars);
  } else {
    put(chars.data(), chars.size());
  }
  return *this;
}

LayoutWriter& LayoutWriter::items(std::span<const double> values) {
  if (!layout_.four_byte) {
    if (record_) {
      record_->items(values);
    } else {
      put(values.data(), values.size_bytes());
    }
    return *this;
  }
  Chunk raw;
  for (std::size_t at = 0; at < values.size(); at += kChunk) {
    const std::size_t n = std::min(kChunk, values.size() - at);
    for (std::size_t i = 0; i < n; ++i)
      raw[i] = std::bit_cast<std::int32_t>(narrow(values[at + i]));
    put_four_byte(std::span<const std::int32_t>(raw.data(), n));
  }
  return *this;
}

IoStatus LayoutWriter::finish() {
  finished_ = true;
  if (record_) return record_->finish();
  // A stream has no marker to write, but the unit still has to complete the statement. After a
  // failed write this is left out and that failure is returned.
  if (status_.ok()) status_ = unit_.end_write_statement();
  return status_;
}

void LayoutWriter::finish_or_stop() {
  const IoStatus status = finish();
  stop_unless_ok(status, &unit_, where_);
}

}  // namespace recio
