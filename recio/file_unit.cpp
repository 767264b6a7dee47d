/*
 * Moves bytes between callers and a descriptor through one buffer that serves either reading or
 * writing at a time. While reading, rcur_ to rend_ are the bytes not yet taken; while writing,
 * wlen_ counts the bytes waiting; base_ ties the buffer to a file offset. A change of direction
 * first settles the old mode, so that base_ is right before the buffer is reused. Regular files
 * are accessed at explicit offsets, other descriptors strictly in sequence.
 */
#include "recio/file_unit.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace recio {
namespace {

// Larger than the 8192 bytes a connection must at least buffer: fewer system calls on
// the large heads files.
constexpr std::size_t kBufferSize = 1 << 16;
// The first fill after a jump: a record read there is usually short (a heads file's
// header before an array that is passed over), so a full buffer would mostly be
// bytes that are skipped again.
constexpr std::size_t kFillAfterSeek = 1 << 12;

}  // namespace

// An empty regular file starts at its end, so its first write statement has nothing to cut.
FileUnit::FileUnit(int number, std::string path, int fd, Form form, Access access,
                   const FileInfo& info, bool owns_descriptor)
    : number_(number),
      path_(std::move(path)),
      fd_(fd),
      form_(form),
      access_(access),
      identity_(info.identity),
      owns_descriptor_(owns_descriptor),
      seekable_(info.regular),
      at_end_(info.regular && info.size == 0),
      buffer_(new unsigned char[kBufferSize]),
      capacity_(kBufferSize),
      next_fill_(kBufferSize) {}

// The status of this close is dropped; a caller that must know whether the last bytes were written
// calls close() itself.
FileUnit::~FileUnit() { close(); }

// --- reading ---------------------------------------------------------------------

void FileUnit::start_reading() {
  if (mode_ == Mode::reading) return;
  if (mode_ == Mode::writing) {
    // A failed flush while switching is reported by the next write, flush or close.
    if (IoStatus status = stop_writing(); !status.ok() && deferred_.ok()) deferred_ = status;
  }
  // After a seek both pointers are null, but refill() measures rcur_ from the start of the buffer,
  // so they must point into it first.
  rcur_ = rend_ = buffer_.get();
  mode_ = Mode::reading;
}

// Returns false both at the end and on an error; only read_error_ tells them apart, so callers
// clear it beforehand.
bool FileUnit::refill() {
  start_reading();
  if (rcur_ < rend_) return true;
  // The bytes taken so far move into base_ before the buffer is emptied, which keeps position()
  // unchanged.
  base_ += rcur_ - buffer_.get();
  rcur_ = rend_ = buffer_.get();
  int err = 0;
  // A short fill holds for one read only; the size goes back to the full buffer here.
  const std::size_t fill = std::exchange(next_fill_, capacity_);
  long long n = seekable_ ? system_calls().read_at(fd_, buffer_.get(), fill, base_, err)
                          : system_calls().read(fd_, buffer_.get(), fill, err);
  if (n < 0) {
    read_error_ = err;
    return false;
  }
  // Only a read that returns nothing sets at_end_. Taking exactly the last byte of the file does
  // not.
  if (n == 0) {
    at_end_ = true;
    return false;
  }
  rend_ = buffer_.get() + n;
  return true;
}

int FileUnit::get_slow() {
  read_error_ = 0;
  if (!refill()) return read_error_ ? kError : kEof;
  return *rcur_++;
}

int FileUnit::peek_slow() {
  read_error_ = 0;
  if (!refill()) return read_error_ ? kError : kEof;
  return *rcur_;
}

// Repeats until the request is met: first what is buffered, then either a direct read or a refill.
// With 100 bytes buffered, a request for 140000 copies those 100 and asks the system for 139900
// directly.
std::size_t FileUnit::read_slow(void* destination, std::size_t count) {
  auto* out = static_cast<unsigned char*>(destination);
  std::size_t done = 0;
  read_error_ = 0;
  start_reading();
  while (done < count) {
    std::size_t in_buffer = static_cast<std::size_t>(rend_ - rcur_);
    if (in_buffer > 0) {
      std::size_t take = std::min(in_buffer, count - done);
      std::memcpy(out + done, rcur_, take);
      rcur_ += take;
      done += take;
      continue;
    }
    std::size_t wanted = count - done;
    // A direct read leaves next_fill_ alone, so a short fill arranged by a seek still applies to
    // the next refill.
    if (wanted >= capacity_) {
      // A large request goes straight into the destination.
      base_ += rcur_ - buffer_.get();
      rcur_ = rend_ = buffer_.get();
      int err = 0;
      long long n = seekable_ ? system_calls().read_at(fd_, out + done, wanted, base_, err)
                              : system_calls().read(fd_, out + done, wanted, err);
      if (n < 0) {
        read_error_ = err;
        break;
      }
      if (n == 0) {
        at_end_ = true;
        break;
      }
      base_ += n;
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (!refill()) break;
  }
  return done;
}

IoStatus FileUnit::skip(std::int64_t count) {
  if (count <= 0) return {};
  if (mode_ == Mode::reading && count <= rend_ - rcur_) {
    rcur_ += count;
    return {};
  }
  if (seekable_) return seek(position() + count);
  // A pipe or console cannot be repositioned: read and drop.
  unsigned char sink[4096];
  while (count > 0) {
    std::size_t chunk = static_cast<std::size_t>(std::min<std::int64_t>(count, sizeof sink));
    std::size_t got = read(sink, chunk);
    // A short read without an error number means the end of the data, which is no failure for a
    // skip.
    if (got < chunk) return read_error_ ? IoStatus::system(read_error_) : IoStatus{};
    count -= static_cast<std::int64_t>(got);
  }
  return {};
}

// --- position --------------------------------------------------------------------

std::int64_t FileUnit::position() const {
  switch (mode_) {
    case Mode::reading: return base_ + (rcur_ - buffer_.get());
    case Mode::writing: return base_ + static_cast<std::int64_t>(wlen_);
    case Mode::idle: break;
  }
  return base_;
}

IoStatus FileUnit::seek(std::int64_t offset) {
  if (!seekable_) return IoStatus::system(ESPIPE);
  if (offset < 0) return IoStatus::system(EINVAL);
  // Moving back from the end puts data behind the position again.
  if (offset < position()) at_end_ = false;
  IoStatus status;
  // The waiting bytes belong at the old base_, so they go out before it is replaced. The position
  // moves even if this flush fails.
  if (mode_ == Mode::writing) status = stop_writing();
  mode_ = Mode::idle;
  base_ = offset;
  rcur_ = rend_ = nullptr;
  // Set on each seek, so fill_next_with must be called after the jump to have an effect.
  next_fill_ = std::min(capacity_, kFillAfterSeek);
  return status;
}

IoStatus FileUnit::size(std::int64_t& bytes) {
  if (!seekable_) return IoStatus::system(ESPIPE);
  FileInfo info;
  int err = 0;
  if (system_calls().inspect(fd_, info, err) < 0) return IoStatus::system(err);
  bytes = info.size;
  // Waiting bytes count only where they reach past the end: in a 100-byte file, ten bytes waiting
  // at offset 100 give 110, at offset 0 still 100.
  if (mode_ == Mode::writing) bytes = std::max(bytes, base_ + static_cast<std::int64_t>(wlen_));
  return {};
}

// --- writing -------------------------------------------------------------------

IoStatus FileUnit::stop_writing() {
  IoStatus status = flush();
  mode_ = Mode::idle;
  return status;
}

// base_ advances with each accepted piece, so a short write goes on where it stopped.
IoStatus FileUnit::write_through(const char* data, std::size_t count) {
  while (count > 0) {
    int err = 0;
    long long n = seekable_ ? system_calls().write_at(fd_, data, count, base_, err)
                            : system_calls().write(fd_, data, count, err);
    if (n < 0) return IoStatus::system(err);
    // A write that takes nothing would repeat forever, so it counts as an I/O error.
    if (n == 0) return IoStatus::system(EIO);
    base_ += n;
    data += n;
    count -= static_cast<std::size_t>(n);
  }
  return {};
}

IoStatus FileUnit::write(const void* data, std::size_t count) {
  if (closed_) return IoStatus::system(EBADF);
  if (!deferred_.ok()) return take_deferred();
  const char* bytes = static_cast<const char*>(data);
  if (mode_ != Mode::writing) {
    // position() depends on the mode and the read pointers, so it is asked before they change.
    // After 7 bytes taken from the start, writing begins at 7, not behind what was read ahead.
    base_ = position();
    rcur_ = rend_ = nullptr;
    mode_ = Mode::writing;
    wlen_ = 0;
  }
  // An exact fit stays in the buffer: with 65535 bytes waiting, one more is only copied, two more
  // force a flush.
  if (wlen_ + count <= capacity_) {
    std::memcpy(buffer_.get() + wlen_, bytes, count);
    wlen_ += count;
    return {};
  }
  if (IoStatus status = flush(); !status.ok()) return status;
  if (count >= capacity_) return write_through(bytes, count);
  std::memcpy(buffer_.get(), bytes, count);
  wlen_ = count;
  return {};
}

IoStatus FileUnit::patch(std::int64_t offset, const void* data, std::size_t count) {
  if (closed_) return IoStatus::system(EBADF);
  if (mode_ == Mode::reading) {
    // Bytes already taken into the read buffer would go stale: read them again later.
    const std::int64_t at = position();
    mode_ = Mode::idle;
    base_ = at;
    rcur_ = rend_ = nullptr;
  }
  std::int64_t end = offset + static_cast<std::int64_t>(count);
  const std::int64_t buffered_end = base_ + static_cast<std::int64_t>(wlen_);
  if (mode_ == Mode::writing && offset >= base_ && end <= buffered_end) {
    // Still in the buffer: this works on a pipe or a device as well.
    std::memcpy(buffer_.get() + (offset - base_), data, count);
    return {};
  }
  if (!seekable_) return IoStatus::system(ESPIPE);
  // Without this flush the bytes still waiting would later overwrite the patch. With base_ at 100,
  // four bytes at 98 end at 102 and overlap the buffer; a patch ending at 100 or before leaves it
  // alone.
  if (mode_ == Mode::writing && end > base_) {
    if (IoStatus status = flush(); !status.ok()) return status;
  }
  const char* bytes = static_cast<const char*>(data);
  while (count > 0) {
    int err = 0;
    long long n = system_calls().write_at(fd_, bytes, count, offset, err);
    if (n < 0) return IoStatus::system(err);
    if (n == 0) return IoStatus::system(EIO);
    bytes += n;
    offset += n;
    count -= static_cast<std::size_t>(n);
  }
  return {};
}

IoStatus FileUnit::take_deferred() {
  IoStatus status = std::move(deferred_);
  deferred_ = {};
  return status;
}

IoStatus FileUnit::flush() {
  if (!deferred_.ok()) return take_deferred();
  if (mode_ != Mode::writing || wlen_ == 0) return {};
  std::size_t pending = wlen_;
  // Cleared before writing, so bytes that failed to go out are not sent again by a later flush or
  // close.
  wlen_ = 0;
  return write_through(reinterpret_cast<const char*>(buffer_.get()), pending);
}

IoStatus FileUnit::end_write_statement() {
  if (closed_) return IoStatus::system(EBADF);
  if (!deferred_.ok()) return take_deferred();
  // Once at_end_ is set, further statements on a regular file neither flush nor cut, and records
  // gather in the buffer until a seek backwards clears it.
  if (!at_end_ && seekable_) {
    std::int64_t here = position();
    if (IoStatus status = flush(); !status.ok()) return status;
    int err = 0;
    if (system_calls().truncate(fd_, here, err) < 0) return IoStatus::system(err);
    at_end_ = true;
  }
  if (!seekable_) return flush();
  return {};
}

IoStatus FileUnit::close() {
  if (closed_) return {};
  // The flush needs the descriptor, so it comes before the unit is marked closed; its error takes
  // precedence over one from closing.
  IoStatus status = flush();
  closed_ = true;
  mode_ = Mode::idle;
  rcur_ = rend_ = nullptr;
  if (owns_descriptor_ && fd_ >= 0) {
    int err = 0;
    if (system_calls().close(fd_, err) < 0 && status.ok()) status = IoStatus::system(err);
  }
  fd_ = -1;
  return status;
}

void FileUnit::abandon() {
  // With the count at zero and the mode idle, the flush inside close() finds nothing to write.
  wlen_ = 0;
  mode_ = Mode::idle;
  (void)close();
}

}  // namespace recio
