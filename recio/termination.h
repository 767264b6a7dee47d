#pragma once
// How a run ends. Every way out of a program goes through here, so that each ends with
// its own output and exit status and every open connection is flushed, closed and kept:
//
// clang-format off
//   normal end, stop          nothing written                            exit status 0
//   failure stop              nothing more (the caller has said why)     exit status 1
//   fatal run-time error      placing line and message on stderr         exit status 2
//   operating-system error    "Operating system error: ..." and message  exit status 1
//   fatal signal              the handler's report, then the signal again
// clang-format on
//
// The lines on standard error end with LF alone.

#include <string>
#include <string_view>

#include "recio/io_status.h"
#include "recio/source_location.h"

namespace recio {

class FileUnit;

// Start-up settings of a program: the name used in error reports, the command line,
// the console units, byte-exact standard output and error, and the handler for fatal
// signals.
void start_run(std::string_view program_name, int argc = 0, char** argv = nullptr);

// A plain stop without a code.
[[noreturn]] void stop();
// A stop after the program has told the user why the run failed: the same as
// stop(), but with exit status 1, so that a calling script sees that the run
// failed.
[[noreturn]] void failure_stop();
// Return from the main program.
[[noreturn]] void normal_end();

// A failed I/O statement that asked for no status. The placing line names the unit
// and its path when the unit number is above 0.
[[noreturn]] void fatal_io_error(const IoStatus& status, const FileUnit* unit,
                                 recio::source_location where);
[[noreturn]] void fatal_io_error(const IoStatus& status, int unit, const std::string& path,
                                 recio::source_location where);
// A failed run-time check (an index outside a table): the placing line without a unit.
[[noreturn]] void fatal_check_error(std::string_view message, recio::source_location where);
// A failure that has no placing line (working out the size of an allocation).
[[noreturn]] void fatal_unplaced_error(std::string_view message);
// An operating-system failure such as memory that cannot be had.
[[noreturn]] void os_error(int errnum, std::string_view message);

#if defined(MT_FUZZING)
// Fuzz builds only: once set, the end of a run (after every connection has been closed)
// calls `hook` with the exit status instead of ending the process, so that a fuzz target
// can run a whole program in-process. The hook must not return: it throws.
void set_end_of_run_hook(void (*hook)(int exit_status));
#endif

// The end of finish_or_stop (io_status.h): any outcome but ok ends the run.
inline void stop_unless_ok(const IoStatus& status, const FileUnit* unit,
                           recio::source_location where) {
  if (!status.ok()) fatal_io_error(status, unit, where);
}

}  // namespace recio
