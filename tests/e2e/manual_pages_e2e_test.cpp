// The examples in the manual pages are the bundled examples: the inputs shown
// are the example inputs, the sessions and outputs shown are what the programs
// write, and the version in each page's header is the programs' own.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/files.h"

namespace {

using testing_support::built_program;
using testing_support::read_file;
using testing_support::source_path;

using Lines = std::vector<std::string>;

// The lines of a text, each without its line end (LF or CR LF).
Lines split_lines(const std::string& text) {
  Lines lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// A line of a page as a reader sees it: the roff escapes the pages use, undone.
std::string unescaped(std::string line) {
  const std::pair<std::string, std::string> escapes[] = {
      {"\\-", "-"}, {"\\(dq", "\""}, {"\\(mu", "x"}, {"\\&", ""}, {"\\e", "\\"}};
  for (const auto& [from, to] : escapes) {
    for (std::size_t at = line.find(from); at != std::string::npos; at = line.find(from, at)) {
      line.replace(at, from.size(), to);
      at += to.size();
    }
  }
  return line;
}

// The example block (.EX to .EE) of `page` whose first line starts with
// `first`.
Lines example_block(const std::string& page, const std::string& first) {
  const Lines lines = split_lines(read_file(source_path("man/" + page)));
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    if (lines[i] != ".EX" || unescaped(lines[i + 1]).rfind(first, 0) != 0) continue;
    Lines block;
    for (std::size_t j = i + 1; j < lines.size() && lines[j] != ".EE"; ++j) {
      block.push_back(unescaped(lines[j]));
    }
    return block;
  }
  ADD_FAILURE() << page << " has no example starting with " << first;
  return {};
}

// Console text as the pages show it: runs of blanks shortened to one, trailing blanks
// left out (the leading blank of every console line stays).
std::string shortened(const std::string& line) {
  std::string out;
  for (char c : line) {
    if (c == ' ' && !out.empty() && out.back() == ' ') continue;
    out += c;
  }
  while (out.size() > 1 && out.back() == ' ') out.pop_back();
  return out;
}

Lines example_file(const std::string& name) {
  return split_lines(read_file(source_path("examples/" + name)));
}

TEST(ManualPages, TheExampleInputsShownAreTheExampleFiles) {
  EXPECT_EQ(example_block("tally.1", "1 1990 1992"), example_file("tally/params.txt"));
  EXPECT_EQ(example_block("gridprobe.1", "1 4 5 2 4 2"), example_file("gridprobe/model.dis"));
  EXPECT_EQ(example_block("gridprobe.1", "  1  1  1  1  0"), example_file("gridprobe/ibound.txt"));
  const Lines attributes = example_file("gridprobe/attributes.txt");
  EXPECT_EQ(example_block("gridprobe.1", "node,row,col"),
            Lines(attributes.begin(), attributes.begin() + 3));
}

TEST(ManualPages, TallysExampleSessionShowsTheExpectedTable) {
  const Lines session = example_block("tally.1", "$ tally ");
  ASSERT_GE(session.size(), 2u);
  // The command the examples are run with.
  EXPECT_EQ(session[0],
            "$ tally params.txt reference.hyd impact.hyd \"Example "
            "impacts\" impacts");
  EXPECT_EQ(session[1], "$ cat impacts.dat");
  EXPECT_EQ(Lines(session.begin() + 2, session.end()), example_file("expected/tally/impacts.dat"));
}

TEST(ManualPages, GridprobesExampleSessionIsTheExpectedDialogue) {
  const Lines session = example_block("gridprobe.1", "$ gridprobe");
  Lines console;
  Lines answers;
  Lines table;
  Lines* part = nullptr;
  for (const std::string& line : session) {
    if (line == "$ gridprobe") {
      part = &console;
    } else if (line.rfind("$ head -3 ", 0) == 0) {
      part = &table;
    } else if (part == &console && !line.starts_with(" ")) {
      answers.push_back(line);  // typed by the user: not echoed by the program
    } else if (part != nullptr) {
      part->push_back(line);
    }
  }
  Lines expected_console;
  for (const std::string& line : example_file("expected/answers-d/stdout.txt")) {
    expected_console.push_back(shortened(line));
  }
  EXPECT_EQ(console, expected_console);
  EXPECT_EQ(answers, example_file("gridprobe/answers-d.txt"));
  const Lines heads = example_file("expected/answers-d/heads-d.txt");
  ASSERT_EQ(table.size(), 3u);
  for (std::size_t i = 0; i < table.size(); ++i) {
    std::string line = heads[i];
    while (!line.empty() && line.back() == ' ') line.pop_back();
    EXPECT_EQ(table[i], line);
  }
}

TEST(ManualPages, EachPageHeaderCarriesTheProgramsVersion) {
  for (const std::string program : {"tally", "gridprobe"}) {
    const auto r = testing_support::run_program(built_program(program), {"--version"});
    const std::string prefix = program + " (modflow-tools) ";
    ASSERT_EQ(r.out.rfind(prefix, 0), 0u) << r.out;
    const std::string version = r.out.substr(prefix.size(), r.out.size() - prefix.size() - 2);
    const Lines page = split_lines(read_file(source_path("man/" + program + ".1")));
    ASSERT_FALSE(page.empty());
    EXPECT_NE(page[0].find("\"modflow-tools " + version + "\""), std::string::npos) << page[0];
  }
}

}  // namespace
