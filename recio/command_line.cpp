/*
 * Keeps a copy of the command line in one list shared by the whole process. Until set_command_line
 * fills it, the count is 0 and each argument reads as blanks.
 */
#include "recio/command_line.h"

#include <vector>

#include "recio/fixed_text.h"

namespace recio {
namespace {

std::vector<std::string>& arguments() {
  static std::vector<std::string> args;
  return args;
}

}  // namespace

void set_command_line(int argc, char** argv) {
  // A second call replaces the arguments instead of adding to them.
  arguments().clear();
  for (int i = 0; i < argc && argv != nullptr; ++i) arguments().emplace_back(argv[i]);
}

// Without the test, an empty list would give -1.
int argument_count() { return arguments().empty() ? 0 : static_cast<int>(arguments().size()) - 1; }

std::string argument(int n, std::size_t length) {
  if (n < 0 || n >= static_cast<int>(arguments().size())) return std::string(length, ' ');
  return fixed_text(arguments()[static_cast<std::size_t>(n)], length);
}

std::string whole_argument(int n, std::size_t length) {
  if (n < 0 || n >= static_cast<int>(arguments().size())) return std::string(length, ' ');
  return padded_to_at_least(arguments()[static_cast<std::size_t>(n)], length);
}

}  // namespace recio
