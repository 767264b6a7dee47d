#pragma once
// The words of a line of the model's text files, as the control records of arrays, the
// name files and the lines of MODFLOW 6 blocks take them apart. Words are separated by
// blanks, tabs and commas; a word in quote marks may hold them, up to the closing mark or
// the end of the line. Keywords are compared without regard to case (ASCII letters). A
// number in a word is read as the run-time layer reads a field of its kind.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace modflow {

// The marks that enclose a word: the one-layer reading of a MODFLOW-2005 file takes
// apostrophes alone, every other reading double quotes as well.
enum class QuoteMarks { apostrophes, apostrophes_and_double_quotes };

std::vector<std::string> words_of(std::string_view line,
                                  QuoteMarks quotes = QuoteMarks::apostrophes_and_double_quotes);
// `text` in upper case (ASCII letters only).
std::string upper_case(std::string_view text);

// A blank or a tab: what separates the fields of an observation table's line.
inline bool is_space_or_tab(char c) { return c == ' ' || c == '\t'; }
// `text` without its leading and trailing blanks and tabs.
inline std::string_view trim_spaces_and_tabs(std::string_view text) {
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && is_space_or_tab(text[first])) ++first;
  while (last > first && is_space_or_tab(text[last - 1])) --last;
  return text.substr(first, last - first);
}
// True when `word` is `keyword` without regard to case.
bool is_keyword(std::string_view word, std::string_view keyword);

// The real in `word`, read as a field of its width by the general real descriptor (a D,
// Q or missing exponent letter, blanks and a sign as such a field takes them); nothing
// for an empty word or one that does not read.
std::optional<double> real_in_word(std::string_view word);
// The 4-byte integer that is the whole of `word` (digits after an optional minus).
std::optional<std::int32_t> integer_in_word(std::string_view word);

}  // namespace modflow
