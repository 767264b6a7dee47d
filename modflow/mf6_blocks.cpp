#include "modflow/mf6_blocks.h"

#include "modflow/words.h"
#include "recio/whole_line.h"

namespace modflow {
namespace {

bool is_comment_or_blank(const std::string& line) {
  for (char c : line) {
    if (c == ' ' || c == '\t') continue;
    return c == '#' || c == '!';
  }
  return true;
}

}  // namespace

bool Mf6BlockReader::next_line(std::vector<std::string>& words) {
  if (!status_.ok()) return false;
  std::string line;
  for (;;) {
    line_start_ = unit_.position();
    recio::IoStatus status = recio::read_whole_line(unit_, line, 0);
    if (status.is_end_of_file()) return false;
    if (!status.ok()) {
      status_ = std::move(status);
      return false;
    }
    if (is_comment_or_blank(line)) continue;
    // A line of separators alone (commas) holds no word: it is passed over as blank,
    // so that every line handed on has a first word.
    words = words_of(line);
    if (!words.empty()) return true;
  }
}

bool Mf6BlockReader::next_block(std::string& name, std::vector<std::string>& words) {
  while (next_line(words)) {
    if (is_keyword(words[0], "BEGIN")) {
      name = words.size() > 1 ? upper_case(words[1]) : std::string();
      ended_inside_ = false;
      return true;
    }
  }
  return false;
}

bool Mf6BlockReader::next_in_block(std::vector<std::string>& words) {
  if (!next_line(words)) {
    ended_inside_ = true;
    return false;
  }
  return !is_keyword(words[0], "END");
}

}  // namespace modflow
