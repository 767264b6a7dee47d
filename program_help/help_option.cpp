/*
 * Compares a lone argument exactly with the two options, writes the matching text as formatted
 * records and ends the run.
 */
#include "program_help/help_option.h"

#include "recio/format_runner.h"
#include "recio/termination.h"
#include "recio/unit_table.h"

namespace program_help {
namespace {

void write_lines(std::span<const std::string_view> lines) {
  recio::FileUnit& out = recio::UnitTable::instance().get(recio::kStdoutUnit);
  for (std::string_view line : lines)
    recio::FormattedWriter(out, "(A)").item(line).finish_or_stop();
}

}  // namespace

void answer_help_or_version(int argc, char** argv, std::span<const std::string_view> help,
                            std::string_view version) {
  // argc counts the program's name too, so 2 means one argument.
  if (argc != 2) return;
  const std::string_view argument = argv[1];
  if (argument == "--help") {
    write_lines(help);
  } else if (argument == "--version") {
    // A span of one lets the version share write_lines.
    write_lines({&version, 1});
  } else {
    return;
  }
  recio::normal_end();
}

}  // namespace program_help
