#include "recio/path_text.h"

#include "recio/fixed_text.h"

namespace recio {
namespace {

// Whether `text` is wrapped in one pair of `quote` and holds no other; `inside` is
// then what the pair encloses.
bool unwrap(std::string_view text, char quote, std::string_view& inside) {
  if (text.size() < 2 || text.front() != quote || text.back() != quote) return false;
  inside = text.substr(1, text.size() - 2);
  return inside.find(quote) == std::string_view::npos;
}

}  // namespace

std::string_view unquoted_path(std::string_view path) {
  const std::string_view text = trim_trailing_blanks(path);
  std::string_view inside;
  if (unwrap(text, '"', inside) || unwrap(text, '\'', inside)) return inside;
  return text;
}

}  // namespace recio
