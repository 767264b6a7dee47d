// The run log is an output too: a dialogue whose heads file is named gridprobe.log is
// refused before the log is opened over it, and an empty path given to an option names no
// file and is refused, instead of a run that ends well having written nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/files.h"

namespace {

using testing_support::built_program;
using testing_support::ChildResult;
using testing_support::read_file;
using testing_support::source_path;
using testing_support::TempDir;
using testing_support::write_file;

TEST(RunLog, AHeadsFileNamedAsTheLogIsRefusedAndKept) {
  TempDir dir;
  const std::string heads = read_file(source_path("examples/gridprobe/model.hds"));
  write_file(dir.file("model.dis"), read_file(source_path("examples/gridprobe/model.dis")));
  write_file(dir.file("gridprobe.log"), heads);
  const ChildResult r = testing_support::run_program(
      built_program("gridprobe"), {},
      "model.dis\ngridprobe.log\n2000 2001\nout.hds\nu\ny\nn\n3 2001\n", dir.path().string());
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_TRUE(r.out.ends_with(
      " Output file 'gridprobe.log' is the same file as the heads file 'gridprobe.log'\r\n"))
      << r.out;
  EXPECT_EQ(read_file(dir.file("gridprobe.log")), heads);
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"gridprobe.log", "model.dis"}));
}

TEST(PathOptions, AnEmptyPathIsRefused) {
  TempDir dir;
  for (const std::string option : {"--output", "--png", "--log", "--heads", "--dis"}) {
    std::vector<std::string> args;
    const std::vector<std::pair<std::string, std::string>> given = {{"--dis", "m.dis"},
                                                                    {"--heads", "m.hds"},
                                                                    {"--saved", "1"},
                                                                    {"--as", "csv"},
                                                                    {"--output", "o.csv"}};
    for (const auto& [name, value] : given) {
      args.push_back(name);
      args.push_back(name == option ? "" : value);
    }
    if (option == "--png" || option == "--log") {
      args.push_back(option);
      args.push_back("");
    }
    const ChildResult r =
        testing_support::run_program(built_program("gridprobe"), args, "", dir.path().string());
    EXPECT_EQ(r.exit_status, 1) << option;
    EXPECT_EQ(r.err, "gridprobe: " + std::string(option) + " needs a value (a file name)\n")
        << option;
    EXPECT_TRUE(dir.names().empty()) << option;
  }
}

}  // namespace
