#pragma once
// UnitTable: the connections between unit numbers and open files or console streams.
// A unit number is connected to at most one file, and a file to at most one unit number.
//
// The one deliberate tie between this floor and the one above it: the *_or_stop members
// and get() end the run through termination.h, which in turn closes every connection
// of this table when a run ends. Every other module of recio only calls downward.

#include <map>
#include <memory>
#include <optional>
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
                    source_location where = source_location::current());

  // Opens a file the program only reads: it must exist, and it is opened for
  // reading alone, so it is never created or written, and a pipe or FIFO ends
  // when its writer closes it.
  IoStatus open_input(int unit, std::string_view path, std::string_view form = "FORMATTED");
  void open_input_or_stop(int unit, std::string_view path, std::string_view form = "FORMATTED",
                          source_location where = source_location::current());
  // Opens an output of the program, refused here when it cannot be written, not at the
  // first write. An output that is a regular file, or not there yet, is staged: written
  // to a new file beside it (".NAME.XXXXXX" in the same folder, the old file's
  // permissions, a link's target in place of the link) that takes its place only when
  // the run ends well (failure_cleanup.h), so that it then holds exactly what this run
  // wrote and otherwise keeps what it held. Any other output (a FIFO, a terminal, a
  // device) is written directly. `created` tells whether the output was not there before.
  IoStatus open_output(int unit, std::string_view path, std::string_view form = "FORMATTED",
                       bool* created = nullptr);
  void open_output_or_stop(int unit, std::string_view path, std::string_view form = "FORMATTED",
                           source_location where = source_location::current());
  // Opens an output written in place, such as a run log: created when absent, never cut
  // by the open, refused here when it cannot be written, and keeping what a failing run
  // wrote to it.
  IoStatus open_in_place(int unit, std::string_view path, std::string_view form = "FORMATTED",
                         bool* created = nullptr);
  void open_in_place_or_stop(int unit, std::string_view path,
                             source_location where = source_location::current());

  // Flushes and closes the file on `unit` and keeps it; nothing happens when
  // the unit is not connected.
  IoStatus close(int unit);
  // The same, for a caller that takes no status: a failed flush ends the run.
  void close_or_stop(int unit, source_location where = source_location::current());

  // Closes the file on `unit` without writing what is buffered and removes it:
  // an output that this run created and must not leave behind.
  IoStatus close_and_remove(int unit);

  // The connection of `unit`, or null.
  FileUnit* find(int unit);
  // The connection of `unit`; a unit that is not connected ends the run.
  FileUnit& get(int unit, source_location where = source_location::current());

  // Connects a ready-made unit (an in-memory one, in tests), replacing any other.
  FileUnit& attach(std::unique_ptr<FileUnit> unit);

  // Flushes and closes every connection; the first failure is returned.
  IoStatus close_all();
  // Drops every connection without flushing: a forked child starts clean with this.
  void discard_all();

 private:
  // What the open is for: anything (read and write as permissions allow),
  // reading alone, writing in place, or writing a staged output.
  enum class Use { any, input, output, staged_output };
  IoStatus open_for(Use use, int unit, std::string_view path, std::string_view status,
                    std::string_view form, bool* created);
  // The staged open of an output `path` that is a regular file (`exists`) or not there;
  // none when it is to be written in place instead (its folder takes no new file).
  std::optional<IoStatus> open_staged(int unit, const std::string& path, Form form, bool exists,
                                      const FileInfo& existing);

  std::map<int, std::unique_ptr<FileUnit>> units_;
  std::map<int, std::string> staged_;  // unit number to the new file written for it
};

}  // namespace recio
