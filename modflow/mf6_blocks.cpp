#include "modflow/mf6_blocks.h"

#include <charconv>

#include "recio/whole_line.h"

namespace modflow {
namespace {

bool is_separator(char c) { return c == ' ' || c == '\t' || c == ',' || c == '\r' || c == '\n'; }

bool is_comment_or_blank(const std::string& line) {
  for (char c : line) {
    if (c == ' ' || c == '\t') continue;
    return c == '#' || c == '!';
  }
  return true;
}

}  // namespace

std::vector<std::string> mf6_words(std::string_view line) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && is_separator(line[at])) ++at;
    if (at == line.size()) break;
    if (line[at] == '\'' || line[at] == '"') {
      const char quote = line[at];
      const std::size_t end = line.find(quote, at + 1);
      const std::size_t stop = end == std::string_view::npos ? line.size() : end;
      words.emplace_back(line.substr(at + 1, stop - at - 1));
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

std::string mf6_upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

bool mf6_is(std::string_view word, std::string_view keyword) {
  return mf6_upper(word) == mf6_upper(keyword);
}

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
    words = mf6_words(line);
    if (!words.empty()) return true;
  }
}

bool Mf6BlockReader::next_block(std::string& name, std::vector<std::string>& words) {
  while (next_line(words)) {
    if (mf6_is(words[0], "BEGIN")) {
      name = words.size() > 1 ? mf6_upper(words[1]) : std::string();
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
  return !mf6_is(words[0], "END");
}

bool mf6_integer(std::string_view word, std::int32_t& value) {
  const char* end = word.data() + word.size();
  const auto [ptr, ec] = std::from_chars(word.data(), end, value);
  return ec == std::errc() && ptr == end;
}

}  // namespace modflow
