#pragma once
// Handing values out of a child process (run_in_child): the child writes them to
// standard output as one text line, and the parent compares that line with the line of
// the values it expects. A child that stopped with a message shows the message instead.

#include <unistd.h>

#include <charconv>
#include <cstdint>
#include <span>
#include <string>

namespace testing_support {

// "values: 1.5 -2 0\n", each value in its shortest exact decimal form.
template <typename Value>
std::string values_line(std::span<const Value> values) {
  std::string line = "values:";
  for (Value value : values) {
    char digits[32];
    auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    line += ' ';
    line.append(digits, end);
  }
  return line + "\n";
}

// Writes `text` straight to standard output.
inline void write_stdout(const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(1, text.data() + done, text.size() - done);
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

template <typename Value>
void write_values(std::span<const Value> values) {
  write_stdout(values_line(values));
}

}  // namespace testing_support
