// The slips a new user makes, run through the programs: an output that is one of the
// run's inputs (however its path is spelled), a span of years that no 4-byte count
// holds, a month beyond the heads file. Each ends with its exit status and message, and
// leaves every file exactly as it was: none created, none changed, none removed (a
// gridprobe run that got as far as its run log keeps the log, and nothing else).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/files.h"
#include "tests/support/model_files.h"

namespace {

namespace fs = std::filesystem;
using testing_support::built_program;
using testing_support::ChildResult;
using testing_support::TempDir;
using testing_support::write_file;

// Every file under `root` by its path relative to `root`: the bytes of a regular file,
// the target of a symbolic link, "folder" for a folder.
std::map<std::string, std::string> snapshot(const fs::path& root) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string name = fs::relative(entry.path(), root).generic_string();
    if (entry.is_symlink()) {
      files[name] = "link to " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_directory()) {
      files[name] = "folder";
    } else {
      files[name] = testing_support::read_file(entry.path().string());
    }
  }
  return files;
}

// --- the inputs --------------------------------------------------------------------

std::string one_item_hydmod() {
  model_files::Hydmod h;
  h.labels = {"ITEM1"};
  for (int r = 0; r < 25; ++r) {
    h.times.push_back(15.0 * r);
    h.values.push_back({1.0});
  }
  return model_files::hydmod_file(h);
}

// tally's inputs: the parameter file as `par`, the HYDMOD files as `ref` and `imp`.
void tally_inputs(const TempDir& dir, const std::string& par, const std::string& ref,
                  const std::string& imp, const std::string& params = "1 2000 2000\nP +ITEM1\n") {
  write_file(dir.file(par), params);
  write_file(dir.file(ref), one_item_hydmod());
  write_file(dir.file(imp), one_item_hydmod());
}

// A transient model of 2 rows and 3 columns with `months` saved arrays, its ibound
// array file and its grid attributes file.
void gridprobe_inputs(const TempDir& dir, int months = 24) {
  write_file(dir.file("model.dis"),
             "1 2 3 1 4 2\n0\nCONSTANT 100.0  DELR\nCONSTANT 100.0  DELC\nCONSTANT 50.0 top\n"
             "CONSTANT 0.0 bottom\n730.0 24 1.0 TR months\n");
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
  write_file(dir.file("attributes.txt"),
             "node,row,col,ibound,zone_cty,zone,zone_bsn,zone_alluv,zone_state\n"
             "1 1 1 1 0 0 0 0 CO\n2 1 2 1 0 0 0 0 CO\n3 1 3 0 0 0 0 0 CO\n"
             "4 2 1 1 0 0 0 0 CO\n5 2 2 -1 0 0 0 0 CO\n6 2 3 1 0 0 0 0 CO\n");
}

// gridprobe's answers up to the output form: the years, the output path and the form
// with its attribute answers ("u"; "d" with "a", a path and a format; "d" with "d"
// and a path).
std::string answers(const std::string& years, const std::string& out, const std::string& form) {
  return "model.dis\nmodel.hds\n" + years + "\n" + out + "\n" + form + "\n";
}

void link_hard(const TempDir& dir, const std::string& target, const std::string& name) {
  fs::create_hard_link(dir.file(target), dir.file(name));
}

void link_symbolic(const TempDir& dir, const std::string& target, const std::string& name) {
  fs::create_symlink(dir.file(target), dir.file(name));
}

// --- the table -----------------------------------------------------------------------

struct Slip {
  const char* name;
  std::function<void(const TempDir&)> setup;
  const char* program;
  std::vector<std::string> args;
  std::string input;
  int exit_status;
  std::string out_ends;         // standard output ends with this
  std::string err_ends;         // standard error ends with this
  std::set<std::string> added;  // files the run may add: its run log
  bool needs_symbolic_links = false;
};

constexpr bool kSymbolicLinks = true;
const std::string kEndOfFile = " runtime error: End of file\n";

std::vector<Slip> slips() {
  const std::string same = " is the same file as the ";
  return {
      // tally: an output that is an input
      {"tally: the parameter file copied to root.dat",
       [](const TempDir& d) { tally_inputs(d, "scen.dat", "ref.bin", "imp.bin"); },
       "tally",
       {"scen.dat", "ref.bin", "imp.bin", "Scenario", "scen"},
       "",
       1,
       " Output file 'scen.dat'" + same + "parameter file 'scen.dat'\r\n",
       "",
       {},
       false},
      {"tally: the impact file as root.dat",
       [](const TempDir& d) { tally_inputs(d, "p.txt", "ref.bin", "imp.dat"); },
       "tally",
       {"p.txt", "ref.bin", "imp.dat", "t", "imp"},
       "",
       1,
       " Output file 'imp.dat'" + same + "impact HYDMOD file 'imp.dat'\r\n",
       "",
       {},
       false},
      {"tally: the reference file as root.htm, by another spelling",
       [](const TempDir& d) {
         tally_inputs(d, "p.txt", "ref.htm", "imp.hyd");
         fs::create_directory(d.path() / "sub");
       },
       "tally",
       {"p.txt", "ref.htm", "imp.hyd", "t", "./sub/../ref"},
       "",
       1,
       " Output file './sub/../ref.htm'" + same + "reference HYDMOD file 'ref.htm'\r\n",
       "",
       {},
       false},
      {"tally: root.htm a hard link to the parameter file",
       [](const TempDir& d) {
         tally_inputs(d, "p.txt", "ref.hyd", "imp.hyd");
         link_hard(d, "p.txt", "out.htm");
       },
       "tally",
       {"p.txt", "ref.hyd", "imp.hyd", "t", "out"},
       "",
       1,
       " Output file 'out.htm'" + same + "parameter file 'p.txt'\r\n",
       "",
       {},
       false},
      {"tally: root.dat a symbolic link to the impact file",
       [](const TempDir& d) {
         tally_inputs(d, "p.txt", "ref.hyd", "imp.hyd");
         write_file(d.file("out.htm"), "old page\n");
         link_symbolic(d, "imp.hyd", "out.dat");
       },
       "tally",
       {"p.txt", "ref.hyd", "imp.hyd", "t", "out"},
       "",
       1,
       " Output file 'out.dat'" + same + "impact HYDMOD file 'imp.hyd'\r\n",
       "",
       {},
       kSymbolicLinks},
      {"tally: root pasted in single quotes names the parameter file",
       [](const TempDir& d) { tally_inputs(d, "run.dat", "ref.hyd", "imp.hyd"); },
       "tally",
       {"run.dat", "ref.hyd", "imp.hyd", "t", "'run'"},
       "",
       1,
       " Output file 'run.dat'" + same + "parameter file 'run.dat'\r\n",
       "",
       {},
       false},
      // tally: years
      {"tally: the smallest start year",
       [](const TempDir& d) { tally_inputs(d, "p.txt", "r.hyd", "i.hyd", "0 -2147483648 1990\n"); },
       "tally",
       {"p.txt", "r.hyd", "i.hyd", "t", "out"},
       "",
       1,
       " Invalid start year 0 -2147483648 1990\r\n",
       "",
       {},
       false},
      {"tally: the largest end year",
       [](const TempDir& d) { tally_inputs(d, "p.txt", "r.hyd", "i.hyd", "0 2 2147483647\n"); },
       "tally",
       {"p.txt", "r.hyd", "i.hyd", "t", "out"},
       "",
       1,
       " Too many years (at most 128) 0 2 2147483647\r\n",
       "",
       {},
       false},
      // gridprobe: an output that is an input
      {"gridprobe: the discretization file as the output",
       [](const TempDir& d) { gridprobe_inputs(d); },
       "gridprobe",
       {},
       answers("2000 2001", "model.dis", "u") + "y\n3 2001\n",
       1,
       " Output file 'model.dis'" + same + "discretization file 'model.dis'\r\n",
       "",
       {},
       false},
      {"gridprobe: the heads file as the output, by another spelling",
       [](const TempDir& d) { gridprobe_inputs(d); },
       "gridprobe",
       {},
       answers("2000 2001", "./model.hds", "u") + "y\n3 2001\n",
       1,
       " Output file './model.hds'" + same + "heads file 'model.hds'\r\n",
       "",
       {},
       false},
      {"gridprobe: the output a hard link to the ibound array file",
       [](const TempDir& d) {
         gridprobe_inputs(d);
         link_hard(d, "ibound.txt", "out.txt");
       },
       "gridprobe",
       {},
       answers("2000 2001", "out.txt", "d") + "a\nibound.txt\n(3I2)\ny\n3 2001\n",
       1,
       " Output file 'out.txt'" + same + "ibound array file 'ibound.txt'\r\n",
       "",
       {},
       false},
      {"gridprobe: the attributes file as the output, pasted in single quotes",
       [](const TempDir& d) { gridprobe_inputs(d); },
       "gridprobe",
       {},
       answers("2000 2001", "'attributes.txt'", "d") + "d\n\"attributes.txt\"\ny\n3 2001\n",
       1,
       " Output file 'attributes.txt'" + same + "grid attributes file 'attributes.txt'\r\n",
       "",
       {},
       false},
      {"gridprobe: the output a symbolic link to the heads file",
       [](const TempDir& d) {
         gridprobe_inputs(d);
         link_symbolic(d, "model.hds", "out.hds");
       },
       "gridprobe",
       {},
       answers("2000 2001", "out.hds", "u") + "y\n3 2001\n",
       1,
       " Output file 'out.hds'" + same + "heads file 'model.hds'\r\n",
       "",
       {},
       kSymbolicLinks},
      // gridprobe: years
      {"gridprobe: the widest span of years",
       [](const TempDir& d) { gridprobe_inputs(d); },
       "gridprobe",
       {},
       answers("-2147483648 2147483647", "out", "u") + "y\n3 2001\n",
       1,
       " Years -2147483648 to 2147483647 are more than 2147483647 years\r\n",
       "",
       {},
       false},
      {"gridprobe: a span one year too wide",
       [](const TempDir& d) { gridprobe_inputs(d); },
       "gridprobe",
       {},
       answers("-1000000000 1147483647", "out", "u") + "y\n3 2001\n",
       1,
       " Years -1000000000 to 1147483647 are more than 2147483647 years\r\n",
       "",
       {},
       false},
      // gridprobe: a month beyond the heads file; the output it created is removed and
      // the run log kept.
      {"gridprobe: month 8 of a file of 7 months",
       [](const TempDir& d) { gridprobe_inputs(d, 7); },
       "gridprobe",
       {},
       answers("2000 2000", "out", "d") + "a\nibound.txt\n(3I2)\ny\n8\n",
       2,
       " Read computed heads for month           8  year        2000\r\n",
       kEndOfFile,
       {"gridprobe.log"},
       false},
      {"gridprobe: month 8 of a file of 7 months, over an existing output",
       [](const TempDir& d) {
         gridprobe_inputs(d, 7);
         write_file(d.file("out"), "old table\n");
       },
       "gridprobe",
       {},
       answers("2000 2000", "out", "u") + "y\n8\n",
       2,
       " Read computed heads for month           8  year        2000\r\n",
       kEndOfFile,
       {"gridprobe.log"},
       false},
      {"gridprobe: the last month of the widest span that is counted",
       [](const TempDir& d) { gridprobe_inputs(d, 7); },
       "gridprobe",
       {},
       answers("-2147483647 -1", "out", "u") + "y\n12 -1\n",
       2,
       " Read computed heads for month          12  year          -1\r\n",
       kEndOfFile,
       {"gridprobe.log"},
       false},
  };
}

TEST(Slips, EachEndsWithItsStatusAndMessageAndLeavesEveryFileAsItWas) {
  for (const Slip& slip : slips()) {
#if defined(_WIN32)
    if (slip.needs_symbolic_links) continue;  // not made without special rights
#endif
    TempDir dir;
    slip.setup(dir);
    const auto before = snapshot(dir.path());
    const ChildResult r = testing_support::run_program(built_program(slip.program), slip.args,
                                                       slip.input, dir.path().string());
    EXPECT_EQ(r.exit_status, slip.exit_status) << slip.name << "\n" << r.out << r.err;
    EXPECT_TRUE(r.out.ends_with(slip.out_ends)) << slip.name << ": " << r.out;
    EXPECT_TRUE(r.err.ends_with(slip.err_ends)) << slip.name << ": " << r.err;
    auto after = snapshot(dir.path());
    for (const std::string& name : slip.added) {
      EXPECT_EQ(after.erase(name), 1u) << slip.name << ": " << name << " kept";
    }
    EXPECT_EQ(after, before) << slip.name;
  }
}

}  // namespace
