#pragma once
// The one place where the run-time layer talks to the operating system about the process
// itself (files go through os_file.h): the console streams, raw output to standard error,
// fatal signals and the trace of active calls, and the machine's memory. Everything that
// differs between POSIX systems and Windows lives here and in os_file.cpp.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace recio {

// Switches standard input, output and error to byte-exact mode: no line-end translation.
void set_console_byte_mode();

// The platform's own text for an operating-system error number.
std::string os_error_text(int errnum);

// Writes straight to standard error, unbuffered; safe inside a signal handler.
void write_stderr(std::string_view text);

// Writes a trace of the active calls to standard error, one line per call; safe inside a
// signal handler. Prepare it at start-up, before any handler may need it.
void prepare_call_trace();
void write_call_trace();

// Installs `handler` for `signal`. When the signal arrives the handling reverts to the
// default before `handler` runs, and a second signal during it is not held back.
void install_fatal_signal_handler(int signal, void (*handler)(int));

// The machine's physical memory in bytes; 0 when the system does not tell.
std::int64_t physical_memory_bytes();

}  // namespace recio
