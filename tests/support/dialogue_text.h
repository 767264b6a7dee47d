#pragma once
// Texts of the programs' dialogues in tests: answers typed at the console, and the
// integer fields of free-form records.

#include <initializer_list>
#include <string>

namespace testing_support {

// Answers as typed, each ended by a line feed.
inline std::string answer_lines(std::initializer_list<std::string> answers) {
  std::string text;
  for (const std::string& a : answers) text += a + "\n";
  return text;
}

// An integer as a free-form record writes it: right-aligned in 11 characters.
inline std::string i11(long long value) {
  const std::string digits = std::to_string(value);
  return std::string(digits.size() < 11 ? 11 - digits.size() : 0, ' ') + digits;
}

}  // namespace testing_support
