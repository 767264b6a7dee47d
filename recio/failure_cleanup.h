#pragma once
// Outputs that a failed run must not leave behind, and outputs put in place only when the
// run ends well.
//
// A program registers a file that one of its opens created; when the run ends with an
// error (a run-time error report, an operating-system error, or a stop after an input
// error), the end of the run removes it, once every connection has been closed. A file
// that existed before the run is never registered and keeps what it held. After a fatal
// signal nothing is removed.
//
// An output written to a new file beside its target (a staged output, unit_table.h) is
// renamed over the target when the run ends well, every staged output of the run one
// after the other, and removed when it fails: the target then keeps what it held.

#include <string>

namespace recio {

// Removes `path` if the run ends with an error.
void remove_if_run_fails(std::string path);

// `temporary` takes the place of `target` if the run ends well, and is removed if not.
void stage_output(std::string temporary, std::string target);
// Whether an output of this run is already staged for `target`.
bool is_staged_target(const std::string& target);
// Forgets the staged output `temporary` (removed by the caller).
void drop_staged_output(const std::string& temporary);

// Called by the end of the run, after every connection is closed: puts the staged outputs
// in place and forgets the files registered above, or, when `run_failed`, removes them
// all. A staged output that cannot be put in place is removed, and so are the later ones
// (the earlier ones stay in place); the outcome names it.
struct Settling {
  int error = 0;  // the system's error number, 0 when every output is in place
  std::string target;
};
Settling settle_files_of_run(bool run_failed);

}  // namespace recio
