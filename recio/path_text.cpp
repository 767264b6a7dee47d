#include "recio/path_text.h"

#include "recio/fixed_text.h"

namespace recio {

std::string_view unquoted_path(std::string_view path) {
  const std::string_view text = trim_trailing_blanks(path);
  if (text.size() < 2 || text.front() != '"' || text.back() != '"') return text;
  const std::string_view inside = text.substr(1, text.size() - 2);
  if (inside.find('"') != std::string_view::npos) return text;
  return inside;
}

}  // namespace recio
