#include "recio/failure_cleanup.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <vector>

#include "recio/termination.h"
#include "recio/unit_table.h"
#include "tests/support/child_process.h"
#include "tests/support/files.h"

namespace recio {
namespace {

using testing_support::file_exists;
using testing_support::read_file;
using testing_support::run_in_child;
using testing_support::TempDir;
using testing_support::write_file;

// Every way a run ends: an output the run created goes when the run fails and stays
// when it succeeds; a file that was there before keeps its old content when the run
// fails and holds what the run wrote when it succeeds, and a file written
// in place without registering it (a run log) is kept.
TEST(FailureCleanup, AFailedRunRemovesTheOutputsItCreatedAndNothingElse) {
  struct Ending {
    const char* name;
    std::function<void()> end;
    int exit_status;
  };
  const Ending endings[] = {
      {"normal end", [] { normal_end(); }, 0},
      {"stop", [] { stop(); }, 0},
      {"failure stop", [] { failure_stop(); }, 1},
      {"run-time error", [] { fatal_unplaced_error("End of file"); }, 2},
      {"operating-system error", [] { os_error(ENOMEM, "Allocation would exceed memory limit"); },
       1},
  };
  for (const Ending& e : endings) {
    TempDir dir;
    const std::string created = dir.file("new.txt");
    const std::string existing = dir.file("old.txt");
    const std::string log = dir.file("run.log");
    write_file(existing, "old content\n");
    const auto result = run_in_child([&] {
      auto& units = UnitTable::instance();
      bool made = false;
      ASSERT_TRUE(units.open_output(13, created, "FORMATTED", &made).ok());
      if (made) remove_if_run_fails(created);
      ASSERT_TRUE(units.open_output(14, existing, "FORMATTED", &made).ok());
      if (made) remove_if_run_fails(existing);
      (void)units.get(14).write("new");
      (void)units.get(14).end_write_statement();
      ASSERT_TRUE(units.open_in_place(11, log).ok());
      (void)units.get(11).write("log line\r\n");
      (void)units.get(11).end_write_statement();
      e.end();
    });
    EXPECT_EQ(result.exit_status, e.exit_status) << e.name;
    EXPECT_EQ(file_exists(created), e.exit_status == 0) << e.name;
    EXPECT_EQ(read_file(existing), e.exit_status == 0 ? "new" : "old content\n") << e.name;
    EXPECT_EQ(read_file(log), "log line\r\n") << e.name;
    // Nothing is left beside the outputs: a staged one is in place or gone.
    const std::vector<std::string> left =
        e.exit_status == 0 ? std::vector<std::string>{"new.txt", "old.txt", "run.log"}
                           : std::vector<std::string>{"old.txt", "run.log"};
    EXPECT_EQ(dir.names(), left) << e.name;
  }
}

TEST(FailureCleanup, AnOutputWrittenBeforeTheFailureGoesTooAndTheNextRunStartsAfresh) {
  TempDir dir;
  const std::string created = dir.file("partial.txt");
  const auto result = run_in_child([&] {
    auto& units = UnitTable::instance();
    ASSERT_TRUE(units.open_output(13, created).ok());
    remove_if_run_fails(created);
    (void)units.get(13).write("half a table\r\n");
    (void)units.get(13).end_write_statement();
    fatal_unplaced_error("End of file");
  });
  EXPECT_EQ(result.exit_status, 2);
  EXPECT_FALSE(file_exists(created));

  // Settling forgets what was registered: a later failure removes nothing of it.
  write_file(created, "kept\n");
  remove_if_run_fails(created);
  settle_files_of_run(false);
  settle_files_of_run(true);
  EXPECT_EQ(read_file(created), "kept\n");
}

}  // namespace
}  // namespace recio
