// Runs of the built gridprobe on made-up multi-layer and MODFLOW 6 files, for what the
// real files of tests/data/multilayer lack: confining beds in every array form, inline
// fixed-column arrays with and without a name file, heads files that save some layers
// only, STO files that switch between steady state and transient, and the files of a
// MODFLOW 6 simulation that are missing.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/dialogue_text.h"
#include "tests/support/files.h"
#include "tests/support/model_files.h"

namespace {

using testing_support::answer_lines;
using testing_support::built_program;
using testing_support::ChildResult;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

// The pair of layer `ilay` of saved time (kstp, kper) of a grid of 3 rows and 4 columns:
// heads 1000 kper + 100 ilay + the cell's place.
std::string pair_of(int kstp, int kper, int ilay,
                    recio::RecordLayout layout = recio::RecordLayout{}) {
  // KSTP, KPER and ILAY come from the caller because the program finds a pair by them. TOTIM
  // equals KPER, which fits stress periods of length 1 as the discretization files here give them.
  model_files::HeadsHeader h;
  h.kstp = kstp;
  h.kper = kper;
  h.pertim = 1.0;
  h.totim = 1.0 * kper;
  h.ncol = 4;
  h.nrow = 3;
  h.ilay = ilay;
  std::vector<double> heads;
  // No two pairs of a test share a head: 12 cells stay below the step of 100 between layers, and
  // the layers used stay below the step of 1000 between periods. Layer 2 of period 1 holds 1200 to
  // 1211, layer 2 of period 2 holds 2200 to 2211. Comparing the output with a pair byte for byte
  // therefore shows which saved time and layer were extracted. A larger grid or ten layers would
  // break this.
  for (int i = 0; i < 12; ++i) heads.push_back(1000.0 * kper + 100.0 * ilay + i);
  return model_files::heads_pair(h, heads, layout);
}

// Fixture that gives a test its own temporary directory and runs gridprobe there, so the relative
// names in the answers and the files it leaves are found under `dir`. Files stay from one run to
// the next within a test: several tests rewrite one input between runs, and a check that an output
// is absent needs the earlier output removed first.
class MultilayerForms : public ::testing::Test {
 protected:
  // Runs the dialogue: the argument list is empty and `answers` is the whole of standard input.
  // Answers that stop early are thus a test in themselves, since the program must end before it
  // needs another one.
  ChildResult gridprobe(const std::string& answers) {
    return testing_support::run_program(built_program("gridprobe"), {}, answers,
                                        dir.path().string());
  }
  void put(const std::string& name, const std::string& bytes) {
    // Names such as "sim/model.dis" need their directory first. For a plain name the parent is the
    // temporary directory itself, which create_directories leaves as it is.
    std::filesystem::create_directories(std::filesystem::path(dir.file(name)).parent_path());
    write_file(dir.file(name), bytes);
  }
  std::string file(const std::string& name) { return read_file(dir.file(name)); }
  bool exists(const std::string& name) { return testing_support::file_exists(dir.file(name)); }

  TempDir dir;
};

// The line gridprobe prints for the grid of dis_every_form: every number is right-aligned in 12
// characters, a blank and an 11-character field. The values are those of its second line, "3 3 4 2
// 4 2".
const char* const kGridLine3x4 =
    "           3           3           4           2           4           2 "
    "[nlay,nrows,ncols,nper,itmuni,lenuni]\r\n";

// Three layers of 3 x 4 with a confining bed under layers 1 and 2, every array in
// another form; `unit` is the DIS unit of the fixed-column record with inline values.
std::string dis_every_form(int unit) {
  // The old fixed-column control record: LOCAT in columns 1-10, CNSTNT in 11-20, FMTIN in 21-40
  // and IPRN in 41-50. The 50 characters and the closing null fit the 64 bytes. A positive LOCAT
  // is a unit number, and when it is the unit of the discretization file itself the values follow
  // inline. The record for BOTM of layer 2 has LOCAT 0, which makes the whole array the constant
  // -20.0, so no value lines follow it.
  char fixed[64];
  std::snprintf(fixed, sizeof fixed, "%10d%10.1f%-20s%10d", unit, 1.0, "(4F5.1)", 0);
  return std::string("# every form of array\n") + "3 3 4 2 4 2\n" +
         "1 1\n0 7 7\n"  // LAYCBD over two lines, a value too many on the last
         "CONSTANT 10 DELR\n"
         "INTERNAL 1.0 (FREE) -1 DELC\n10\n10 10\n"
         "INTERNAL 1.0 (4F5.1) -1 TOP\n 10.0 10.0 10.0 10.0\n 10.0 10.0 10.0 10.0\n"
         " 10.0 10.0 10.0 10.0\n"
         "OPEN/CLOSE bot1.txt 1.0 (FREE) -1 BOTM layer 1\n"
         "EXTERNAL 50 1.0 (FREE) -1 confining bed 1\n"
         "         0     -20.0(10e12.4)                   -1     BOTM layer 2\n" +
         fixed +
         "  confining bed 2\n"
         "  1.0  2.0  3.0  4.0\n  1.0  2.0  3.0  4.0\n  1.0  2.0  3.0  4.0\n"
         "internal 1.0 (free) -1 BOTM layer 3\n1 2 3 4 5 6 7 8 9 10 11 12\n"
         "1.0 1 1.0 ss\n"
         "1.0 1 1.0 TR\n"
         "lines after the periods are not read\n";
}

TEST_F(MultilayerForms, ConfiningBedsInEveryArrayFormRead) {
  // Neither m/bot1.txt nor m/model.bot is written, yet the run has to succeed: for arrays kept in
  // other files the control record is enough, and the reader just goes on to the next record.
  put("m/model.dis", dis_every_form(26));
  // This ties unit 26 to model.dis, which is how the reader knows that the three rows after the
  // fixed-column record belong to the array of the second confining bed.
  put("m/model.nam", "LIST 7 model.lst\nDIS 26 model.dis\nDATA 50 model.bot\n");
  put("model.hds", pair_of(1, 1, 1) + pair_of(1, 1, 2) + pair_of(1, 1, 3) + pair_of(1, 2, 1) +
                       pair_of(1, 2, 2) + pair_of(1, 2, 3));
  ChildResult r = gridprobe(
      answer_lines({"m/model.dis", "model.hds", "2", "2000 2000", "out.hds", "u", "y", "n", "1"}));
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_NE(r.out.find(kGridLine3x4), std::string::npos) << r.out;
  // "ss" is steady state in a file of several layers, as MODFLOW reads it.
  EXPECT_NE(r.out.find("Extract steady-state solution?"), std::string::npos) << r.out;
  // The answer "n" declines the steady-state solution, so month 1 is the second saved time. Its
  // layer 2 is the fifth of the six pairs.
  EXPECT_EQ(file("out.hds"), pair_of(1, 2, 2));
  const std::string log = file("gridprobe.log");
  EXPECT_NE(log.find(" Computed heads input file: model.hds"), std::string::npos) << log;
  EXPECT_NE(log.find("           2 [layer; 0: all layers]\r\n"), std::string::npos) << log;
}

TEST_F(MultilayerForms, AMissingConfiningBedArrayIsBlamedOnItsLine) {
  // The ten characters replaced are the two LAYCBD lines with their line ends, 4 and 6 characters.
  // One line now holds all three values.
  std::string dis = dis_every_form(26);
  // LAYCBD 1 1 1: a bed under layer 3 too, which the last layer never has: same reading.
  dis.replace(dis.find("1 1\n0 7 7\n"), 10, "1 1 1\n");
  put("m/model.dis", dis);
  put("m/model.nam", "DIS 26 model.dis\n");
  // The last answer is "n" where other runs say "y", and the run ends there with status 0. No
  // model.hds exists in this test, so the status speaks for the discretization file alone.
  ChildResult same =
      gridprobe(answer_lines({"m/model.dis", "model.hds", "2", "2000 2000", "o", "u", "n"}));
  EXPECT_EQ(same.exit_status, 0) << same.err;
  // Without the array of the second bed, the next array stands in its place and the
  // period line where BOTM of layer 3 should be.
  dis = dis_every_form(26);
  const std::size_t bed = dis.find("         0     -20.0");
  dis.erase(bed, dis.find('\n', bed) + 1 - bed);
  put("m/model.dis", dis);
  ChildResult r =
      gridprobe(answer_lines({"m/model.dis", "model.hds", "2", "2000 2000", "o", "u", "n"}));
  EXPECT_EQ(r.exit_status, 2);
  EXPECT_NE(r.err.find("The control record of BOTM of layer 3 is not CONSTANT, INTERNAL, "
                       "OPEN/CLOSE, EXTERNAL or LOCAT in columns 1-10 (line 21 of 'm/model.dis')"),
            std::string::npos)
      << r.err;
}

TEST_F(MultilayerForms, InlineValuesOfTheDisUnitWithoutANameFileAreRefused) {
  put("m/model.dis", dis_every_form(26));
  ChildResult r =
      gridprobe(answer_lines({"m/model.dis", "model.hds", "2", "2000 2000", "o", "u", "n"}));
  // Here the dialogue itself refuses the input: message on standard output, status 1. A run-time
  // error, as in the second run below, gives status 2. The two statuses are how the test tells a
  // refused record from one read as pointing to another file.
  EXPECT_EQ(r.exit_status, 1) << r.err;
  EXPECT_NE(r.out.find(" The control record of BOTM of the confining bed under layer 2 (line 16 of "
                       "'m/model.dis') reads "
                       "its values from unit 26, and no name file beside the discretization "
                       "file names the file's own unit"),
            std::string::npos)
      << r.out;
  // A name file that gives the DIS another unit: unit 26 is another file, not opened.
  put("m/other.nam", "DIS 9 model.dis\n");
  // The file is called other.nam on purpose: it is found by the DIS entry that names model.dis,
  // not by sharing the name of the discretization file.
  ChildResult other =
      gridprobe(answer_lines({"m/model.dis", "model.hds", "2", "2000 2000", "o", "u", "n"}));
  EXPECT_EQ(other.exit_status, 2) << other.out;  // the inline rows stand where arrays should
}

TEST_F(MultilayerForms, ASavedTimeWithoutTheLayerEndsTheRunAndLeavesNoOutput) {
  // Two layers without confining beds and three transient periods. With no steady-state first
  // period the question about it is not asked, so month n is saved time n and `run` below needs no
  // answer for it.
  put("model.dis",
      "2 3 4 3 4 2\n0 0\nCONSTANT 1\nCONSTANT 1\nCONSTANT 1\nCONSTANT 0\n"
      "CONSTANT -1\n1 1 1 TR\n1 1 1 TR\n1 1 1 TR\n");
  // The members are `framed` and `four_byte`, so these are the four possible layouts. The whole
  // test is repeated for all of them, since passing over an array works differently with record
  // markers and without.
  const recio::RecordLayout layouts[] = {
      {true, false}, {true, true}, {false, false}, {false, true}};
  for (const recio::RecordLayout& layout : layouts) {
    const std::string form = std::string(layout.framed ? "framed" : "stream") +
                             (layout.four_byte ? ", 4-byte reals" : ", 8-byte reals");
    const auto pair = [&](int kper, int ilay) { return pair_of(1, kper, ilay, layout); };
    // Output control saved layer 2 at the first and third saved times only.
    put("model.hds", pair(1, 1) + pair(1, 2) + pair(2, 1) + pair(3, 1) + pair(3, 2));
    const auto run = [&](int layer, int month) {
      return gridprobe(answer_lines({"model.dis", "model.hds", std::to_string(layer), "2000 2000",
                                     "out.hds", "u", "y", std::to_string(month)}));
    };
    ChildResult third = run(2, 3);
    EXPECT_EQ(third.exit_status, 0) << form << third.err;
    EXPECT_EQ(file("out.hds"), pair(3, 2)) << form;
    ChildResult one = run(1, 2);
    EXPECT_EQ(one.exit_status, 0) << form << one.err;
    EXPECT_EQ(file("out.hds"), pair(2, 1)) << form;
    // Layer 0 stands for all layers: the output is every pair of the saved time, in the order of
    // the file.
    ChildResult all = run(0, 3);
    EXPECT_EQ(all.exit_status, 0) << form << all.err;
    EXPECT_EQ(file("out.hds"), pair(3, 1) + pair(3, 2)) << form;

    // The runs above left an out.hds. Without removing it the check that the failed run creates
    // none could not hold. The run after that covers the other case, an output that exists already
    // and must keep its content.
    std::filesystem::remove(dir.file("out.hds"));
    ChildResult missing = run(2, 2);
    EXPECT_EQ(missing.exit_status, 2) << form;
    // The source line number is left open so that edits to dialogue.cpp do not break the test. The
    // rest of the report has to match to the last character, because regex_match covers the whole
    // text.
    const std::regex report(
        "At line [0-9]+ of file dialogue\\.cpp \\(unit = 14, file = 'model\\.hds'\\)\n"
        "gridprobe runtime error: Saved time KSTP 1, KPER 2 of the heads file holds no array of "
        "layer 2\n");
    EXPECT_TRUE(std::regex_match(missing.err, report)) << form << missing.err;
    EXPECT_FALSE(exists("out.hds")) << form;
    put("out.hds", "older content");
    EXPECT_EQ(run(2, 2).exit_status, 2) << form;
    EXPECT_EQ(file("out.hds"), "older content") << form;
    // Output control saved layer 2 alone at the first saved time: the file's layout is
    // told from a first header of layer 2.
    put("model.hds", pair(1, 2) + pair(2, 1) + pair(2, 2));
    ChildResult second_only = run(2, 1);
    EXPECT_EQ(second_only.exit_status, 0) << form << second_only.err;
    EXPECT_EQ(file("out.hds"), pair(1, 2)) << form;
    // A file that ends inside an array passed over ends the run.
    put("model.hds", pair(1, 1) + pair(1, 2) + pair(2, 1).substr(0, 60));
    ChildResult cut = run(1, 3);
    EXPECT_EQ(cut.exit_status, 2) << form;
    // A stream ends at end of file; framed records as their markers say.
    EXPECT_NE(
        cut.err.find(layout.framed ? "gridprobe runtime error: " : "runtime error: End of file"),
        std::string::npos)
        << form << cut.err;
  }
}

TEST_F(MultilayerForms, ALayerOutsideTheGridOrLayerZeroForATableIsRefused) {
  put("model.dis",
      "2 3 4 1 4 2\n0 0\nCONSTANT 1\nCONSTANT 1\nCONSTANT 1\nCONSTANT 0\n"
      "CONSTANT -1\n1 1 1 TR\n");
  // The answers end with the layer, and there is no model.hds. The layer is therefore checked as
  // soon as it is given, before the years are asked for.
  ChildResult high = gridprobe(answer_lines({"model.dis", "model.hds", "3"}));
  EXPECT_EQ(high.exit_status, 1);
  EXPECT_NE(high.out.find(" Enter layer (1-2): \r\n Layer 3 is outside 0 to 2\r\n"),
            std::string::npos)
      << high.out;
  ChildResult negative = gridprobe(answer_lines({"model.dis", "model.hds", "-1"}));
  EXPECT_EQ(negative.exit_status, 1);
  EXPECT_NE(negative.out.find(" Layer -1 is outside 0 to 2\r\n"), std::string::npos);
  // Layer 0 passes the layer question, because a copy of the pairs can hold all layers. It is
  // refused only once the answer "d" asks for a table, which has one line per cell of a single
  // layer.
  ChildResult table =
      gridprobe(answer_lines({"model.dis", "model.hds", "0", "2000 2000", "out", "d"}));
  EXPECT_EQ(table.exit_status, 1);
  EXPECT_NE(table.out.find(" Layer 0 (all layers) cannot be written as a dbf-style table: the "
                           "layer must be 1 to 2\r\n"),
            std::string::npos)
      << table.out;
  EXPECT_FALSE(exists("out"));
  EXPECT_FALSE(exists("gridprobe.log"));
}

TEST_F(MultilayerForms, TheTableOfALayerNumbersItsNodesAsModflowDoes) {
  put("model.dis",
      "2 3 4 1 4 2\n0 0\nCONSTANT 1\nCONSTANT 1\nCONSTANT 1\nCONSTANT 0\n"
      "CONSTANT -1\n1 1 1 TR\n");
  put("model.hds", pair_of(1, 1, 1) + pair_of(1, 1, 2));
  // The format (4I2) cuts a row into fields of two characters, so "1 1 1 -1" reads as 1, 1, 1 and
  // -1. The minus sign takes the place of the blank, and a separating blank before it would shift
  // the last value out of its field.
  put("ibound.txt", "1 1 1 1\n1 0 1 1\n1 1 1 -1\n");
  ChildResult r = gridprobe(answer_lines({"model.dis", "model.hds", "2", "2000 2000", "out", "d",
                                          "a", "ibound.txt", "(4I2)", "y", "1"}));
  EXPECT_EQ(r.exit_status, 0) << r.err;
  const std::string table = file("out");
  // Nodes count through the layers above: node = (layer - 1) x 12 + (row - 1) x 4 + column. Row 1,
  // column 1 of layer 2 is 12 + 1 = 13, and row 3, column 4 is 12 + 8 + 4 = 24. The head of that
  // last cell is 1000 + 200 + 11 = 1211.
  EXPECT_TRUE(
      table.starts_with(" node row col ibound  head\r\n"
                        "          13           1           1           1 "))
      << table;
  EXPECT_NE(table.find("\r\n          24           3           4          -1   "
                       "1211.0000000000000     \r\n"),
            std::string::npos)
      << table;
  // A grid attributes file holds one layer's cells, nodes as the file gives them.
  std::string attributes = "node,row,col,ibound,zone_cty,x,zone_bsn,zone_alluv,zone_state\n";
  // The nodes run from 511 to 534, outside the 1 to 24 that the grid's own numbering can give. A
  // 511 in the table can thus have come from nowhere but this file.
  for (int row = 1; row <= 3; ++row) {
    for (int col = 1; col <= 4; ++col) {
      attributes += std::to_string(500 + row * 10 + col) + "," + std::to_string(row) + "," +
                    std::to_string(col) + ",1,0,0,0,0,CO\n";
    }
  }
  put("att.csv", attributes);
  ChildResult d = gridprobe(answer_lines(
      {"model.dis", "model.hds", "2", "2000 2000", "out", "d", "d", "att.csv", "y", "1"}));
  EXPECT_EQ(d.exit_status, 0) << d.err;
  EXPECT_TRUE(
      file("out").starts_with(" node row col ibound  head\r\n"
                              "         511           1           1           1 "))
      << file("out");
}

// --- MODFLOW 6 ------------------------------------------------------------------------

const char* const kMf6Dis =
    "# a MODFLOW 6 discretization file\n"
    "begin options\n  length_units meters\nend options\n"
    "BEGIN DIMENSIONS\n  NLAY 2\n  NROW 3\n  NCOL 4\nEND DIMENSIONS\n"
    "BEGIN GRIDDATA\n  DELR\n    CONSTANT 10\n  DELC\n    INTERNAL FACTOR 1.0\n 3*10.0\n"
    "  TOP\n    OPEN/CLOSE top.txt\n  BOTM LAYERED\n    CONSTANT 0\n"
    "    INTERNAL FACTOR 1 IPRN 3\n1 2 3 4 5 6\n7 8 9 10 11 12 trailing words\n"
    "  IDOMAIN\n    INTERNAL\n 24*1\nEND GRIDDATA\n";

// Put together from two files: layers, rows, columns and LENUNI 2 (meters) come from the
// discretization file, while the 3 periods and ITMUNI 4 (days) come from the TDIS file. If either
// is not read, the line does not match.
const char* const kMf6GridLine =
    "           2           3           4           3           4           2 "
    "[nlay,nrows,ncols,nper,itmuni,lenuni]\r\n";

TEST_F(MultilayerForms, TheStoFileDecidesTheFirstPeriodOfAModflow6Model) {
  put("sim/model.dis", kMf6Dis);
  // Two models are listed, and the one that owns model.dis comes second. Taking the first name
  // file would lead to other.nam, which names another discretization file and no STO file.
  put("sim/mfsim.nam",
      "BEGIN OPTIONS\nEND OPTIONS\nBEGIN TIMING\n  TDIS6 sim.tdis\nEND TIMING\n"
      "BEGIN MODELS\n  GWF6 other.nam other\n  GWF6 flow.nam flow\nEND MODELS\n");
  put("sim/sim.tdis",
      "BEGIN OPTIONS\n TIME_UNITS days\nEND OPTIONS\nBEGIN DIMENSIONS\n NPER 3\nEND DIMENSIONS\n"
      "BEGIN PERIODDATA\n 1 1 1\n 1 1 1\n 1 1 1\nEND PERIODDATA\n");
  put("sim/other.nam", "BEGIN PACKAGES\n  DIS6 other.dis\nEND PACKAGES\n");
  put("model.hds", pair_of(1, 1, 1) + pair_of(1, 1, 2) + pair_of(1, 2, 1) + pair_of(1, 2, 2));
  // The answers have to follow the dialogue: with a steady first period there is one more
  // question, and without the extra "n" the month would be taken as the answer to it.
  const auto run = [&](bool steady) {
    return gridprobe(
        answer_lines({"sim/model.dis", "model.hds", "1", "2000 2000", "out", "u", "y"}) +
        (steady ? answer_lines({"n", "1"}) : answer_lines({"1"})));
  };
  struct Case {
    const char* name;
    std::string name_file;
    std::string sto;
    bool steady;
  };
  const std::string with_sto = "BEGIN PACKAGES\n  DIS6 model.dis\n  sto6 model.sto\nEND PACKAGES\n";
  // The cases fix these rules: without a STO package the model is steady; with one it is transient
  // until a PERIOD block says otherwise; within a block the last keyword counts; and blocks after
  // PERIOD 1 do not change the first period. The mixed case of "sto6" and "begin period" checks
  // that keywords are matched without regard to case.
  const Case cases[] = {
      {"no STO", "BEGIN PACKAGES\n  DIS6 model.dis\nEND PACKAGES\n", "", true},
      {"STO without PERIOD", with_sto, "BEGIN OPTIONS\nEND OPTIONS\n", false},
      {"PERIOD 1 steady", with_sto, "begin period 1\n  steady-state\nend period\n", true},
      {"PERIOD 1 switched back", with_sto,
       "BEGIN PERIOD 1\n  STEADY-STATE\n  TRANSIENT\nEND PERIOD\n", false},
      {"PERIOD 2 steady only", with_sto,
       "BEGIN PERIOD 1\n  TRANSIENT\nEND PERIOD\nBEGIN PERIOD 2\n  STEADY-STATE\nEND PERIOD\n",
       false},
      {"PERIOD 1 steady, 2 transient", with_sto,
       "BEGIN GRIDDATA\n  SS\n    CONSTANT 1\nEND GRIDDATA\nBEGIN PERIOD 1\n  STEADY-STATE\n"
       "END PERIOD\nBEGIN PERIOD 2\n  TRANSIENT\nEND PERIOD\n",
       true},
  };
  for (const Case& c : cases) {
    // Both files are rewritten for every case, as they would otherwise keep the content of the
    // case before. In the "no STO" case a model.sto still lies in the directory, but the name file
    // does not list it, and the listing is what decides.
    put("sim/flow.nam", c.name_file);
    put("sim/model.sto", c.sto);
    ChildResult r = run(c.steady);
    EXPECT_EQ(r.out.find(kMf6GridLine) != std::string::npos, true) << c.name << "\n" << r.out;
    EXPECT_EQ(r.out.find("Extract steady-state solution?") != std::string::npos, c.steady)
        << c.name << "\n"
        << r.out << r.err;
    EXPECT_EQ(r.exit_status, 0) << c.name << r.err;
    // Month 1 is the second saved time after a steady one, else the first.
    EXPECT_EQ(file("out"), pair_of(1, c.steady ? 2 : 1, 1)) << c.name;
  }
}

// An output that is one of the files the grid is read from besides the discretization file
// (the files of a MODFLOW 6 simulation, the name file of a MODFLOW-2005 model) is refused
// as an output that is the discretization or the heads file is, before any file is
// written: by the dialogue on the console, by the command line on standard error, with
// exit status 1 and every file as it was.
TEST_F(MultilayerForms, AnOutputThatIsAFileOfTheSimulationIsRefused) {
  put("sim/model.dis", kMf6Dis);
  put("sim/mfsim.nam",
      "BEGIN TIMING\n  TDIS6 sim.tdis\nEND TIMING\nBEGIN MODELS\n  GWF6 flow.nam flow\nEND "
      "MODELS\n");
  put("sim/sim.tdis",
      "BEGIN OPTIONS\n TIME_UNITS days\nEND OPTIONS\nBEGIN DIMENSIONS\n NPER 3\nEND DIMENSIONS\n"
      "BEGIN PERIODDATA\n 1 1 1\n 1 1 1\n 1 1 1\nEND PERIODDATA\n");
  put("sim/flow.nam", "BEGIN PACKAGES\n  DIS6 model.dis\n  STO6 model.sto\nEND PACKAGES\n");
  put("sim/model.sto", "BEGIN PERIOD 1\n  TRANSIENT\nEND PERIOD\n");
  put("m/model.dis", dis_every_form(26));
  put("m/model.nam", "LIST 7 model.lst\nDIS 26 model.dis\n");
  put("model.hds", pair_of(1, 1, 1) + pair_of(1, 1, 2));
  // Taken after the last input is written. Comparing with it after the runs shows that none left a
  // new file behind, neither out.hds nor a log.
  const std::vector<std::string> before = dir.names();
  struct Case {
    const char* dis;
    const char* name;  // the output, a file the grid is read from
  };
  const Case cases[] = {{"sim/model.dis", "sim/mfsim.nam"},
                        {"sim/model.dis", "sim/sim.tdis"},
                        {"sim/model.dis", "sim/flow.nam"},
                        {"sim/model.dis", "sim/model.sto"},
                        {"m/model.dis", "m/model.nam"}};
  for (const auto& [dis, name] : cases) {
    const std::string old = file(name);
    const std::string message =
        std::string("Output file '") + name + "' is the same file as the model file '" + name + "'";
    ChildResult dialogue =
        gridprobe(answer_lines({dis, "model.hds", "1", "2000 2000", name, "u", "y"}));
    EXPECT_EQ(dialogue.exit_status, 1) << name << "\n" << dialogue.out << dialogue.err;
    EXPECT_TRUE(dialogue.out.ends_with(" " + message + "\r\n")) << name << "\n" << dialogue.out;
    EXPECT_EQ(dialogue.err, "") << name;
    // The three ways the command line can name an output. The second also gives a harmless
    // --output, so that the refusal can be due to nothing but the --log file.
    const std::vector<std::vector<std::string>> outputs = {
        {"--output", name, "--as", "heads"},
        {"--output", "out.hds", "--as", "heads", "--log", name},
        {"--png", name},
    };
    for (const std::vector<std::string>& output : outputs) {
      std::string option;  // the options of the outputs, for the messages
      for (const std::string& word : output) option += word + " ";
      std::vector<std::string> args = {"--dis",   dis, "--heads", "model.hds",
                                       "--layer", "1", "--saved", "1"};
      args.insert(args.end(), output.begin(), output.end());
      const ChildResult command =
          testing_support::run_program(built_program("gridprobe"), args, "", dir.path().string());
      EXPECT_EQ(command.exit_status, 1) << name << " " << option << "\n" << command.err;
      // Unlike the dialogue, the command line reports on standard error, puts the program name
      // before the message and leaves standard output empty. The wording of the message itself is
      // shared.
      EXPECT_EQ(command.err, "gridprobe: " + message + "\n") << name << " " << option;
      EXPECT_EQ(command.out, "") << name << " " << option;
    }
    EXPECT_EQ(file(name), old) << name;
    EXPECT_EQ(dir.names(), before) << name;
  }
}

TEST_F(MultilayerForms, AMissingSimulationFileEndsTheRunNamingIt) {
  put("sim/model.dis", kMf6Dis);
  // The log is removed before each run, and removing one that does not exist is no error. The
  // check for a log at the end therefore speaks for the last run.
  const auto run = [&] {
    std::filesystem::remove(dir.file("gridprobe.log"));
    return gridprobe(
        answer_lines({"sim/model.dis", "model.hds", "1", "2000 2000", "out", "u", "y"}));
  };
  ChildResult no_mfsim = run();
  EXPECT_EQ(no_mfsim.exit_status, 1);
  EXPECT_NE(no_mfsim.out.find(" The MODFLOW 6 simulation name file sim/mfsim.nam is missing\r\n"),
            std::string::npos)
      << no_mfsim.out;
  // The files are added one at a time in the order the program needs them: the simulation name
  // file leads to the model name file and to the TDIS file. Each run gets one step further and has
  // to name the next file that is absent, with its path given from the directory of model.dis.
  put("sim/mfsim.nam",
      "BEGIN TIMING\n  TDIS6 sim.tdis\nEND TIMING\nBEGIN MODELS\n  GWF6 model.nam m\nEND MODELS\n");
  ChildResult no_name_file = run();
  EXPECT_EQ(no_name_file.exit_status, 1);
  EXPECT_NE(no_name_file.out.find(" The MODFLOW 6 model name file sim/model.nam is missing\r\n"),
            std::string::npos)
      << no_name_file.out;
  put("sim/model.nam", "BEGIN PACKAGES\n  DIS6 model.dis\nEND PACKAGES\n");
  ChildResult no_tdis = run();
  EXPECT_EQ(no_tdis.exit_status, 1);
  EXPECT_NE(no_tdis.out.find(" The MODFLOW 6 TDIS file sim/sim.tdis is missing\r\n"),
            std::string::npos)
      << no_tdis.out;
  EXPECT_FALSE(exists("out"));
  EXPECT_FALSE(exists("gridprobe.log"));
  // Looking for the file must not create it either.
  EXPECT_FALSE(exists("sim/sim.tdis"));
}

TEST_F(MultilayerForms, VertexAndUnstructuredGridsAreRefused) {
  const std::string data = testing_support::source_path("tests/data/multilayer/mf6/");
  const struct {
    const char* file;
    const char* message;
  } cases[] = {
      {"test003_gwfs_disv/model.disv",
       " Discretization file model.disv is a MODFLOW 6 vertex grid (DISV): gridprobe reads only "
       "structured grids (DIS: NLAY, NROW, NCOL)\r\n"},
      {"test009_3lay-disu/flow.disu",
       " Discretization file model.disv is a MODFLOW 6 unstructured grid (DISU): gridprobe reads "
       "only structured grids (DIS: NLAY, NROW, NCOL)\r\n"},
  };
  for (const auto& c : cases) {
    // Both grids are stored under the same name, which is why the second message speaks of
    // model.disv too although its source is flow.disu. The kind of grid has to be told from the
    // content, not from the file's extension.
    put("model.disv", read_file(data + c.file));
    ChildResult r =
        gridprobe(answer_lines({"model.disv", "model.hds", "1", "2000 2000", "out", "u", "y"}));
    EXPECT_EQ(r.exit_status, 1) << c.file;
    EXPECT_EQ(r.err, "") << c.file;
    // The whole output is compared: the refusal follows the first prompt directly, so none of the
    // answers after the pathname is asked for.
    EXPECT_EQ(r.out,
              " program gridprobe: Extract computed heads for a specified month and year.\r\n"
              " Enter discretization file pathname: \r\n" +
                  std::string(c.message))
        << c.file;
    EXPECT_FALSE(exists("out"));
    EXPECT_FALSE(exists("gridprobe.log"));
  }
}

}  // namespace
