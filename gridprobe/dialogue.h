#pragma once
// The head extraction run: the questions at the console in their fixed order, the run
// log "gridprobe.log", and the extraction of one saved time into the output file.

namespace gridprobe {

// Runs the whole program; it ends the run itself, normally or through a failure.
[[noreturn]] void run();

}  // namespace gridprobe
