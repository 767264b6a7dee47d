#pragma once
// Recognising the two-line report of a fatal run-time error written by a child of
// run_in_child (whose program name is "test"):
//
//   At line 42 of file yearly_table.cpp (unit = 8, file = '/tmp/x/years.txt')
//   test runtime error: End of file

#include <cctype>
#include <string>

namespace testing_support {

// Whether `err` is exactly that report, raised in `source_file`, with `unit_text` after
// the file name ("" for a run-time check, " (unit = 8, file = '...')" for an I/O
// statement) and `message`; only the line number may be any number.
inline bool is_run_time_error(const std::string& err, const std::string& source_file,
                              const std::string& unit_text, const std::string& message) {
  const std::string start = "At line ";
  if (err.compare(0, start.size(), start) != 0) return false;
  std::size_t position = start.size();
  const std::size_t digits = position;
  while (position < err.size() && std::isdigit(static_cast<unsigned char>(err[position]))) {
    ++position;
  }
  if (position == digits) return false;
  return err.substr(position) ==
         " of file " + source_file + unit_text + "\n" + "test runtime error: " + message + "\n";
}

}  // namespace testing_support
