#pragma once
// A run from the command line (command_options.h): no question asked, standard input
// never read. Refused options and values, a layer or a saved time that the files do not
// hold, and an output that is an input end the run with one line on standard error,
// "gridprobe: " and the reason, exit status 1, before any output is created; run-time
// errors end it as in the dialogue (exit status 2). An output the run created is removed
// when the run fails. The run log is kept only with --log.

#include <span>
#include <string>

namespace gridprobe {

// Runs gridprobe on `arguments` (those after the program's name); ends the run itself.
[[noreturn]] void run_command(std::span<const std::string> arguments);

}  // namespace gridprobe
