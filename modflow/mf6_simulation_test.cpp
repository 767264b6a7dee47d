/*
 * Checks read_mf6_periods on small simulations written to temporary folders. Tables of cases hold
 * the text of each file, and a loop writes them, reads the periods and compares the outcome.
 * Successful cases also compare the list of files read, which fixes both the order of reading and
 * which files are left alone. Failing cases compare the way the error ends the run, its full
 * message and its line.
 */
#include "modflow/mf6_simulation.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/support/files.h"

namespace modflow {
namespace {

using Ending = ReadError::Ending;
using Files = std::map<std::string, std::string>;

// The basic simulation: one model whose name, name file and discretization file all share the stem
// "flow". The cases replace single files of it.
const std::string kMfsim =
    "BEGIN TIMING\n  TDIS6 sim.tdis\nEND TIMING\nBEGIN MODELS\n  GWF6 flow.nam flow\nEND MODELS\n";
const std::string kTdis =
    "BEGIN OPTIONS\n TIME_UNITS days\nEND OPTIONS\nBEGIN DIMENSIONS\n NPER 3\nEND DIMENSIONS\n";
const std::string kNameFile = "BEGIN PACKAGES\n  DIS6 flow.dis\nEND PACKAGES\n";
const std::string kNameFileWithSto =
    "BEGIN PACKAGES\n  DIS6 flow.dis\n  STO6 flow.sto\nEND PACKAGES\n";

// A simulation's files in a folder of their own, read for its discretization file.
class Mf6SimulationTest : public ::testing::Test {
 protected:
  // Writes the files over those already in the folder and starts a new FilesRead, so names_read
  // tells of the latest call only. Files from earlier calls in the same test stay on disk.
  Result<Mf6Periods> read(const Files& files, const std::string& disfile = "flow.dis") {
    for (const auto& [name, text] : files) testing_support::write_file(dir_.file(name), text);
    files_ = FilesRead();
    return read_mf6_periods(dir_.file(disfile), files_);
  }
  // `name` in the folder.
  std::string in(const std::string& name) const { return dir_.file(name); }
  // The names of the files read, without the folder.
  std::vector<std::string> names_read() const {
    std::vector<std::string> names;
    // in("") is the folder with its separator; cutting off that many characters leaves "flow.nam"
    // of the full path.
    for (const std::string& path : files_.paths()) names.push_back(path.substr(in("").size()));
    return names;
  }

  testing_support::TempDir dir_;
  FilesRead files_;
};

// The files of a simulation of one model and no STO file, with `changed` put in or over.
Files simulation_with(const Files& changed) {
  // kNameFile lists no STO6 entry, so unless flow.nam is replaced, period 1 comes out as steady
  // state.
  Files files = {{"mfsim.nam", kMfsim}, {"sim.tdis", kTdis}, {"flow.nam", kNameFile}};
  // Assigning by key replaces a file of the basic set or adds a new one.
  for (const auto& [name, text] : changed) files[name] = text;
  return files;
}

// The cases share one folder, so a case that counts on a file being absent must use a name that no
// earlier case wrote; other.nam is such a name.
TEST_F(Mf6SimulationTest, PeriodsFromTheTdisAndStoFiles) {
  // Stops inside the MODELS block: each case that uses it adds its own model lines and the END
  // MODELS line.
  const std::string two_models = "BEGIN TIMING\n TDIS6 sim.tdis\nEND TIMING\nBEGIN MODELS\n";
  const struct {
    const char* what;
    Files files;
    std::string disfile;
    // The number of periods, the time unit code and the steady flag, in that order: {3, 4, true}
    // is NPER 3, days, steady state.
    Mf6Periods periods;
    // In order of first opening. A name file opened twice, once to see that it exists and once to
    // read it, is expected here only once.
    std::vector<std::string> read;
  } cases[] = {
      {"no STO file: every period steady state",
       simulation_with({}),
       "flow.dis",
       {3, 4, true},
       {"mfsim.nam", "flow.nam", "sim.tdis"}},
      {"period 1 transient",
       simulation_with({{"flow.nam", kNameFileWithSto},
                        {"flow.sto",
                         "BEGIN OPTIONS\nEND OPTIONS\nBEGIN PERIOD 1\n  TRANSIENT\n"
                         "END PERIOD\n"}}),
       "flow.dis",
       {3, 4, false},
       {"mfsim.nam", "flow.nam", "sim.tdis", "flow.sto"}},
      {"the last word of period 1 holds, in any case",
       simulation_with({{"sim.tdis", "BEGIN DIMENSIONS\n NPER 1\nEND DIMENSIONS\n"},
                        {"flow.nam", kNameFileWithSto},
                        {"flow.sto", "begin period 1\n transient\n Steady-State\nend period\n"}}),
       "flow.dis",
       {1, 0, true},
       {"mfsim.nam", "flow.nam", "sim.tdis", "flow.sto"}},
      {"nothing after a later period is read, not even its END line",
       simulation_with(
           {{"flow.nam", kNameFileWithSto}, {"flow.sto", "BEGIN PERIOD 2\n STEADY-STATE\n"}}),
       "flow.dis   ",
       {3, 4, false},
       {"mfsim.nam", "flow.nam", "sim.tdis", "flow.sto"}},
      {"the model named as the discretization file first: another's missing name file is "
       "not looked for",
       {{"mfsim.nam", two_models + " GWF6 other.nam other\n GWF6 model.nam flow\nEND MODELS\n"},
        {"sim.tdis",
         "BEGIN OPTIONS\n TIME_UNITS YEARS\nEND OPTIONS\nBEGIN DIMENSIONS\n NPER 2\n"
         "END DIMENSIONS\n"},
        {"model.nam", kNameFile}},
       "flow.dis",
       {2, 5, true},
       {"mfsim.nam", "model.nam", "sim.tdis"}},
      {"a model found by the DIS6 entry of its name file",
       {{"mfsim.nam", two_models + " GWF6 a.nam a\n GWF6 b.nam b\nEND MODELS\n"},
        {"sim.tdis",
         "BEGIN OPTIONS\n TIME_UNITS seconds\nEND OPTIONS\nBEGIN DIMENSIONS\n NPER 7\n"
         "END DIMENSIONS\n"},
        {"a.nam", "BEGIN PACKAGES\n DIS6 other.dis\nEND PACKAGES\n"},
        {"b.nam", "BEGIN PACKAGES\n DIS6 sub/GRID.DIS\nEND PACKAGES\n"}},
       "grid.dis",
       {7, 1, true},
       {"mfsim.nam", "a.nam", "b.nam", "sim.tdis"}},
  };
  for (const auto& c : cases) {
    const Result<Mf6Periods> periods = read(c.files, c.disfile);
    // Ends the test at the first case without periods, since the lines below need a value.
    ASSERT_TRUE(periods) << c.what << ": " << periods.error().message;
    EXPECT_EQ(periods->nper, c.periods.nper) << c.what;
    EXPECT_EQ(periods->itmuni, c.periods.itmuni) << c.what;
    EXPECT_EQ(periods->steady, c.periods.steady) << c.what;
    // Compares order too: flow.nam comes before sim.tdis because the owning model is looked for
    // before the TDIS file is read.
    EXPECT_EQ(names_read(), c.read) << c.what;
  }
}

// The words come in mixed case to show that case does not matter, and "weeks", which has no code,
// gives 0 rather than an error.
TEST_F(Mf6SimulationTest, EachTimeUnitHasItsCode) {
  const struct {
    const char* word;
    std::int32_t itmuni;
  } cases[] = {{"SECONDS", 1}, {"minutes", 2}, {"Hours", 3},
               {"DAYS", 4},    {"years", 5},   {"weeks", 0}};
  for (const auto& c : cases) {
    // Only the TDIS file changes from one case to the next; the rest is the basic simulation.
    const Result<Mf6Periods> periods = read(simulation_with(
        {{"sim.tdis", std::string("BEGIN OPTIONS\n TIME_UNITS ") + c.word +
                          "\nEND OPTIONS\nBEGIN DIMENSIONS\n NPER 1\nEND DIMENSIONS\n"}}));
    ASSERT_TRUE(periods) << c.word;
    EXPECT_EQ(periods->itmuni, c.itmuni) << c.word;
  }
}

TEST_F(Mf6SimulationTest, MissingFilesAreRefusedAndBadOnesNameTheirLine) {
  const std::string mfsim_models = "BEGIN MODELS\n  GWF6 flow.nam flow\nEND MODELS\n";
  const struct {
    Files files;
    Ending ending;
    // Needed because the folder's path is known only once the case runs.
    std::string message;  // its folder "%" stands for the simulation's
    std::int64_t line;
  } cases[] = {
      {{}, Ending::refusal, "The MODFLOW 6 simulation name file %mfsim.nam is missing", 0},
      {{{"mfsim.nam", mfsim_models}},
       Ending::refusal,
       "The MODFLOW 6 simulation name file %mfsim.nam names no TDIS6 file in a TIMING block",
       0},
      {{{"mfsim.nam", "BEGIN TIMING\n TDIS6 sim.tdis\nEND TIMING\nBEGIN MODELS\n GWF6 flow.nam\n"}},
       Ending::io_error,
       "Block MODELS has no END line (line 4 of '%mfsim.nam')",
       4},
      {{{"mfsim.nam", kMfsim}},
       Ending::refusal,
       "The MODFLOW 6 model name file %flow.nam is missing",
       0},
      {{{"mfsim.nam", kMfsim}, {"flow.nam", "BEGIN PACKAGES\n DIS6 other.dis\nEND PACKAGES\n"}},
       Ending::refusal,
       "No model of the MODFLOW 6 simulation name file %mfsim.nam lists the discretization file "
       "%flow.dis",
       0},
      {{{"mfsim.nam", kMfsim}, {"flow.nam", kNameFile}},
       Ending::refusal,
       "The MODFLOW 6 TDIS file %sim.tdis is missing",
       0},
      {{{"mfsim.nam", kMfsim},
        {"flow.nam", kNameFile},
        {"sim.tdis", "BEGIN DIMENSIONS\n NPER 0\nEND DIMENSIONS\n"}},
       Ending::io_error,
       "Bad NPER in the DIMENSIONS block (line 2 of '%sim.tdis')",
       2},
      {{{"mfsim.nam", kMfsim},
        {"flow.nam", kNameFile},
        {"sim.tdis", "BEGIN OPTIONS\n TIME_UNITS days\nEND OPTIONS\n"}},
       Ending::io_error,
       "No NPER in a DIMENSIONS block (line 4 of '%sim.tdis')",
       4},
      {{{"mfsim.nam", kMfsim}, {"flow.nam", kNameFileWithSto}, {"sim.tdis", kTdis}},
       Ending::refusal,
       "The MODFLOW 6 STO file %flow.sto is missing",
       0},
      {{{"mfsim.nam", kMfsim},
        {"flow.nam", kNameFileWithSto},
        {"sim.tdis", kTdis},
        {"flow.sto", "BEGIN OPTIONS\nEND OPTIONS\nBEGIN PERIOD one\n STEADY-STATE\nEND PERIOD\n"}},
       Ending::io_error,
       "A PERIOD block without its period number (line 3 of '%flow.sto')",
       3},
  };
  for (const auto& c : cases) {
    // A new folder for each case, unlike the fixture's shared one: a file left by an earlier case
    // would hide that it is missing here.
    testing_support::TempDir dir;
    for (const auto& [name, text] : c.files) testing_support::write_file(dir.file(name), text);
    FilesRead files;
    const Result<Mf6Periods> periods = read_mf6_periods(dir.file("flow.dis"), files);
    std::string message = c.message;
    // Replaces one "%" a turn until none is left, as a message may name two files: "%mfsim.nam"
    // and "%flow.dis". The folder's own path must therefore hold no "%".
    for (std::size_t at; (at = message.find('%')) != std::string::npos;) {
      message.replace(at, 1, dir.file(""));
    }
    // Stops here if the reading succeeded, because error() is used below.
    ASSERT_FALSE(periods) << message;
    EXPECT_EQ(periods.error().ending, c.ending) << message;
    EXPECT_EQ(periods.error().message, message);
    EXPECT_EQ(periods.error().line, c.line) << message;
  }
}

}  // namespace
}  // namespace modflow
