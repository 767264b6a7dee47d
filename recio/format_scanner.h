#pragma once
// The lexical layer of the format compiler: the characters of a format text with the
// blanks and tabs outside literal text passed over.

#include <climits>
#include <cstddef>
#include <optional>
#include <string_view>

#include "recio/format_tree.h"

namespace recio {

// Reads a format text character by character, passing over blanks and tabs outside
// literal text, and remembers the last character it took: that is where the caret of
// an error stands. At the end of the text the last character taken is the text's last
// character, since the blanks before the end were taken too.
class FormatScanner {
 public:
  static constexpr int kEnd = -1;  // what take and peek give at the end of the text

  explicit FormatScanner(std::string_view text) : text_(text) {}

  static bool is_digit(int c) { return c >= '0' && c <= '9'; }

  // The next character that is not a blank or tab, in upper case, or kEnd.
  int peek() const { return upper_at(significant_from(next_)); }
  // The significant character after that one.
  int peek_second() const {
    std::size_t first = significant_from(next_);
    return first < text_.size() ? upper_at(significant_from(first + 1)) : kEnd;
  }
  // Takes the next significant character (in upper case), or meets the end: kEnd.
  int take() {
    next_ = significant_from(next_);
    if (next_ >= text_.size()) return take_end();
    last_ = next_;
    return upper_at(next_++);
  }
  // Takes the next significant character when it is `c`.
  bool take_if(int c) {
    if (peek() != c) return false;
    take();
    return true;
  }
  // An unsigned decimal number, blanks allowed between its digits; kAbsent when no digit
  // follows. Values beyond the range of int stay at INT_MAX.
  int take_number() { return is_digit(peek()) ? take_digits(0) : kAbsent; }
  // The rest of a number whose first digit `first` has been taken.
  int take_rest_of_number(int first) { return take_digits(first - '0'); }
  // The next character exactly as written (blanks and case kept), or kEnd.
  int take_raw() {
    if (next_ >= text_.size()) return take_end();
    last_ = next_;
    return static_cast<unsigned char>(text_[next_++]);
  }
  int peek_raw() const {
    return next_ < text_.size() ? static_cast<unsigned char>(text_[next_]) : kEnd;
  }
  // The next `count` characters exactly as written; nothing when fewer are left, and
  // then the whole rest of the text has been taken.
  std::optional<std::string_view> take_raw_span(std::size_t count) {
    if (text_.size() - next_ < count) {
      take_end();
      return std::nullopt;
    }
    std::string_view span = text_.substr(next_, count);
    next_ += count;
    last_ = next_ - 1;
    return span;
  }
  // The index of the last character taken.
  std::size_t last() const { return last_; }

 private:
  std::size_t significant_from(std::size_t index) const {
    while (index < text_.size() && (text_[index] == ' ' || text_[index] == '\t')) ++index;
    return index;
  }
  int upper_at(std::size_t index) const {
    if (index >= text_.size()) return kEnd;
    int c = static_cast<unsigned char>(text_[index]);
    return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c;
  }
  int take_digits(long long value) {
    while (is_digit(peek())) {
      value = value * 10 + (take() - '0');
      if (value > INT_MAX) value = INT_MAX;
    }
    return static_cast<int>(value);
  }
  int take_end() {
    next_ = text_.size();
    last_ = text_.empty() ? 0 : text_.size() - 1;
    return kEnd;
  }

  std::string_view text_;
  std::size_t next_ = 0;
  std::size_t last_ = 0;
};

}  // namespace recio
