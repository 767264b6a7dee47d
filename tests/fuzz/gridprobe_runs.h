#pragma once
// gridprobe's two front-ends as the fuzz targets run them (program_run.h): the dialogue
// on answers typed at the console, and the command line on its arguments; and the table
// of its options that the targets draw command lines from.

#include <string>
#include <string_view>
#include <vector>

#include "gridprobe/command_run.h"
#include "gridprobe/dialogue.h"
#include "tests/fuzz/program_run.h"

namespace fuzz {

// The option of a command line and whether a value follows it.
struct GridprobeOption {
  std::string_view name;
  bool takes_value;
};

// Every option gridprobe has, but --help and --version (which end a run before it reads
// anything).
inline constexpr GridprobeOption kGridprobeOptions[] = {
    {"--dis", true},        {"--heads", true},     {"--layer", true},
    {"--steady", false},    {"--month", true},     {"--year", true},
    {"--first-year", true}, {"--last-year", true}, {"--period", true},
    {"--step", true},       {"--time", true},      {"--saved", true},
    {"--output", true},     {"--as", true},        {"--png", true},
    {"--png-size", true},   {"--ibound", true},    {"--ibound-format", true},
    {"--attributes", true}, {"--log", true},       {"--list", false},
};

namespace detail {

inline std::vector<std::string>& command_arguments() {
  static std::vector<std::string> arguments;
  return arguments;
}

inline void run_command_line() { gridprobe::run_command(command_arguments()); }

}  // namespace detail

// The dialogue, `answers` typed at the console.
inline Outcome run_gridprobe_dialogue(const Workspace& ws, const std::string& answers) {
  return run_program(ws, {"gridprobe"}, answers, gridprobe::run);
}

// The command line `arguments` (those after the program's name); standard input empty.
inline Outcome run_gridprobe_command(const Workspace& ws,
                                     const std::vector<std::string>& arguments) {
  detail::command_arguments() = arguments;
  std::vector<std::string> args = {"gridprobe"};
  args.insert(args.end(), arguments.begin(), arguments.end());
  return run_program(ws, args, "", detail::run_command_line);
}

}  // namespace fuzz
