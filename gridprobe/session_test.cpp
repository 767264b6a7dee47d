#include "gridprobe/session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "recio/same_file.h"
#include "tests/support/files.h"

namespace gridprobe {
namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;
using testing_support::write_file;

// An output is checked against every file the run registered, whatever was registered
// first and however the paths are spelled, and the message names the first file it is.
TEST(SessionFiles, AnOutputIsCheckedAgainstEveryFileReadAtOnce) {
  TempDir dir;
  for (const char* name : {"model.dis", "mfsim.nam", "model.tdis", "model.hds", "ibound.txt"}) {
    write_file(dir.file(name), name);
  }
  fs::create_hard_link(dir.file("model.tdis"), dir.file("linked.tdis"));
  write_file(dir.file("old.out"), "an output of an earlier run");
  Session session;
  session.reads("discretization file", dir.file("model.dis"));
  session.reads("MODFLOW 6 simulation name file", dir.file("mfsim.nam"));
  session.reads("MODFLOW 6 TDIS file", dir.file("model.tdis"));
  session.reads("heads file", dir.file("model.hds"));
  session.reads("ibound array file", dir.file("ibound.txt"));
  session.reads("heads file, again", dir.file("model.hds"));
  const auto refused = [](const std::string& output, const std::string& what,
                          const std::string& input) -> std::optional<std::string> {
    return "Output file '" + output + "' is the same file as the " + what + " '" + input + "'";
  };
  const std::string spelled = (dir.path() / "." / "ibound.txt").string();
  const std::string old_output = dir.file("old.out");
  const std::string heads = dir.file("model.hds");
  struct Case {
    const char* name;
    std::string output;
    std::vector<recio::NamedPath> others;
    std::optional<std::string> message;
  };
  const Case cases[] = {
      {"the first file",
       dir.file("model.dis"),
       {},
       refused(dir.file("model.dis"), "discretization file", dir.file("model.dis"))},
      {"a file the readers opened",
       dir.file("mfsim.nam"),
       {},
       refused(dir.file("mfsim.nam"), "MODFLOW 6 simulation name file", dir.file("mfsim.nam"))},
      {"a hard link to one",
       dir.file("linked.tdis"),
       {},
       refused(dir.file("linked.tdis"), "MODFLOW 6 TDIS file", dir.file("model.tdis"))},
      {"a file registered twice: its first name",
       dir.file("model.hds"),
       {},
       refused(dir.file("model.hds"), "heads file", dir.file("model.hds"))},
      {"another spelling, trailing blanks",
       spelled + "  ",
       {},
       refused(spelled, "ibound array file", dir.file("ibound.txt"))},
      {"a file that is no input", dir.file("old.out"), {}, std::nullopt},
      {"a file that does not exist yet", dir.file("new.out"), {}, std::nullopt},
      {"another output it must not be",
       dir.file("old.out"),
       {{"output file", old_output}},
       refused(dir.file("old.out"), "output file", dir.file("old.out"))},
      {"the inputs before the other outputs",
       dir.file("model.hds"),
       {{"output file", heads}},
       refused(dir.file("model.hds"), "heads file", dir.file("model.hds"))},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(session.output_refusal(c.output, c.others), c.message) << c.name;
  }
  EXPECT_EQ(Session().output_refusal(dir.file("model.dis")), std::nullopt)
      << "a session that reads nothing";
}

}  // namespace
}  // namespace gridprobe
