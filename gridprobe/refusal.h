#pragma once
// An input that gridprobe refuses before it has written any file: one console line
// saying why, then exit status 1. A run from the command line says it on standard error
// instead, prefixed "gridprobe: ", and keeps standard output for what it is asked for.
// The model-file readers return their errors; the run ends on them here.

#include <string>
#include <utility>

#include "modflow/read_error.h"

namespace gridprobe {

[[noreturn]] void refuse_input(const std::string& message);

// From now on, refusals go to standard error as one line "gridprobe: " message.
void send_refusals_to_standard_error();

// Ends the run on the error of a model-file reader: a refusal as refuse_input says it,
// any other with the run-time report of the statement that failed.
[[noreturn]] void stop_on(const modflow::ReadError& error);

// The value read, or the end of the run on the error.
template <typename T>
T read_or_stop(modflow::Result<T> result) {
  if (!result) stop_on(result.error());
  return std::move(result).value();
}

}  // namespace gridprobe
