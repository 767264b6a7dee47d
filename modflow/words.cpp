/*
 * Splits lines into words and converts single words to numbers. The conversions return an empty
 * optional on failure, so the caller decides what a bad word means. Keywords are compared by
 * folding both sides to upper case.
 */
#include "modflow/words.h"

#include <charconv>

#include "recio/format_runner.h"

namespace modflow {
namespace {

bool is_separator(char c) { return c == ' ' || c == '\t' || c == ',' || c == '\r' || c == '\n'; }

bool is_quote(char c, QuoteMarks quotes) {
  return c == '\'' || (c == '"' && quotes == QuoteMarks::apostrophes_and_double_quotes);
}

}  // namespace

std::vector<std::string> words_of(std::string_view line, QuoteMarks quotes) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && is_separator(line[at])) ++at;
    if (at == line.size()) break;
    // Marks count only where a word starts; one met later, as in a'b, is an ordinary character.
    if (is_quote(line[at], quotes)) {
      const char quote = line[at];
      const std::size_t end = line.find(quote, at + 1);
      const std::size_t stop = end == std::string_view::npos ? line.size() : end;
      words.emplace_back(line.substr(at + 1, stop - at - 1));
      // Steps over the closing mark, if there is one. No separator is needed after it, so 'it''s'
      // gives it and s.
      at = stop == line.size() ? stop : stop + 1;
      continue;
    }
    std::size_t end = at;
    while (end < line.size() && !is_separator(line[end])) ++end;
    words.emplace_back(line.substr(at, end - at));
    at = end;
  }
  return words;
}

std::string upper_case(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

bool is_keyword(std::string_view word, std::string_view keyword) {
  return upper_case(word) == upper_case(keyword);
}

std::optional<double> real_in_word(std::string_view word) {
  if (word.empty()) return std::nullopt;
  // The field is as wide as the word: "1.5" is read with (G3.0).
  recio::FormattedReader read(word, "(G" + std::to_string(word.size()) + ".0)");
  double value = 0.0;
  read.item(value);
  if (!read.finish().ok()) return std::nullopt;
  return value;
}

std::optional<std::int32_t> integer_in_word(std::string_view word) {
  std::int32_t value = 0;
  const char* end = word.data() + word.size();
  // from_chars accepts no leading blank or plus, and reports overflow as an error.
  const auto [stop, error] = std::from_chars(word.data(), end, value);
  if (error != std::errc() || stop != end) return std::nullopt;
  return value;
}

}  // namespace modflow
