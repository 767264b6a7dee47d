#pragma once
// Outputs that a failed run must not leave behind. A program registers a file that one
// of its opens created; when the run ends with an error (a run-time error report, an
// operating-system error, or a stop after an input error), the end of the run removes
// it, once every connection has been closed. A file that existed before the run is
// never registered and keeps what it held. After a fatal signal nothing is removed.

#include <string>

namespace recio {

// Removes `path` if the run ends with an error.
void remove_if_run_fails(std::string path);

// Called by the end of the run, after every connection is closed: removes the files
// registered above when `run_failed`, and forgets them either way.
void settle_files_of_run(bool run_failed);

}  // namespace recio
