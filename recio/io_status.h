#pragma once
// The outcome of one I/O operation and the status codes of the run-time layer.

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
}  // namespace code

// The fixed text of a status code ("Unknown error code" for codes without one).
// Operating-system error numbers have no fixed text: the system gives theirs
// (os_error_text in os_process.h).
std::string_view status_text(int status);

class IoStatus {
 public:
  enum class Kind { ok, end_of_file, end_of_record, error };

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
  // A failed system call: the status is the error number, the message the system's text.
  static IoStatus system(int errnum);

  Kind kind() const { return kind_; }
  int code() const { return code_; }
  const std::string& message() const { return message_; }
  bool ok() const { return kind_ == Kind::ok; }
  bool is_end_of_file() const { return kind_ == Kind::end_of_file; }
  bool is_end_of_record() const { return kind_ == Kind::end_of_record; }
  bool is_error() const { return kind_ == Kind::error; }

 private:
  IoStatus(Kind kind, int status, std::string message)
      : kind_(kind), code_(status), message_(std::move(message)) {}

  Kind kind_ = Kind::ok;
  int code_ = code::ok;
  std::string message_;
};

}  // namespace recio
