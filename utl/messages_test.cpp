/*
 * Checks the exact line, the empty error output and the exit status of each message routine. The
 * calls run in child processes because the routines end the process they run in.
 */
#include "utl/messages.h"

#include <gtest/gtest.h>

#include "tests/support/child_process.h"

namespace utl {
namespace {

using testing_support::run_in_child;

struct MessageCase {
  const char* name;
  std::function<void()> call;
  std::string line;
};

TEST(Messages, WriteOneFreeFormLineAndStopWithStatusOne) {
  // A line starts with the blank of free-form output, so a blank message gives two blanks: that
  // one and the one character kept. After the message, errorint writes 13 characters: a separating
  // blank, the field's leading blank and 11 for the number. So 7 has 12 blanks before it and -12
  // has 10.
  const MessageCase cases[] = {
      {"error", [] { error("Too many accounting points"); }, " Too many accounting points\r\n"},
      {"error trims", [] { error("Invalid SKIP    "); }, " Invalid SKIP\r\n"},
      {"blank message", [] { error("     "); }, "  \r\n"},
      {"empty message", [] { error(""); }, "  \r\n"},
      {"error2", [] { error2("Cannot open file", "ref.hyd   "); }, " Cannot open file ref.hyd\r\n"},
      {"error2 blank item", [] { error2("Cannot open file", "    "); }, " Cannot open file  \r\n"},
      {"errorint 7", [] { errorint("Too many HYDMOD items", 7); },
       " Too many HYDMOD items" + std::string(12, ' ') + "7\r\n"},
      {"errorint -12", [] { errorint("Bad", -12); }, " Bad" + std::string(10, ' ') + "-12\r\n"},
      {"errordbl", [] { errordbl("Value out of range in BINFIND", 0.5); },
       " Value out of range in BINFIND   0.50000000000000000     \r\n"},
  };
  for (const MessageCase& c : cases) {
    // A fresh child per case, so that one stop does not keep the later cases from running.
    auto result = run_in_child(c.call);
    EXPECT_EQ(result.out, c.line) << c.name;
    EXPECT_EQ(result.err, "") << c.name;
    EXPECT_EQ(result.exit_status, 1) << c.name;
  }
}

}  // namespace
}  // namespace utl
