/*
 * Asks one Session about a series of outputs, using real files in a temporary folder, and compares
 * the whole refusal or its absence. All inputs are registered before the first question, and
 * asking changes nothing in the Session, so the cases do not depend on their order.
 */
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
  // The link gives one file two unrelated names, which a comparison of paths alone would miss.
  fs::create_hard_link(dir.file("model.tdis"), dir.file("linked.tdis"));
  write_file(dir.file("old.out"), "an output of an earlier run");
  Session session;
  session.reads("discretization file", dir.file("model.dis"));
  session.reads("MODFLOW 6 simulation name file", dir.file("mfsim.nam"));
  session.reads("MODFLOW 6 TDIS file", dir.file("model.tdis"));
  session.reads("heads file", dir.file("model.hds"));
  session.reads("ibound array file", dir.file("ibound.txt"));
  // The second registration must not replace the first: the refusal is still expected to say
  // "heads file".
  session.reads("heads file, again", dir.file("model.hds"));
  // The extra "." makes a different string for the same file.
  const std::string spelled = (dir.path() / "." / "ibound.txt").string();
  const std::string old_output = dir.file("old.out");
  const std::string heads = dir.file("model.hds");
  // Names in the folder; the output as given, and what it is refused as (none: taken).
  struct Case {
    const char* name;
    std::string output;
    std::vector<recio::NamedPath> others;
    // Null means that the output is accepted and no message is expected.
    const char* what;
    std::string input;
  };
  const Case cases[] = {
      {"the first file", dir.file("model.dis"), {}, "discretization file", "model.dis"},
      {"a file the readers opened",
       dir.file("mfsim.nam"),
       {},
       "MODFLOW 6 simulation name file",
       "mfsim.nam"},
      {"a hard link to one", dir.file("linked.tdis"), {}, "MODFLOW 6 TDIS file", "model.tdis"},
      {"a file registered twice: its first name", heads, {}, "heads file", "model.hds"},
      {"another spelling, trailing blanks", spelled + "  ", {}, "ibound array file", "ibound.txt"},
      {"a file that is no input", old_output, {}, nullptr, ""},
      {"a file that does not exist yet", dir.file("new.out"), {}, nullptr, ""},
      {"another output it must not be",
       old_output,
       {{"output file", old_output}},
       "output file",
       "old.out"},
      {"the inputs before the other outputs",
       heads,
       {{"output file", heads}},
       "heads file",
       "model.hds"},
  };
  for (const Case& c : cases) {
    std::optional<std::string> message;
    if (c.what != nullptr) {
      // The message shows the output as spelled but without its trailing blanks, so the expected
      // text is cut after the last character that is not a blank. The input is shown by its
      // registered path.
      const std::string output = c.output.substr(0, c.output.find_last_not_of(' ') + 1);
      message = "Output file '" + output + "' is the same file as the " + c.what + " '" +
                dir.file(c.input) + "'";
    }
    EXPECT_EQ(session.output_refusal(c.output, c.others), message) << c.name;
  }
  // The path refused in the first case is accepted here, so a refusal comes from what this session
  // registered and not from the file existing.
  EXPECT_EQ(Session().output_refusal(dir.file("model.dis")), std::nullopt)
      << "a session that reads nothing";
}

}  // namespace
}  // namespace gridprobe
