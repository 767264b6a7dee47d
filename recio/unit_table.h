#pragma once
// UnitTable: the connections between unit numbers and open files or console streams.
// A unit number is connected to at most one file, and a file to at most one unit number.

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "recio/file_unit.h"
#include "recio/io_status.h"
#include "recio/source_location.h"

namespace recio {

inline constexpr int kStdinUnit = 5;
inline constexpr int kStdoutUnit = 6;
inline constexpr int kStderrUnit = 0;

// Paths longer than this are refused as too long.
inline constexpr std::size_t kMaxPathLength = 259;

class UnitTable {
 public:
  static UnitTable& instance();

  // Connects units 5, 6 and 0 to standard input, output and error.
  void connect_console();

  // Opens `path` (without its trailing blanks) on `unit`. `status` is "OLD" or
  // "UNKNOWN" and `form` "FORMATTED" or "UNFORMATTED", both without regard to case or
  // trailing blanks. An existing file is never cut by the open.
  IoStatus open(int unit, std::string_view path, std::string_view status = "UNKNOWN",
                std::string_view form = "FORMATTED");
  // The same, for a caller that takes no status: a failure ends the run.
  void open_or_stop(int unit, std::string_view path, std::string_view status = "UNKNOWN",
                    std::string_view form = "FORMATTED",
                    recio::source_location where = recio::source_location::current());

  // Flushes and closes the file on `unit` and keeps it; nothing happens when the unit
  // is not connected.
  IoStatus close(int unit);
  // The same, for a caller that takes no status: a failed flush ends the run.
  void close_or_stop(int unit, recio::source_location where = recio::source_location::current());

  // The connection of `unit`, or null.
  FileUnit* find(int unit);
  // The connection of `unit`; a unit that is not connected ends the run.
  FileUnit& get(int unit, recio::source_location where = recio::source_location::current());

  // Connects a ready-made unit (an in-memory one, in tests), replacing any other.
  FileUnit& attach(std::unique_ptr<FileUnit> unit);

  // Flushes and closes every connection; the first failure is returned.
  IoStatus close_all();
  // Drops every connection without flushing: a forked child starts clean with this.
  void discard_all();

 private:
  std::map<int, std::unique_ptr<FileUnit>> units_;
};

}  // namespace recio
