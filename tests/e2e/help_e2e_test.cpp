// `--help` and `--version` of both programs, and every other command line left
// as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/files.h"

namespace {

using testing_support::built_program;
using testing_support::ChildResult;
using testing_support::read_file;
using testing_support::run_program;
using testing_support::source_path;
using testing_support::TempDir;
using testing_support::write_file;

// The lines of a console text whose every line ends with CR LF; a line without
// its CR LF fails the test.
std::vector<std::string> crlf_split(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    EXPECT_NE(end, std::string::npos) << "unended line: " << text.substr(start);
    if (end == std::string::npos) break;
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

std::size_t entries(const std::filesystem::path& folder) {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder),
                                                std::filesystem::directory_iterator()));
}

// Positions of `texts` in `haystack`, each searched after the one before; npos
// when one is missing or out of order.
bool appear_in_order(const std::string& haystack, const std::vector<std::string>& texts,
                     std::string& missing) {
  std::size_t from = 0;
  for (const std::string& text : texts) {
    const std::size_t at = haystack.find(text, from);
    if (at == std::string::npos) {
      missing = text;
      return false;
    }
    from = at + text.size();
  }
  return true;
}

// The questions gridprobe asks, in the order its help lists them.
const std::vector<std::string> kQuestions = {
    "Enter discretization file pathname",
    "Enter unformatted heads file pathname",
    "Enter first and last year of simulation (YYYY)",
    "Enter output filename",
    "Enter U or D",
    "Enter A or D",
    "Enter ibound array file pathname",
    "Continue? (y/n)",
    "Extract steady-state solution? (y/n)",
    "Enter month(1-12) and year(YYYY)",
};

TEST(Help, BothProgramsAnswerHelpAndVersionAloneWithStatusZeroAndNoFile) {
  for (const char* program : {"tally", "gridprobe"}) {
    for (const char* option : {"--help", "--version"}) {
      const std::string context = std::string(program) + " " + option;
      TempDir dir;
      // gridprobe must not take this as its first answer.
      ChildResult r =
          run_program(built_program(program), {option}, "model.dis\n", dir.path().string());
      EXPECT_EQ(r.exit_status, 0) << context;
      EXPECT_EQ(r.err, "") << context;
      EXPECT_EQ(entries(dir.path()), 0u) << context << ": a file was made";
      const std::vector<std::string> lines = crlf_split(r.out);
      ASSERT_FALSE(lines.empty()) << context;
      for (const std::string& line : lines) {
        EXPECT_LE(line.size(), 79u) << context << ": " << line;
      }
      if (std::string(option) == "--version") {
        ASSERT_EQ(lines.size(), 1u) << context;
        EXPECT_TRUE(std::regex_match(
            lines[0], std::regex(std::string(program) + R"( \(modflow-tools\) \d+\.\d+\.\d+)")))
            << lines[0];
      } else {
        EXPECT_EQ(lines[0].rfind(std::string(program) + ": ", 0), 0u) << lines[0];
        EXPECT_NE(r.out.find("Exit status: 0 "), std::string::npos) << context;
        EXPECT_NE(r.out.find("; 1 "), std::string::npos) << context;
        EXPECT_NE(r.out.find("; 2 "), std::string::npos) << context;
        EXPECT_EQ(lines.back().rfind("Manual page: ", 0), 0u) << lines.back();
      }
    }
  }
}

TEST(Help, TallysUsageLineIsTheUsageMessageOfAWrongArgumentCount) {
  TempDir dir;
  ChildResult help = run_program(built_program("tally"), {"--help"}, "", dir.path().string());
  ChildResult wrong = run_program(built_program("tally"), {"a", "b"}, "", dir.path().string());
  // The message is written with its leading blank.
  ASSERT_EQ(wrong.out.rfind(" Usage: ", 0), 0u) << wrong.out;
  const std::string usage_line = wrong.out.substr(1);
  EXPECT_NE(help.out.find("\r\n" + usage_line), std::string::npos) << help.out;
  for (const char* argument : {"  par ", "  ref ", "  imp ", "  ver ", "  root "}) {
    EXPECT_NE(help.out.find(argument), std::string::npos) << argument;
  }
}

// Copies the example model into `dir` for a gridprobe run.
void put_example_model(const TempDir& dir) {
  for (const char* name : {"model.dis", "model.hds", "ibound.txt"}) {
    write_file(dir.file(name), read_file(source_path(std::string("examples/gridprobe/") + name)));
  }
}

TEST(Help, GridprobesQuestionsAreListedInTheOrderTheDialogueAsksThem) {
  TempDir dir;
  ChildResult help = run_program(built_program("gridprobe"), {"--help"}, "", dir.path().string());
  std::string missing;
  EXPECT_TRUE(appear_in_order(help.out, kQuestions, missing)) << "help lacks: " << missing;
  EXPECT_NE(help.out.find("gridprobe.log"), std::string::npos);

  // A run that asks every question: the ibound array, then the month after the
  // steady-state solution is declined.
  put_example_model(dir);
  ChildResult run = run_program(built_program("gridprobe"), {},
                                "model.dis\nmodel.hds\n2000 2001\nout.txt\nd\na\nibound.txt\n"
                                "(5I3)\ny\nn\n7 2000\n",
                                dir.path().string());
  ASSERT_EQ(run.exit_status, 0) << run.out << run.err;
  EXPECT_TRUE(appear_in_order(run.out, kQuestions, missing)) << "dialogue lacks: " << missing;
}

TEST(Help, AnyOtherArgumentListIsTallysUsageOrGridprobesCommandLine) {
  const std::vector<std::vector<std::string>> lists = {
      {"--help", "x"}, {"x", "--help"}, {"--version", "--help"}, {"--HELP"},
      {"-h"},          {"--help "},     {"--version=1"},
  };
  const std::string answers = "model.dis\nmodel.hds\n2000 2001\nout.hds\nu\nn\n";
  // What the programs do with an argument list they do not know: tally's usage
  // message; gridprobe takes it for its command line, which refuses it in one line on
  // standard error, never reads the answers and keeps no log.
  TempDir tally_dir;
  const ChildResult tally_usage =
      run_program(built_program("tally"), {"a"}, "", tally_dir.path().string());

  for (const std::vector<std::string>& args : lists) {
    const std::string context = args[0] + (args.size() > 1 ? " " + args[1] : "");
    ChildResult t = run_program(built_program("tally"), args, "", tally_dir.path().string());
    EXPECT_EQ(t.out, tally_usage.out) << context;
    EXPECT_EQ(t.err, tally_usage.err) << context;
    EXPECT_EQ(t.exit_status, tally_usage.exit_status) << context;

    TempDir dir;
    put_example_model(dir);
    ChildResult g = run_program(built_program("gridprobe"), args, answers, dir.path().string());
    EXPECT_EQ(g.out, "") << context;
    EXPECT_EQ(g.err.rfind("gridprobe: ", 0), 0u) << context << ": " << g.err;
    EXPECT_EQ(std::count(g.err.begin(), g.err.end(), '\n'), 1) << context << ": " << g.err;
    EXPECT_EQ(g.exit_status, 1) << context;
    EXPECT_FALSE(testing_support::file_exists(dir.file("gridprobe.log"))) << context;
  }
}

}  // namespace
