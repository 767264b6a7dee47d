/*
 * Reads block-structured text input line by line and turns unit words into codes. read_blocks
 * finds each BEGIN line through next_block, hands the block to the caller's function and then
 * skips or checks what that function left unread. Every line comes from next_line, which keeps a
 * read failure in status_ and gives no more lines after it.
 */
#include "modflow/mf6_blocks.h"

#include "modflow/text_position.h"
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
  in_block_ = false;
  while (next_line(words)) {
    if (is_keyword(words[0], "BEGIN")) {
      name = words.size() > 1 ? upper_case(words[1]) : std::string();
      in_block_ = true;
      ended_inside_ = false;
      return true;
    }
  }
  return false;
}

// The END line returns false with its words still in `words`. Running out of lines also returns
// false, but sets ended_inside_.
bool Mf6BlockReader::next_in_block(std::vector<std::string>& words) {
  if (!in_block_) return false;
  if (!next_line(words)) {
    in_block_ = false;
    ended_inside_ = true;
    return false;
  }
  in_block_ = !is_keyword(words[0], "END");
  return in_block_;
}

Result<void> Mf6BlockReader::read_blocks(const Block& block) {
  std::string name;
  std::vector<std::string> words;
  while (next_block(name, words)) {
    // line_start_ moves with every line read, so the BEGIN line's position is kept for the error
    // below.
    const std::int64_t begin = line_start_;
    Result<AfterBlock> after = block(name, words);
    if (!after) return std::move(after).error();
    // Does nothing if the caller's function already read as far as END, since in_block_ is then
    // false.
    if (*after == AfterBlock::next_block) {
      while (next_in_block(words)) {
      }
    }
    // A failed read sets ended_inside_ too, so status_ is checked first; otherwise it would be
    // reported as a missing END.
    if (!status_.ok()) return ReadError::io_error(status_, &unit_);
    if (ended_inside_) return error_at(unit_, begin, "Block " + name + " has no END line");
    if (*after == AfterBlock::stop) return {};
  }
  if (!status_.ok()) return ReadError::io_error(status_, &unit_);
  return {};
}

// Case is ignored, so "days" gives 4; an unknown word gives 0.
std::int32_t mf6_time_unit(const std::string& word) {
  const std::string unit = upper_case(word);
  if (unit == "SECONDS") return 1;
  if (unit == "MINUTES") return 2;
  if (unit == "HOURS") return 3;
  if (unit == "DAYS") return 4;
  if (unit == "YEARS") return 5;
  return 0;
}

std::int32_t mf6_length_unit(const std::string& word) {
  const std::string unit = upper_case(word);
  if (unit == "FEET") return 1;
  if (unit == "METERS") return 2;
  if (unit == "CENTIMETERS") return 3;
  return 0;
}

}  // namespace modflow
