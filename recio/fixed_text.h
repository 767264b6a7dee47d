#pragma once
// Fixed-length texts: character buffers of a declared length, padded with blanks.

#include <cstddef>
#include <string>
#include <string_view>

namespace recio {

// `text` cut to `length` characters or padded with blanks up to it.
inline std::string fixed_text(std::string_view text, std::size_t length) {
  std::string out(length, ' ');
  out.replace(0, text.size() < length ? text.size() : length, text.substr(0, length));
  return out;
}

// `text` padded with blanks to `length` characters; a longer text is kept whole.
inline std::string padded_to_at_least(std::string_view text, std::size_t length) {
  std::string out(text);
  if (out.size() < length) out.resize(length, ' ');
  return out;
}

// `text` without its trailing blanks.
inline std::string_view trim_trailing_blanks(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && text[end - 1] == ' ') --end;
  return text.substr(0, end);
}

// `text` without its leading and trailing blanks.
inline std::string_view trim_blanks(std::string_view text) {
  const std::string_view kept = trim_trailing_blanks(text);
  std::size_t start = 0;
  while (start < kept.size() && kept[start] == ' ') ++start;
  return kept.substr(start);
}

}  // namespace recio
