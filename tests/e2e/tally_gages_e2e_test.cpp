// How tally's gage fields name HYDMOD items: repeated labels, fields that
// repeat or cancel an item, and a field past the 16th of a point, which is refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/files.h"
#include "tests/support/model_files.h"

namespace {

using testing_support::built_program;
using testing_support::ChildResult;
using testing_support::crlf_lines;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

// One record passed over at time 0, then the 24 records of one year at 15 to
// 360: an item of constant value 43560 moves 360 acre-feet in the year.
std::string one_year(const std::vector<std::string>& labels, const std::vector<double>& values) {
  model_files::Hydmod h;
  h.labels = labels;
  for (int r = 0; r <= 24; ++r) {
    h.times.push_back(15.0 * r);
    h.values.push_back(values);
  }
  return model_files::hydmod_file(h);
}

TEST(TallyGages, EachFieldCountsItsItemAndALabelGivenTwiceNamesTheLaterItem) {
  const std::string sixteen_a = [] {
    std::string fields;
    for (int i = 0; i < 16; ++i) fields += " +A";
    return fields;
  }();
  struct Case {
    const char* name;
    std::vector<std::string> labels;
    std::vector<double> impact_values;  // the reference run's are all 0
    std::string points;
    std::string year_line;
  };
  const Case cases[] = {
      {"plus and minus cancel",
       {"A"},
       {43560.0},
       "P +A -A\n",
       "2000         0         0         0"},
      {"a field twice counts twice",
       {"A"},
       {43560.0},
       "P +A +A\n",
       "2000       720         0       720"},
      {"two points share an item",
       {"A"},
       {43560.0},
       "P +A\n*Q +A\n",
       "2000       360       360       360       720"},
      {"the later of two equal labels",
       {"A", "B", "A"},
       {43560.0, 0.0, 87120.0},
       "P +A\n",
       "2000       720         0       720"},
      {"sixteen fields",
       {"A"},
       {43560.0},
       "P" + sixteen_a + "\n",
       "2000      5760         0      5760"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    write_file(dir.file("par.txt"), "1 2000 2000\n" + c.points);
    write_file(dir.file("ref.hyd"), one_year(c.labels, std::vector<double>(c.labels.size(), 0.0)));
    write_file(dir.file("imp.hyd"), one_year(c.labels, c.impact_values));
    ChildResult r = testing_support::run_program(built_program("tally"),
                                                 {"par.txt", "ref.hyd", "imp.hyd", "T", "out"}, "",
                                                 dir.path().string());
    EXPECT_EQ(r.out, "") << c.name;
    EXPECT_EQ(r.exit_status, 0) << c.name;
    EXPECT_EQ(read_file(dir.file("out.dat")), crlf_lines({"T", c.year_line, "END"})) << c.name;
  }
}

// A 17th field would be left out of the sums: the line is refused before any output.
TEST(TallyGages, AFieldPastTheSixteenthIsRefusedWithItsLine) {
  std::string line = "P";
  for (int i = 0; i < 16; ++i) line += " +A";
  line += " +NOSUCHLABEL";
  TempDir dir;
  write_file(dir.file("par.txt"), "1 2000 2000\n" + line + "\n");
  write_file(dir.file("ref.hyd"), one_year({"A"}, {0.0}));
  write_file(dir.file("imp.hyd"), one_year({"A"}, {43560.0}));
  ChildResult r = testing_support::run_program(built_program("tally"),
                                               {"par.txt", "ref.hyd", "imp.hyd", "T", "out"}, "",
                                               dir.path().string());
  EXPECT_EQ(r.out, " Too many gage fields (at most 16) " + line + "\r\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"imp.hyd", "par.txt", "ref.hyd"}));
}

}  // namespace
