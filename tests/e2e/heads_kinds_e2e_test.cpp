// Runs of the built gridprobe on heads files as output control leaves them: arrays of
// several kinds in one file (heads and drawdowns, told apart by their TEXT), times that
// are not finite, and the layers of a saved time out of order. Every output is checked
// byte for byte against the arrays the test wrote.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "recio/record_layout.h"
#include "tests/support/child_process.h"
#include "tests/support/dialogue_text.h"
#include "tests/support/files.h"
#include "tests/support/model_files.h"

namespace {

using testing_support::answer_lines;
using testing_support::built_program;
using testing_support::ChildResult;
using testing_support::i11;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

constexpr int kRows = 2;
constexpr int kCols = 3;
constexpr int kCells = kRows * kCols;

constexpr const char* kHead = "            HEAD";
constexpr const char* kDrawdown = "        DRAWDOWN";

// A MODFLOW-2005 discretization file of `nlay` layers of 2 rows and 3 columns, 100 wide,
// its first period transient.
std::string dis_file(int nlay) {
  std::string text = std::to_string(nlay) + " 2 3 2 4 2\n";
  for (int k = 0; k < nlay; ++k) text += "0 ";
  text += "\nCONSTANT 100.0  DELR\nCONSTANT 100.0  DELC\nCONSTANT 50.0 top\n";
  for (int k = 1; k <= nlay; ++k) text += "CONSTANT " + std::to_string(-k) + ".0 bottom\n";
  return text + "1.0 1 1.0 TR first\n730.0 24 1.0 TR months\n";
}

// The array of KPER `kper` and layer `ilay`: heads 100 kper + 10 ilay + the cell's place
// and a quarter; drawdowns an eighth of the cell's place plus kper.
std::vector<double> values_of(const char* text, int kper, int ilay) {
  std::vector<double> values;
  for (int cell = 1; cell <= kCells; ++cell) {
    values.push_back(std::string_view(text) == kDrawdown
                         ? kper + 0.125 * cell
                         : 100.0 * kper + 10.0 * ilay + cell + 0.25);
  }
  return values;
}

// A framed pair of 8-byte reals, KSTP 1, as MODFLOW-2005 writes it.
std::string pair(const char* text, int kper, int ilay = 1, double totim = -1.0) {
  model_files::HeadsHeader h;
  h.kstp = 1;
  h.kper = kper;
  h.pertim = 30.0;
  h.totim = totim < 0.0 ? 30.0 * kper : totim;
  h.text = text;
  h.ncol = kCols;
  h.nrow = kRows;
  h.ilay = ilay;
  return model_files::heads_pair(h, values_of(text, kper, ilay));
}

// A CSV line; x and y are the centres of cells 100 wide, row 1 at the top.
std::string csv_line(int layer, int cell, const std::string& ibound, double head) {
  const int row = (cell - 1) / kCols + 1;
  const int column = (cell - 1) % kCols + 1;
  char text[160];
  std::snprintf(text, sizeof text, "%d,%d,%d,%d,%s,%d,%d,%.17g\r\n", layer, row, column,
                (layer - 1) * kCells + cell, ibound.c_str(), 100 * column - 50,
                100 * (kRows - row) + 50, head);
  return text;
}

constexpr const char* kCsvHeader = "layer,row,column,node,ibound,x,y,head\r\n";

// A line of the dbf-style table: the head's field is its 17 digits in 20 characters and
// five blanks (every head here lies between 100 and 1000).
std::string table_line(int node, int cell, int ibound, double head) {
  char digits[32];
  std::snprintf(digits, sizeof digits, "%20.14f     ", head);
  return " " + i11(node) + " " + i11((cell - 1) / kCols + 1) + " " + i11((cell - 1) % kCols + 1) +
         " " + i11(ibound) + " " + digits + "\r\n";
}

class HeadsKinds : public ::testing::Test {
 protected:
  ChildResult gridprobe(const std::vector<std::string>& args, const std::string& input = {}) {
    return testing_support::run_program(built_program("gridprobe"), args, input,
                                        dir.path().string());
  }
  void put(const std::string& name, const std::string& bytes) { write_file(dir.file(name), bytes); }
  std::string file(const std::string& name) const { return read_file(dir.file(name)); }

  TempDir dir;
};

// --- heads and drawdowns in one file ---------------------------------------------------

// Output control saved heads and drawdowns of a model of one layer to one file, a head
// and a drawdown each month: the months, the saved times and the outputs are the heads;
// --text takes the drawdowns instead.
TEST_F(HeadsKinds, OfHeadsAndDrawdownsInOneFileTheHeadsAreTheSavedTimes) {
  put("model.dis", dis_file(1));
  std::string heads;
  for (int kper = 1; kper <= 4; ++kper) heads += pair(kHead, kper) + pair(kDrawdown, kper);
  put("model.hds", heads);
  put("ibound.txt", " 1 0 1\n-1 1 1\n");
  const std::vector<std::string> files = {"--dis", "model.dis", "--heads", "model.hds"};
  std::string table = " node row col ibound  head\r\n";
  const int flags[] = {1, 0, 1, -1, 1, 1};
  for (int cell = 1; cell <= kCells; ++cell) {
    table += table_line(cell, cell, flags[cell - 1], values_of(kHead, 3, 1)[cell - 1]);
  }
  std::string csv = kCsvHeader;
  for (int cell = 1; cell <= kCells; ++cell)
    csv += csv_line(1, cell, "", values_of(kHead, 1, 1)[cell - 1]);
  struct Case {
    const char* name;
    std::string answers;            // for the dialogue; none: the options
    std::vector<std::string> args;  // after the files and --output out
    std::string expected;
  };
  const Case cases[] = {
      {"the dialogue's month 2",
       answer_lines({"model.dis", "model.hds", "2000 2000", "out", "u", "y", "2"}),
       {},
       pair(kHead, 2)},
      {"the dialogue's table of month 3",
       answer_lines({"model.dis", "model.hds", "2000 2000", "out", "d", "a", "ibound.txt", "(3I2)",
                     "y", "3"}),
       {},
       table},
      {"--saved 2", "", {"--saved", "2", "--as", "heads"}, pair(kHead, 2)},
      {"--saved 2 of the drawdowns",
       "",
       {"--saved", "2", "--as", "heads", "--text", "DRAWDOWN"},
       pair(kDrawdown, 2)},
      {"--period 3", "", {"--period", "3", "--as", "heads"}, pair(kHead, 3)},
      {"--period 3 --step 1 of the drawdowns, named in small letters and blanks",
       "",
       {"--period", "3", "--step", "1", "--as", "heads", "--text", "  drawDown "},
       pair(kDrawdown, 3)},
      {"--time 90", "", {"--time", "90", "--as", "heads"}, pair(kHead, 3)},
      {"--month 4",
       "",
       {"--month", "4", "--year", "2000", "--first-year", "2000", "--last-year", "2000", "--as",
        "heads"},
       pair(kHead, 4)},
      {"--as csv", "", {"--saved", "1", "--as", "csv"}, csv},
      {"--as table of the heads' text named",
       "",
       {"--month", "3", "--year", "2000", "--first-year", "2000", "--last-year", "2000", "--as",
        "table", "--ibound", "ibound.txt", "--ibound-format", "(3I2)", "--text", "head"},
       table},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args;
    if (c.answers.empty()) {
      args = files;
      args.insert(args.end(), {"--output", "out"});
      args.insert(args.end(), c.args.begin(), c.args.end());
    }
    const ChildResult run = gridprobe(args, c.answers);
    ASSERT_EQ(run.exit_status, 0) << run.out << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(file("out"), c.expected);
  }
  // Four saved times, not eight.
  const ChildResult beyond = gridprobe({"--dis", "model.dis", "--heads", "model.hds", "--saved",
                                        "5", "--output", "new", "--as", "heads"});
  EXPECT_EQ(beyond.exit_status, 1);
  EXPECT_EQ(beyond.err,
            "gridprobe: --saved 5 is saved time 5, and the heads file holds 4 saved times\n");
  EXPECT_FALSE(testing_support::file_exists(dir.file("new")));
  // The picture and the run log show the pair of the heads too.
  const ChildResult picture = gridprobe({"--dis", "model.dis", "--heads", "model.hds", "--saved",
                                         "2", "--png", "p.png", "--log", "l"});
  ASSERT_EQ(picture.exit_status, 0) << picture.err;
  const std::string log = file("l");
  EXPECT_NE(log.find(" [KSTP,KPER,PERTIM,TOTIM,TEXT,NCOL,NROW,ILAY]\r\n " + i11(1) + " " + i11(2) +
                     "   30.000000000000000        60.000000000000000                  HEAD"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("DRAWDOWN"), std::string::npos) << log;
}

// --list lists the saved times of the TEXT it takes, in its TEXT column; a TEXT the file
// does not hold is refused before anything is written or created, an old output kept.
TEST_F(HeadsKinds, TheListShowsTheTextTakenAndATextNotHeldIsRefused) {
  put("model.dis", dis_file(1));
  put("model.hds", pair(kHead, 1) + pair(kDrawdown, 1) + pair("      SUBSIDENCE", 1) +
                       pair(kHead, 2) + pair(kDrawdown, 2) + pair("      SUBSIDENCE", 2));
  const ChildResult heads = gridprobe({"--list", "--heads", "model.hds"});
  ASSERT_EQ(heads.exit_status, 0) << heads.err;
  EXPECT_EQ(heads.out,
            "index,KSTP,KPER,PERTIM,TOTIM,TEXT,layers\r\n"
            "1,1,1,30,30,HEAD,1\r\n"
            "2,1,2,30,60,HEAD,1\r\n");
  const ChildResult drawdowns =
      gridprobe({"--list", "--heads", "model.hds", "--dis", "model.dis", "--first-year", "2000",
                 "--last-year", "2000", "--text", "Drawdown"});
  ASSERT_EQ(drawdowns.exit_status, 0) << drawdowns.err;
  EXPECT_EQ(drawdowns.out,
            "index,KSTP,KPER,PERTIM,TOTIM,TEXT,layers,month,year\r\n"
            "1,1,1,30,30,DRAWDOWN,1,1,2000\r\n"
            "2,1,2,30,60,DRAWDOWN,1,2,2000\r\n");

  put("out", "an older output");
  const std::string refusal =
      "gridprobe: --text: the heads file holds no array of TEXT \"COMPACTION\"; its arrays are "
      "of TEXT \"HEAD\", \"DRAWDOWN\" and \"SUBSIDENCE\"\n";
  const std::vector<std::vector<std::string>> refused = {
      {"--list", "--heads", "model.hds", "--text", "COMPACTION"},
      {"--dis", "model.dis", "--heads", "model.hds", "--saved", "1", "--output", "out", "--as",
       "heads", "--text", " COMPACTION"},
      {"--dis", "model.dis", "--heads", "model.hds", "--steady", "--output", "out", "--as", "csv",
       "--text", "COMPACTION", "--log", "l"},
      {"--dis", "model.dis", "--heads", "model.hds", "--period", "1", "--png", "p.png", "--text",
       "COMPACTION"},
  };
  for (const std::vector<std::string>& args : refused) {
    SCOPED_TRACE(args.back());
    const ChildResult run = gridprobe(args);
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.err, refusal);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"model.dis", "model.hds", "out"}));
    EXPECT_EQ(file("out"), "an older output");
  }
}

// A file whose first array is a drawdown gives its drawdowns, as it always did.
TEST_F(HeadsKinds, AFileThatBeginsWithADrawdownGivesItsDrawdowns) {
  put("model.dis", dis_file(1));
  put("model.hds", pair(kDrawdown, 1) + pair(kHead, 1) + pair(kDrawdown, 2) + pair(kHead, 2));
  const ChildResult month =
      gridprobe({}, answer_lines({"model.dis", "model.hds", "2000 2000", "out", "u", "y", "2"}));
  ASSERT_EQ(month.exit_status, 0) << month.out << month.err;
  EXPECT_EQ(file("out"), pair(kDrawdown, 2));
  const ChildResult list = gridprobe({"--list", "--heads", "model.hds"});
  EXPECT_EQ(list.out,
            "index,KSTP,KPER,PERTIM,TOTIM,TEXT,layers\r\n"
            "1,1,1,30,30,DRAWDOWN,1\r\n"
            "2,1,2,30,60,DRAWDOWN,1\r\n");
  const ChildResult heads = gridprobe({"--dis", "model.dis", "--heads", "model.hds", "--saved", "2",
                                       "--text", "HEAD", "--output", "out", "--as", "heads"});
  ASSERT_EQ(heads.exit_status, 0) << heads.err;
  EXPECT_EQ(file("out"), pair(kHead, 2));
}

// Three layers: each saved time holds the heads of every layer, then their drawdowns. A
// saved time is the three heads, for every layer as for one.
TEST_F(HeadsKinds, OfSeveralLayersASavedTimeHoldsTheArraysOfItsText) {
  put("model.dis", dis_file(3));
  std::string heads;
  for (int kper = 1; kper <= 2; ++kper) {
    for (int layer = 1; layer <= 3; ++layer) heads += pair(kHead, kper, layer);
    for (int layer = 1; layer <= 3; ++layer) heads += pair(kDrawdown, kper, layer);
  }
  put("model.hds", heads);
  const std::string every_layer = pair(kHead, 2, 1) + pair(kHead, 2, 2) + pair(kHead, 2, 3);
  const ChildResult all = gridprobe({"--dis", "model.dis", "--heads", "model.hds", "--layer", "all",
                                     "--saved", "2", "--output", "out", "--as", "heads"});
  ASSERT_EQ(all.exit_status, 0) << all.err;
  EXPECT_EQ(file("out"), every_layer);
  const ChildResult layer_zero = gridprobe(
      {}, answer_lines({"model.dis", "model.hds", "0", "2000 2000", "out", "u", "y", "2"}));
  ASSERT_EQ(layer_zero.exit_status, 0) << layer_zero.out << layer_zero.err;
  EXPECT_EQ(file("out"), every_layer);
  const ChildResult drawdown =
      gridprobe({"--dis", "model.dis", "--heads", "model.hds", "--layer", "2", "--period", "1",
                 "--text", "DRAWDOWN", "--output", "out", "--as", "heads"});
  ASSERT_EQ(drawdown.exit_status, 0) << drawdown.err;
  EXPECT_EQ(file("out"), pair(kDrawdown, 1, 2));
  const ChildResult list = gridprobe({"--list", "--heads", "model.hds", "--dis", "model.dis"});
  EXPECT_EQ(list.out,
            "index,KSTP,KPER,PERTIM,TOTIM,TEXT,layers\r\n"
            "1,1,1,30,30,HEAD,1 2 3\r\n"
            "2,1,2,30,60,HEAD,1 2 3\r\n");
}

// --- times that are not finite ---------------------------------------------------------

// A TOTIM of infinity or NaN matches no --time and is no nearest time; of two times
// within the tolerance the nearer is taken.
TEST_F(HeadsKinds, OnlyAFiniteTimeMatchesAndTheNearestIsTaken) {
  put("model.dis", dis_file(1));
  const double inf = std::numeric_limits<double>::infinity();
  const double totims[] = {1.0,       inf, std::numeric_limits<double>::quiet_NaN(), 451.0, 1000.0,
                           1000.0008, -inf};
  std::string heads;
  for (int kper = 1; kper <= 7; ++kper) {
    model_files::HeadsHeader h;
    h.kper = kper;
    h.totim = totims[kper - 1];
    h.text = kHead;
    h.ncol = kCols;
    h.nrow = kRows;
    heads += model_files::heads_pair(h, values_of(kHead, kper, 1));
  }
  put("model.hds", heads);
  struct Case {
    const char* time;
    int kper;             // of the saved time written; 0: refused
    std::string message;  // of the refusal
  };
  const Case cases[] = {
      {"451", 4, ""},
      {"450.9999", 4, ""},
      {"1000.0007", 6, ""},
      {"1000.0001", 5, ""},
      {"300", 0,
       "gridprobe: --time: no saved time at TOTIM 300; the nearest before is 1 (KPER 1, KSTP 1), "
       "after 451 (KPER 4, KSTP 1)\n"},
      {"5000", 0,
       "gridprobe: --time: no saved time at TOTIM 5000; the nearest before is 1000.0008 (KPER 6, "
       "KSTP 1), after none\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    std::filesystem::remove(dir.file("out"));
    const ChildResult run = gridprobe({"--dis", "model.dis", "--heads", "model.hds", "--time",
                                       c.time, "--output", "out", "--as", "heads"});
    if (c.kper == 0) {
      EXPECT_EQ(run.exit_status, 1);
      EXPECT_EQ(run.err, c.message);
      EXPECT_FALSE(testing_support::file_exists(dir.file("out")));
      continue;
    }
    ASSERT_EQ(run.exit_status, 0) << run.err;
    const std::string out = file("out");
    ASSERT_GE(out.size(), 12u);
    std::int32_t kper = 0;
    std::memcpy(&kper, out.data() + 8, 4);  // after the marker and KSTP
    EXPECT_EQ(kper, c.kper);
    EXPECT_EQ(out, heads.substr(out.size() * static_cast<std::size_t>(c.kper - 1), out.size()));
  }
}

// --- the layers of a saved time out of order ----------------------------------------------

// A saved time that holds its layers as 3, 2, 1: with --layer all each layer's lines of
// the CSV take the ibound array of their own layer; a layer's table, and every layer as a
// heads file, are those of the layer asked for, in the file's order.
TEST_F(HeadsKinds, EachLayerOfASavedTimeOutOfOrderTakesItsOwnIboundArray) {
  put("model.dis", dis_file(3));
  put("model.hds", pair(kHead, 1, 3) + pair(kHead, 1, 2) + pair(kHead, 1, 1));
  // Layer k's flags: the cell's place modulo k + 1, less one for layer 3.
  std::string ibound;
  std::vector<std::vector<int>> flags(4);
  for (int layer = 1; layer <= 3; ++layer) {
    for (int cell = 1; cell <= kCells; ++cell) {
      flags[layer].push_back(cell % (layer + 1) - (layer == 3 ? 1 : 0));
      char field[8];
      std::snprintf(field, sizeof field, "%3d", flags[layer].back());
      ibound += field;
      if (cell % kCols == 0) ibound += "\n";
    }
  }
  put("ibound.txt", ibound);
  std::string csv = kCsvHeader;
  for (int layer : {3, 2, 1}) {
    for (int cell = 1; cell <= kCells; ++cell) {
      csv += csv_line(layer, cell, std::to_string(flags[layer][cell - 1]),
                      values_of(kHead, 1, layer)[cell - 1]);
    }
  }
  const ChildResult every = gridprobe({"--dis", "model.dis", "--heads", "model.hds", "--layer",
                                       "all", "--saved", "1", "--output", "out.csv", "--as", "csv",
                                       "--ibound", "ibound.txt", "--ibound-format", "(3I3)"});
  ASSERT_EQ(every.exit_status, 0) << every.err;
  EXPECT_EQ(file("out.csv"), csv);

  // The table of layer 2 takes the array of layer 2 and the one ibound array given.
  put("layer2.txt", " 1 0 1\n-1 1 1\n");
  std::string table = " node row col ibound  head\r\n";
  const int layer2_flags[] = {1, 0, 1, -1, 1, 1};
  for (int cell = 1; cell <= kCells; ++cell) {
    table +=
        table_line(kCells + cell, cell, layer2_flags[cell - 1], values_of(kHead, 1, 2)[cell - 1]);
  }
  const ChildResult options = gridprobe({"--dis", "model.dis", "--heads", "model.hds", "--layer",
                                         "2", "--saved", "1", "--output", "table", "--as", "table",
                                         "--ibound", "layer2.txt", "--ibound-format", "(3I2)"});
  ASSERT_EQ(options.exit_status, 0) << options.err;
  EXPECT_EQ(file("table"), table);
  const ChildResult dialogue =
      gridprobe({}, answer_lines({"model.dis", "model.hds", "2", "2000 2000", "dialogue.txt", "d",
                                  "a", "layer2.txt", "(3I2)", "y", "1"}));
  ASSERT_EQ(dialogue.exit_status, 0) << dialogue.out << dialogue.err;
  EXPECT_EQ(file("dialogue.txt"), table);
  const ChildResult layer_zero = gridprobe(
      {}, answer_lines({"model.dis", "model.hds", "0", "2000 2000", "all.hds", "u", "y", "1"}));
  ASSERT_EQ(layer_zero.exit_status, 0) << layer_zero.out << layer_zero.err;
  EXPECT_EQ(file("all.hds"), file("model.hds"));
}

// The IDOMAIN of a MODFLOW 6 grid fills the ibound column layer by layer as well.
TEST_F(HeadsKinds, EachLayerOfASavedTimeOutOfOrderTakesItsOwnIdomain) {
  put("mfsim.nam",
      "BEGIN TIMING\n  TDIS6 sim.tdis\nEND TIMING\nBEGIN MODELS\n  GWF6 flow.nam flow\n"
      "END MODELS\n");
  put("sim.tdis",
      "BEGIN DIMENSIONS\n NPER 1\nEND DIMENSIONS\nBEGIN PERIODDATA\n 1 1 1\nEND PERIODDATA\n");
  put("flow.nam", "BEGIN PACKAGES\n  DIS6 model.dis\nEND PACKAGES\n");
  const int idomain[4][kCells] = {{}, {1, 1, 1, 1, 1, 1}, {0, 1, 0, 1, 0, 1}, {-1, -1, 1, 1, 0, 0}};
  std::string dis =
      "BEGIN DIMENSIONS\n  NLAY 3\n  NROW 2\n  NCOL 3\nEND DIMENSIONS\n"
      "BEGIN GRIDDATA\n  DELR\n    CONSTANT 100\n  DELC\n    CONSTANT 100\n  TOP\n    CONSTANT 50\n"
      "  BOTM LAYERED\n    CONSTANT -1\n    CONSTANT -2\n    CONSTANT -3\n  IDOMAIN LAYERED\n";
  for (int layer = 1; layer <= 3; ++layer) {
    dis += "    INTERNAL\n";
    for (int flag : idomain[layer]) dis += " " + std::to_string(flag);
    dis += "\n";
  }
  put("model.dis", dis + "END GRIDDATA\n");
  // As MODFLOW 6 writes it: a plain stream.
  const recio::RecordLayout stream{.framed = false, .four_byte = false};
  std::string heads;
  for (int layer : {3, 1, 2}) {
    model_files::HeadsHeader h;
    h.totim = 1.0;
    h.text = kHead;
    h.ncol = kCols;
    h.nrow = kRows;
    h.ilay = layer;
    heads += model_files::heads_pair(h, values_of(kHead, 1, layer), stream);
  }
  put("model.hds", heads);
  std::string csv = kCsvHeader;
  for (int layer : {3, 1, 2}) {
    for (int cell = 1; cell <= kCells; ++cell) {
      csv += csv_line(layer, cell, std::to_string(idomain[layer][cell - 1]),
                      values_of(kHead, 1, layer)[cell - 1]);
    }
  }
  const ChildResult run = gridprobe({"--dis", "model.dis", "--heads", "model.hds", "--layer", "all",
                                     "--steady", "--output", "out.csv", "--as", "csv"});
  ASSERT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(file("out.csv"), csv);
}

}  // namespace
