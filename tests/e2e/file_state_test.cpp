// What a stop leaves in the output files: tally creates or changes no output when it
// stops before opening them; an existing gridprobe output is replaced only from its
// first written record on, and one that a failed gridprobe run created is removed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/files.h"
#include "tests/support/model_files.h"

namespace {

using testing_support::built_program;
using testing_support::ChildResult;
using testing_support::file_exists;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

std::string one_item_hydmod(int records) {
  model_files::Hydmod h;
  h.labels = {"ITEM1"};
  for (int r = 0; r < records; ++r) {
    h.times.push_back(15.0 * r);
    h.values.push_back({1.0});
  }
  return model_files::hydmod_file(h);
}

struct TallyStop {
  const char* name;
  std::vector<std::string> args;
  std::string params;
  std::string ref;
  int exit_status;
  std::string out;       // the one-line message of an input error, on standard output
  std::string err = "";  // the end of a run-time error's report, on standard error
};

TEST(TallyStops, StopsBeforeTheOutputsAreOpenedLeaveThemAsTheyWere) {
  const std::vector<std::string> args = {"par.txt", "ref.hyd", "imp.hyd", "T", "out"};
  const std::string ref_error = "(unit = 2, file = 'ref.hyd')\ntally runtime error: End of file\n";
  const TallyStop cases[] = {
      {"usage",
       {"par.txt", "ref.hyd", "imp.hyd", "T"},
       "0 2000 2000\n",
       one_item_hydmod(24),
       1,
       " Usage: tally par ref imp ver root\r\n"},
      {"no parameter file",
       {"none.txt", "ref.hyd", "imp.hyd", "T", "out"},
       "",
       one_item_hydmod(24),
       1,
       " Cannot open file none.txt\r\n"},
      {"parameter error", args, "-1 2000 2000\n", one_item_hydmod(24), 1,
       " Invalid SKIP -1 2000 2000\r\n"},
      {"unknown gage", args, "0 2000 2000\nP +ITEM2\n", one_item_hydmod(24), 1,
       " No match to gage +ITEM2\r\n"},
      {"no count record", args, "0 2000 2000\nP +ITEM1\n", "", 1, " Cannot read count ref.hyd\r\n"},
      {"short year", args, "0 2000 2000\nP +ITEM1\n", one_item_hydmod(23), 1,
       " Error reading file ref.hyd\r\n"},
      {"end of file in the passed-over records", args, "30 2000 2000\n", one_item_hydmod(24), 2, "",
       ref_error},
  };
  for (const TallyStop& c : cases) {
    for (bool existing : {false, true}) {
      TempDir dir;
      if (c.name != std::string("no parameter file")) write_file(dir.file("par.txt"), c.params);
      write_file(dir.file("ref.hyd"), c.ref);
      write_file(dir.file("imp.hyd"), one_item_hydmod(24));
      if (existing) {
        write_file(dir.file("out.htm"), "old page\n");
        write_file(dir.file("out.dat"), "old data\n");
      }
      ChildResult r =
          testing_support::run_program(built_program("tally"), c.args, "", dir.path().string());
      const std::string label =
          std::string(c.name) + (existing ? ", outputs there" : ", no outputs");
      EXPECT_EQ(r.exit_status, c.exit_status) << label;
      EXPECT_EQ(r.out, c.out) << label;
      if (c.err.empty()) {
        EXPECT_EQ(r.err, "") << label;
      } else {
        EXPECT_TRUE(r.err.starts_with("At line ") && r.err.ends_with(c.err)) << label << r.err;
      }
      if (existing) {
        EXPECT_EQ(read_file(dir.file("out.htm")), "old page\n") << label;
        EXPECT_EQ(read_file(dir.file("out.dat")), "old data\n") << label;
      } else {
        EXPECT_FALSE(file_exists(dir.file("out.htm"))) << label;
        EXPECT_FALSE(file_exists(dir.file("out.dat"))) << label;
      }
    }
  }
}

// A transient model of 2 rows and 3 columns over 2000 to 2001, with `months` saved heads.
void write_model(const TempDir& dir, int months) {
  write_file(dir.file("model.dis"),
             "1 2 3 2 4 2\n0\nCONSTANT 100.0  DELR\nCONSTANT 100.0  DELC\nCONSTANT 50.0 top\n"
             "CONSTANT 0.0 bottom\n1.0 1 1.0 TR first\n730.0 24 1.0 TR months\n");
  std::string heads;
  for (int m = 1; m <= months; ++m) {
    model_files::HeadsHeader header;
    header.kstp = m;
    header.ncol = 3;
    header.nrow = 2;
    heads += model_files::heads_pair(header, std::vector<double>(6, 10.0 * m));
  }
  write_file(dir.file("model.hds"), heads);
  write_file(dir.file("ibound.txt"), " 1 1 0\n 1-1 1\n");
}

// The answers of a run: the output form ("u" or "d"), whether to go on, the month asked.
std::string answers(const std::string& form, const std::string& go_on, const std::string& month) {
  std::string a = "model.dis\nmodel.hds\n2000 2001\nout\n" + form + "\n";
  if (form == "d") a += "a\nibound.txt\n(3I2)\n";
  return a + go_on + "\n" + month + "\n";
}

ChildResult gridprobe(const TempDir& dir, const std::string& input) {
  return testing_support::run_program(built_program("gridprobe"), {}, input, dir.path().string());
}

struct GridprobeStop {
  const char* name;
  std::string go_on;
  std::string month;
  int months_saved;
  int exit_status;
};

TEST(GridprobeStops, AnExistingOutputIsKeptUntilItsFirstRecordIsWritten) {
  const GridprobeStop cases[] = {
      {"declined", "n", "3 2001", 24, 0},
      // A month the calendar does not hold is refused before the output is opened.
      {"month 13", "y", "13 2001", 24, 1},
      {"month 0", "y", "0 2001", 24, 1},
      {"year after the last", "y", "3 2002", 24, 1},
      {"year before the first", "y", "3 1999", 24, 1},
      {"month not a number", "y", "March 2001", 24, 2},
      // The output is opened once the month is known, before the heads file is scanned;
      // the failed run removes it again.
      {"heads file too short", "y", "3 2001", 10, 2},
  };
  for (const GridprobeStop& c : cases) {
    for (const std::string form : {"u", "d"}) {
      for (bool existing : {false, true}) {
        TempDir dir;
        write_model(dir, c.months_saved);
        const std::string old(5000, 'x');
        if (existing) write_file(dir.file("out"), old);
        ChildResult r = gridprobe(dir, answers(form, c.go_on, c.month));
        const std::string label =
            std::string(c.name) + ", form " + form + (existing ? ", output there" : "");
        EXPECT_EQ(r.exit_status, c.exit_status) << label << "\n" << r.err;
        if (existing) {
          EXPECT_EQ(read_file(dir.file("out")), old) << label;
        } else {
          EXPECT_FALSE(file_exists(dir.file("out"))) << label;
        }
      }
    }
  }
}

TEST(GridprobeStops, AWrittenOutputHoldsOnlyWhatThisRunWrote) {
  for (const std::string form : {"u", "d"}) {
    TempDir fresh;
    write_model(fresh, 24);
    ASSERT_EQ(gridprobe(fresh, answers(form, "y", "3 2001")).exit_status, 0) << form;
    const std::string written = read_file(fresh.file("out"));
    ASSERT_FALSE(written.empty()) << form;

    TempDir replaced;
    write_model(replaced, 24);
    write_file(replaced.file("out"), std::string(100000, 'x'));
    ChildResult r = gridprobe(replaced, answers(form, "y", "3 2001"));
    EXPECT_EQ(r.exit_status, 0) << form;
    EXPECT_EQ(read_file(replaced.file("out")), written) << form;
  }
}

}  // namespace
