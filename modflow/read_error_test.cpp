/*
 * Checks that end_run gives each kind of ReadError its own exit status and output, and that Result
 * keeps a value and an error apart. The endings run from a table, one child process a row, because
 * end_run never returns to its caller. The parent then compares the exit status and both output
 * streams that the child left.
 */
#include "modflow/read_error.h"

#include <gtest/gtest.h>

#include <string>

#include "modflow/checked_table.h"
#include "recio/free_form_writer.h"
#include "recio/unit_table.h"
#include "tests/support/child_process.h"
#include "tests/support/memory_files.h"
#include "tests/support/run_time_error.h"

namespace modflow {
namespace {

// A refusal said as the dialogue says it: one console line.
void say(const std::string& message) {
  // Returns after writing, so the exit status 1 of the refusal row comes from end_run and not from
  // here.
  recio::FreeFormWriter(recio::UnitTable::instance().get(recio::kStdoutUnit))
      .item(message)
      .finish_or_stop();
}

// Each error ends the run as the statement that failed would have ended it.
TEST(ReadError, EachEndsTheRunWithItsReport) {
  const std::string bad_nper = "Bad NPER in the DIMENSIONS block (line 2 of 'sim.tdis')";
  auto unit = testing_support::memory_unit("", recio::Form::formatted, 15, "sim.tdis");
  // The refusal row also carries the file 'model.dis', yet its expected output lacks it: end_run
  // hands only the message to say.
  const struct {
    const char* what;
    ReadError error;
    int exit_status;
    std::string out;
    bool placed;               // a placing line, then the message
    std::string placing_unit;  // after the source file's name on the placing line
    std::string err;           // the message of a placed report, else all of standard error
  } cases[] = {
      {"a refusal", ReadError::refused("Layer 3 is outside 1 to 2", "model.dis"), 1,
       " Layer 3 is outside 1 to 2\r\n", false, "", ""},
      {"a failed statement on a unit",
       ReadError::io_error(recio::IoStatus::error(recio::code::bad_value, bad_nper), unit.get()), 2,
       "", true, " (unit = 15, file = 'sim.tdis')", bad_nper},
      {"a failed open", ReadError::io_error(recio::IoStatus::system(ENOENT, "gone"), 10, "m.dis"),
       2, "", true, " (unit = 10, file = 'm.dis')", "gone"},
      {"a failed statement on no unit",
       ReadError::io_error(recio::IoStatus::system(EACCES, "refused"), nullptr), 2, "", true, "",
       "refused"},
      {"a failed check", ReadError::check_error(out_of_bounds_message("chsstr", 1, 1, 0)), 2, "",
       true, "", "Index '1' of dimension 1 of array 'chsstr' above upper bound of 0"},
      {"a table too large to count", size_overflow_error(), 2, "", false, "",
       "test runtime error: Integer overflow when calculating the amount of memory to "
       "allocate\n"},
      {"memory that cannot be had", memory_shortage_error(), 1, "", false, "",
       "Operating system error: Cannot allocate memory\nAllocation would exceed memory limit\n"},
  };
  for (const auto& c : cases) {
    const testing_support::ChildResult r =
        testing_support::run_in_child([&] { end_run(c.error, say); });
    EXPECT_EQ(r.exit_status, c.exit_status) << c.what;
    EXPECT_EQ(r.out, c.out) << c.what;
    // The placing line names this test's source file because the default where is evaluated at the
    // call that makes the error, here in the table. Rows without a unit expect nothing after that
    // name.
    if (c.placed) {
      EXPECT_TRUE(
          testing_support::is_run_time_error(r.err, "read_error_test.cpp", c.placing_unit, c.err))
          << c.what << ": " << r.err;
    } else {
      // With no placing line to match, the whole of standard error must be equal, down to its last
      // newline.
      EXPECT_EQ(r.err, c.err) << c.what;
    }
  }
}

TEST(ReadError, AResultHoldsTheValueOrTheError) {
  Result<std::string> value(std::string("SS"));
  ASSERT_TRUE(value);
  EXPECT_EQ(*value, "SS");
  EXPECT_EQ(value->size(), 2u);
  // Being const, this one is read through the const overloads, while the temporary Result<void>
  // below goes through the rvalue overload of error().
  const Result<std::string> failed(ReadError::refused("no"));
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().message, "no");
  EXPECT_TRUE(Result<void>().ok());
  EXPECT_EQ(Result<void>(ReadError::unplaced_error("x")).error().ending,
            ReadError::Ending::unplaced_error);
}

}  // namespace
}  // namespace modflow
