#pragma once
// The --help and --version options that both programs answer, and only as the only
// argument: any other command line runs the program as it would without them.

#include <span>
#include <string_view>

namespace program_help {

// When `--help` or `--version` is the only argument, writes `help` (one record a line)
// or `version` to standard output and ends the run normally; otherwise returns at once.
void answer_help_or_version(int argc, char** argv, std::span<const std::string_view> help,
                            std::string_view version);

}  // namespace program_help
