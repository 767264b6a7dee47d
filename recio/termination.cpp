#include "recio/termination.h"

#include <csignal>
#include <cstdlib>
#include <cstring>

#include "recio/command_line.h"
#include "recio/failure_cleanup.h"
#include "recio/file_unit.h"
#include "recio/os_process.h"
#include "recio/unit_table.h"

namespace recio {
namespace {

std::string g_program_name = "recio";
volatile std::sig_atomic_t g_reporting = 0;
#if defined(MT_FUZZING)
void (*g_end_of_run_hook)(int) = nullptr;
#endif

enum class Closing { check, quiet };

// Closes every connection and leaves. Files keep what was written to them, except
// the outputs a failed run created and the staged outputs, which are put in place only
// when the run ends well (failure_cleanup.h). Data that
// cannot be written out at a normal end must not pass for success; a stop has already
// said why the run ends, and a failure report must not be replaced by another.
[[noreturn]] void leave(int exit_status, Closing closing = Closing::quiet) {
  IoStatus closed = UnitTable::instance().close_all();
  if (!closed.ok() && closing == Closing::check && !g_reporting) {
    fatal_unplaced_error(closed.message());
  }
  // An output whose last bytes could not be written out is not put in place.
  const Settling settled = settle_files_of_run(exit_status != 0 || !closed.ok());
  if (settled.error != 0) {
    os_error(settled.error, "Cannot put the output '" + settled.target + "' in place");
  }
#if defined(MT_FUZZING)
  if (g_end_of_run_hook != nullptr) {
    g_reporting = 0;  // the next run in the same process starts afresh
    g_end_of_run_hook(exit_status);
  }
#endif
  std::_Exit(exit_status);
}

[[noreturn]] void abort_second_error() {
  write_stderr("\nProgram aborted. Backtrace:\n");
  write_call_trace();
  std::signal(SIGABRT, SIG_DFL);
  std::abort();
}

void begin_report() {
  if (g_reporting) abort_second_error();
  g_reporting = 1;
}

std::string_view base_name(const char* path) {
  std::string_view name(path);
  std::size_t slash = name.find_last_of("/\\");
  return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

std::string placing_line(recio::source_location where) {
  return "At line " + std::to_string(where.line()) + " of file " +
         std::string(base_name(where.file_name()));
}

[[noreturn]] void report_and_leave(const std::string& placing, std::string_view message) {
  std::string text;
  if (!placing.empty()) text += placing + "\n";
  text += g_program_name + " runtime error: ";
  text += message;
  text += "\n";
  write_stderr(text);
  leave(2);
}

struct SignalName {
  int number;
  const char* name;
  const char* description;
};

constexpr SignalName kFatalSignals[] = {
    {SIGILL, "SIGILL", "Illegal instruction"},
    {SIGFPE, "SIGFPE", "Floating-point exception - erroneous arithmetic operation"},
    {SIGSEGV, "SIGSEGV", "Segmentation fault - invalid memory reference"},
    {SIGABRT, "SIGABRT", "Process abort signal"},
};

extern "C" void on_fatal_signal(int number) {
  // Only calls that are safe inside a signal handler: write, backtrace, signal, raise.
  for (const SignalName& s : kFatalSignals) {
    if (s.number != number) continue;
    write_stderr("\nProgram received signal ");
    write_stderr(s.name);
    write_stderr(": ");
    write_stderr(s.description);
    write_stderr(".\n\nBacktrace for this error:\n");
    write_call_trace();
  }
  std::signal(number, SIG_DFL);
  std::raise(number);
}

void install_signal_handlers() {
  // A second signal during the report is not held back: it takes its default course.
  for (const SignalName& s : kFatalSignals) {
    install_fatal_signal_handler(s.number, on_fatal_signal);
  }
  prepare_call_trace();
}

}  // namespace

void start_run(std::string_view name, int argc, char** argv) {
  g_program_name = std::string(name);
  set_command_line(argc, argv);
  set_console_byte_mode();
  UnitTable::instance().connect_console();
  install_signal_handlers();
}

#if defined(MT_FUZZING)
void set_end_of_run_hook(void (*hook)(int exit_status)) { g_end_of_run_hook = hook; }
#endif

void stop() { leave(0); }

void failure_stop() { leave(1); }

void normal_end() { leave(0, Closing::check); }

void fatal_io_error(const IoStatus& status, const FileUnit* unit, recio::source_location where) {
  if (unit == nullptr) {
    fatal_io_error(status, -1, "", where);
  }
  fatal_io_error(status, unit->number(), unit->path(), where);
}

void fatal_io_error(const IoStatus& status, int unit, const std::string& path,
                    recio::source_location where) {
  begin_report();
  std::string placing = placing_line(where);
  if (unit > 0) {
    placing += " (unit = " + std::to_string(unit);
    if (!path.empty()) placing += ", file = '" + path + "'";
    placing += ")";
  }
  report_and_leave(placing, status.message());
}

void fatal_check_error(std::string_view message, recio::source_location where) {
  begin_report();
  report_and_leave(placing_line(where), message);
}

void fatal_unplaced_error(std::string_view message) {
  begin_report();
  report_and_leave("", message);
}

void os_error(int errnum, std::string_view message) {
  begin_report();
  std::string text = "Operating system error: " + os_error_text(errnum) + "\n";
  text += message;
  text += "\n";
  write_stderr(text);
  leave(1);
}

}  // namespace recio
