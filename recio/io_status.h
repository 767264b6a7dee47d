#pragma once
// The outcome of one I/O operation and the status codes of the run-time layer.
//
// Every operation (RecordReader and RecordWriter, FreeFormReader and FreeFormWriter,
// FormattedReader and FormattedWriter) keeps one contract. It begins with its
// constructor, takes one item call per value in order and ends with finish(). The first
// condition it meets ends it (IoStatus::keep_first): later conditions are consequences of
// that one, the remaining item calls do nothing and their items keep their values.
// finish() returns the status; finish_or_stop() serves a caller that takes no status,
// and there any outcome but ok ends the run with the condition's message
// (stop_unless_ok in termination.h).

#include <cstddef>
#include <string>
#include <string_view>

namespace recio {

// Status values handed to a caller that asks for a status. 0 is success; a positive
// value below 5000 is an operating-system error number.
namespace code {
inline constexpr int ok = 0;
inline constexpr int end_of_file = -1;
inline constexpr int end_of_record = -2;
inline constexpr int os_error = 5000;
inline constexpr int conflicting_options = 5001;
inline constexpr int bad_option = 5002;
inline constexpr int missing_option = 5003;
inline constexpr int already_open = 5004;
inline constexpr int unattached_unit = 5005;
inline constexpr int format_error = 5006;
inline constexpr int bad_action = 5007;
inline constexpr int read_past_endfile = 5008;
inline constexpr int corrupt_file = 5009;
inline constexpr int bad_value = 5010;
inline constexpr int numeric_overflow = 5011;
inline constexpr int internal_error = 5012;
inline constexpr int internal_unit = 5013;
inline constexpr int direct_record_length = 5015;
inline constexpr int past_end_of_record = 5016;
inline constexpr int structure_corrupted = 5017;
inline constexpr int line_too_long = 5018;
}  // namespace code

// The longest text line any reader takes, far above any model file (a layer of a million
// values on one line is some 20 MB): an input that never ends a line, such as a device
// of zeros, is refused there rather than read until memory runs out.
inline constexpr std::size_t kMaxLineLength = std::size_t{1} << 28;

// The fixed text of a status code ("Unknown error code" for codes without one).
// Operating-system error numbers have no fixed text: the system gives theirs
// (os_error_text in os_process.h).
std::string_view status_text(int status);

class IoStatus {
 public:
  // What an outcome is. A failed call to the operating system carries the system's error
  // number as its code; every other error carries one of the codes above.
  enum class Kind { ok, end_of_file, end_of_record, system_error, error };

  IoStatus() = default;
  static IoStatus end_of_file() { return {Kind::end_of_file, code::end_of_file, "End of file"}; }
  static IoStatus end_of_record() {
    return {Kind::end_of_record, code::end_of_record, "End of record"};
  }
  // An error with its own message text.
  static IoStatus error(int status, std::string message) {
    return {Kind::error, status, std::move(message)};
  }
  // An error whose message is the fixed text of its code.
  static IoStatus error(int status) {
    return {Kind::error, status, std::string(status_text(status))};
  }
  // A failed system call: the status is the error number, the message the system's text
  // or the one given.
  static IoStatus system(int errnum);
  static IoStatus system(int errnum, std::string message) {
    return {Kind::system_error, errnum, std::move(message)};
  }

  Kind kind() const { return kind_; }
  int code() const { return code_; }
  const std::string& message() const { return message_; }
  bool ok() const { return kind_ == Kind::ok; }
  bool is_end_of_file() const { return kind_ == Kind::end_of_file; }
  bool is_end_of_record() const { return kind_ == Kind::end_of_record; }
  // Any error: a failed system call or a condition of the run-time layer's own.
  bool is_error() const { return kind_ == Kind::system_error || kind_ == Kind::error; }
  bool is_system_error() const { return kind_ == Kind::system_error; }

  // Keeps the first condition met: takes `next` only while this status is ok.
  void keep_first(IoStatus next) {
    if (ok()) *this = std::move(next);
  }

 private:
  IoStatus(Kind kind, int status, std::string message)
      : kind_(kind), code_(status), message_(std::move(message)) {}

  Kind kind_ = Kind::ok;
  int code_ = code::ok;
  std::string message_;
};

}  // namespace recio
