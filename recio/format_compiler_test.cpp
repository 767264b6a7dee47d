/*
 * Pins down what EditFormat::compile accepts, the tree it builds and the exact text it returns
 * when it refuses a format. Two tables drive the exact checks: accepted formats are compared
 * through a one-line dump of the tree and its reversion index, refused ones through the full
 * three-line message. Smaller tests cover the 80-character window of the message, the position
 * kept in a node and the nesting limit. The last three tests have no expected results: they feed
 * cut-off and random texts to expect_compile_returns, which checks only that the call returns and
 * that a refusal is well shaped.
 */
#include "recio/format_compiler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <random>
#include <string>
#include <string_view>

#include "tests/support/format_dump.h"

namespace recio {
namespace {

using testing_support::dump_format;
using testing_support::dump_node;

constexpr FormatDirection in = FormatDirection::input;
constexpr FormatDirection out = FormatDirection::output;

// Goes into failure labels because a text alone does not identify a case: "(I)" stands in the
// refusal table twice and gets a different message for input than for output.
const char* direction_name(FormatDirection direction) {
  return direction == in ? "input" : "output";
}

// A count of zero or less gives an empty string.
std::string repeated(std::string_view piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

// One accepted format. The dump is a normalised spelling and not an echo of the text: letters are
// upper case, blanks outside literals are gone, commas stand between all items, and defaults are
// written out, so X appears as 1X and L as L1.
struct GoodFormat {
  const char* text;
  FormatDirection direction;
  const char* dump;
};

// The number after "reverts to" is an index among the top-level items, with nested groups not
// counted. In "(I2,(A,2(I3,'x')),3(/))" the items are I2 at 0, the first group at 1 and 3(/) at 2,
// so the last group gives 2.
TEST(CompileFormat, BuildsTheTreeOfAWellFormedFormat) {
  const GoodFormat cases[] = {
      // the formats of the programs
      {"(A)", out, "(A) reverts to 0"},
      {"(a)", in, "(A) reverts to 0"},
      {"(A,I4,A)", out, "(A,I4,A) reverts to 0"},
      {"(I4,99I10)", out, "(I4,99I10) reverts to 0"},
      {"(A,2(I10,A))", out, "(A,2(I10,A)) reverts to 1"},
      {"(2A,F7.2,2A)", out, "(2A,F7.2,2A) reverts to 0"},
      {"(G32.0)", in, "(G32.0) reverts to 0"},
      // blanks, tabs, case, optional commas
      {"(20I4)", in, "(20I4) reverts to 0"},
      {"(2 0I4)", in, "(20I4) reverts to 0"},
      {"( i 1 0 , f 8 . 3 )", in, "(I10,F8.3) reverts to 0"},
      {"(\tI4,\t2X)", in, "(I4,2X) reverts to 0"},
      {"(I4I5)", in, "(I4,I5) reverts to 0"},
      {"(I4,)", in, "(I4) reverts to 0"},
      {"(A'x'/I2)", out, "(A,'x',/,I2) reverts to 0"},
      {"()", out, "() reverts to 0"},
      // every data descriptor, with its widths and digit counts
      {"(I5.3,B8,O6.2,Z4,F8.3,E12.4,EN10.2E3,ES9.1,G10.3E2,D15.6,L,L3,A,A7)", out,
       "(I5.3,B8,O6.2,Z4,F8.3,E12.4,EN10.2E3,ES9.1,G10.3E2,D15.6,L1,L3,A,A7) reverts to 0"},
      {"(i2,b2,o2,z2,f2.1,e9.2e1,en9.2,es9.2,g9.2,d9.2,l2,a2)", in,
       "(I2,B2,O2,Z2,F2.1,E9.2E1,EN9.2,ES9.2,G9.2,D9.2,L2,A2) reverts to 0"},
      {"(I0,I0.5,I4.4,F0.2,G0.3,B0)", out, "(I0,I0.5,I4.4,F0.2,G0.3,B0) reverts to 0"},
      {"(I4.0)", in, "(I4.0) reverts to 0"},
      {"(E12.4,E3.1E2,ES10.3ES5.2,E12.4 E N5.2)", out,
       "(E12.4,E3.1E2,ES10.3,ES5.2,E12.4,EN5.2) reverts to 0"},
      {"(3L,2A5)", in, "(3L1,2A5) reverts to 0"},
      // positioning, slashes, colon, dollar and the modes
      {"(X,3X,T5,TL2,TR3,/,3/,:,$)", in, "(1X,3X,T5,TL2,TR3,/,3/,:,$) reverts to 0"},
      {"(S,SP,SS,BN,BZ,DC,DP,RC,RD,RN,RP,RU,RZ)", in,
       "(S,SP,SS,BN,BZ,DC,DP,RC,RD,RN,RP,RU,RZ) reverts to 0"},
      {"(bnI4bzI4)", in, "(BN,I4,BZ,I4) reverts to 0"},
      // literals: doubled quotes, the other quote, blanks kept, Hollerith; kept on input
      {"('it''s',\"say \"\"hi\"\"\",'a\"b')", out, "('it's','say \"hi\"','a\"b') reverts to 0"},
      {"(' a  b ','')", out, "(' a  b ','') reverts to 0"},
      {"(3HAbC,2H'',1H )", out, "('AbC','''',' ') reverts to 0"},
      {"(2 hx ,I2)", out, "('x ',I2) reverts to 0"},
      {"('x',I4)", in, "('x',I4) reverts to 0"},
      // scale factors
      {"(1PE12.4)", out, "(1P,E12.4) reverts to 0"},
      {"(-2P,F8.3)", in, "(-2P,F8.3) reverts to 0"},
      {"(+3P F8.3)", in, "(3P,F8.3) reverts to 0"},
      {"(0P,1P2F8.3,2PG9.2,1PD9.2,1PEN9.2)", in,
       "(0P,1P,2F8.3,2P,G9.2,1P,D9.2,1P,EN9.2) reverts to 0"},
      {"(3P)", in, "(3P) reverts to 0"},
      {"(1P/I4)", in, "(1P,/,I4) reverts to 0"},
      {"(- 0 P)", in, "(0P) reverts to 0"},
      // groups, nesting and the reversion point
      {"(I2,(A,2(I3,'x')),3(/))", out, "(I2,(A,2(I3,'x')),3(/)) reverts to 2"},
      {"(2(I4),I5)", in, "(2(I4),I5) reverts to 0"},
      {"(I1,(I2),I3,(I4),I5)", in, "(I1,(I2),I3,(I4),I5) reverts to 3"},
      {"(*(I5))", out, "(*(I5)) reverts to 0"},
      {"(A,*(I5,:,','))", out, "(A,*(I5,:,',')) reverts to 1"},
      {"(*((I5)))", in, "(*((I5))) reverts to 0"},
      // text after the closing parenthesis is ignored
      {"(I4) junk(", in, "(I4) reverts to 0"},
      {"(I4))", in, "(I4) reverts to 0"},
      // numbers beyond the range of int stay at its largest value
      {"(99999999999I4)", in, "(2147483647I4) reverts to 0"},
  };
  for (const GoodFormat& c : cases) {
    // Starts out as a failure, so the ok() check below holds only if compile resets the status on
    // success and does not merely leave it alone.
    IoStatus error = IoStatus::error(code::bad_value);
    auto format = EditFormat::compile(c.text, c.direction, error);
    // An assertion and not an expectation, because the lines below dereference the pointer. The
    // first refused case therefore ends the test and the rest of the table is not tried.
    ASSERT_NE(format, nullptr) << c.text << " (" << direction_name(c.direction)
                               << "): " << error.message();
    EXPECT_TRUE(error.ok()) << c.text;
    EXPECT_EQ(dump_format(*format), c.dump) << c.text << " (" << direction_name(c.direction) << ")";
    // The whole input has to be kept, even what follows the closing parenthesis, as in "(I4)
    // junk(". Positions in nodes index into this text.
    EXPECT_EQ(format->text(), c.text);
    EXPECT_EQ(format->direction(), c.direction);
  }
}

// One refused format with the first line of its message and the place of the caret. Columns count
// from 1 here while format_error_text counts from 0, so the q of "(20q4)" at index 3 is written as
// column 4.
struct BadFormat {
  const char* text;
  FormatDirection direction;
  const char* message;
  std::size_t caret_column;  // 1-based
};

// Where the text ends too early, the caret belongs under its last character, blanks included:
// column 8 for "(20I4" followed by three blanks. An element is named in upper case in the message,
// while the second line shows the format as it was typed.
TEST(CompileFormat, RefusesAMalformedFormatWithMessageAndCaret) {
  const BadFormat cases[] = {
      {"20I4", in, "Missing initial left parenthesis in format", 2},
      {"I4)", in, "Missing initial left parenthesis in format", 1},
      {" -5(I4)", in, "Missing initial left parenthesis in format", 3},
      {"", in, "Missing initial left parenthesis in format", 1},
      {"(20I4", in, "Unexpected end of format string", 5},
      {"(20I4   ", in, "Unexpected end of format string", 8},
      {"(", out, "Unexpected end of format string", 1},
      {"(I", in, "Unexpected end of format string", 2},
      {"(F4", in, "Unexpected end of format string", 3},
      {"(A,2(I4)", out, "Unexpected end of format string", 8},
      {"(-2", in, "Unexpected end of format string", 3},
      {"(*", out, "Unexpected end of format string", 2},
      {"(20q4)", in, "Unexpected element 'Q' in format", 4},
      {"(20Q4)", out, "Unexpected element 'Q' in format", 4},
      {"(I4%)", in, "Unexpected element '%' in format", 4},
      {"(I4,,I5)", in, "Unexpected element ',' in format", 5},
      {"(,I4)", in, "Unexpected element ',' in format", 2},
      {"(I5.4.6)", out, "Unexpected element '.' in format", 6},
      {"(2*(I4))", out, "Unexpected element '*' in format", 3},
      {"(2bn)", in, "Unexpected element 'B' in format", 4},
      {"(2T5)", in, "Unexpected element 'T' in format", 3},
      {"(2'ab')", out, "Unexpected element ''' in format", 3},
      {"(5)", in, "Unexpected element ')' in format", 3},
      {"(RX)", in, "Unexpected element 'R' in format", 2},
      {"(+P)", in, "Unexpected element '+' in format", 2},
      {"(H)", out, "Unexpected element 'H' in format", 2},
      {"(-2X)", in, "Expected P edit descriptor in format", 4},
      {"(0I4)", in, "Expected P edit descriptor in format", 3},
      {"(-2)", in, "Expected P edit descriptor in format", 4},
      {"(P3)", in, "P descriptor requires leading scale factor", 2},
      {"(2PI4)", in, "Comma required after P descriptor", 4},
      {"(1P(F8.3))", in, "Comma required after P descriptor", 4},
      {"(1PDC)", in, "Comma required after P descriptor", 5},
      {"(1P'x')", out, "Comma required after P descriptor", 4},
      {"(I)", in, "Positive width required in format", 3},
      {"(I)", out, "Nonnegative width required in format", 3},
      {"(I0)", in, "Positive width required in format", 3},
      {"(Z-4)", out, "Nonnegative width required in format", 3},
      {"(I4.)", in, "Nonnegative width required in format", 5},
      {"(F8.)", in, "Nonnegative width required in format", 5},
      {"(I4.5)", in, "Minimum digits exceeds field width", 5},
      {"(B2.3)", out, "Minimum digits exceeds field width", 5},
      {"(F)", out, "Positive width required in format", 3},
      {"(F0.2)", in, "Positive width required in format", 3},
      {"(E0.2)", out, "Positive width required in format", 3},
      {"(D0.2)", out, "Positive width required in format", 3},
      {"(G0.0)", in, "Zero width in format descriptor", 3},
      {"(A0)", in, "Zero width in format descriptor", 3},
      {"(L0)", out, "Zero width in format descriptor", 3},
      {"(F4)", in, "Period required in format", 4},
      {"(F8.3E2)", out, "Period required in format", 8},
      {"(G0)", out, "Period required in format", 4},
      {"(E12.4E)", out, "Positive exponent width required in format", 8},
      {"(E12.4E0)", out, "Positive exponent width required in format", 8},
      {"(T)", in, "Positive width required in format", 3},
      {"(TL0)", in, "Positive width required in format", 4},
      {"(TR)", in, "Positive width required in format", 4},
      {"('abc)", out, "Unterminated character constant in format", 6},
      {"('abc'')", out, "Unterminated character constant in format", 8},
      {"(\"abc')", out, "Unterminated character constant in format", 7},
      {"(5Habc)", out, "Hollerith constant extends past the end of the format", 7},
      {"(*I4)", out, "Left parenthesis required after '*'", 3},
      {"(*)", out, "Left parenthesis required after '*'", 3},
      {"(*(X))", out, "'*' requires at least one associated data descriptor", 5},
      {"(*(/,(:)))", out, "'*' requires at least one associated data descriptor", 9},
  };
  for (const BadFormat& c : cases) {
    IoStatus error;
    auto format = EditFormat::compile(c.text, c.direction, error);
    const std::string label = std::string(c.text) + " (" + direction_name(c.direction) + ")";
    // Expectations suffice here since the null pointer is not used afterwards, so one wrong case
    // does not hide the others.
    EXPECT_EQ(format, nullptr) << label;
    EXPECT_TRUE(error.is_error()) << label;
    EXPECT_EQ(error.code(), code::format_error) << label;
    // The full format can serve as the second line because each text in the table is far shorter
    // than 80 characters and so is shown from its start. The caret line has one blank fewer than
    // the column: column 4 gives three blanks and "^".
    std::string expected =
        std::string(c.message) + "\n" + c.text + "\n" + std::string(c.caret_column - 1, ' ') + "^";
    EXPECT_EQ(error.message(), expected) << label;
  }
}

TEST(CompileFormat, ShowsALongFormatFromFortyCharactersBeforeTheError) {
  // 'Q' stands at index 91: the window starts at index 51 and the caret at its column 41.
  const std::string text = "(" + repeated("I2,", 30) + "Q)";
  IoStatus error;
  EXPECT_EQ(EditFormat::compile(text, in, error), nullptr);
  // Index 51 holds the comma that ends the 17th "I2,", so the window opens with a lone comma. The
  // 13 remaining copies fill indexes 52 to 90, which makes 40 characters before the Q.
  EXPECT_EQ(error.message(), "Unexpected element 'Q' in format\n," + repeated("I2,", 13) + "Q)\n" +
                                 std::string(40, ' ') + "^");
}

TEST(CompileFormat, ShowsTheFirstEightyCharactersForAnEarlyError) {
  // The text has 127 characters with the Q at index 4. The line must be cut at 80 characters but
  // not shifted, so the caret keeps its own index of four blanks.
  const std::string text = "(I2,Q," + repeated("I2,", 40) + ")";
  IoStatus error;
  EXPECT_EQ(EditFormat::compile(text, in, error), nullptr);
  EXPECT_EQ(error.message(), "Unexpected element 'Q' in format\n" + text.substr(0, 80) + "\n    ^");
}

TEST(FormatErrorText, SwitchesToAWindowAfterColumnSixtyOne) {
  std::string text;
  // Neighbouring characters differ, so a window that starts one place off shows up in the
  // comparison.
  for (int i = 0; i < 120; ++i) text += static_cast<char>('0' + i % 10);
  struct WindowCase {
    std::size_t caret;
    std::string line2;
    std::size_t blanks;
  };
  // Carets 60 and 61 are the two sides of the switch. At 61 the window starts at 61 - 40 = 21 and
  // the caret drops back to 40 blanks. At 119 it starts at 79, where only 41 characters are left,
  // so the line is shorter than 80.
  const WindowCase cases[] = {
      {0, text.substr(0, 80), 0},
      {60, text.substr(0, 80), 60},
      {61, text.substr(21, 80), 40},
      {119, text.substr(79), 40},
  };
  for (const WindowCase& c : cases) {
    EXPECT_EQ(format_error_text("m", text, c.caret),
              "m\n" + c.line2 + "\n" + std::string(c.blanks, ' ') + "^")
        << "caret at " << c.caret;
  }
  // An empty format still gives three lines: the middle one is empty and the caret stands in the
  // first column.
  EXPECT_EQ(format_error_text("m", "", 0), "m\n\n^");
}

// Follows the path of an error found after compiling, when an item does not suit its descriptor:
// the node's position is handed back to the format that owns it. For 20F4.0 that is index 6, the
// final 0, hence six blanks.
TEST(EditFormat, ErrorTextPointsIntoItsOwnText) {
  IoStatus error;
  auto format = EditFormat::compile("(20F4.0)", in, error);
  ASSERT_NE(format, nullptr);
  const FormatNode& f = format->root().children.at(0);
  EXPECT_EQ(
      format->error_text("Expected REAL for item 1 in formatted transfer, got INTEGER", f.position),
      "Expected REAL for item 1 in formatted transfer, got INTEGER\n(20F4.0)\n      ^");
}

TEST(EditFormat, NodesRememberTheLastCharacterOfTheirDescriptor) {
  //                       0         1         2
  //                       0123456789012345678901234567
  const char* text = "(A, 2(I10,'x'), 1PF8.3,T5 )";
  IoStatus error;
  auto format = EditFormat::compile(text, out, error);
  ASSERT_NE(format, nullptr) << error.message();
  const FormatNode& root = format->root();
  // Guards the unchecked indexing below. The count is five because 1PF8.3 yields two nodes, the
  // scale factor and F8.3.
  ASSERT_EQ(root.children.size(), 5u);
  const FormatNode& group = root.children[1];
  ASSERT_EQ(group.children.size(), 2u);
  struct PositionCase {
    // Refers into the tree owned by `format`, so that pointer must stay alive and unchanged while
    // the table is in use.
    const FormatNode& node;
    std::size_t position;
  };
  // A group, the root included, takes the position of its closing parenthesis, not of its repeat
  // count or opening one: 13 for 2(I10,'x') and 26 for the whole format. A literal takes its
  // closing quote, at 12.
  const PositionCase cases[] = {
      {root, 26},
      {root.children[0], 1},
      {group, 13},
      {group.children[0], 8},
      {group.children[1], 12},
      {root.children[2], 17},
      {root.children[3], 21},
      {root.children[4], 24},
  };
  for (const PositionCase& c : cases) {
    EXPECT_EQ(c.node.position, c.position) << dump_node(c.node);
  }
  // Blanks inside a descriptor count towards the position, but those after it do not: the 4 is at
  // index 6 and the blank at 7 is left out.
  auto spaced = EditFormat::compile("(20 I 4 )", in, error);
  ASSERT_NE(spaced, nullptr);
  EXPECT_EQ(spaced->root().children.at(0).position, 6u);
}

// Tries both sides of the limit. The outermost parentheses count as a level, so 256 left
// parentheses compile and 257 are refused.
TEST(CompileFormat, LimitsTheNestingOfGroups) {
  const int deepest = kMaxFormatNesting;
  IoStatus error;
  EXPECT_NE(EditFormat::compile(repeated("(", deepest) + "I4" + repeated(")", deepest), in, error),
            nullptr)
      << error.message();
  const std::string too_deep = repeated("(", deepest + 1) + "I4" + repeated(")", deepest + 1);
  EXPECT_EQ(EditFormat::compile(too_deep, in, error), nullptr);
  // Compares the first line alone, since the text of 516 characters would otherwise bring the
  // window and the caret into the comparison.
  EXPECT_EQ(error.message().substr(0, error.message().find('\n')),
            "Unexpected element '(' in format");
}

// The call must return for any text; a refusal must carry the three-line text with the
// caret inside the shown part of the format. (The text may hold line feeds of its own,
// so only the caret line, the last one, is taken apart.)
void expect_compile_returns(const std::string& text, FormatDirection direction) {
  IoStatus error;
  auto format = EditFormat::compile(text, direction, error);
  if (format) {
    EXPECT_TRUE(error.ok());
    return;
  }
  // A failed assertion leaves only this helper, so the calling loop goes on with its next text.
  // The text is printed because the random tests have no other label.
  ASSERT_EQ(error.code(), code::format_error) << text;
  const std::string& message = error.message();
  // Works because the message has no final line feed. Without any line feed rfind gives npos, the
  // addition wraps to 0 and the whole message is taken, which then fails the checks below.
  const std::string caret_line = message.substr(message.rfind('\n') + 1);
  // Needed before column - 1 and back(), neither of which is meaningful for an empty line.
  ASSERT_FALSE(caret_line.empty()) << text;
  std::size_t column = caret_line.size();
  // The first character that is not a blank must also be the last one, so together with the next
  // check the line is blanks followed by a single "^".
  EXPECT_EQ(caret_line.find_first_not_of(' '), column - 1) << text;
  EXPECT_EQ(caret_line.back(), '^') << text;
  // The lower bound of 1 is for the empty text, whose caret still stands in column 1.
  EXPECT_LE(column, std::max<std::size_t>(text.size(), 1)) << text;
  // At most 60 blanks come before the caret: up to 60 when the format is shown from its start, and
  // 40 once the window has moved.
  EXPECT_LE(column, 61u) << text;
}

TEST(CompileFormat, ReturnsForEveryPrefixOfTrickyFormats) {
  const char* tricky[] = {
      "(I5.3,B8,O6.2,Z4,F8.3,E12.4E2,EN10.2E3,ES9.1,G10.3E2,D15.6,L,A7)",
      "(1PE12.4,-2P,F8.3,+0P,2PG9.2E1)",
      "(2(3(I2,'it''s',\"q\"\"\"),4Habcd),*(I5,:,/),3/,$,T5,TL2,TR3,X,4X)",
      "(BN,BZ,DC,DP,S,SP,SS,RC,RD,RN,RP,RU,RZ)",
      "( 2 0 i 4 , e 1 2 . 4 e 2 )",
      "(99999999999999999999I99999999999999999999.99999999999999999999)",
  };
  for (const char* format : tricky) {
    std::string text(format);
    // Runs from the empty text up to and including the whole format, so the cut falls once at each
    // place: inside a number, a quoted literal, a Hollerith constant or a nested group.
    for (std::size_t length = 0; length <= text.size(); ++length) {
      expect_compile_returns(text.substr(0, length), in);
      expect_compile_returns(text.substr(0, length), out);
    }
  }
}

TEST(CompileFormat, ReturnsForRandomTexts) {
  const std::string alphabet = "()*,/:$'\"0123456789+-.IBOZFEGDLAXTPSRHNCUQ \t";
  // The fixed seed together with plain remainders makes the texts the same on each run and
  // platform. A standard distribution would not promise that, as its results may differ between
  // libraries.
  std::mt19937 random(20240611);
  for (int round = 0; round < 4000; ++round) {
    // Half of the texts get a left parenthesis up front, as a text without one is refused early
    // and would rarely exercise the descriptors.
    std::string text = random() % 2 == 0 ? "(" : "";
    std::size_t length = random() % 40;
    for (std::size_t i = 0; i < length; ++i) {
      // About one character in eight may be any byte, including NUL, line feeds and values that
      // are negative where char is signed.
      bool any_byte = random() % 8 == 0;
      text += any_byte ? static_cast<char>(random() % 256) : alphabet[random() % alphabet.size()];
    }
    expect_compile_returns(text, round % 2 == 0 ? in : out);
  }
}

// Random sequences of format pieces, most of them well formed, with a byte or two
// changed now and then, reach the deeper paths that random bytes rarely get to.
TEST(CompileFormat, ReturnsForRandomSequencesOfDescriptors) {
  // Pieces are joined without separators, and the comma, blank and parentheses are pieces
  // themselves. Missing commas and unbalanced groups thus arise by chance. Fifteen of the longest
  // pieces give 107 characters with the outer parentheses, enough to reach the shifted window of
  // the error text.
  const char* pieces[] = {
      "I4",   "2I10.3", "B8",    "Z0",  "F8.3", "F0.2", "E12.4E2", "EN9.2", "ES9.1E1",
      "G0.3", "G32.0",  "D15.6", "L",   "A",    "A7",   "'a''b'",  "\"q\"", "3Hxyz",
      "X",    "4X",     "T5",    "TL2", "TR3",  "/",    "3/",      ":",     "$",
      "1P",   "-2P",    "0P",    "BN",  "BZ",   "DC",   "DP",      "SP",    "RZ",
      "(",    "2(",     "*(",    ")",   ",",    " ",    "\t"};
  std::mt19937 random(7);
  for (int round = 0; round < 3000; ++round) {
    std::string text = "(";
    std::size_t count = random() % 16;
    for (std::size_t i = 0; i < count; ++i) text += pieces[random() % std::size(pieces)];
    text += ")";
    // The text holds at least "()", so the remainder is never taken by zero. Any character may be
    // replaced, the opening parenthesis too. Since C++17 the right side of an assignment is
    // evaluated first, so the new byte is drawn before its place and the sequence stays
    // reproducible.
    if (random() % 3 == 0) text[random() % text.size()] = static_cast<char>(random() % 128);
    expect_compile_returns(text, round % 2 == 0 ? in : out);
  }
}

}  // namespace
}  // namespace recio
