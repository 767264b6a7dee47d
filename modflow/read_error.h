#pragma once
// What a reader of the model's files gives back: its value, or the error that stopped it
// (a message, the file and its line) with the way the run ends on it. The readers end
// no run themselves: the program decides, and ends it through recio's termination.h as
// the statement that failed would have ended it (end_run below).

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "recio/io_status.h"
#include "recio/source_location.h"

namespace recio {
class FileUnit;
}  // namespace recio

namespace modflow {

struct ReadError {
  // How the run ends on the error.
  enum class Ending {
    refusal,         // an input the program refuses: its one line, exit status 1
    io_error,        // the run-time error report of a failed I/O statement, exit status 2
    check_error,     // the report of a failed run-time check: placing line without a unit
    unplaced_error,  // the report without a placing line (a table too large to count)
    out_of_memory,   // the operating-system error of memory that cannot be had, exit status 1
  };

  // A refusal: `message` says why; `file` is the file it is about, if any.
  static ReadError refused(std::string message, std::string file = {});
  // A failed statement on `unit` (none: a unit that was not connected).
  static ReadError io_error(const recio::IoStatus& status, const recio::FileUnit* unit,
                            recio::source_location where = recio::source_location::current());
  // A failed open of `path` on unit number `unit`.
  static ReadError io_error(const recio::IoStatus& status, int unit, std::string path,
                            recio::source_location where = recio::source_location::current());
  static ReadError check_error(std::string message,
                               recio::source_location where = recio::source_location::current());
  static ReadError unplaced_error(std::string message);
  static ReadError out_of_memory(std::string message);

  Ending ending = Ending::refusal;
  std::string message;           // the whole text of the report
  std::string file;              // the file at fault, as opened ("" for none)
  std::int64_t line = 0;         // the line of `file` that the message names (from 1; 0 for none)
  int unit = -1;                 // the unit of the failed statement, for the report's placing line
  recio::source_location where;  // the statement that failed
};

// Ends the run on `error`: a refusal through `refuse`, which says the message (the run
// then ends with exit status 1), any other with the report that recio makes of it.
[[noreturn]] void end_run(const ReadError& error, void (*refuse)(const std::string& message));

// A value, or the error that stopped its reading.
template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : outcome_(std::in_place_index<0>, std::move(value)) {}
  Result(ReadError error) : outcome_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return outcome_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() & { return std::get<0>(outcome_); }
  const T& value() const& { return std::get<0>(outcome_); }
  T&& value() && { return std::get<0>(std::move(outcome_)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  const ReadError& error() const& { return std::get<1>(outcome_); }
  ReadError&& error() && { return std::get<1>(std::move(outcome_)); }

 private:
  std::variant<T, ReadError> outcome_;
};

// A reading that gives nothing but may fail.
template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(ReadError error) : error_(std::move(error)) {}

  bool ok() const { return !error_.has_value(); }
  explicit operator bool() const { return ok(); }
  const ReadError& error() const& { return *error_; }
  ReadError&& error() && { return std::move(*error_); }

 private:
  std::optional<ReadError> error_;
};

}  // namespace modflow
