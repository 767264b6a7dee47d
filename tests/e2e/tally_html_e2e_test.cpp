// tally's page read back by an HTML parser (Python's html.parser, through
// tests/e2e/html_texts.py): a title and point names holding every character that HTML
// reads as markup come back as they were given, and the page holds no element that
// they might have added.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/files.h"
#include "tests/support/model_files.h"

namespace {

using testing_support::ChildResult;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

#if !defined(_WIN32)

// The interpreter that tests/all.sh installs when it is missing.
constexpr char kPython[] = "/usr/bin/python3";

std::string hydmod(const std::vector<std::string>& labels) {
  model_files::Hydmod h;
  h.labels = labels;
  for (int r = 0; r < 24; ++r) {
    h.times.push_back(15.0 * r);
    h.values.push_back(std::vector<double>(labels.size(), 1.0));
  }
  return model_files::hydmod_file(h);
}

TEST(TallyHtml, TitleAndNamesComeBackFromAnHtmlParserAsGiven) {
  const std::string title =
      "A & B <test> \"q\" 'x' &amp; </title><script>alert(1)</script> \xc3\xa9 > <";
  // Each name as the parameter file gives it (a flag character first), and as shown.
  struct Point {
    std::string token;
    std::string shown;
  };
  const std::vector<Point> points = {
      {"\"*R&D <east> 'x'\"", "R&D <east> 'x'"},
      {"+a\"b\"&<>", "a\"b\"&<>"},
      {"*&amp;&lt;&#62;", "&amp;&lt;&#62;"},
      {"+<th>", "<th>"},
      {"*plain", "plain"},
  };
  std::string params = "0 2000 2000\n";
  for (const Point& p : points) params += p.token + " +ITEM1\n";
  TempDir dir;
  write_file(dir.file("par.txt"), params);
  write_file(dir.file("ref.hyd"), hydmod({"ITEM1"}));
  write_file(dir.file("imp.hyd"), hydmod({"ITEM1"}));
  const ChildResult run = testing_support::run_program(
      testing_support::built_program("tally"), {"par.txt", "ref.hyd", "imp.hyd", title, "out"}, "",
      dir.path().string());
  ASSERT_EQ(run.exit_status, 0) << run.out << run.err;

  const ChildResult parsed = testing_support::run_program(
      kPython, {testing_support::source_path("tests/e2e/html_texts.py"), dir.file("out.htm")});
  ASSERT_EQ(parsed.exit_status, 0) << kPython << " is needed (Debian: python3)\n" << parsed.err;
  std::string expected = "tags body head html table td th title tr\n";
  expected += "text " + title + "\n";
  expected += "text " + title + " (acre-feet)\n";
  expected += "text Year\n";
  for (const Point& p : points) expected += "text " + p.shown + "\n";
  expected += "text Mainstem Total\ntext Total\n";
  EXPECT_EQ(parsed.out, expected);
  // The data file is no page: it keeps the title as given.
  EXPECT_TRUE(read_file(dir.file("out.dat")).starts_with(title + "\r\n"));
}

#endif

}  // namespace
