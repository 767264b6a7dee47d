#pragma once
// Random file contents for robustness tests: lines drawn mostly from the characters a
// reader expects, so that some files get through and others fail at every stage, with
// now and then any byte at all.

#include <cstddef>
#include <random>
#include <string>
#include <string_view>

namespace testing_support {

// Up to `max_lines` lines of up to `max_width` characters from `alphabet`, each
// character replaced by a random byte with a chance of `odd_percent` in 100, each line
// ended by LF, CR LF or a lone CR (the last one sometimes by nothing). `random` is
// seeded by the caller, so that a failing case can be repeated.
inline std::string random_lines(std::mt19937& random, int max_lines, std::size_t max_width,
                                std::string_view alphabet, int odd_percent) {
  static constexpr std::string_view kLineEnds[] = {"\n", "\n", "\r\n", "\r", ""};
  std::uniform_int_distribution<int> line_count(0, max_lines);
  std::uniform_int_distribution<std::size_t> width(0, max_width);
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::uniform_int_distribution<std::size_t> line_end(0, std::size(kLineEnds) - 1);
  std::uniform_int_distribution<int> percent(0, 99);
  std::uniform_int_distribution<int> any_byte(0, 255);
  std::string text;
  for (int lines = line_count(random); lines > 0; --lines) {
    for (std::size_t n = width(random); n > 0; --n) {
      text += percent(random) < odd_percent ? static_cast<char>(any_byte(random))
                                            : alphabet[pick(random)];
    }
    text += kLineEnds[line_end(random)];
  }
  return text;
}

}  // namespace testing_support
