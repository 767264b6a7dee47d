/*
 * Takes paths apart by their characters alone, without asking the file system; folder, name and
 * stem are views into the caller's text and must not outlive it.
 */
#include "recio/path_text.h"

#include "recio/fixed_text.h"

namespace recio {
namespace {

// Whether `text` is wrapped in one pair of `quote` and holds no other; `inside` is
// then what the pair encloses.
bool unwrap(std::string_view text, char quote, std::string_view& inside) {
  // The length test keeps front() off empty text and a lone quote from pairing with itself.
  if (text.size() < 2 || text.front() != quote || text.back() != quote) return false;
  inside = text.substr(1, text.size() - 2);
  return inside.find(quote) == std::string_view::npos;
}

bool is_separator(char c) { return c == '/' || c == '\\'; }

}  // namespace

std::string_view folder_of(std::string_view path) {
  std::size_t at = path.size();
  while (at > 0 && !is_separator(path[at - 1])) --at;
  return path.substr(0, at);
}

std::string_view file_name_of(std::string_view path) { return path.substr(folder_of(path).size()); }

std::string_view file_stem_of(std::string_view path) {
  const std::string_view name = file_name_of(path);
  // Searching the name alone ignores dots in folders; without a dot, npos keeps the whole name.
  return name.substr(0, name.rfind('.'));
}

bool is_absolute_path(std::string_view path) {
  return (!path.empty() && is_separator(path[0])) || (path.size() > 1 && path[1] == ':');
}

std::string_view unquoted_path(std::string_view path) {
  // Blanks go first, or they would hide the closing quote.
  const std::string_view text = trim_trailing_blanks(path);
  std::string_view inside;
  if (unwrap(text, '"', inside) || unwrap(text, '\'', inside)) return inside;
  return text;
}

}  // namespace recio
