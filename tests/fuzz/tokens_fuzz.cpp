// Fuzz target: the token readers intin, realin and charin taking a line apart from left
// to right, with eol, linefix, length, length0 and uppercase over the same line.
//
// Input: one byte giving the number of reader choices (modulo 16), one byte per choice
// (intin, realin or charin, used in turn), and then the line.

#include <cstdint>
#include <string>
#include <vector>

#include "tests/fuzz/fuzz_input.h"
#include "utl/tokens.h"

namespace {

using Position = std::int32_t;

// One call of intin, and what realin, charin and eol say from the same position.
Position check_intin(const std::string& line, Position start) {
  // Positions count from 1, so end is the place just past the last character: for the line "12 7",
  // of size 4, it is 5.
  const auto end = static_cast<Position>(line.size()) + 1;
  Position next = 0;
  std::int32_t status = 0;
  const std::int32_t value = utl::intin(line, start, next, status);
  fuzz::require(status == -1 || status == 0 || status == 5010 || status == 5011,
                "intin's status is -1, 0, 5010 or 5011");
  if (status != 0) fuzz::require(value == 0, "intin gives 0 unless it succeeds");

  // eol may move the position it is given, so it works on a copy and start keeps its value for the
  // checks below.
  Position eol_position = start;
  const bool none_left = utl::eol(line, eol_position);
  fuzz::require(none_left == (status == -1), "eol is true exactly when no token is left");
  if (none_left) {
    // A blank rest takes next to end: three blanks read from 1 give 4. On an empty line start is
    // already past the text (1 > 0), and next must stay there.
    fuzz::require(next == (start > end - 1 ? start : end), "without a token next is past the line");
    fuzz::require(eol_position == next, "eol and intin agree on the end");
    return next;
  }
  fuzz::require(next > start && next <= end, "a token moves next forward, at most past the line");

  if (status == 0) {
    // Every integer field is also a real field of the same value.
    Position real_next = 0;
    std::int32_t real_status = 0;
    const double real = utl::realin(line, start, real_next, real_status);
    // Exact comparison is right here, because a double holds every 32-bit integer without
    // rounding. Equal next values show that both readers end the token at the same place.
    fuzz::require(real_status == 0 && real == static_cast<double>(value) && real_next == next,
                  "a token that intin reads, realin reads as the same value");
  }
  return next;
}

Position check_realin(const std::string& line, Position start) {
  Position next = 0;
  std::int32_t status = 0;
  const double value = utl::realin(line, start, next, status);
  fuzz::require(status == -1 || status == 0 || status == 5010, "realin's status is -1, 0 or 5010");
  if (status != 0) fuzz::require(value == 0.0, "realin gives 0 unless it succeeds");
  // Without a token next need not move, so this return comes before the check on progress.
  if (status == -1) return next;
  fuzz::require(next > start && next <= static_cast<Position>(line.size()) + 1,
                "a token moves next forward, at most past the line");
  return next;
}

Position check_charin(const std::string& line, Position start) {
  Position next = 0;
  std::int32_t status = 0;
  const std::string text = utl::charin(line, start, next, status);
  fuzz::require(text.size() == 256, "charin gives 256 characters");
  fuzz::require(status == -1 || status == 0, "charin's status is -1 or 0");
  if (status == -1) {
    fuzz::require(text.find_first_not_of(' ') == std::string::npos,
                  "charin gives blanks on failure");
    return next;
  }
  fuzz::require(next > start && next <= static_cast<Position>(line.size()) + 1,
                "a token moves next forward, at most past the line");
  return next;
}

// The line is taken by value because linefix and uppercase change it in place. The order matters:
// the lengths are checked on the raw text, and uppercase works on what linefix left.
void check_line_routines(std::string line) {
  const std::int32_t trimmed = utl::length0(line);
  fuzz::require(trimmed >= 0 && trimmed <= static_cast<std::int32_t>(line.size()),
                "length0 lies inside the text");
  fuzz::require(utl::length(line) == (trimmed == 0 ? 1 : trimmed), "length is length0, at least 1");
  // Noted before the call, since linefix may rewrite the first character.
  const bool comment = !line.empty() && line[0] == '#';
  const std::int32_t kind = utl::linefix(line);
  for (char c : line) {
    fuzz::require(c >= 32 && c <= 126, "linefix leaves printable characters only");
  }
  // The comment test comes first, so a lone "#" must give 1. Blankness is judged on the cleaned
  // line, after linefix has dealt with the unprintable characters.
  fuzz::require(kind == (comment                   ? 1
                         : utl::length0(line) == 0 ? -1
                                                   : 0),
                "linefix tells comment, blank and data lines apart");
  utl::uppercase(line);
  for (char c : line) fuzz::require(c < 'a' || c > 'z', "uppercase leaves no lower-case letter");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput input(data, size);
  // A first byte of 35 gives 3 choices; a multiple of 16 gives none, and the readers then simply
  // take turns.
  std::vector<std::uint8_t> choices(input.byte() % 16);
  for (std::uint8_t& choice : choices) choice = input.byte();
  const std::string line = input.rest();

  Position position = 1;
  // The bound keeps the loop finite even if realin or charin reports no token and leaves next
  // where it was, which their checks don't rule out.
  for (std::size_t call = 0; call <= line.size() + 1; ++call) {
    // The choices are used again from the start when they run out: the bytes 4 and 2 give realin,
    // charin, realin and so on.
    const int reader =
        choices.empty() ? static_cast<int>(call % 3) : choices[call % choices.size()] % 3;
    const Position next = reader == 0   ? check_intin(line, position)
                          : reader == 1 ? check_realin(line, position)
                                        : check_charin(line, position);
    // A next equal to the size still points at the last character, so only a larger one ends the
    // walk.
    if (next > static_cast<Position>(line.size())) break;
    position = next;
  }
  check_line_routines(line);
  return 0;
}
