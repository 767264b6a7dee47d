#pragma once
// Handing values out of a child process (run_in_child): the child writes them to
// standard output as one text line, and the parent compares that line with the line of
// the values it expects. A child that stopped with a message shows the message instead.

#include <unistd.h>

#include <algorithm>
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
    // Windows counts the bytes of one write in an unsigned int: at most 1 GiB at a time.
    const auto chunk = static_cast<unsigned>(std::min<std::size_t>(text.size() - done, 1u << 30));
    const auto n = ::write(1, text.data() + done, chunk);
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

template <typename Value>
void write_values(std::span<const Value> values) {
  write_stdout(values_line(values));
}

}  // namespace testing_support
