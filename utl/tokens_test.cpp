/*
 * Checks the token readers and line helpers against tables of input lines and the results they
 * must give. Positions are counted from 1, and a reader hands back the position where the next
 * call can go on, so chained calls walk a line token by token. Status 0 means that a token was
 * taken and -1 that none was left, while the numeric readers have further codes for text that does
 * not convert. The remaining tests cover the helpers that measure, clean, upper-case and scan
 * text.
 */
#include "utl/tokens.h"

#include <gtest/gtest.h>

namespace utl {
namespace {

// `next` is the position of the blank that ended the token, or one past the line. In "  42  " the
// token fills columns 3 and 4, so next is 5. A token that fails to convert gives value 0 but is
// still passed over: "12a" expects next 4.
struct IntCase {
  std::string line;
  std::int32_t start;
  std::int32_t value;
  std::int32_t next;
  std::int32_t status;
};

TEST(Intin, TakesTheNextTokenAndConvertsIt) {
  // In the long-token cases, 31 zeros and "5abc" make 35 characters whose first 32 alone would
  // read as a valid 5. Status 5010 and next 36 show that the tail counts.
  const IntCase cases[] = {
      {"  42  ", 1, 42, 5, 0},
      {"  42  ", 5, 0, 7, -1},  // only blanks left
      {"-7", 1, -7, 3, 0},      // token runs to the end of the line
      {"+7 ", 1, 7, 3, 0},
      {"1995.0 ", 1, 0, 7, 5010},  // a decimal point is not an integer
      {"99999999999 ", 1, 0, 12, 5011},
      {"2147483647", 1, 2147483647, 11, 0},
      {"-2147483648", 1, -2147483647 - 1, 12, 0},
      {"12a", 1, 0, 4, 5010},
      {"abc 5", 1, 0, 4, 5010},
      {"abc 5", 4, 5, 6, 0},
      {"   ", 9, 0, 9, -1},  // start beyond the line: next stays
      {"", 1, 0, 1, -1},
      // A long token is judged whole, not on its first 32 characters.
      {std::string(32, '0') + "12345678", 1, 12345678, 41, 0},
      {std::string(32, '0') + "1992", 1, 1992, 37, 0},
      {std::string(31, '0') + "5abc", 1, 0, 36, 5010},
      {std::string(31, '0') + "7123456789", 1, 0, 42, 5011},
      {std::string(40, ' ') + std::string(40, '0') + "7 8", 1, 7, 82, 0},
  };
  for (const IntCase& c : cases) {
    // No case expects -99, so an output that intin leaves unset fails the comparison.
    std::int32_t next = -99;
    std::int32_t status = -99;
    std::int32_t value = intin(c.line, c.start, next, status);
    EXPECT_EQ(value, c.value) << '"' << c.line << "\" from " << c.start;
    EXPECT_EQ(next, c.next) << '"' << c.line << "\" from " << c.start;
    EXPECT_EQ(status, c.status) << '"' << c.line << "\" from " << c.start;
  }
}

TEST(Intin, StartAndNextMayBeOneVariable) {
  std::string line = " 1 22 333";
  std::int32_t position = 1;
  std::int32_t status = 0;
  // intin must be done with the start before it stores next, since both are `position` here. The
  // variable goes from 1 to 3, 6 and 10.
  EXPECT_EQ(intin(line, position, position, status), 1);
  EXPECT_EQ(intin(line, position, position, status), 22);
  EXPECT_EQ(intin(line, position, position, status), 333);
  EXPECT_EQ(position, 10);
  EXPECT_EQ(intin(line, position, position, status), 0);
  EXPECT_EQ(status, -1);
}

struct RealCase {
  std::string line;
  double value;
  std::int32_t status;
};

TEST(Realin, ReadsEveryNumberFormOfTheTokenText) {
  // The long fraction is 5e-31 before its exponent and 5e-29 after it; its first 32 characters
  // alone would give 0.
  const RealCase cases[] = {
      {"2.5e3", 2500.0, 0},
      {"7", 7.0, 0},
      {"1.5D-1", 0.15, 0},
      {"-3.5 ", -3.5, 0},
      {".5", 0.5, 0},
      {"1D-2", 0.01, 0},
      {"12", 12.0, 0},
      {"1.2.3", 0.0, 5010},
      {"abc", 0.0, 5010},
      {"   ", 0.0, -1},
      // judged whole, not on its first 32 characters
      {"0." + std::string(30, '0') + "5e2", 5e-29, 0},
      {std::string(31, '0') + "5abc", 0.0, 5010},
  };
  for (const RealCase& c : cases) {
    std::int32_t next = 0;
    std::int32_t status = -99;
    // The comparison is exact, with no tolerance, so the conversion must give the same double as
    // the compiler's literal.
    EXPECT_EQ(realin(c.line, 1, next, status), c.value) << c.line;
    EXPECT_EQ(status, c.status) << c.line;
  }
}

struct CharCase {
  std::string line;
  std::int32_t start;
  std::string text;  // before the blank padding to 256
  std::int32_t next;
  std::int32_t status;
};

TEST(Charin, TakesPlainAndQuotedTokens) {
  const std::string long_token(300, 'x');
  // Status tells an empty quoted token (0) from no token at all (-1), as both give a blank field.
  // After a closing quote, next is the column behind it: 12 for "two words" in quotes.
  const CharCase cases[] = {
      {"\"two words\" third", 1, "two words", 12, 0},
      {"\"two words\" third", 12, "third", 18, 0},
      {"  \"never closed", 1, "", 16, -1},
      {"\"\" x", 1, "", 3, 0},
      {long_token, 1, std::string(256, 'x'), 301, 0},
      {"abc def", 1, "abc ", 4, 0},  // the blank that ended the token is part of the field
      {"     ", 1, "", 6, -1},
      {"abc", 7, "", 7, -1},
  };
  for (const CharCase& c : cases) {
    std::int32_t next = 0;
    std::int32_t status = -99;
    std::string got = charin(c.line, c.start, next, status);
    // An assertion rather than an expectation: a field of the wrong width ends the test here.
    ASSERT_EQ(got.size(), 256u);
    std::string expected = c.text;
    expected.resize(256, ' ');
    EXPECT_EQ(got, expected) << c.line;
    EXPECT_EQ(next, c.next) << c.line;
    EXPECT_EQ(status, c.status) << c.line;
  }
}

TEST(Length, GivesThePositionOfTheLastNonBlank) {
  // The two functions differ only when there is no non-blank: length then gives 1 and length0
  // gives 0.
  EXPECT_EQ(length(std::string(10, ' ')), 1);
  EXPECT_EQ(length0(std::string(10, ' ')), 0);
  EXPECT_EQ(length(""), 1);
  EXPECT_EQ(length0(""), 0);
  EXPECT_EQ(length("ab c  "), 4);
  EXPECT_EQ(length0("ab c  "), 4);
}

struct LinefixCase {
  std::string line;
  std::int32_t kind;
  std::string fixed;
};

TEST(Linefix, BlanksControlCharactersAndClassifiesTheLine) {
  // Kind 1 needs the # in column 1, -1 is a line left blank after cleaning, and 0 is data.
  // Characters are replaced one for one, so the length stays the same.
  const LinefixCase cases[] = {
      {"# comment", 1, "# comment"},
      {" \t\r\x01  ", -1, "      "},
      {" # data", 0, " # data"},
      {"1990\t2.5\x7f\xe9", 0, "1990 2.5  "},
      {"", -1, ""},
  };
  for (const LinefixCase& c : cases) {
    // linefix edits its argument, so it gets a copy of the constant case.
    std::string line = c.line;
    EXPECT_EQ(linefix(line), c.kind) << c.line;
    EXPECT_EQ(line, c.fixed) << c.line;
  }
}

TEST(Uppercase, ConvertsOnlyLowerCaseLetters) {
  // The backquote and the brace stand directly before 'a' and after 'z' in ASCII, which catches a
  // range test that is off by one.
  std::string text = "abz AZ 09 {`~} \xe9";
  uppercase(text);
  EXPECT_EQ(text, "ABZ AZ 09 {`~} \xe9");
}

TEST(Eol, MovesToTheNextTokenOrPastTheLine) {
  std::int32_t position = 1;
  EXPECT_TRUE(eol("     ", position));
  EXPECT_EQ(position, 6);
  position = 2;
  EXPECT_FALSE(eol("a   b", position));
  EXPECT_EQ(position, 5);
}

}  // namespace
}  // namespace utl
