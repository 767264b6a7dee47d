// A file that an array's OPEN/CLOSE or EXTERNAL record names is one of the model's files even where
// the run passes over its values without opening it: an output named as it is refused,
// as an output that is any other input is, and the file is left as it was.
#include <gtest/gtest.h>

#include <filesystem>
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

// The real models' folders copied whole into `dir`.
void copy_model(const std::string& folder, const TempDir& dir) {
  for (const auto& entry : std::filesystem::directory_iterator(source_path(folder))) {
    std::filesystem::copy_file(entry.path(), dir.path() / entry.path().filename());
  }
}

TEST(NamedFiles, AnOutputNamedAsAFileOfAnArrayIsRefused) {
  struct Case {
    const char* folder;
    const char* dis;
    const char* heads;
    const char* named;  // a file an OPEN/CLOSE or EXTERNAL record of the DIS names
  };
  const Case cases[] = {
      {"tests/data/multilayer/mf6/test024_Reilly_ext", "Reilly.dis", "Reilly.hds.cmp", "delr.ref"},
      // The heads file is not there: the outputs are checked before it is opened.
      {"tests/data/multilayer/mf2005/test017_Crinkle", "INPUT_Crinkle.dis", "none.hds",
       "Array.MF-Top002.txt"},
      // EXTERNAL 50: the name file gives unit 50's file.
      {"tests/data/multilayer/mf2005/test011_ex3_parent", "ex3_parent.dis", "ex3_parent.hds.cmp",
       "ex3_parent.bot"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    copy_model(c.folder, dir);
    const std::string before = read_file(dir.file(c.named));
    for (const char* option : {"--output", "--png"}) {
      std::vector<std::string> args = {"--dis",   c.dis, "--heads", c.heads,
                                       "--saved", "1",   "--layer", "1"};
      if (std::string(option) == "--output") {
        args.insert(args.end(), {"--output", c.named, "--as", "csv"});
      } else {
        args.insert(args.end(), {"--png", c.named});
      }
      const ChildResult r =
          testing_support::run_program(built_program("gridprobe"), args, "", dir.path().string());
      EXPECT_EQ(r.exit_status, 1) << option << " " << r.err;
      EXPECT_NE(r.err.find(std::string("'") + c.named + "'"), std::string::npos) << r.err;
      EXPECT_EQ(read_file(dir.file(c.named)), before) << option;
    }
  }
}

}  // namespace
