#include "recio/free_form_reader.h"

#include <limits>
#include <string_view>
#include <utility>

#include "recio/decimal.h"
#include "recio/fixed_text.h"
#include "recio/termination.h"

namespace recio {
namespace {

// The end of the source, fetched and put back like a character.
constexpr int kEnd = -1;

constexpr long long kMaxRepeatCount = 200000000;
constexpr long long kMaxIntegerMagnitude = 2147483647;
// Decimal digits are gathered into a magnitude that stops growing here: above every
// limit that is checked, far below any overflow.
constexpr long long kSaturation = 1'000'000'000'000'000LL;

bool is_blank(int c) { return c == ' ' || c == '\t'; }
bool is_line_end(int c) { return c == '\r' || c == '\n'; }
bool is_separator(int c) {
  return is_blank(c) || is_line_end(c) || c == ',' || c == '/' || c == ';';
}
bool ends_value(int c) { return is_separator(c) || c == kEnd; }
bool is_digit(int c) { return c >= '0' && c <= '9'; }
bool is_sign(int c) { return c == '+' || c == '-'; }
bool is_quote(int c) { return c == '\'' || c == '"'; }
int lower(int c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }
bool is_exponent_letter(int c) {
  int l = lower(c);
  return l == 'e' || l == 'd' || l == 'q';
}

long long add_digit(long long magnitude, int c) {
  if (magnitude >= kSaturation) return kSaturation;
  return magnitude * 10 + (c - '0');
}

bool starts_real_word(int c) { return lower(c) == 'i' || lower(c) == 'n'; }
// Whether `word` can still grow into inf, infinity or nan.
bool is_real_word_prefix(std::string_view word) {
  return std::string_view("infinity").starts_with(word) ||
         std::string_view("nan").starts_with(word);
}

// The messages of the conditions, for item number `item`.
std::string with_item(const char* before, int item, const char* after = "") {
  return before + std::to_string(item) + after;
}
std::string bad_integer(int item) {
  return with_item("Bad integer for item ", item, " in list input");
}
std::string bad_real(int item) {
  return with_item("Bad real number in item ", item, " of list input");
}
constexpr const char* kNoDigits = "Error during floating point read";

}  // namespace

// --- real values -------------------------------------------------------------------

// --- the operation -----------------------------------------------------------------

FreeFormReader::FreeFormReader(FileUnit& unit, recio::source_location where)
    : unit_(unit), where_(where) {}

FreeFormReader& FreeFormReader::item(std::int32_t& value) {
  if (reaches_assignment(ItemType::integer)) {
    if (pending_.type == ItemType::integer) value = pending_.integer;
    count_down_repeat();
  }
  return *this;
}

FreeFormReader& FreeFormReader::item(double& value) {
  if (reaches_assignment(ItemType::real)) {
    if (pending_.type == ItemType::real) value = pending_.real.value<double>();
    count_down_repeat();
  }
  return *this;
}

FreeFormReader& FreeFormReader::item(float& value) {
  if (reaches_assignment(ItemType::real)) {
    if (pending_.type == ItemType::real) value = pending_.real.value<float>();
    count_down_repeat();
  }
  return *this;
}

FreeFormReader& FreeFormReader::item(std::string& field) {
  if (reaches_assignment(ItemType::character)) {
    if (pending_.type == ItemType::character) field = fixed_text(pending_.text, field.size());
    count_down_repeat();
  }
  return *this;
}

IoStatus FreeFormReader::finish() {
  if (finished_) return status_;
  finished_ = true;
  if (status_.ok()) {
    pending_ = {};
    repeat_count_ = 0;
    if (!at_line_end_ && !pass_over_line()) fail(IoStatus::end_of_file());
  }
  has_pushback_ = false;
  return status_;
}

void FreeFormReader::finish_or_stop() {
  IoStatus status = finish();
  stop_unless_ok(status, &unit_, where_);
}

// --- the four procedures -----------------------------------------------------------

int FreeFormReader::fetch() {
  int c = kEnd;
  if (has_pushback_) {
    c = pushback_;
    has_pushback_ = false;
  } else if (!source_ended_) {
    c = unit_.get();
    if (c == FileUnit::kError) fail(IoStatus::system(unit_.read_error()));
    if (c < 0) {
      c = kEnd;
      source_ended_ = true;
    } else if (++line_length_ > kMaxLineLength) {
      // A line that never ends: the source is given up, as at a failed read.
      fail(IoStatus::error(code::line_too_long));
      c = kEnd;
      source_ended_ = true;
    }
  }
  at_line_end_ = is_line_end(c) || c == kEnd;
  if (at_line_end_) line_length_ = 0;
  return c;
}

void FreeFormReader::put_back(int c) {
  pushback_ = c;
  has_pushback_ = true;
}

int FreeFormReader::skip_blanks() {
  int c = fetch();
  while (is_blank(c)) c = fetch();
  put_back(c);
  return c;
}

void FreeFormReader::eat_separator() {
  skip_blanks();
  comma_ = false;
  int c = fetch();
  switch (c) {
    case ',':
    case ';':
      comma_ = true;
      skip_blanks();
      break;
    case '/': input_complete_ = true; break;
    case '\r':
      // CR LF counts as one line end; a CR before anything else separates like a blank.
      c = fetch();
      if (c != kEnd && c != '\n') put_back(c);
      break;
    case '\n':
    case kEnd: break;
    default: put_back(c); break;
  }
}

void FreeFormReader::finish_separator() {
  for (;;) {
    skip_blanks();
    int c = fetch();
    if (is_line_end(c)) continue;
    if (c == ',') {
      if (comma_) {
        put_back(c);
        return;
      }
      if (is_line_end(skip_blanks())) continue;
      return;
    }
    if (c == '/') {
      input_complete_ = true;
    } else if (c != kEnd) {
      put_back(c);
    }
    return;
  }
}

// --- item handling -----------------------------------------------------------------

bool FreeFormReader::reaches_assignment(ItemType type) {
  if (finished_ || !status_.ok()) return false;
  ++item_number_;
  if (first_item_) return first_item(type);
  return later_item(type);
}

bool FreeFormReader::first_item(ItemType type) {
  first_item_ = false;
  input_complete_ = false;
  at_line_end_ = false;
  repeat_count_ = 1;
  int c = skip_blanks();
  if (c == kEnd) {
    fail(IoStatus::end_of_file());
    return false;
  }
  if (is_separator(c)) {
    eat_separator();
    repeat_count_ = 0;
    // A comma, semicolon or slash: a null. A line end: the line held only blanks, and
    // the value is looked for on the lines after it.
    if (comma_ || !at_line_end_) return false;
    finish_separator();
  }
  return read_value(type);
}

bool FreeFormReader::later_item(ItemType type) {
  if (repeat_count_ > 0) {
    if (pending_.type && *pending_.type != type) {
      const std::string names = std::string("Read type ") + item_type_name(*pending_.type) +
                                " where " + item_type_name(type) + " was expected for item ";
      fail(IoStatus::error(code::bad_value, with_item(names.c_str(), item_number_)));
      return false;
    }
    return true;
  }
  if (input_complete_) return false;
  if (!at_line_end_) skip_blanks();
  if (at_line_end_) finish_separator();
  return read_value(type);
}

bool FreeFormReader::read_value(ItemType type) {
  pending_ = {};
  repeat_count_ = 1;
  switch (type) {
    case ItemType::integer: read_integer(); break;
    case ItemType::real: read_real(); break;
    case ItemType::character: read_character(); break;
  }
  return status_.ok();
}

void FreeFormReader::count_down_repeat() {
  if (--repeat_count_ > 0) return;
  repeat_count_ = 0;
  pending_ = {};
}

// --- values ------------------------------------------------------------------------

void FreeFormReader::take_null(int c) { end_value(c); }

void FreeFormReader::end_value(int c) {
  put_back(c);
  eat_separator();
}

bool FreeFormReader::set_repeat_count(long long count) {
  if (count == 0) {
    fail(IoStatus::error(code::bad_value,
                         with_item("Zero repeat count in item ", item_number_, " of list input")));
    return false;
  }
  if (count > kMaxRepeatCount) {
    fail(IoStatus::error(code::bad_value, with_item("Repeat count overflow in item ", item_number_,
                                                    " of list input")));
    return false;
  }
  repeat_count_ = count;
  return true;
}

void FreeFormReader::read_integer() {
  int c = fetch();
  if (is_separator(c)) return take_null(c);
  if (c == kEnd) return fail(IoStatus::end_of_file());
  if (!is_sign(c) && !is_digit(c)) return fail_bad_value(c, bad_integer(item_number_));
  read_integer_from(c, true);
}

// Reads [sign] digits from `c` on; an unsigned first run of digits may end with an
// asterisk and then is a repeat count for what follows it.
void FreeFormReader::read_integer_from(int c, bool repeat_allowed) {
  bool negative = false;
  if (is_sign(c)) {
    negative = c == '-';
    repeat_allowed = false;
    c = fetch();
    if (c == kEnd) return fail(IoStatus::end_of_file());
    if (!is_digit(c)) return fail_bad_value(c, bad_integer(item_number_));
  }
  long long magnitude = 0;
  for (; is_digit(c); c = fetch()) magnitude = add_digit(magnitude, c);
  if (c == '*' && repeat_allowed) {
    if (!set_repeat_count(magnitude)) return;
    c = fetch();
    if (is_separator(c)) return take_null(c);
    if (c == kEnd) return fail(IoStatus::end_of_file());
    if (!is_sign(c) && !is_digit(c)) return fail_bad_value(c, bad_integer(item_number_));
    return read_integer_from(c, false);
  }
  if (!ends_value(c)) return fail_bad_value(c, bad_integer(item_number_));
  end_value(c);
  if (magnitude > kMaxIntegerMagnitude + (negative ? 1 : 0)) {
    return fail(IoStatus::error(code::bad_value,
                                with_item("Integer overflow while reading item ", item_number_)));
  }
  pending_.type = ItemType::integer;
  pending_.integer = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

void FreeFormReader::read_real() {
  int c = fetch();
  if (is_separator(c)) return take_null(c);
  if (c == kEnd) return fail(IoStatus::end_of_file());
  read_real_from(c, true);
}

// Reads [r*] [sign] mantissa [exponent], or inf, infinity, nan, nan(...), from `c` on.
void FreeFormReader::read_real_from(int c, bool repeat_allowed) {
  RealText text;
  if (is_sign(c)) {
    text.negative = c == '-';
    repeat_allowed = false;
    c = fetch();
    if (c == kEnd) return fail(IoStatus::end_of_file());
  }
  if (starts_real_word(c)) return read_real_word(c, text.negative);

  bool point = false;
  long long fraction_digits = 0;
  long long magnitude = 0;  // of the leading digits, in case they are a repeat count
  for (;; c = fetch()) {
    if (is_digit(c)) {
      text.digits.push_back(static_cast<char>(c));
      magnitude = add_digit(magnitude, c);
      if (point) ++fraction_digits;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (c == '*' && repeat_allowed && !point && !text.digits.empty()) {
    if (!set_repeat_count(magnitude)) return;
    c = fetch();
    if (is_separator(c)) return take_null(c);
    if (c == kEnd) return fail(IoStatus::end_of_file());
    return read_real_from(c, false);
  }

  long long exponent = 0;
  if (is_exponent_letter(c) || is_sign(c)) {
    if (text.digits.empty()) return fail_bad_value(c, bad_real(item_number_));
    if (!read_exponent(c, exponent)) return;
  }
  if (!ends_value(c)) return fail_bad_value(c, bad_real(item_number_));
  if (text.digits.empty()) return fail_floating_point_read();
  end_value(c);
  text.exponent = exponent - fraction_digits;
  pending_.type = ItemType::real;
  pending_.real = std::move(text);
}

// An exponent from its letter or its sign at `c` on; `c` is left at the character after
// the exponent's digits. The exponent saturates far beyond the range of any real.
bool FreeFormReader::read_exponent(int& c, long long& exponent) {
  if (is_exponent_letter(c)) {
    c = fetch();
    if (c == kEnd) {
      fail(IoStatus::end_of_file());
      return false;
    }
  }
  bool negative = false;
  if (is_sign(c)) {
    negative = c == '-';
    c = fetch();
    if (c == kEnd) {
      fail(IoStatus::end_of_file());
      return false;
    }
  }
  if (!is_digit(c)) {
    fail_bad_value(c, bad_real(item_number_));
    return false;
  }
  long long magnitude = 0;
  for (; is_digit(c); c = fetch()) magnitude = add_digit(magnitude, c);
  exponent = negative ? -magnitude : magnitude;
  return true;
}

// inf, infinity or nan in any case, nan optionally followed by text in parentheses.
void FreeFormReader::read_real_word(int c, bool negative) {
  std::string word;
  while (c != kEnd && is_real_word_prefix(word + static_cast<char>(lower(c)))) {
    word.push_back(static_cast<char>(lower(c)));
    c = fetch();
  }
  if (word == "nan" && c == '(') {
    for (c = fetch(); c != ')'; c = fetch()) {
      if (ends_value(c)) return fail_bad_value(c, bad_real(item_number_));
    }
    c = fetch();
  }
  const RealText::Kind kind = special_word_kind(word);
  if (kind == RealText::Kind::number || !ends_value(c)) {
    return fail_bad_value(c, bad_real(item_number_));
  }
  end_value(c);
  pending_.type = ItemType::real;
  pending_.real.kind = kind;
  // A NaN read in free form carries no sign.
  pending_.real.negative = negative && kind == RealText::Kind::infinity;
}

void FreeFormReader::read_character() {
  int c = fetch();
  if (c == kEnd) return fail(IoStatus::end_of_file());
  if (is_separator(c)) return take_null(c);
  if (is_quote(c)) return read_quoted(c);
  if (is_digit(c)) return read_character_digits(c);
  read_unquoted(c, {});
}

// Leading digits of a character value: a repeat count when an asterisk follows them,
// otherwise the start of an unquoted text (or the whole of it, as in «123»).
void FreeFormReader::read_character_digits(int c) {
  std::string digits;
  long long magnitude = 0;
  for (; is_digit(c); c = fetch()) {
    digits.push_back(static_cast<char>(c));
    magnitude = add_digit(magnitude, c);
  }
  if (c != '*') return read_unquoted(c, std::move(digits));
  if (!set_repeat_count(magnitude)) return;
  c = fetch();
  if (is_separator(c)) return take_null(c);
  if (c == kEnd) return fail(IoStatus::end_of_file());
  if (is_quote(c)) return read_quoted(c);
  read_unquoted(c, {});
}

// Every character up to the next separator character or the end of the source; quotes
// are ordinary characters here.
void FreeFormReader::read_unquoted(int c, std::string text) {
  for (; !ends_value(c); c = fetch()) text.push_back(static_cast<char>(c));
  end_value(c);
  pending_.type = ItemType::character;
  pending_.text = std::move(text);
}

// Up to the matching quote; a doubled quote stands for one, line ends inside are dropped
// and the end of the source ends the text.
void FreeFormReader::read_quoted(int quote) {
  std::string text;
  int c = fetch();
  for (;; c = fetch()) {
    if (c == kEnd) break;
    if (c == quote) {
      c = fetch();
      if (c == quote) {
        text.push_back(static_cast<char>(c));
        continue;
      }
      if (!ends_value(c) && c != '!') {
        return fail(IoStatus::error(code::bad_value,
                                    with_item("Invalid string input in item ", item_number_)));
      }
      break;
    }
    if (!is_line_end(c)) text.push_back(static_cast<char>(c));
  }
  end_value(c);
  pending_.type = ItemType::character;
  pending_.text = std::move(text);
}

// --- conditions --------------------------------------------------------------------

void FreeFormReader::fail(IoStatus status) { status_.keep_first(std::move(status)); }

// A bad integer or real: the rest of the line goes, unless the offending character
// was the line's LF itself.
void FreeFormReader::fail_bad_value(int offending, const std::string& message) {
  if (offending != '\n') pass_over_line();
  fail(IoStatus::error(code::bad_value, message));
}

// A real text without digits («.», «+.»): input is passed over from behind the separator
// that ended the text up to and including the next LF, so «.» LF loses the next line.
void FreeFormReader::fail_floating_point_read() {
  pass_over_line();
  fail(IoStatus::error(code::bad_value, kNoDigits));
}

bool FreeFormReader::pass_over_line() {
  int c = fetch();
  while (c != '\n' && c != kEnd) c = fetch();
  return c == '\n';
}

}  // namespace recio
