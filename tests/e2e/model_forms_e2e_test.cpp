// Runs of the built programs on model files in the forms that MODFLOW and the modelling
// programs write: heads and HYDMOD files framed or as plain streams, of 8-byte or 4-byte
// reals, discretization files with comment lines, array control records and period lines
// of four values. The real files come from public MODFLOW test models (tests/data).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "modflow/heads_header.h"
#include "recio/record_layout.h"
#include "tests/support/child_process.h"
#include "tests/support/dialogue_text.h"
#include "tests/support/files.h"
#include "tests/support/library_reals.h"
#include "tests/support/model_files.h"

namespace {

using testing_support::answer_lines;
using testing_support::built_program;
using testing_support::ChildResult;
using testing_support::i11;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

std::string data_file(const std::string& relative) {
  return read_file(testing_support::source_path("tests/data/" + relative));
}

std::int32_t int_at(const std::string& bytes, std::size_t offset) {
  std::int32_t value = 0;
  std::memcpy(&value, bytes.data() + offset, 4);
  return value;
}

struct Grid {
  int nlay, nrows, ncols, nper, itmuni, lenuni;
  int cells() const { return nrows * ncols; }
};

std::string grid_line(const Grid& g) {
  return " " + i11(g.nlay) + " " + i11(g.nrows) + " " + i11(g.ncols) + " " + i11(g.nper) + " " +
         i11(g.itmuni) + " " + i11(g.lenuni) + " [nlay,nrows,ncols,nper,itmuni,lenuni]\r\n";
}

// Pair k of a heads file of grid `g`: KPER k, heads 1000 k plus the cell's place.
std::string pair_of(int k, const Grid& g) {
  model_files::HeadsHeader h;
  h.kper = k;
  h.pertim = 30.0;
  h.totim = 30.0 * k;
  h.ncol = g.ncols;
  h.nrow = g.nrows;
  std::vector<double> heads;
  for (int i = 0; i < g.cells(); ++i) heads.push_back(1000.0 * k + i);
  return model_files::heads_pair(h, heads);
}

// An ibound array file of `g`, every cell active, one row a line, read as "(200I2)".
std::string ibound_file(const Grid& g) {
  std::string row;
  for (int c = 0; c < g.ncols; ++c) row += " 1";
  std::string text;
  for (int r = 0; r < g.nrows; ++r) text += row + "\n";
  return text;
}

class ModelForms : public ::testing::Test {
 protected:
  ChildResult gridprobe(const std::string& answers) {
    return testing_support::run_program(built_program("gridprobe"), {}, answers,
                                        dir.path().string());
  }
  ChildResult tally(const std::string& params, const std::string& ref, const std::string& imp) {
    put("par.txt", params);
    put("ref.hyd", ref);
    put("imp.hyd", imp);
    return testing_support::run_program(built_program("tally"),
                                        {"par.txt", "ref.hyd", "imp.hyd", "Title", "out"}, "",
                                        dir.path().string());
  }
  void put(const std::string& name, const std::string& bytes) { write_file(dir.file(name), bytes); }
  std::string file(const std::string& name) { return read_file(dir.file(name)); }

  TempDir dir;
};

// --- discretization files ----------------------------------------------------------

TEST_F(ModelForms, EveryRealOneLayerDiscretizationFileReadsAndSetsTheCalendar) {
  struct Case {
    const char* file;
    Grid grid;
    bool steady;
  };
  const Case cases[] = {
      {"mf5to6__testLgr_2d__testLgr_2d_parent.dis", {1, 7, 6, 1, 4, 1}, true},
      {"mf5to6__testlgrsfr__PARENT.dis", {1, 50, 108, 1, 1, 0}, true},
      {"mf6__test032_sfr__mf2005__test032.dis", {1, 1, 10, 1, 1, 0}, true},
      {"mf6__test102_wel_mvr__mf2005__testwelmvr.dis", {1, 20, 20, 1, 4, 1}, true},
      {"mf6__test001a_Tharmonic__mf2005__flow.dis", {1, 1, 10, 1, 4, 2}, true},
      {"mf6__test001h_evt_array3__mf2005__flow.dis", {1, 1, 10, 4, 4, 2}, true},
      {"mf6__test007_75x75_confined__mf2005__mf2005_C.dis", {1, 75, 75, 3, 4, 2}, true},
      {"mf6__test030_hani_col__mf2005__model.dis", {1, 51, 51, 1, 4, 2}, true},
      {"mf6__test026_WellReduction__mfnwt__Well_Reduction.dis", {1, 1, 100, 10, 4, 2}, false},
      {"mf6__test028_sfr_rewet_simple__mf2005__rewet1D.dis", {1, 1, 21, 1, 4, 2}, false},
      {"mf6__test033_wtdecay__mfnwt__test033_wtdecay.dis", {1, 151, 151, 1, 4, 2}, false},
      {"mf5to6__testUZF2__UZFtest2.dis", {1, 15, 10, 12, 1, 1}, true},
      {"mf6__test014_NWTP3High_dev__mfusg__NWTP3.dis", {1, 80, 80, 1, 4, 2}, true},
      {"mf6__test041_flowdivert_nr_dev__mfusg__flowdivert.dis", {1, 51, 51, 1, 4, 2}, true},
      {"mf6__test028_sfr__mf2005__test1tr.dis", {1, 15, 10, 2, 1, 1}, false},
      {"mf6__test045_lake1ss_1layer_thickstrt_dev__mf2005__l1b_1layerc.dis",
       {1, 17, 17, 1, 4, 0},
       true},
  };
  for (const Case& c : cases) {
    put("model.dis", data_file(std::string("dis/") + c.file));
    put("model.hds", pair_of(1, c.grid) + pair_of(2, c.grid) + pair_of(3, c.grid));
    // February: the third pair after a steady-state pair, else the second.
    std::string answers =
        answer_lines({"model.dis", "model.hds", "2000 2000", "out.hds", "u", "y"});
    if (c.steady) answers += answer_lines({"n"});
    ChildResult r = gridprobe(answers + answer_lines({"2"}));
    EXPECT_EQ(r.err, "") << c.file;
    EXPECT_EQ(r.exit_status, 0) << c.file;
    EXPECT_NE(r.out.find(grid_line(c.grid)), std::string::npos) << c.file << "\n" << r.out;
    EXPECT_EQ(r.out.find("Extract steady-state solution?") != std::string::npos, c.steady)
        << c.file;
    EXPECT_EQ(file("out.hds"), pair_of(c.steady ? 3 : 2, c.grid)) << c.file;
  }
}

TEST_F(ModelForms, ADiscretizationFileOfTwoLayersIsReadWithItsLayers) {
  // Its second BOTM array stands where a one-layer file has its first period line.
  put("model.dis", data_file("mf6-testmodels/UzfLakSfrTest.dis"));
  const std::string heads = data_file("mf6-testmodels/UzfLakSfrTest.framed.hds");
  put("model.hds", heads);
  // Month 1 after the steady state: the second saved time, its layer 2 the fourth pair.
  ChildResult r = gridprobe(
      answer_lines({"model.dis", "model.hds", "2", "2000 2000", "out.hds", "u", "y", "n", "1"}));
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_NE(r.out.find(grid_line({2, 15, 10, 12, 1, 1})), std::string::npos) << r.out;
  const std::size_t pair = (4 + 52 + 4) + (4 + 8 * 150 + 4);
  ASSERT_EQ(heads.size(), 24 * pair);
  EXPECT_EQ(file("out.hds"), heads.substr(3 * pair, pair));
}

// --- heads files ---------------------------------------------------------------------

struct RealHeads {
  const char* model;   // the name of the model's files in tests/data/mf6-testmodels
  const char* framed;  // the framed copy
  const char* stream;  // the file as the model wrote it
  Grid grid;
  int pairs;
};

const RealHeads kRealHeads[] = {
    {"testLgr_2d_parent",
     "testLgr_2d_parent.framed.hed",
     "testLgr_2d_parent.hed.stream",
     {1, 7, 6, 1, 4, 1},
     1},
    {"testlgrsfr_PARENT",
     "testlgrsfr_PARENT.framed.hds",
     "testlgrsfr_PARENT.hds.stream",
     {1, 50, 108, 1, 1, 0},
     1},
    {"test1tr_icalc012",
     "test1tr_icalc012.framed.hds",
     "test1tr_icalc012.hds.stream",
     {1, 15, 10, 7, 1, 1},
     8},
};

// The answers that extract the last pair of the file: the steady-state pair of a
// one-pair file, else month `pairs - 1` of 2000 after the steady-state pair.
std::string answers_for(const RealHeads& m, const std::string& heads, char outopt) {
  std::string a = answer_lines({"model.dis", heads, "2000 2000", "out", std::string(1, outopt)});
  if (outopt == 'd') a += answer_lines({"a", "ibound.txt", "(200I2)"});
  a += answer_lines({"y"});
  if (m.pairs == 1) return a + answer_lines({"y"});
  return a + answer_lines({"n", std::to_string(m.pairs - 1)});
}

// The last pair of a stream file of 8-byte reals.
std::string last_stream_pair(const RealHeads& m, const std::string& stream) {
  const std::size_t pair = 52 + 8 * static_cast<std::size_t>(m.grid.cells());
  EXPECT_EQ(stream.size(), pair * static_cast<std::size_t>(m.pairs)) << m.model;
  return stream.substr(pair * static_cast<std::size_t>(m.pairs - 1));
}

TEST_F(ModelForms, StreamHeadsFilesGiveTheTablesOfTheirFramedCopiesAndTheirOwnPairs) {
  for (const RealHeads& m : kRealHeads) {
    put("model.dis", data_file(std::string("mf6-testmodels/") + m.model + ".dis"));
    put("ibound.txt", ibound_file(m.grid));
    const std::string stream = data_file(std::string("mf6-testmodels/") + m.stream);
    put("framed.hds", data_file(std::string("mf6-testmodels/") + m.framed));
    ChildResult framed = gridprobe(answers_for(m, "framed.hds", 'd'));
    ASSERT_EQ(framed.exit_status, 0) << m.model << framed.err;
    const std::string table = file("out");
    ASSERT_GT(table.size(), 26u * static_cast<std::size_t>(m.grid.cells())) << m.model;

    put("stream.hds", stream);
    ChildResult d = gridprobe(answers_for(m, "stream.hds", 'd'));
    EXPECT_EQ(d.err, "") << m.model;
    EXPECT_EQ(d.exit_status, 0) << m.model;
    EXPECT_EQ(file("out"), table) << m.model;

    ChildResult u = gridprobe(answers_for(m, "stream.hds", 'u'));
    EXPECT_EQ(u.err, "") << m.model;
    EXPECT_EQ(u.exit_status, 0) << m.model;
    EXPECT_EQ(file("out"), last_stream_pair(m, stream)) << m.model;
  }
}

// A stream pair of 8-byte reals, read through the heads header's description, with
// every real rounded to the nearest 4-byte real and widened back, as a 4-byte file gives it.
struct RoundedPair {
  model_files::HeadsHeader header;
  std::vector<double> heads;
};

RoundedPair rounded_pair(const std::string& pair) {
  constexpr recio::RecordLayout kStream8{.framed = false, .four_byte = false};
  const auto header_bytes = static_cast<std::size_t>(modflow::heads_header_bytes(kStream8));
  RoundedPair rounded{
      model_files::heads_header_from(pair, kStream8),
      model_files::reals_from(std::string_view(pair).substr(header_bytes), kStream8)};
  const auto round = [](double& value) { value = recio::widen(recio::narrow(value)); };
  round(rounded.header.pertim);
  round(rounded.header.totim);
  for (double& value : rounded.heads) round(value);
  return rounded;
}

// A 25-character real field of a run on 8-byte reals widened from 4-byte ones, as the
// run on the 4-byte file shows it: the shortest decimal of the 4-byte value.
std::string four_byte_field(const std::string& field) {
  const auto value = static_cast<float>(std::strtod(field.c_str(), nullptr));
  if (value == 0 || !std::isfinite(value)) return field;
  return testing_support::library_shortest_field(value);
}

// The table of a run on widened 8-byte reals with the heads of its cell lines (the last
// field of each 76-character line) as the run on the 4-byte file gives them.
std::string four_byte_table(const std::string& table) {
  std::string shown = table;
  for (std::size_t line = shown.find("\r\n") + 2; line + 76 <= shown.size(); line += 76) {
    shown.replace(line + 49, 25, four_byte_field(shown.substr(line + 49, 25)));
  }
  return shown;
}

// The run log of a run on widened 8-byte reals with PERTIM and TOTIM of its header line
// as the run on the 4-byte file gives them.
std::string four_byte_log(const std::string& log) {
  std::string shown = log;
  const std::string names = "[KSTP,KPER,PERTIM,TOTIM,TEXT,NCOL,NROW,ILAY]\r\n";
  const std::size_t line = shown.find(names);
  if (line == std::string::npos) return shown;
  for (std::size_t at : {line + names.size() + 25, line + names.size() + 51}) {
    shown.replace(at, 25, four_byte_field(shown.substr(at, 25)));
  }
  return shown;
}

TEST_F(ModelForms, FourByteHeadsFilesGiveTheTablesOfTheirShortestDecimals) {
  for (const RealHeads& m : kRealHeads) {
    const std::string stream = data_file(std::string("mf6-testmodels/") + m.stream);
    const std::size_t pair = 52 + 8 * static_cast<std::size_t>(m.grid.cells());
    std::string stream4, framed4, wide8;
    for (int k = 0; k < m.pairs; ++k) {
      const RoundedPair p = rounded_pair(stream.substr(pair * k, pair));
      stream4 += model_files::heads_pair(p.header, p.heads, {.framed = false, .four_byte = true});
      framed4 += model_files::heads_pair(p.header, p.heads, {.framed = true, .four_byte = true});
      wide8 += model_files::heads_pair(p.header, p.heads);
    }
    ASSERT_EQ(int_at(stream4, 32), m.grid.ncols);
    put("model.dis", data_file(std::string("mf6-testmodels/") + m.model + ".dis"));
    put("ibound.txt", ibound_file(m.grid));
    // The widened values, read as an ordinary heads file, give the table and the log,
    // but for the reals, which a 4-byte file shows as their shortest decimals.
    put("model.hds", wide8);
    ASSERT_EQ(gridprobe(answers_for(m, "model.hds", 'd')).exit_status, 0) << m.model;
    const std::string table = four_byte_table(file("out"));
    const std::string log = four_byte_log(file("gridprobe.log"));
    ASSERT_NE(table, file("out")) << m.model;
    for (const std::string* four : {&stream4, &framed4}) {
      const char* form = four == &stream4 ? "stream" : "framed";
      put("model.hds", *four);
      ChildResult d = gridprobe(answers_for(m, "model.hds", 'd'));
      EXPECT_EQ(d.err, "") << m.model << " " << form;
      EXPECT_EQ(d.exit_status, 0) << m.model << " " << form;
      EXPECT_EQ(file("out"), table) << m.model << " " << form;
      EXPECT_EQ(file("gridprobe.log"), log) << m.model << " " << form;
      // The output is the last pair as it stands in the file; every pair takes as many bytes.
      ChildResult u = gridprobe(answers_for(m, "model.hds", 'u'));
      EXPECT_EQ(u.exit_status, 0) << m.model << " " << form;
      EXPECT_EQ(file("out"), four->substr(four->size() / m.pairs * (m.pairs - 1)))
          << m.model << " " << form;
    }
  }
}

// A modeller's 4-byte values, in the table and in the log: 1092.9 as 1092.9 and
// 1.0E+30 as 1.0E+30, not as the binary values they are.
TEST_F(ModelForms, FourByteValuesAreShownAsTheShortestDecimals) {
  const RealHeads& m = kRealHeads[0];
  const std::string stream = data_file(std::string("mf6-testmodels/") + m.stream);
  const std::size_t pair = 52 + 8 * static_cast<std::size_t>(m.grid.cells());
  RoundedPair p = rounded_pair(stream.substr(0, pair));
  p.header.pertim = 0.1f;
  p.header.totim = 1092.9f;
  p.heads[0] = 1092.9f;  // row 1, column 1
  p.heads[1] = 1e30f;    // column 2
  p.heads[2] = -1e30f;   // column 3
  for (const bool framed : {false, true}) {
    const std::string heads =
        model_files::heads_pair(p.header, p.heads, {.framed = framed, .four_byte = true});
    put("model.dis", data_file(std::string("mf6-testmodels/") + m.model + ".dis"));
    put("ibound.txt", ibound_file(m.grid));
    put("model.hds", heads);
    ChildResult r = gridprobe(answers_for(m, "model.hds", 'd'));
    EXPECT_EQ(r.exit_status, 0) << r.err;
    const std::string table = file("out");
    EXPECT_TRUE(table.starts_with(
        " node row col ibound  head\r\n"
        "           1           1           1           1   1092.9000000000000     \r\n"
        "           2           1           2           1   1.0000000000000000E+030\r\n"
        "           3           1           3           1  -1.0000000000000000E+030\r\n"))
        << table;
    const std::string times =
        std::string(" 0.10000000000000000     ") + " " + "  1092.9000000000000     " + " HEAD";
    EXPECT_NE(file("gridprobe.log").find(times), std::string::npos) << file("gridprobe.log");
  }
}

TEST_F(ModelForms, AHeadsFileThatDoesNotFitTheGridEndsTheRunBeforeAnythingIsWritten) {
  struct Case {
    const char* name;
    std::string dis;
    std::string heads;
    std::string answers;  // after the output option
    std::string message;
  };
  std::string periods;
  for (int p = 0; p < 12; ++p) periods += "1 1 1 TR\n";
  const std::string one_layer =
      "1 15 10 12 1 1\n0\nCONSTANT 1\nCONSTANT 1\nCONSTANT 1\nCONSTANT 1\n" + periods;
  const std::string layer2 =
      "Heads file pair 2 does not fit the grid: NCOL 10, NROW 15, ILAY 2 in the heads file; "
      "ncols 10, nrows 15 and one layer in the discretization file";
  const Case cases[] = {
      {"two layers, framed", one_layer, data_file("mf6-testmodels/UzfLakSfrTest.framed.hds"),
       answer_lines({"u", "y", "5"}), layer2},
      {"two layers, stream", one_layer, data_file("mf6-testmodels/UzfLakSfrTest.hds.stream"),
       answer_lines({"u", "y", "2"}), layer2},
      {"another model's heads", data_file("mf6-testmodels/testfhb.dis"),
       data_file("mf6-testmodels/testLgr_2d_parent.framed.hed"), answer_lines({"u", "y", "1"}),
       "Heads file pair 1 does not fit the grid: NCOL 6, NROW 7, ILAY 1 in the heads file; "
       "ncols 10, nrows 3 and one layer in the discretization file"},
  };
  for (const Case& c : cases) {
    put("model.dis", c.dis);
    put("model.hds", c.heads);
    put("out.hds", "older content");
    ChildResult r =
        gridprobe(answer_lines({"model.dis", "model.hds", "2000 2000", "out.hds"}) + c.answers);
    EXPECT_EQ(r.exit_status, 2) << c.name;
    const std::regex report(
        "At line [0-9]+ of file heads_file\\.cpp \\(unit = 14, file = 'model\\.hds'\\)\n"
        "gridprobe runtime error: (.*)\n");
    std::smatch match;
    ASSERT_TRUE(std::regex_match(r.err, match, report)) << c.name << "\n" << r.err;
    EXPECT_EQ(match[1].str(), c.message) << c.name;
    EXPECT_EQ(file("out.hds"), "older content") << c.name;
  }
}

// --- HYDMOD files --------------------------------------------------------------------

struct HydmodForm {
  const char* name;
  bool framed;
  bool four_byte;
  bool negative_count;
};

// The count record, the directory and the time records in `form`.
std::string hydmod_in(const HydmodForm& form, const std::vector<std::string>& labels,
                      const std::vector<double>& times,
                      const std::vector<std::vector<double>>& values) {
  return model_files::hydmod_file({labels, times, values, form.negative_count},
                                  {.framed = form.framed, .four_byte = form.four_byte});
}

const HydmodForm kFramed8{"framed, 8-byte reals", true, false, false};
const HydmodForm kHydmodForms[] = {
    kFramed8,
    {"framed, 8-byte reals, negative count", true, false, true},
    {"framed, 4-byte reals", true, true, false},
    {"stream, 8-byte reals (negative count)", false, false, true},
    {"stream, 4-byte reals (positive count)", false, true, false},
};

// 300 items over one record passed over and two years, every value a 4-byte real.
std::string hydmod_set(const HydmodForm& form, double scale) {
  std::vector<std::string> labels;
  for (int i = 1; i <= 300; ++i) labels.push_back("ITEM" + std::to_string(i));
  labels[9] = "SO_RIVER";
  std::vector<double> times;
  std::vector<std::vector<double>> values;
  for (int r = 0; r <= 48; ++r) {
    times.push_back(15.0 * r);
    std::vector<double> v;
    for (int i = 1; i <= 300; ++i) v.push_back(scale * (43560.0 * (i % 7) + 0.25 * r));
    v[9] = 1000000.0 + scale * 43560.0;
    values.push_back(v);
  }
  return hydmod_in(form, labels, times, values);
}

TEST_F(ModelForms, EveryHydmodFormGivesTheSameTables) {
  const std::string params = "1 2000 2001\n*P1 +ITEM1 -ITEM300\nP2 +SO_RIVER +ITEM299\n";
  ChildResult reference = tally(params, hydmod_set(kFramed8, 1.0), hydmod_set(kFramed8, 2.0));
  ASSERT_EQ(reference.out, "");
  ASSERT_EQ(reference.exit_status, 0);
  const std::string htm = file("out.htm");
  const std::string dat = file("out.dat");
  // ITEM1 gains 43560 a step of 15 days: 360 acre-feet a year, less ITEM300's 6 x 360.
  ASSERT_TRUE(dat.starts_with("Title\r\n2000")) << dat;
  EXPECT_NE(dat.find("     -1800"), std::string::npos) << dat;
  for (const HydmodForm& ref : kHydmodForms) {
    for (const HydmodForm& imp : kHydmodForms) {
      ChildResult r = tally(params, hydmod_set(ref, 1.0), hydmod_set(imp, 2.0));
      EXPECT_EQ(r.out, "") << ref.name << " / " << imp.name;
      EXPECT_EQ(r.exit_status, 0) << ref.name << " / " << imp.name;
      EXPECT_EQ(file("out.htm"), htm) << ref.name << " / " << imp.name;
      EXPECT_EQ(file("out.dat"), dat) << ref.name << " / " << imp.name;
    }
  }
}

TEST_F(ModelForms, HydmodStreamsThatEndEarlyStopWithTheMessagesOfFramedFiles) {
  const HydmodForm stream4{"stream", false, true, false};
  const std::string whole = hydmod_set(stream4, 1.0);
  const std::string good = hydmod_set(kFramed8, 1.0);
  const std::string params = "1 2000 2001\nP1 +ITEM1\n";
  // A framed file that ends inside the years gives the message and status to match.
  ChildResult framed_short = tally(params, good.substr(0, good.size() - 100), good);
  ASSERT_EQ(framed_short.out, " Error reading file ref.hyd\r\n");
  const std::size_t head = 8 + 4 + 20 * 300;
  ChildResult years = tally(params, whole.substr(0, whole.size() - 1), good);
  EXPECT_EQ(years.out, " Error reading file ref.hyd\r\n");
  EXPECT_EQ(years.exit_status, framed_short.exit_status);
  ChildResult directory = tally(params, whole.substr(0, head - 10), good);
  EXPECT_EQ(directory.out, " Cannot read directory ref.hyd\r\n");
  ChildResult unknown = tally("1 2000 2001\nP1 +ITEM301\n", whole, good);
  EXPECT_EQ(unknown.out, " No match to gage +ITEM301\r\n");
  // The record passed over under SKIP cannot be read: a run-time error.
  ChildResult skipped = tally(params, whole.substr(0, head + 2), good);
  EXPECT_EQ(skipped.out, "");
  EXPECT_EQ(skipped.exit_status, 2);
  EXPECT_TRUE(std::regex_match(
      skipped.err,
      std::regex("At line [0-9]+ of file hydmod\\.cpp \\(unit = 2, file = 'ref\\.hyd'\\)\n"
                 "tally runtime error: End of file\n")))
      << skipped.err;
}

TEST_F(ModelForms, FilesThatAreNeitherFramedNorAStreamFailAsTheyAlwaysDid) {
  const std::string good = hydmod_set(kFramed8, 1.0);
  const std::string params = "0 2000 2000\nP1 +ITEM1\n";
  ChildResult empty = tally(params, "", good);
  ASSERT_EQ(empty.out, " Cannot read count ref.hyd\r\n");
  const std::string stream = hydmod_in({"stream", false, true, false}, {"A", "B"}, {0.0}, {{1, 2}});
  std::string unprintable = stream;
  unprintable[12 + 25] = '\x01';
  std::string count0 = stream;
  count0.replace(0, 4, std::string(4, '\0'));
  struct Case {
    const char* name;
    std::string bytes;
  };
  // Each is read as framed records: the count, 2 (or 0), announces a record too short for
  // the two integers of the count record.
  const Case cases[] = {
      {"a label byte that is not printable", unprintable},
      {"a count of 0", count0},
      {"less than one label", stream.substr(0, 12 + 19)},
  };
  for (const Case& c : cases) {
    ChildResult r = tally(params, c.bytes, good);
    EXPECT_EQ(r.out, empty.out) << c.name;
    EXPECT_EQ(r.exit_status, empty.exit_status) << c.name;
  }
}

TEST_F(ModelForms, TheRealHydmodStreamOf705ItemsIsReadToItsEnd) {
  // Four time records of 705 items in 4-byte reals, as MODFLOW-2005 wrote them; the
  // framed copy holds the same values widened to 8-byte reals. A year needs 24 records.
  const std::string stream = data_file("mf2005-hydmod/freyberg_pcg.hyd.bin");
  ASSERT_EQ(int_at(stream, 0), 705);
  const std::string good = hydmod_set(kFramed8, 1.0);
  ChildResult framed_short = tally("0 2000 2000\n", good.substr(0, good.size() / 4), good);
  ASSERT_EQ(framed_short.out, " Error reading file ref.hyd\r\n");
  for (const char* name : {"freyberg_pcg.hyd.bin", "freyberg_pcg.framed.hyd"}) {
    ChildResult r = tally("0 2000 2000\nP +HDH001or00c00\n",
                          data_file(std::string("mf2005-hydmod/") + name), good);
    EXPECT_EQ(r.out, " Error reading file ref.hyd\r\n") << name;
    EXPECT_EQ(r.exit_status, framed_short.exit_status) << name;
  }
}

}  // namespace
