// One table of the runs that must neither write a file they read (an OPEN/CLOSE or EXTERNAL
// file among them, which the run passes over unopened) nor leave any trace when they fail: each
// runs a built program in a folder holding a real model, old outputs and whatever the case adds,
// and compares every file of the folder before and after, byte for byte (nothing created, nothing
// changed, old outputs as they were).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/files.h"
#include "tests/support/model_files.h"

namespace {

using testing_support::built_program;
using testing_support::ChildResult;
using testing_support::read_file;
using testing_support::source_path;
using testing_support::TempDir;
using testing_support::write_file;

// Every file below `dir`, by its path in it, with its bytes.
std::map<std::string, std::string> snapshot(const TempDir& dir) {
  // Paths are stored relative to the folder and the map is ordered by them, so two snapshots of
  // one folder can be compared with a plain ==, which shows a file that was added, removed or
  // changed.
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
    // Folders get no entry of their own, only the files in them, so an empty folder a case creates
    // does not appear in the snapshot.
    if (!entry.is_regular_file()) continue;
    files[std::filesystem::relative(entry.path(), dir.path()).string()] =
        read_file(entry.path().string());
  }
  return files;
}

// Works for a flat folder only: the iterator does not descend, and copy_file throws on an entry
// that is a folder. It also throws when the target exists, so the copy has to go into the folder
// before a case adds its files.
void copy_model(const std::string& folder, const TempDir& dir) {
  for (const auto& entry : std::filesystem::directory_iterator(source_path(folder))) {
    std::filesystem::copy_file(entry.path(), dir.path() / entry.path().filename());
  }
}

const char kReilly[] = "tests/data/multilayer/mf6/test024_Reilly_ext";
const char kParent[] = "tests/data/multilayer/mf2005/test011_ex3_parent";
const char kCrinkle[] = "tests/data/multilayer/mf2005/test017_Crinkle";

// Puts the arguments shared by the Reilly runs first and appends those of the case, so a row
// spells out only what it tests. The appended part may hold other options too, such as --text.
std::vector<std::string> reilly(std::vector<std::string> outputs) {
  std::vector<std::string> args = {"--dis",   "Reilly.dis", "--heads", "Reilly.hds.cmp",
                                   "--saved", "1",          "--layer", "1"};
  args.insert(args.end(), outputs.begin(), outputs.end());
  return args;
}

// The rows fill this by position, so a field added or moved here means changing every row of the
// table.
struct Case {
  const char* name;
  const char* model;                        // a folder of tests/data copied in, or none
  std::function<void(const TempDir&)> add;  // further files
  const char* program;
  std::vector<std::string> args;
  const char* input;  // typed at the console
  // 1 in every row but the one with the damaged heads file, which expects 2 together with "runtime
  // error".
  int exit_status;
  const char* message;  // found on standard output or error
};

TEST(TrustCases, NoRunWritesWhatItReadsOrLeavesATraceWhenItFails) {
  // Puts files under the output names before the run, so a run that empties or replaces an output
  // before it fails is caught by the changed bytes, not just by a new file.
  const auto old_outputs = [](const TempDir& dir) {
    write_file(dir.file("out.csv"), "an earlier table\n");
    write_file(dir.file("out.htm"), "an earlier page\n");
    write_file(dir.file("out.dat"), "an earlier table\n");
  };
  // Builds the setup step for a tally case from the text of its parameter file; the two run files
  // are the same in each case.
  const auto tally_run = [](const std::string& params) {
    // params is captured by value because the returned function is called later, when the string
    // passed in may be gone.
    return [params](const TempDir& dir) {
      model_files::Hydmod h;
      h.labels = {"A"};
      // Gives 25 times, from 0 to 360 in steps of 15, each with one value to match the single
      // label A.
      for (int r = 0; r <= 24; ++r) {
        h.times.push_back(15.0 * r);
        h.values.push_back({1.0});
      }
      write_file(dir.file("par.txt"), params);
      write_file(dir.file("ref.hyd"), model_files::hydmod_file(h));
      write_file(dir.file("imp.hyd"), model_files::hydmod_file(h));
      write_file(dir.file("out.htm"), "an earlier page\n");
      write_file(dir.file("out.dat"), "an earlier table\n");
    };
  };
  // The first three names must match the files tally_run writes.
  const std::vector<std::string> tally_args = {"par.txt", "ref.hyd", "imp.hyd", "T", "out"};
  // Becomes "P +A +A ..." with 17 fields, as i runs from 0 to 16; the row that uses it expects
  // "Too many gage fields".
  std::string seventeen = "P";
  for (int i = 0; i < 17; ++i) seventeen += " +A";
  const Case cases[] = {
      {"the simulation name file as --output", kReilly, old_outputs, "gridprobe",
       reilly({"--output", "mfsim.nam", "--as", "csv"}), "", 1, "'mfsim.nam'"},
      {"the TDIS file as --png", kReilly, old_outputs, "gridprobe",
       reilly({"--png", "simulation.tdis"}), "", 1, "'simulation.tdis'"},
      {"the model name file as --log", kReilly, old_outputs, "gridprobe",
       reilly({"--output", "out.csv", "--as", "csv", "--log", "Reilly.nam"}), "", 1,
       "'Reilly.nam'"},
      {"an OPEN/CLOSE file as --output", kReilly, old_outputs, "gridprobe",
       reilly({"--output", "delr.ref", "--as", "csv"}), "", 1, "'delr.ref'"},
      {"an OPEN/CLOSE file as --png", kReilly, old_outputs, "gridprobe",
       reilly({"--png", "delr.ref"}), "", 1, "'delr.ref'"},
      // The heads file is not there: the outputs are checked before it is opened.
      {"an OPEN/CLOSE file of a MODFLOW-2005 model as --output",
       kCrinkle,
       old_outputs,
       "gridprobe",
       {"--dis", "INPUT_Crinkle.dis", "--heads", "none.hds", "--saved", "1", "--layer", "1",
        "--output", "Array.MF-Top002.txt", "--as", "csv"},
       "",
       1,
       "'Array.MF-Top002.txt'"},
      {"an OPEN/CLOSE file of a MODFLOW-2005 model as --png",
       kCrinkle,
       old_outputs,
       "gridprobe",
       {"--dis", "INPUT_Crinkle.dis", "--heads", "none.hds", "--saved", "1", "--layer", "1",
        "--png", "Array.MF-Top002.txt"},
       "",
       1,
       "'Array.MF-Top002.txt'"},
      {"the heads file spelled another way", kReilly,
       [&](const TempDir& dir) {
         old_outputs(dir);
         // The path ./sub/../Reilly.hds.cmp may not resolve unless sub exists, so it is created
         // for the output name to reach the heads file by another spelling.
         std::filesystem::create_directory(dir.file("sub"));
       },
       "gridprobe", reilly({"--output", "./sub/../Reilly.hds.cmp", "--as", "heads"}), "", 1,
       "Reilly.hds.cmp"},
      {"two outputs in one file", kReilly, old_outputs, "gridprobe",
       reilly({"--output", "out.csv", "--as", "csv", "--log", "out.csv"}), "", 1,
       "is the same file as the output file"},
      {"an EXTERNAL file as --output",
       kParent,
       old_outputs,
       "gridprobe",
       {"--dis", "ex3_parent.dis", "--heads", "ex3_parent.hds.cmp", "--saved", "1", "--layer", "1",
        "--output", "ex3_parent.bot", "--as", "csv"},
       "",
       1,
       "'ex3_parent.bot'"},
      {"an EXTERNAL file as --png",
       kParent,
       old_outputs,
       "gridprobe",
       {"--dis", "ex3_parent.dis", "--heads", "ex3_parent.hds.cmp", "--saved", "1", "--layer", "1",
        "--png", "ex3_parent.bot"},
       "",
       1,
       "'ex3_parent.bot'"},
      {"a negative column count",
       nullptr,
       [&](const TempDir& dir) {
         old_outputs(dir);
         // The third number, -3, is the column count that the expected message quotes as ncols.
         write_file(dir.file("m.dis"), "1 2 -3 1 4 2\n0\n");
         write_file(dir.file("m.hds"), "");
       },
       "gridprobe",
       {"--dis", "m.dis", "--heads", "m.hds", "--saved", "1", "--output", "out.csv", "--as", "csv"},
       "",
       1,
       "gives ncols -3"},
      {"a grid the heads file cannot hold",
       kParent,
       [&](const TempDir& dir) {
         old_outputs(dir);
         // A single layer and row with 1000000000 columns, set against the model's real heads
         // file; even at four bytes a value, one array would take 4 GB.
         write_file(dir.file("big.dis"), "1 1 1000000000 1 4 2\n0\n");
       },
       "gridprobe",
       {"--dis", "big.dis", "--heads", "ex3_parent.hds.cmp", "--saved", "1", "--output", "out.csv",
        "--as", "csv"},
       "",
       1,
       "cannot hold an array"},
      {"a TEXT the file does not hold", kReilly, old_outputs, "gridprobe",
       reilly({"--text", "DRAWDOWN", "--output", "out.csv", "--as", "csv"}), "", 1, "DRAWDOWN"},
      {"a heads file with a damaged frame",
       kParent,
       [&](const TempDir& dir) {
         old_outputs(dir);
         std::string heads = read_file(dir.file("ex3_parent.hds.cmp"));
         // Four extra bytes at offset 100 push everything after them out of place, while the first
         // 100 bytes stay as they were. This overload of insert stops at a zero byte, so the
         // inserted bytes must not contain one.
         heads.insert(100, "\x01\x02\x03\x04");
         write_file(dir.file("ex3_parent.hds.cmp"), heads);
       },
       "gridprobe",
       {"--dis", "ex3_parent.dis", "--heads", "ex3_parent.hds.cmp", "--saved", "2", "--layer", "1",
        "--output", "out.csv", "--as", "csv"},
       "",
       2,
       "runtime error"},
      {"the dialogue's heads file named as its log",
       nullptr,
       [&](const TempDir& dir) {
         old_outputs(dir);
         write_file(dir.file("model.dis"), read_file(source_path("examples/gridprobe/model.dis")));
         // The heads data is stored under the name gridprobe.log, and the typed answers give that
         // name as the heads file, with no arguments on the command line.
         write_file(dir.file("gridprobe.log"),
                    read_file(source_path("examples/gridprobe/model.hds")));
       },
       "gridprobe",
       {},
       "model.dis\ngridprobe.log\n2000 2001\nout.csv\nu\ny\nn\n3 2001\n",
       1,
       "'gridprobe.log'"},
      {"tally's 17 gage fields", nullptr, tally_run("1 2000 2000\n" + seventeen + "\n"), "tally",
       tally_args, "", 1, "Too many gage fields"},
      {"tally's outputs when a run file is cut", nullptr,
       [&](const TempDir& dir) {
         // tally_run only returns the setup function, so the second pair of parentheses runs it at
         // once; ref.hyd must exist before it can be cut.
         tally_run("1 2000 2000\nP +A\n")(dir);
         const std::string ref = read_file(dir.file("ref.hyd"));
         // Only the last three bytes go, so the file is sound until its very end, and imp.hyd
         // stays whole.
         write_file(dir.file("ref.hyd"), ref.substr(0, ref.size() - 3));
       },
       "tally", tally_args, "", 1, "Error reading file"},
  };
  // Each case gets a fresh folder, so nothing one run leaves can affect the next.
  for (const Case& c : cases) {
    TempDir dir;
    if (c.model != nullptr) copy_model(c.model, dir);
    // Runs after the model is copied, since some steps read or overwrite a copied file. Calling an
    // empty std::function would throw, hence the test.
    if (c.add) c.add(dir);
    // Taken after all setup, so the files the case itself wrote count as the starting state.
    const std::map<std::string, std::string> before = snapshot(dir);
    const ChildResult r = testing_support::run_program(built_program(c.program), c.args, c.input,
                                                       dir.path().string());
    // EXPECT rather than ASSERT, so a failed check still lets the file comparison and the
    // remaining cases run; the case name tells which row failed.
    EXPECT_EQ(r.exit_status, c.exit_status) << c.name << "\n" << r.out << r.err;
    EXPECT_NE((r.out + r.err).find(c.message), std::string::npos) << c.name << "\n"
                                                                  << r.out << r.err;
    EXPECT_EQ(snapshot(dir), before) << c.name;
  }
}

}  // namespace
