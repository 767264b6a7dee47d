#pragma once
// The accounting run: `tally par ref imp ver root`.

namespace tally {

// Runs the whole program from the command line; it ends the run itself.
[[noreturn]] void run();

}  // namespace tally
