#pragma once
// An input that gridprobe refuses before it has written any file: one console line
// saying why, then exit status 1. A run from the command line says it on standard error
// instead, prefixed "gridprobe: ", and keeps standard output for what it is asked for.

#include <string>

namespace modflow {

[[noreturn]] void refuse_input(const std::string& message);

// From now on, refusals go to standard error as one line "gridprobe: " message.
void send_refusals_to_standard_error();

}  // namespace modflow
