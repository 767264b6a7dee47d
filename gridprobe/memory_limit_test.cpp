// A grid too large for the memory the run may have: the run ends with the memory-shortage
// report (exit status 1), never with an uncaught exception, whatever allocation meets the
// limit first.
#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <sys/resource.h>
#endif

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "gridprobe/command_run.h"
#include "tests/support/child_process.h"
#include "tests/support/files.h"
#include "tests/support/model_files.h"

namespace gridprobe {
namespace {

using testing_support::ChildResult;
using testing_support::TempDir;
using testing_support::write_file;

// The sanitizers reserve more address space than any limit that would show the fault.
#if !defined(_WIN32) && !defined(__SANITIZE_ADDRESS__)
TEST(MemoryLimit, AGridBeyondTheMemoryEndsTheRunWithTheMemoryReport) {
  TempDir dir;
  model_files::HeadsHeader header;
  header.ncol = 5;
  header.nrow = 4;
  const std::string pair = model_files::heads_pair(header, std::vector<double>(20, 1.0));
  for (const char* columns : {"400000000", "100000000"}) {
    write_file(dir.file("m.dis"), std::string("1 1 ") + columns +
                                      " 2 4 2\n0\nCONSTANT 100.0 DELR\nCONSTANT 100.0 DELC\n"
                                      "CONSTANT 50.0 top\nCONSTANT 0.0 bottom\n1.0 1 1.0 SS\n"
                                      "730.0 24 1.0 TR\n");
    // Long enough for an array of the grid, in a file of holes that takes no room.
    write_file(dir.file("m.hds"), pair);
    std::filesystem::resize_file(dir.file("m.hds"), std::uintmax_t{2} << 30);
    const ChildResult r = testing_support::run_in_child([&] {
      const rlimit limit{512u << 20, 512u << 20};  // 512 MiB of address space
      ASSERT_EQ(::setrlimit(RLIMIT_AS, &limit), 0);
      run_command(std::vector<std::string>{"--dis", dir.file("m.dis"), "--heads", dir.file("m.hds"),
                                           "--saved", "1", "--output", dir.file("o.csv"), "--as",
                                           "csv"});
    });
    EXPECT_EQ(r.signal, 0) << columns;
    EXPECT_EQ(r.exit_status, 1) << columns << "\n" << r.err;
    EXPECT_EQ(r.err,
              "Operating system error: Cannot allocate memory\nAllocation would exceed memory "
              "limit\n")
        << columns;
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"m.dis", "m.hds"})) << columns;
  }
}

// A grid line that asks for more cells than the heads file could hold in any layout is
// refused before anything is made for it, naming both.
TEST(MemoryLimit, AGridBeyondTheHeadsFileIsRefusedBeforeAnythingIsMade) {
  TempDir dir;
  model_files::HeadsHeader header;
  header.ncol = 5;
  header.nrow = 4;
  write_file(dir.file("m.hds"), model_files::heads_pair(header, std::vector<double>(20, 1.0)));
  write_file(dir.file("m.dis"),
             "1 1000 1000000 2 4 2\n0\nCONSTANT 100.0 DELR\nCONSTANT 100.0 DELC\n"
             "CONSTANT 50.0 top\nCONSTANT 0.0 bottom\n1.0 1 1.0 SS\n730.0 24 1.0 TR\n");
  const ChildResult r = testing_support::run_in_child([&] {
    const rlimit limit{512u << 20, 512u << 20};  // nothing of the grid's size may be taken
    ASSERT_EQ(::setrlimit(RLIMIT_AS, &limit), 0);
    run_command(std::vector<std::string>{"--dis", dir.file("m.dis"), "--heads", dir.file("m.hds"),
                                         "--saved", "1", "--output", dir.file("o.csv"), "--as",
                                         "csv"});
  });
  EXPECT_EQ(r.exit_status, 1) << r.err;
  EXPECT_EQ(r.err, "gridprobe: Heads file " + dir.file("m.hds") +
                       " (228 bytes) cannot hold an array of the grid of 1000000000 cells a "
                       "layer (ncols 1000000, nrows 1000) in the discretization file\n");
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"m.dis", "m.hds"}));
}
#endif

}  // namespace
}  // namespace gridprobe
