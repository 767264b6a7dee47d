/*
 * Checks the free-form reader from outside by running whole read operations on short in-memory
 * texts. A table row holds the input, the items to read with the values their destinations should
 * end up with, the expected status and the source position afterwards; one routine plays the row
 * and compares all of these. Destinations start with marker values, so a null or a skipped item
 * shows as an unchanged marker. Two tests run the reader in a child process on standard input, and
 * the last one feeds it pseudo-random bytes.
 */
#include "recio/free_form_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "recio/file_unit.h"
#include "recio/unit_table.h"
#include "tests/support/child_process.h"
#include "tests/support/memory_files.h"

namespace recio {
namespace {

// What every destination holds before the read, so that a kept value shows.
constexpr std::int32_t kOldInteger = -999;
constexpr double kOldReal = -999.5;
// A row that read -999, -999.5 or a run of # as real input could not be told from a kept value, so
// inputs should avoid them.
constexpr float kOldReal4 = -999.5f;
constexpr char kOldFill = '#';

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

enum class Kind { integer, real, real4, text };

// One item of an operation and the value its destination holds afterwards. A text
// item's field has the length of its expected value.
struct Item {
  Kind kind;
  std::int32_t integer = 0;
  double real = 0;
  float real4 = 0;
  std::string text;
};

// These builders fill Item by position (kind, integer, real, real4, text), so a field added or
// moved in Item has to be matched in each of them.
Item Int(std::int32_t v) { return {Kind::integer, v, 0, 0, {}}; }
Item Real(double v) { return {Kind::real, 0, v, 0, {}}; }
Item Real4(float v) { return {Kind::real4, 0, 0, v, {}}; }
Item Text(std::string v) { return {Kind::text, 0, 0, 0, std::move(v)}; }
Item OldInt() { return Int(kOldInteger); }
Item OldReal() { return Real(kOldReal); }
Item OldReal4() { return Real4(kOldReal4); }
// The length matters even for a kept text: it sets the size of the field handed to the reader.
Item OldText(std::size_t length) { return Text(std::string(length, kOldFill)); }

struct Outcome {
  IoStatus::Kind kind;
  int code;
  std::string message;
};

Outcome Ok() { return {IoStatus::Kind::ok, code::ok, ""}; }
Outcome EndOfFile() { return {IoStatus::Kind::end_of_file, code::end_of_file, "End of file"}; }
Outcome Bad(std::string message) {
  return {IoStatus::Kind::error, code::bad_value, std::move(message)};
}

// One operation from constructor to finish(). The position counts bytes taken from the source, so
// it includes a character that was put back and then dropped.
struct ReadCase {
  std::string input;
  std::vector<Item> items;
  Outcome outcome;
  std::int64_t position;  // where the source stands after the operation
};

std::string shown(const std::string& bytes) {
  std::string out;
  // Unsigned, since with a signed char bytes from 128 up would be negative and print as negative
  // numbers.
  for (unsigned char c : bytes) {
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 32 || c > 126) {
      out += "\\x" + std::to_string(c);
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// Comparing bit patterns tells -0.0 from 0.0, which == does not, and accepts no rounding error: a
// result one unit off in the last place fails.
std::uint64_t bits(double v) {
  std::uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

std::uint32_t bits(float v) {
  std::uint32_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

// The destinations of one item, all holding their old values.
struct Slot {
  std::int32_t integer = kOldInteger;
  double real = kOldReal;
  float real4 = kOldReal4;
  std::string text;
};

void check_item(const Item& want, const Slot& got, std::size_t index) {
  SCOPED_TRACE("item " + std::to_string(index + 1));
  switch (want.kind) {
    case Kind::integer: EXPECT_EQ(got.integer, want.integer); break;
    case Kind::real:
      // A NaN has many bit patterns, so any NaN will do here. The 4-byte branch has no such
      // exception and would compare a NaN bit by bit.
      if (std::isnan(want.real)) {
        EXPECT_TRUE(std::isnan(got.real)) << got.real;
      } else {
        EXPECT_EQ(bits(got.real), bits(want.real)) << got.real << " vs " << want.real;
      }
      break;
    case Kind::real4:
      EXPECT_EQ(bits(got.real4), bits(want.real4)) << got.real4 << " vs " << want.real4;
      break;
    case Kind::text: EXPECT_EQ(got.text, want.text); break;
  }
}

// The items are called in row order on one reader, also after a failure, because later items must
// then leave their destinations alone. Values are compared only after finish(), so a row also
// shows that finishing does not disturb them.
void check(const ReadCase& c) {
  SCOPED_TRACE("input \"" + shown(c.input) + "\"");
  auto unit = testing_support::memory_unit(c.input);
  std::vector<Slot> slots(c.items.size());
  FreeFormReader reader(*unit);
  for (std::size_t i = 0; i < c.items.size(); ++i) {
    Slot& slot = slots[i];
    switch (c.items[i].kind) {
      case Kind::integer: reader.item(slot.integer); break;
      case Kind::real: reader.item(slot.real); break;
      case Kind::real4: reader.item(slot.real4); break;
      case Kind::text:
        // The reader cuts or pads to the size the field already has, so it must be sized before
        // the call. The # fill also shows whether padding blanks were really written.
        slot.text.assign(c.items[i].text.size(), kOldFill);
        reader.item(slot.text);
        break;
    }
  }
  IoStatus status = reader.finish();
  EXPECT_EQ(status.kind(), c.outcome.kind);
  EXPECT_EQ(status.code(), c.outcome.code);
  EXPECT_EQ(status.message(), c.outcome.message);
  for (std::size_t i = 0; i < c.items.size(); ++i) check_item(c.items[i], slots[i], i);
  // The next operation on the unit starts here, so a wrong position would shift all later reads
  // even when the values are right.
  EXPECT_EQ(unit->position(), c.position);
}

void check_all(const std::vector<ReadCase>& cases) {
  for (const ReadCase& c : cases) check(c);
}

// In the first row, reading 2005 also takes the blank and the e of extra, which is put back.
// finish() fetches that e again and goes on through the LF, giving position 20. With 5 LF the LF
// was already eaten as the separator, so finish() takes nothing more and the next line stays
// unread.
TEST(FreeFormReader, SeparatesValuesByBlanksCommasSlashesAndLineEnds) {
  check_all({
      {"  1990 , 2005 extra\nnext\n", {Int(1990), Int(2005)}, Ok(), 20},
      {"1990\n2005\nnext\n", {Int(1990), Int(2005)}, Ok(), 10},
      {",2005\nnext\n", {OldInt(), Int(2005)}, Ok(), 6},
      {"1990/\nnext\n", {Int(1990), OldInt()}, Ok(), 6},
      {"2*7\nnext\n", {Int(7), Int(7)}, Ok(), 4},
      {"5 6\nnext\n", {Int(5)}, Ok(), 4},
      {"5\n6\nnext\n", {Int(5), Int(6)}, Ok(), 4},
      {"1990,\n2005\nnext\n", {Int(1990), Int(2005)}, Ok(), 11},
      {"1;2\n", {Int(1), Int(2)}, Ok(), 4},
      {"1\r\n2\r\nnext\n", {Int(1), Int(2)}, Ok(), 6},
      {"1,,3\n", {Int(1), OldInt(), Int(3)}, Ok(), 5},
      {"1 , , 3\n", {Int(1), OldInt(), Int(3)}, Ok(), 8},
      {"1/\n", {Int(1), OldInt(), OldInt()}, Ok(), 3},
      {"/\nnext\n", {OldInt()}, Ok(), 2},
      {"1,\n", {Int(1)}, Ok(), 3},
      {"1 2 3\nnext\n", {Int(1), Int(2)}, Ok(), 6},
      // A comma that ends a line joins the line end; one that starts the next line is a null.
      {"1,\n,5\n", {Int(1), OldInt(), Int(5)}, Ok(), 6},
      // A slash at the start of a later line: the item there is null, the rest kept.
      {"1\n/\n", {Int(1), OldInt(), OldInt()}, Ok(), 4},
      // A lone CR separates like a blank, so the rest of its line is passed over.
      {"1\r2\nnext\n", {Int(1)}, Ok(), 4},
      {"1\r", {Int(1)}, Ok(), 2},
      // ... and at the start of an operation it is a separator without a line end: a null.
      {"\r5\nnext\n", {OldInt()}, Ok(), 3},
  });
}

// Only the first item gets this treatment: a line end found before it leads to finish_separator(),
// which loops over further line ends and may take one comma. In the row with LF, comma, 5 no comma
// had been seen before, so that comma is swallowed and the item gets 5 instead of a null.
TEST(FreeFormReader, PassesOverEmptyLinesBeforeTheFirstValue) {
  check_all({
      {"\n  \n\t\n 42\nnext\n", {Int(42)}, Ok(), 10},
      {"\r\n\r\n7 8\n", {Real(7), Real(8)}, Ok(), 8},
      {"\n\nabc\n", {Text("abc")}, Ok(), 6},
      // After an empty line one comma is passed over like a blank.
      {"\n,5\n", {Int(5)}, Ok(), 4},
      {"\n\n", {OldInt()}, EndOfFile(), 2},
  });
}

// Whether a missing final LF matters depends on the last fetch. For 7 the value's own separator
// was the end of the source, which counts as a line end, so the status is ok. For 3 4 with one
// item the 4 is still pending, and passing over it meets the end without an LF: end of file,
// though the 3 was stored.
TEST(FreeFormReader, FinishesAtTheLineEndOrPassesOverTheRestOfTheLine) {
  check_all({
      {"7", {Int(7)}, Ok(), 1},
      {"3 4", {Int(3)}, EndOfFile(), 3},
      {"3 4", {Int(3), Int(4)}, Ok(), 3},
      {"5\n", {Int(5), OldInt()}, EndOfFile(), 2},
      {"", {OldInt()}, EndOfFile(), 0},
      {"", {OldText(3)}, EndOfFile(), 0},
      // An operation without items passes over exactly one line.
      {"abc\ndef\n", {}, Ok(), 4},
      {"abc", {}, EndOfFile(), 3},
      {"", {}, EndOfFile(), 0},
  });
}

// Digits are summed in a wider type that saturates, so long inputs reach the range check without
// wrapping, and leading zeros do no harm. The limit is one higher for negatives, which admits
// -2147483648. A bad character discards the rest of the line, whereas an overflow leaves it.
TEST(FreeFormReader, ReadsIntegers) {
  const std::string overflow = "Integer overflow while reading item 1";
  const std::string bad = "Bad integer for item 1 in list input";
  check_all({
      {"-0\n", {Int(0)}, Ok(), 3},
      {"+7\n", {Int(7)}, Ok(), 3},
      {"000000000000000000042\n", {Int(42)}, Ok(), 22},
      {"2147483647\n", {Int(2147483647)}, Ok(), 11},
      {"-2147483648\n", {Int(std::numeric_limits<std::int32_t>::min())}, Ok(), 12},
      {"2147483648\nnext\n", {OldInt()}, Bad(overflow), 11},
      {"-2147483649\nnext\n", {OldInt()}, Bad(overflow), 12},
      // The overflow is found after the separator is eaten; the line is not passed over.
      {"99999999999999999999999999 1\n", {OldInt(), OldInt()}, Bad(overflow), 28},
      {"7.0\nnext\n", {OldInt()}, Bad(bad), 4},
      {"7.0 8\nnext\n", {OldInt(), OldInt()}, Bad(bad), 6},
      {"1e3\n", {OldInt()}, Bad(bad), 4},
      {"12a 5\nnext\n", {OldInt()}, Bad(bad), 6},
      {"x\nnext\n", {OldInt()}, Bad(bad), 2},
      {"+ 5\nnext\n", {OldInt()}, Bad(bad), 4},
      // The offending character is the line's LF itself: nothing more is passed over.
      {"+\nnext\n", {OldInt()}, Bad(bad), 2},
      {"-", {OldInt()}, EndOfFile(), 1},
      {"1 x\nnext\n", {Int(1), OldInt()}, Bad("Bad integer for item 2 in list input"), 4},
  });
}

// A count left over at finish() is dropped, as in 3*5 read by two items. For 2*1.5 the pending
// value is kept as decimal text, so the 4-byte and the 8-byte item each convert it themselves. A
// type mismatch is detected at the second item, before anything is written, so the first keeps its
// value.
TEST(FreeFormReader, AppliesRepeatCountsAcrossItems) {
  check_all({
      {"3*5\n", {Int(5), Int(5)}, Ok(), 4},
      {"2*5 6\n", {Int(5), Int(5), Int(6)}, Ok(), 6},
      {"1 2*3\n", {Int(1), Int(3), Int(3)}, Ok(), 6},
      {"3*+4\n", {Int(4)}, Ok(), 5},
      {"200000000*1\n", {Int(1)}, Ok(), 12},
      {"3*\nnext\n", {OldInt(), OldInt(), OldInt()}, Ok(), 3},
      {"1 2*\n5\n", {Int(1), OldInt(), OldInt(), Int(5)}, Ok(), 7},
      {"3*1.5\n", {Real(1.5), Real(1.5), Real(1.5)}, Ok(), 6},
      {"2*\nnext\n", {OldReal(), OldReal4()}, Ok(), 3},
      {"3*ab\n", {Text("ab"), Text("a"), Text("ab ")}, Ok(), 5},
      {"2*'x y'\n", {Text("x y"), Text("x y")}, Ok(), 8},
      {"2*\nnext\n", {OldText(2), OldText(2)}, Ok(), 3},
      {"2*1.5\n", {Real4(1.5f), Real(1.5)}, Ok(), 6},
      // Nulls serve items of any type; values only items of their own type.
      {"2*\nxyz\n", {OldInt(), OldReal(), Text("xy")}, Ok(), 7},
      {"2*5\n",
       {Int(5), OldReal()},
       Bad("Read type INTEGER where REAL was expected for item 2"),
       4},
      {"2*1.5\n",
       {Real(1.5), OldInt()},
       Bad("Read type REAL where INTEGER was expected for item 2"),
       6},
      {"2*ab\n",
       {Text("ab"), OldInt()},
       Bad("Read type CHARACTER where INTEGER was expected for item 2"),
       5},
  });
}

// Zero and too large counts fail as soon as the asterisk is seen, so 0*5 stops at position 2 with
// the 5 unread. A sign or a decimal point rules out a count, and so does an earlier count: in
// 3*4*5 the second asterisk is simply a bad character.
TEST(FreeFormReader, RefusesBadRepeatCounts) {
  const std::string zero = "Zero repeat count in item 1 of list input";
  const std::string overflow = "Repeat count overflow in item 1 of list input";
  const std::string bad_integer = "Bad integer for item 1 in list input";
  const std::string bad_real = "Bad real number in item 1 of list input";
  check_all({
      {"0*5\nnext\n", {OldInt()}, Bad(zero), 2},
      {"0*1.5\nnext\n", {OldReal()}, Bad(zero), 2},
      {"00*a\nnext\n", {OldText(1)}, Bad(zero), 3},
      {"200000001*1\nnext\n", {OldInt()}, Bad(overflow), 10},
      {"99999999999999999999999*1\n", {OldReal()}, Bad(overflow), 24},
      {"3*x\nnext\n", {OldInt()}, Bad(bad_integer), 4},
      {"3**4\nnext\n", {OldInt()}, Bad(bad_integer), 5},
      {"+3*4\nnext\n", {OldInt()}, Bad(bad_integer), 5},
      {"3.*5\nnext\n", {OldReal()}, Bad(bad_real), 5},
      {"+3*5\nnext\n", {OldReal()}, Bad(bad_real), 5},
      {"3*4*5\nnext\n", {OldReal()}, Bad(bad_real), 6},
      {"3*", {OldInt()}, EndOfFile(), 2},
      {"3*", {OldReal()}, EndOfFile(), 2},
      {"3*", {OldText(1)}, EndOfFile(), 2},
  });
}

// The digits are collected without the point, and the fraction's length is taken off the exponent:
// 1.5-3 gives digits 15 and exponent -3 - 1 = -4, that is 0.0015. A bare sign after the digits
// starts an exponent, so 1+3 is 1000. Huge exponents saturate and end as infinity or zero.
TEST(FreeFormReader, ReadsRealsInEveryForm) {
  std::vector<ReadCase> cases;
  for (const char* thousand : {"1.0D3", "1.0q3", "1e+3", "1000", ".1E4", "1+3", "1.0d+3",
                               "10000e-1", "+1000.", "1000.000", "1*1000"}) {
    std::string line = std::string(thousand) + "\n";
    // The whole line including its LF is consumed, so its length is the expected position.
    cases.push_back({line, {Real(1000)}, Ok(), static_cast<std::int64_t>(line.size())});
  }
  const std::vector<ReadCase> more = {
      {"1.5-3\n", {Real(1.5e-3)}, Ok(), 6},
      {"2+5\n", {Real(2e5)}, Ok(), 4},
      {"5.\n", {Real(5)}, Ok(), 3},
      {"12.25\n", {Real(12.25)}, Ok(), 6},
      {"-.5\n", {Real(-0.5)}, Ok(), 4},
      {"0.1\n", {Real(0.1)}, Ok(), 4},
      {"-0\n", {Real(-0.0)}, Ok(), 3},
      {"123456789012345678901234567890\n", {Real(123456789012345678901234567890.0)}, Ok(), 31},
      {"1e999\n", {Real(kInf)}, Ok(), 6},
      {"-1e999\n", {Real(-kInf)}, Ok(), 7},
      {"1e-999\n", {Real(0)}, Ok(), 7},
      {"1e99999999999999999999999\n", {Real(kInf)}, Ok(), 26},
      {"1e-99999999999999999999999\n", {Real(0)}, Ok(), 27},
      {"0e99999999999999999999\n", {Real(0)}, Ok(), 23},
      {"INF\n", {Real(kInf)}, Ok(), 4},
      {"-Infinity\n", {Real(-kInf)}, Ok(), 10},
      {"+inf 2\n", {Real(kInf), Real(2)}, Ok(), 7},
      {"nan\n", {Real(kNaN)}, Ok(), 4},
      {"NaN(0x1f)\n", {Real(kNaN)}, Ok(), 10},
      {"-nan()\n", {Real(kNaN)}, Ok(), 7},
      {"1.5 x\nnext\n", {Real(1.5), OldReal()}, Bad("Bad real number in item 2 of list input"), 6},
      // A 4-byte real is converted from the text itself: through the 8-byte value, this
      // text would land on the midpoint between two floats and round down to 1.
      {"1.000000059604644775390625001\n", {Real4(1.00000012f)}, Ok(), 30},
      {"0.1 inf\n", {Real4(0.1f), Real4(std::numeric_limits<float>::infinity())}, Ok(), 8},
  };
  cases.insert(cases.end(), more.begin(), more.end());
  check_all(cases);
}

// A bad character that is the LF itself ends the skipping at once, so 1e stops at position 3. The
// digitless cases take another path: the separator is eaten first and then a line is passed over,
// which is why a lone point also loses the 5 below it.
TEST(FreeFormReader, RefusesBadReals) {
  const std::string bad = "Bad real number in item 1 of list input";
  const std::string no_digits = "Error during floating point read";
  check_all({
      {"1.5e\nnext\n", {OldReal()}, Bad(bad), 5},
      {"1e\nnext\n", {OldReal()}, Bad(bad), 3},
      {"1.2.3\nnext\n", {OldReal()}, Bad(bad), 6},
      {"1.5x 2\nnext\n", {OldReal()}, Bad(bad), 7},
      {"1.5e+x\nnext\n", {OldReal()}, Bad(bad), 7},
      {"1e5.0\nnext\n", {OldReal()}, Bad(bad), 6},
      {"e5\nnext\n", {OldReal()}, Bad(bad), 3},
      {".e5\nnext\n", {OldReal()}, Bad(bad), 4},
      {"'1'\nnext\n", {OldReal()}, Bad(bad), 4},
      {"info\nnext\n", {OldReal()}, Bad(bad), 5},
      {"infin\nnext\n", {OldReal()}, Bad(bad), 6},
      {"nanx\nnext\n", {OldReal()}, Bad(bad), 5},
      {"nan(abc\nnext\n", {OldReal()}, Bad(bad), 8},
      {"nan()x\nnext\n", {OldReal()}, Bad(bad), 7},
      // Without any digit the line after the ending separator goes as well.
      {".\n5\nnext\n", {OldReal()}, Bad(no_digits), 4},
      {"+.\n5\nnext\n", {OldReal()}, Bad(no_digits), 5},
      {"- 5\n6\n", {OldReal()}, Bad(no_digits), 4},
      {".", {OldReal()}, Bad(no_digits), 1},
      // The end of the source where a character is still needed is an end of file.
      {"1.5e", {OldReal()}, EndOfFile(), 4},
      {"1.5e+", {OldReal()}, EndOfFile(), 5},
      {"1.5+", {OldReal()}, EndOfFile(), 4},
      {"-", {OldReal()}, EndOfFile(), 1},
  });
}

// Quoting decides what separates: inside quotes a slash, semicolon, comma or blank is text, while
// an unquoted value stops at the first of them. After a closing quote an exclamation mark is
// accepted as well as a separator; it is put back, and finish() passes over it with the rest of
// the line.
TEST(FreeFormReader, ReadsCharacterFields) {
  check_all({
      {"dbf\n", {Text("d")}, Ok(), 4},
      {"'it''s'\n", {Text("it's    ")}, Ok(), 8},
      {"CONSTANT 1.0\n", {Text("CONSTANT        "), Real(1.0)}, Ok(), 13},
      {"\"say 'hi', now\"\n", {Text("say 'hi', now   ")}, Ok(), 16},
      {"\"it\"\"s\" 'x\"y'\n", {Text("it\"s"), Text("x\"y")}, Ok(), 14},
      {"'a\r\nb'\n", {Text("ab ")}, Ok(), 7},
      {"'a/b;c, d'\n", {Text("a/b;c, d")}, Ok(), 11},
      {"''\n", {Text("  ")}, Ok(), 3},
      {"'open", {Text("open ")}, Ok(), 5},
      {"'ab'!note\n", {Text("ab")}, Ok(), 10},
      {"123\n", {Text("123 ")}, Ok(), 4},
      {"12ab\n", {Text("12ab")}, Ok(), 5},
      {"a'b\n", {Text("a'b")}, Ok(), 4},
      {"abc,def/ghi\n", {Text("abc"), Text("def"), OldText(3)}, Ok(), 12},
      {"ab", {Text("a")}, Ok(), 2},
      {"'ab'x\nnext\n", {OldText(2)}, Bad("Invalid string input in item 1"), 5},
      {"abc x\nnext\n", {Text("abc"), OldInt()}, Bad("Bad integer for item 2 in list input"), 6},
  });
}

TEST(FreeFormReader, EndsTheRunWhenTheCallerTakesNoStatus) {
  struct StopCase {
    std::string input;
    std::string message;
  };
  const StopCase cases[] = {
      {"", "End of file"},
      {"x\n", "Bad integer for item 1 in list input"},
  };
  for (const StopCase& c : cases) {
    SCOPED_TRACE("input \"" + shown(c.input) + "\"");
    // The reader records the place of its constructor call through a default argument, so the
    // offset must lead exactly to the declaration of reader below. Inserting or removing a line in
    // between breaks the expected message.
    constexpr int kReadLine = __LINE__ + 4;
    testing_support::ChildResult result = testing_support::run_in_child(
        [] {
          std::int32_t value = 0;
          FreeFormReader reader(UnitTable::instance().get(kStdinUnit));
          reader.item(value);
          reader.finish_or_stop();
        },
        c.input);
    EXPECT_EQ(result.exit_status, 2);
    EXPECT_EQ(result.out, "");
    // The report names this source file without its directory, so renaming the file changes the
    // expected text.
    EXPECT_EQ(result.err, "At line " + std::to_string(kReadLine) +
                              " of file free_form_reader_test.cpp (unit = 5, file = 'stdin')\n"
                              "test runtime error: " +
                              c.message + "\n");
  }
}

// Two empty lines come before the value; the reader must go on to the third without writing a
// prompt or message to either output stream.
TEST(FreeFormReader, WaitsSilentlyAtTheConsoleThroughEmptyLines) {
  testing_support::ChildResult result = testing_support::run_in_child(
      [] {
        std::int32_t value = 0;
        FreeFormReader reader(UnitTable::instance().get(kStdinUnit));
        reader.item(value);
        reader.finish_or_stop();
        // The value comes back as the exit status.
        std::_Exit(value);
      },
      "\n\n42\n");
  EXPECT_EQ(result.exit_status, 42);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "");
}

// No values are checked here, only that each operation returns, with an expected status and a
// position inside the input. A loop that failed to stop at the end of the source would show as a
// hanging test.
TEST(FreeFormReader, ReturnsOnAnyBytes) {
  // Bytes that matter to the reader come often, any other byte now and then.
  const std::string alphabet = "0123456789+-.*eEdDqQiInNfFaAtT()'\",;/ \t\r\n!x";
  // The fixed seed makes every run produce the same inputs, so a failure can be repeated.
  std::mt19937 random(20240611);
  for (int round = 0; round < 4000; ++round) {
    std::string input(random() % 40, ' ');
    for (char& c : input) {
      c = random() % 8 == 0 ? static_cast<char>(random() % 256)
                            : alphabet[random() % alphabet.size()];
    }
    auto unit = testing_support::memory_unit(input);
    // Operations follow each other until the source ends; each takes at least one byte.
    for (std::size_t operation = 0; operation <= input.size(); ++operation) {
      FreeFormReader reader(*unit);
      std::int32_t integer = 0;
      double real = 0;
      float real4 = 0;
      std::string text(1 + random() % 4, ' ');
      // Zero to four items of mixed types, so pending repeat counts also meet items of another
      // type and operations without items occur.
      for (int items = static_cast<int>(random() % 5); items > 0; --items) {
        switch (random() % 4) {
          case 0: reader.item(integer); break;
          case 1: reader.item(real); break;
          case 2: reader.item(real4); break;
          default: reader.item(text); break;
        }
      }
      IoStatus status = reader.finish();
      // A system error is not accepted: nothing in a memory source should make a read fail.
      ASSERT_TRUE(status.ok() || status.is_end_of_file() || status.code() == code::bad_value)
          << shown(input) << ": " << status.message();
      ASSERT_LE(unit->position(), static_cast<std::int64_t>(input.size())) << shown(input);
      // An error alone does not end the round; the next operation starts from wherever the failed
      // one left the source.
      if (status.is_end_of_file() || unit->position() == static_cast<std::int64_t>(input.size())) {
        break;
      }
    }
  }
}

}  // namespace
}  // namespace recio
