#pragma once
// `tally --help` and `tally --version`: what the program does, its arguments,
// its exit statuses and where its manual page is; or its version.

namespace tally {

// When `--help` or `--version` is the only argument, writes the help text or
// the version line to standard output and ends the run normally. Any other
// command line returns at once and the run goes on as without this call.
void answer_help_or_version(int argc, char** argv);

}  // namespace tally
