#pragma once
// FileUnit: one connection between a unit number and an open file or a console stream,
// with its buffered byte stream.
//
// Regular files are read and written through one buffer and repositioned by offset, so
// passing over data moves the position instead of reading it. Consoles, pipes and
// devices are read through the buffer too, but what is written to them is handed to the
// system at the end of every write statement, so a prompt shows at once.
//
// The end-of-file state follows the rule of sequential files: a completed write
// statement on a connection that is not at its end cuts the file behind the data just
// written (end_write_statement).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "recio/io_status.h"
#include "recio/os_file.h"

namespace recio {

enum class Form { formatted, unformatted };

// What a layer above keeps with a connection and gives up with it (the compiled formats of
// the format runner); the unit only holds it.
class UnitAttachment {
 public:
  virtual ~UnitAttachment() = default;
};

class FileUnit {
 public:
  static constexpr int kEof = -1;    // get/peek: the file has no more bytes
  static constexpr int kError = -2;  // get/peek: the system refused a read; see read_error()

  // A connection to an open descriptor. A unit that does not own its descriptor (the
  // console streams) flushes but never closes it.
  FileUnit(int number, std::string path, int fd, Form form, Access access, const FileInfo& info,
           bool owns_descriptor);
  ~FileUnit();
  FileUnit(const FileUnit&) = delete;
  FileUnit& operator=(const FileUnit&) = delete;

  int number() const { return number_; }
  const std::string& path() const { return path_; }
  Form form() const { return form_; }
  Access access() const { return access_; }
  bool repositionable() const { return seekable_; }
  const FileIdentity& identity() const { return identity_; }
  bool is_console() const { return !owns_descriptor_; }

  // --- reading -------------------------------------------------------------------
  // The next byte (0 to 255), kEof or kError.
  int get() {
    if (rcur_ < rend_) return *rcur_++;
    return get_slow();
  }
  // The next byte without taking it.
  int peek() {
    if (rcur_ < rend_) return *rcur_;
    return peek_slow();
  }
  // Copies up to `count` bytes; fewer only at the end of the file or on a read error.
  std::size_t read(void* destination, std::size_t count) {
    // The common case of a value already in the buffer takes no call.
    if (count != 0 && count <= static_cast<std::size_t>(rend_ - rcur_)) {
      std::memcpy(destination, rcur_, count);
      rcur_ += count;
      read_error_ = 0;
      return count;
    }
    return read_slow(destination, count);
  }
  // The bytes read ahead into the buffer and not yet taken (none when the unit is not
  // reading), for a reader that looks at many at once; take_buffered moves past `count`
  // of them. Nothing is read from the file here: get() refills the buffer.
  std::span<const unsigned char> buffered() const {
    return {rcur_, static_cast<std::size_t>(rend_ - rcur_)};
  }
  void take_buffered(std::size_t count) { rcur_ += count; }
  // Moves forward by `count` bytes without reading them where the file allows it; moving
  // beyond the end of the file is not an error.
  IoStatus skip(std::int64_t count);
  // Where the buffer must be filled next, that fill reads `count` bytes only (1 to a
  // buffer's worth): for a reader that takes a short record there and jumps on again, as
  // the headers of a heads file whose arrays are passed over. Later fills are full.
  void fill_next_with(std::size_t count) {
    next_fill_ = std::clamp<std::size_t>(count, 1, capacity_);
  }
  // The error number of the last failed read, 0 when none failed.
  int read_error() const { return read_error_; }

  // --- position --------------------------------------------------------------------
  std::int64_t position() const;
  IoStatus seek(std::int64_t offset);
  // The file's current size from the system, bytes still in the write buffer included;
  // a stream that cannot be repositioned has none (ESPIPE).
  IoStatus size(std::int64_t& bytes);

  // --- writing -------------------------------------------------------------------
  IoStatus write(const void* data, std::size_t count);
  IoStatus write(std::string_view text) { return write(text.data(), text.size()); }
  // Overwrites bytes written earlier at `offset` without moving the position.
  IoStatus patch(std::int64_t offset, const void* data, std::size_t count);
  // Called once a write statement has completed: cuts the file behind the position when
  // the connection was not at its end, and hands console output to the system.
  IoStatus end_write_statement();
  IoStatus flush();

  // Flushes and releases the file; the unit is then unusable.
  IoStatus close();
  // Forgets what is buffered and releases the file without writing anything.
  void abandon();

  bool at_end() const { return at_end_; }

  std::unique_ptr<UnitAttachment>& attachment() { return attachment_; }

 private:
  enum class Mode { idle, reading, writing };

  int get_slow();
  int peek_slow();
  std::size_t read_slow(void* destination, std::size_t count);
  bool refill();
  void start_reading();
  IoStatus stop_writing();
  IoStatus take_deferred();
  IoStatus write_through(const char* data, std::size_t count);

  int number_ = -1;
  std::string path_;
  int fd_ = -1;
  Form form_ = Form::formatted;
  Access access_ = Access::read_write;
  FileIdentity identity_;
  bool owns_descriptor_ = false;
  bool seekable_ = false;
  bool at_end_ = false;
  bool closed_ = false;
  int read_error_ = 0;
  IoStatus deferred_;  // a failed flush that no call could report yet

  Mode mode_ = Mode::idle;
  std::unique_ptr<unsigned char[]> buffer_;
  std::size_t capacity_ = 0;
  std::size_t next_fill_ = 0;  // bytes the next fill of the buffer asks for
  std::int64_t base_ = 0;      // file offset of buffer_[0] (or, idle, the position)
  const unsigned char* rcur_ = nullptr;
  const unsigned char* rend_ = nullptr;
  std::size_t wlen_ = 0;  // bytes waiting in buffer_ while writing

  std::unique_ptr<UnitAttachment> attachment_;
};

}  // namespace recio
