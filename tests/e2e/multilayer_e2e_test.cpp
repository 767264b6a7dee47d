// Runs of the built gridprobe on real multi-layer MODFLOW-2005 discretization files and
// MODFLOW 6 models (tests/data/multilayer, copied from the public USGS test-model
// collection; large heads files cut to their first saved times). The heads that
// gridprobe writes are checked against the arrays as this test's own reader of the
// heads file sees them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/dialogue_text.h"
#include "tests/support/files.h"

namespace {

using testing_support::answer_lines;
using testing_support::built_program;
using testing_support::ChildResult;
using testing_support::i11;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

// The six numbers in the order in which gridprobe prints them. The model tables fill this struct
// by position, so a change of order here would silently change the meaning of their rows.
struct Grid {
  int nlay, nrows, ncols, nper, itmuni, lenuni;
};

// The whole line is built, with its blanks, bracketed names and carriage return, so a search for
// it in the output fails if a single number or column width differs.
std::string grid_line(const Grid& g) {
  return " " + i11(g.nlay) + " " + i11(g.nrows) + " " + i11(g.ncols) + " " + i11(g.nper) + " " +
         i11(g.itmuni) + " " + i11(g.lenuni) + " [nlay,nrows,ncols,nper,itmuni,lenuni]\r\n";
}

// --- an independent reader of MODFLOW 6 heads files (plain stream, 8-byte reals) -----

struct Array {
  // KSTP and KPER together tell which saved time the array belongs to; ILAY is the layer, counted
  // from 1.
  int kstp = 0, kper = 0, ncol = 0, nrow = 0, ilay = 0;
  std::string pair;  // the header and the array as they stand in the file
  // Row after row, columns fastest: the cell of row r and column c, both from 1, is at (r - 1) *
  // ncol + c - 1.
  std::vector<double> heads;
};
using SavedTime = std::vector<Array>;

// Uses memcpy because reading the characters through an int pointer would be undefined. The bytes
// are taken in the machine's own order, and the caller must make sure that four bytes stand at
// `at`.
int int_at(const std::string& bytes, std::size_t at) {
  std::int32_t v = 0;
  std::memcpy(&v, bytes.data() + at, 4);
  return v;
}

// Walks the file pair by pair: a header of 52 bytes (KSTP and KPER, two 8-byte times, a text of 16
// characters, then NCOL, NROW and ILAY) and the heads after it. The header gives the size of its
// array and so the place of the next header. Neighbouring arrays with the same KSTP and KPER go
// into one SavedTime, in file order. An empty file gives an empty list.
std::vector<SavedTime> saved_times(const std::string& file) {
  std::vector<SavedTime> times;
  std::size_t at = 0;
  // A rest shorter than a header ends the loop; the check after the loop then reports it.
  while (at + 52 <= file.size()) {
    Array a;
    a.kstp = int_at(file, at);
    a.kper = int_at(file, at + 4);
    a.ncol = int_at(file, at + 40);
    a.nrow = int_at(file, at + 44);
    a.ilay = int_at(file, at + 48);
    // For 10 rows and 15 columns this is 52 + 8 * 150 = 1252 bytes. The cast makes the whole
    // product a size_t.
    const std::size_t size = 52 + 8 * static_cast<std::size_t>(a.ncol) * a.nrow;
    a.pair = file.substr(at, size);
    for (std::size_t i = 52; i < size; i += 8) {
      double v = 0.0;
      std::memcpy(&v, a.pair.data() + i, 8);
      a.heads.push_back(v);
    }
    // The empty list is tested first, since back() needs an element. Only the latest saved time is
    // compared, so the arrays of one time must stand next to each other in the file.
    if (times.empty() || times.back().front().kstp != a.kstp ||
        times.back().front().kper != a.kper) {
      times.emplace_back();
    }
    times.back().push_back(a);
    at += size;
  }
  // Whole pairs leave `at` exactly at the end of the file. Any difference means that the file does
  // not have the layout assumed here.
  EXPECT_EQ(at, file.size());
  return times;
}

// --- the models ----------------------------------------------------------------------

struct Model {
  const char* folder;  // under tests/data/multilayer
  const char* dis;     // in the folder
  Grid grid;
  // Whether gridprobe is expected to offer the steady-state solution. If so, the first saved time
  // belongs to no month, which shifts the months in time_answers.
  bool steady;
  const char* heads;  // under tests/data/multilayer, or "" when none fits the grid
};

// Some heads paths lead to a MODFLOW 6 folder whose heads fit the same grid. The first entry is
// used by its index in the last test of this file, so it must stay first.
const Model kMf2005[] = {
    {"mf2005/testTwriHfb", "twrihfb.dis", {3, 15, 15, 1, 1, 2}, true, ""},
    {"mf2005/test004_bcfss",
     "bcf2ss.dis",
     {2, 10, 15, 2, 4, 0},
     true,
     "mf2005/test004_bcfss/bcf2ss.hds.cmp"},
    {"mf2005/testmm1", "testmm1.dis", {4, 75, 65, 5, 4, 2}, true, ""},
    {"mf2005/testPr2",
     "testpr2.dis",
     {14, 40, 40, 3, 4, 0},
     false,
     "mf2005/testPr2/mf6_testpr2.hds.cmp"},
    {"mf2005/testWetDry",
     "testWetDry.dis",
     {3, 18, 18, 5, 1, 2},
     true,
     "mf2005/testWetDry/mf6_testWetDry.hds.cmp"},
    {"mf2005/testLgr_parent",
     "testLgr_parent.dis",
     {3, 15, 15, 1, 1, 2},
     true,
     "mf2005/testLgr_parent/mf6_testLgr_parent.hed.cmp"},
    {"mf2005/testLgr_3d_child",
     "testLgr_3d_child.dis",
     {6, 4, 4, 1, 4, 1},
     true,
     "mf2005/testLgr_3d_child/mf6_child_1_testLgr_3d_child.hed.cmp"},
    {"mf2005/test017_Crinkle",
     "INPUT_Crinkle.dis",
     {4, 40, 80, 10, 4, 2},
     true,
     "mf6/test017_Crinkle/crinkle.hds.cmp"},
    {"mf2005/test019_Child_GN", "Child_GN.dis", {25, 90, 78, 1, 4, 0}, true, ""},
    {"mf2005/test045_lake4ss",
     "testcase.dis",
     {8, 36, 23, 1, 4, 0},
     true,
     "mf2005/test045_lake4ss/lakeex4.hds.cmp"},
    {"mf2005/test024_Reilly",
     "Reilly.dis",
     {41, 16, 27, 1, 4, 2},
     true,
     "mf6/test024_Reilly_ext/Reilly.hds.cmp"},
    {"mf2005/test056_gwtex_IR",
     "gwt.dis",
     {8, 36, 23, 3, 4, 0},
     true,
     "mf2005/test056_gwtex_IR/mf6-gwt.hds.cmp"},
    {"mf2005/test011_ex3_parent",
     "ex3_parent.dis",
     {3, 15, 15, 1, 1, 2},
     true,
     "mf2005/test011_ex3_parent/ex3_parent.hds.cmp"},
    {"mf2005/test034_nwtp2_1d", "Pr2.dis", {14, 1, 1, 30, 4, 0}, false, ""},
    {"mf2005/test028_sfr_rewet",
     "rewet1D.dis",
     {3, 1, 21, 1, 4, 2},
     false,
     "mf2005/test028_sfr_rewet/mf6.hds.cmp"},
    {"mf2005/test001e_noUZF_3lay",
     "test001e_noUZF_3lay.dis",
     {3, 1, 10, 5, 4, 2},
     false,
     "mf2005/test001e_noUZF_3lay/test001e_noUZF.hds.cmp"},
    {"mf2005/testEts", "testEts.dis", {3, 10, 10, 2, 1, 2}, true, ""},
};

// The first six models have one layer, so no layer is asked for them. One folder appears twice,
// for the parent and the child grid of one simulation, each with its own heads file.
const Model kMf6[] = {
    {"mf6/test001e_UZF_spring",
     "test001e_UZF.dis",
     {1, 1, 10, 5, 4, 2},
     true,
     "mf6/test001e_UZF_spring/test001e_UZF.hds.cmp"},
    {"mf6/test003_gwfs_tr",
     "model.dis",
     {1, 10, 10, 4, 2, 0},
     true,
     "mf6/test003_gwfs_tr/model.hds.cmp"},
    {"mf6/test028_sfr",
     "test1tr.dis",
     {1, 15, 10, 2, 1, 1},
     false,
     "mf6/test028_sfr/test1tr.hds.cmp"},
    {"mf6/test042_lake0_embeddedh",
     "lake0_embedded.dis",
     {1, 5, 5, 2, 4, 0},
     true,
     "mf6/test042_lake0_embeddedh/lake0_embedded.hds.cmp"},
    {"mf6/test051_uzfp2_dev",
     "uzfp2.dis",
     {1, 15, 10, 12, 1, 1},
     true,
     "mf6/test051_uzfp2_dev/uzfp2.hds.cmp"},
    {"mf6/test106_tsnodata",
     "model.dis",
     {1, 40, 20, 10, 2, 0},
     true,
     "mf6/test106_tsnodata/model.hds.cmp"},
    {"mf6/test004_bcfss",
     "bcf2ss.dis",
     {2, 10, 15, 2, 4, 0},
     true,
     "mf6/test004_bcfss/bcf2ss.hds.cmp"},
    {"mf6/test001e_noUZF_3lay",
     "test001e_noUZF.dis",
     {3, 1, 10, 5, 4, 2},
     false,
     "mf6/test001e_noUZF_3lay/test001e_noUZF.hds.cmp"},
    {"mf6/test057_transientchd",
     "model.dis",
     {3, 10, 10, 4, 2, 0},
     true,
     "mf6/test057_transientchd/model.hds.cmp"},
    {"mf6/test005_advgw_tidal",
     "AdvGW_tidal.dis",
     {3, 15, 10, 4, 4, 0},
     true,
     "mf6/test005_advgw_tidal/AdvGW_tidal.hds.cmp"},
    {"mf6/test017_Crinkle",
     "crinkle.dis",
     {4, 40, 80, 10, 4, 0},
     true,
     "mf6/test017_Crinkle/crinkle.hds.cmp"},
    {"mf6/test034_nwtp2_1d",
     "test034_nwtp2.dis",
     {14, 1, 1, 4, 4, 1},
     false,
     "mf6/test034_nwtp2_1d/test034_nwtp2.hds.cmp"},
    {"mf6/test045_lake2tr",
     "lakeex2a.dis",
     {5, 27, 17, 1, 4, 0},
     false,
     "mf6/test045_lake2tr/lakeex2a.hds.cmp"},
    {"mf6/test046_periodic_bc",
     "pbc.dis",
     {190, 1, 100, 1, 4, 2},
     true,
     "mf6/test046_periodic_bc/pbc.hds.cmp"},
    {"mf6/test048_lgr3d_conf",
     "parent.dis",
     {3, 7, 6, 1, 4, 1},
     true,
     "mf6/test048_lgr3d_conf/parent.output.hds.cmp"},
    {"mf6/test048_lgr3d_conf",
     "child.dis",
     {6, 4, 4, 1, 4, 1},
     true,
     "mf6/test048_lgr3d_conf/child.output.hds.cmp"},
    {"mf6/test024_Reilly_ext",
     "Reilly.dis",
     {41, 16, 27, 1, 4, 2},
     true,
     "mf6/test024_Reilly_ext/Reilly.hds.cmp"},
};

std::string data_path(const std::string& relative) {
  return testing_support::source_path("tests/data/multilayer/" + relative);
}

class Multilayer : public ::testing::Test {
 protected:
  // The answers are relative file names, so the program runs inside the temporary folder, where
  // the model, the heads and the output stand together.
  ChildResult gridprobe(const std::string& answers) {
    return testing_support::run_program(built_program("gridprobe"), {}, answers,
                                        dir.path().string());
  }
  // The model's folder copied into the temporary folder as "m".
  void copy_model(const Model& m) {
    // All models of a test share one temporary folder. Without this removal the copy would meet
    // files of the model before it, which std::filesystem::copy reports as an error, or mix two
    // models.
    std::filesystem::remove_all(dir.path() / "m");
    std::filesystem::copy(data_path(m.folder), dir.path() / "m",
                          std::filesystem::copy_options::recursive);
    // With an empty heads name model.hds stays as it was, so a test must skip such a model or
    // write a heads file of its own.
    if (*m.heads != '\0') put("model.hds", read_file(data_path(m.heads)));
  }
  void put(const std::string& name, const std::string& bytes) { write_file(dir.file(name), bytes); }
  std::string file(const std::string& name) { return read_file(dir.file(name)); }
  bool exists(const std::string& name) { return testing_support::file_exists(dir.file(name)); }

  // GoogleTest makes a new fixture for each test, so files last from run to run within a test but
  // not from one test to the next.
  TempDir dir;
};

// The answers after the output option that extract saved time `t` (0 for the first).
std::string time_answers(const Model& m, int t) {
  // The steady-state solution is the first saved time and is chosen by "y" alone, without a date.
  if (m.steady && t == 0) return answer_lines({"y"});
  // Month 1 is January 2000. After a steady-state solution it is saved time 1, otherwise saved
  // time 0. For t = 12 a steady model gives month 12, answered "12 2000", and a transient one
  // month 13, answered "1 2001".
  const int month = m.steady ? t : t + 1;
  std::string a = m.steady ? answer_lines({"n"}) : "";
  return a + answer_lines({std::to_string((month - 1) % 12 + 1) + " " +
                           std::to_string(2000 + (month - 1) / 12)});
}

// The answers up to the output option: the layer is asked only of several layers.
std::string head_answers(const Model& m, int layer, const std::string& outopt) {
  // The order follows gridprobe's questions: discretization file, heads file, layer, years, output
  // file, output option. A missing or extra answer would shift all later ones. Layer 0 stands for
  // all layers, and `layer` is not used for a grid of one layer.
  std::string a = answer_lines({"m/" + std::string(m.dis), "model.hds"});
  if (m.grid.nlay > 1) a += answer_lines({std::to_string(layer)});
  // The range covers several years, so time_answers gives a month and a year; the runs with "2000
  // 2000" answer with the month alone.
  return a + answer_lines({"2000 2010", "out", outopt});
}

// Each value takes two characters, to fit the format (200I2) given with this file. The widest grid
// in the tables has 100 columns, so a row fits on one line.
std::string ibound_file(const Grid& g) {
  std::string row;
  for (int c = 0; c < g.ncols; ++c) row += " 1";
  std::string text;
  for (int r = 0; r < g.nrows; ++r) text += row + "\n";
  return text;
}

// The dbf-style table of `array` as layer `layer`: node, row, column, ibound 1 and the
// head of each cell, every value read back from the table's text.
void expect_table(const std::string& table, const Grid& g, int layer, const Array& array,
                  const std::string& what) {
  std::istringstream in(table);
  std::string line;
  std::getline(in, line);
  // getline takes away the line feed only, so the carriage return is still part of the line.
  EXPECT_EQ(line, " node row col ibound  head\r") << what;
  for (int r = 1; r <= g.nrows; ++r) {
    for (int c = 1; c <= g.ncols; ++c) {
      // A failed ASSERT leaves this function but not the test that called it, so the following
      // models are still checked.
      ASSERT_TRUE(std::getline(in, line)) << what;
      std::istringstream fields(line);
      long long node = 0, row = 0, col = 0, ibound = 0;
      std::string head;
      fields >> node >> row >> col >> ibound >> head;
      // Nodes count through the columns, then the rows, then the layers. In the grid of 190
      // layers, 1 row and 100 columns, the first cell of layer 95 is node 94 * 100 + 1 = 9401.
      const long long want = static_cast<long long>(layer - 1) * g.nrows * g.ncols +
                             static_cast<long long>(r - 1) * g.ncols + c;
      ASSERT_EQ(node, want) << what << " " << line;
      ASSERT_EQ(row, r) << what;
      ASSERT_EQ(col, c) << what;
      ASSERT_EQ(ibound, 1) << what;
      const double value = array.heads[static_cast<std::size_t>((r - 1) * g.ncols + c - 1)];
      // Compared without tolerance: the table must print enough digits for strtod to give back the
      // very same double.
      ASSERT_EQ(std::strtod(head.c_str(), nullptr), value) << what << " " << line;
    }
  }
  // One line more than the grid has cells is an error too.
  EXPECT_FALSE(std::getline(in, line)) << what;
}

// Two saved times of grid `g` as MODFLOW 6 writes them, every layer saved.
std::string stream_of(const Grid& g) {
  // Builds the same 52-byte headers that saved_times reads. Two saved times are needed because
  // month 1 of a steady model is the second one.
  std::string file;
  for (int t = 1; t <= 2; ++t) {
    for (int layer = 1; layer <= g.nlay; ++layer) {
      // The parameters are copies, so their bytes can be appended whatever expression the caller
      // passes.
      const auto put_int = [&](std::int32_t v) { file.append(reinterpret_cast<char*>(&v), 4); };
      const auto put_real = [&](double v) { file.append(reinterpret_cast<char*>(&v), 8); };
      put_int(1);
      put_int(t);
      put_real(1.0);
      put_real(t);
      // The text must be exactly 16 characters long, or NCOL, NROW and ILAY would stand at the
      // wrong offsets.
      file += "HEAD            ";
      put_int(g.ncols);
      put_int(g.nrows);
      put_int(layer);
      for (int i = 0; i < g.nrows * g.ncols; ++i) put_real(100.0 * t + layer);
    }
  }
  return file;
}

// Each model runs twice: once declined at Continue, to check the grid line and the layer question,
// and once continued, to see whether the steady-state solution is offered.
TEST_F(Multilayer, EveryRealDiscretizationFileReadsWithItsGridLineAndSteadyFlag) {
  // Both pointers must have the same type for this list to compile, so the two tables need the
  // same number of entries.
  for (const auto* set : {&kMf2005, &kMf6}) {
    for (const Model& m : *set) {
      copy_model(m);
      // A made-up heads file that fits the grid lets the models without real heads run as well.
      put("grid.hds", stream_of(m.grid));
      // Declined at Continue: the grid line and the first questions only.
      std::string answers = answer_lines({"m/" + std::string(m.dis), "grid.hds"});
      if (m.grid.nlay > 1) answers += answer_lines({"1"});
      ChildResult r = gridprobe(answers + answer_lines({"2000 2000", "out", "u", "n"}));
      EXPECT_EQ(r.err, "") << m.folder << " " << m.dis;
      EXPECT_EQ(r.exit_status, 0) << m.folder << " " << m.dis << "\n" << r.out;
      EXPECT_NE(r.out.find(grid_line(m.grid)), std::string::npos)
          << m.folder << " " << m.dis << "\n"
          << r.out;
      // The layer question must appear for several layers and must be absent for one; comparing
      // the two truth values checks both directions.
      EXPECT_EQ(r.out.find(" Enter layer (1-" + std::to_string(m.grid.nlay) + "): \r\n") !=
                    std::string::npos,
                m.grid.nlay > 1)
          << m.folder << "\n"
          << r.out;
      // The steady-state question is asked after Continue.
      ChildResult s = gridprobe(answers + answer_lines({"2000 2000", "out", "u", "y"}) +
                                (m.steady ? answer_lines({"n", "1"}) : answer_lines({"1"})));
      EXPECT_EQ(s.out.find("Extract steady-state solution?") != std::string::npos, m.steady)
          << m.folder << " " << m.dis << "\n"
          << s.out << s.err;
    }
  }
}

// Output option "u" must copy the chosen pair byte for byte, header included; option "d" must give
// the same heads as a table. The expected bytes come from saved_times, not from gridprobe.
TEST_F(Multilayer, HeadsOfTheFirstAndLastSavedTimeAgreeWithTheFile) {
  for (const auto* set : {&kMf2005, &kMf6}) {
    for (const Model& m : *set) {
      if (*m.heads == '\0') continue;
      copy_model(m);
      const std::vector<SavedTime> times = saved_times(file("model.hds"));
      // An empty list would make `last` -1 and the indexing below invalid.
      ASSERT_FALSE(times.empty()) << m.heads;
      put("ibound.txt", ibound_file(m.grid));
      const int last = static_cast<int>(times.size()) - 1;
      for (int t : {0, last}) {
        const SavedTime& st = times[static_cast<std::size_t>(t)];
        const std::string what =
            std::string(m.folder) + " " + m.dis + " saved time " + std::to_string(t + 1);
        if (m.grid.nlay == 1) {
          ASSERT_EQ(st.size(), 1u) << what;
          ChildResult u =
              gridprobe(head_answers(m, 1, "u") + answer_lines({"y"}) + time_answers(m, t));
          EXPECT_EQ(u.exit_status, 0) << what << u.err;
          EXPECT_EQ(file("out"), st[0].pair) << what;
          continue;
        }
        // Layers are looked up below by their place in the saved time, so each one must be there.
        ASSERT_EQ(static_cast<int>(st.size()), m.grid.nlay) << what;
        for (int layer : {1, m.grid.nlay}) {
          ChildResult u =
              gridprobe(head_answers(m, layer, "u") + answer_lines({"y"}) + time_answers(m, t));
          EXPECT_EQ(u.err, "") << what;
          EXPECT_EQ(u.exit_status, 0) << what;
          EXPECT_EQ(file("out"), st[static_cast<std::size_t>(layer - 1)].pair)
              << what << " layer " << layer;
        }
        // Layer 0 must give the pairs of all layers joined in file order.
        ChildResult all =
            gridprobe(head_answers(m, 0, "u") + answer_lines({"y"}) + time_answers(m, t));
        EXPECT_EQ(all.exit_status, 0) << what << all.err;
        std::string pairs;
        for (const Array& a : st) pairs += a.pair;
        EXPECT_EQ(file("out"), pairs) << what << " all layers";

        // Three layers give layer 2, 190 give layer 95. The table is checked for a layer that the
        // runs above mostly leave out.
        const int middle = (m.grid.nlay + 1) / 2;
        ChildResult d =
            gridprobe(head_answers(m, middle, "d") +
                      answer_lines({"a", "ibound.txt", "(200I2)", "y"}) + time_answers(m, t));
        EXPECT_EQ(d.exit_status, 0) << what << d.err;
        expect_table(file("out"), m.grid, middle, st[static_cast<std::size_t>(middle - 1)],
                     what + " table of layer " + std::to_string(middle));
      }
    }
  }
}

TEST_F(Multilayer, HeadsThatHoldConfiningBedsAsLayersDoNotFitTheGrid) {
  // The MODFLOW 6 version of this three-layer model made its two confining beds layers:
  // five arrays a saved time, ILAY 1 to 5.
  const Model& m = kMf2005[0];
  // Guards the use of a fixed index if the table is ever reordered.
  ASSERT_EQ(std::string(m.dis), "twrihfb.dis");
  copy_model(m);
  put("model.hds", read_file(data_path("mf2005/testTwriHfb/mf6_twrihfb.hds.cmp")));
  // An output file that is already there must survive a run that fails.
  put("out", "older content");
  ChildResult r = gridprobe(head_answers(m, 3, "u") + answer_lines({"y", "y"}));
  EXPECT_EQ(r.exit_status, 2);
  // Only the end of the message is compared, since text may stand before it. Pair 4 is the first
  // whose ILAY exceeds the three layers, although the wanted layer 3 comes before it.
  EXPECT_TRUE(r.err.ends_with(
      "gridprobe runtime error: Heads file pair 4 does not fit the grid: NCOL 15, NROW 15, ILAY 4 "
      "in the heads file; ncols 15, nrows 15 and 3 layers in the discretization file\n"))
      << r.err;
  EXPECT_EQ(file("out"), "older content");
}

}  // namespace
