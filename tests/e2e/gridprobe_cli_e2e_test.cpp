// Runs of the built gridprobe from its command line, on real models of tests/data/multilayer
// (copied from the public USGS test-model collection): each option run against the same
// choice typed at the dialogue, byte for byte; the list of saved times; the choice of a
// saved time by period, step and time; the CSV table with its cell coordinates; and every
// refused command line.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <numbers>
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
using testing_support::file_exists;
using testing_support::read_file;
using testing_support::source_path;
using testing_support::TempDir;
using testing_support::write_file;

// The runs work in a temporary folder, so model files are named through the source tree here,
// while files a test writes itself go by bare name.
std::string data(const std::string& relative) {
  return source_path("tests/data/multilayer/" + relative);
}

// Starts the built program with `dir` as its working folder. Bare names such as out.csv therefore
// land there, and `dir.names()` afterwards shows exactly what a run left behind. With no `args`
// the program holds its dialogue and takes `input` as the typed answers.
ChildResult gridprobe(const std::vector<std::string>& args, const TempDir& dir,
                      const std::string& input = {}) {
  return testing_support::run_program(built_program("gridprobe"), args, input, dir.path().string());
}

// An ibound array of `layers` layers of nrows x ncols, in (xI3) rows: a pattern of 1, 0
// and -1 that differs from layer to layer.
std::string ibound_file(int layers, int nrows, int ncols) {
  // The text has no heading and no mark between layers; the reader has to know the shape. One line
  // holds one row, so the format given with it must repeat ncols times: (10I3) for 10 columns,
  // (15I3) for 15.
  std::string text;
  for (int k = 0; k < layers; ++k) {
    for (int r = 0; r < nrows; ++r) {
      for (int c = 0; c < ncols; ++c) {
        // The test for 0 comes first and wins where both hold. In layer 0, cell (0,0) has sum 0
        // and gives 0; cell (1,3) has sum 4 and product 3, so it gives -1; cell (1,1) gives 1.
        const int flag = (r + c + k) % 5 == 0 ? 0 : (r * c + k) % 7 == 3 ? -1 : 1;
        // The values -1, 0 and 1 fit in three characters, so each field is exactly as wide as I3
        // reads.
        char field[8];
        std::snprintf(field, sizeof field, "%3d", flag);
        text += field;
      }
      text += "\n";
    }
  }
  return text;
}

// A grid attributes file of one layer: node numbers from 1001 in reverse order of cells.
std::string attributes_file(int nrows, int ncols) {
  std::string text = "node row col ibound z1 z2 z3 z4 zs\n";
  // Numbering starts from the highest node: for 10 x 10 cells, (1,1) gets 1100 and (10,10) gets
  // 1001. Node numbers thus differ from cell positions, and a table that printed the position
  // instead would show it.
  int node = 1000 + nrows * ncols;
  for (int r = 1; r <= nrows; ++r) {
    for (int c = 1; c <= ncols; ++c) {
      // The ibound column is 0 where row + column divides by 3, as at (1,2). The last column is a
      // quoted text, so the reader must also take a non-numeric field.
      text += std::to_string(node--) + " " + std::to_string(r) + " " + std::to_string(c) + " " +
              std::to_string((r + c) % 3 == 0 ? 0 : 1) + " 1 2 3 4 'ab'\n";
    }
  }
  return text;
}

// --- option runs against their dialogue twins -------------------------------------------

struct Twin {
  // Shown by SCOPED_TRACE when a check fails, which is the way to tell which twin it was.
  const char* name;
  const char* dis;    // under tests/data/multilayer
  const char* heads;  // likewise
  // The test sizes the generated ibound.txt and attributes.txt from nrows and ncols, so they must
  // be those of the grid in `dis`.
  int nlay, nrows, ncols;
  // The dialogue's answers after the two paths and before the output path: the layer (of a
  // grid of several layers) and the years; then from the output's form on.
  std::vector<std::string> before_output;
  // In order: the output form; for form D the ibound source with its path and format; the reply to
  // Continue; the reply to the steady-state question; and, when that is declined, the month.
  std::vector<std::string> after_output;
  // Must say the same as the two answer lists together. A difference between them shows as a
  // difference of output, not as a mistake in this table.
  std::vector<std::string> options;  // besides --dis, --heads and --output
};

// With equal first and last years the dialogue asks for the month alone, hence "2"; the run of
// 1999 to 2000 must answer "3 1999". That same twin gives its options as --name=value, and the
// order of the options varies from twin to twin, so both spellings and free order are covered.
const Twin kTwins[] = {
    {"U steady, one layer",
     "mf6/test003_gwfs_tr/model.dis",
     "mf6/test003_gwfs_tr/model.hds.cmp",
     1,
     10,
     10,
     {"2000 2000"},
     {"u", "y", "y"},
     {"--steady", "--as", "heads"}},
    {"U month, one layer",
     "mf6/test003_gwfs_tr/model.dis",
     "mf6/test003_gwfs_tr/model.hds.cmp",
     1,
     10,
     10,
     {"2000 2000"},
     {"u", "y", "n", "2"},
     {"--month", "2", "--year", "2000", "--first-year", "2000", "--last-year", "2000", "--as",
      "heads"}},
    {"D ibound steady, one layer",
     "mf6/test003_gwfs_tr/model.dis",
     "mf6/test003_gwfs_tr/model.hds.cmp",
     1,
     10,
     10,
     {"2000 2000"},
     {"d", "a", "ibound.txt", "(10I3)", "y", "y"},
     {"--steady", "--as", "table", "--ibound", "ibound.txt", "--ibound-format", "(10I3)"}},
    {"D ibound month, one layer",
     "mf6/test003_gwfs_tr/model.dis",
     "mf6/test003_gwfs_tr/model.hds.cmp",
     1,
     10,
     10,
     {"1999 2000"},
     {"d", "a", "ibound.txt", "(10I3)", "y", "n", "3 1999"},
     {"--month=3", "--year=1999", "--first-year=1999", "--last-year=2000", "--as=table",
      "--ibound=ibound.txt", "--ibound-format=(10I3)"}},
    {"D attributes steady, one layer",
     "mf6/test003_gwfs_tr/model.dis",
     "mf6/test003_gwfs_tr/model.hds.cmp",
     1,
     10,
     10,
     {"2000 2000"},
     {"d", "d", "attributes.txt", "y", "y"},
     {"--steady", "--as", "table", "--attributes", "attributes.txt"}},
    {"D attributes month, one layer",
     "mf6/test003_gwfs_tr/model.dis",
     "mf6/test003_gwfs_tr/model.hds.cmp",
     1,
     10,
     10,
     {"2000 2000"},
     {"d", "d", "attributes.txt", "y", "n", "1"},
     {"--as", "table", "--attributes", "attributes.txt", "--month", "1", "--year", "2000",
      "--first-year", "2000", "--last-year", "2000"}},
    {"U month, layer 2 of two",
     "mf6/test004_bcfss/bcf2ss.dis",
     "mf6/test004_bcfss/bcf2ss.hds.cmp",
     2,
     10,
     15,
     {"2", "2000 2000"},
     {"u", "y", "n", "1"},
     {"--layer", "2", "--month", "1", "--year", "2000", "--first-year", "2000", "--last-year",
      "2000", "--as", "heads"}},
    {"U steady, every layer",
     "mf6/test004_bcfss/bcf2ss.dis",
     "mf6/test004_bcfss/bcf2ss.hds.cmp",
     2,
     10,
     15,
     {"0", "2000 2000"},
     {"u", "y", "y"},
     {"--layer", "all", "--steady", "--as", "heads"}},
    {"D ibound steady, layer 2 of two",
     "mf6/test004_bcfss/bcf2ss.dis",
     "mf6/test004_bcfss/bcf2ss.hds.cmp",
     2,
     10,
     15,
     {"2", "2000 2000"},
     {"d", "a", "ibound.txt", "(15I3)", "y", "y"},
     {"--layer", "2", "--steady", "--as", "table", "--ibound", "ibound.txt", "--ibound-format",
      "(15I3)"}},
    {"D attributes month, layer 1 of two, a MODFLOW-2005 file",
     "mf2005/test004_bcfss/bcf2ss.dis",
     "mf2005/test004_bcfss/bcf2ss.hds.cmp",
     2,
     10,
     15,
     {"1", "2000 2000"},
     {"d", "d", "attributes.txt", "y", "n", "1"},
     {"--layer", "1", "--month", "1", "--year", "2000", "--first-year", "2000", "--last-year",
      "2000", "--as", "table", "--attributes", "attributes.txt"}},
};

// The dialogue run provides the expected bytes, so no output is stored with the tests. This shows
// that the two ways of asking agree; whether the output itself is right is for other tests to
// show.
TEST(GridprobeCommandLine, EachOptionRunWritesTheDialoguesOutputByteForByte) {
  for (const Twin& t : kTwins) {
    SCOPED_TRACE(t.name);
    TempDir dir;
    // Both input files are written for each twin, whether it reads them or not, under the names
    // its answers and options use.
    write_file(dir.file("ibound.txt"), ibound_file(1, t.nrows, t.ncols));
    write_file(dir.file("attributes.txt"), attributes_file(t.nrows, t.ncols));

    // The order is fixed by the dialogue: two paths, layer and years, output name, then the form
    // and what follows. An answer out of place would be taken by the wrong prompt.
    std::string answers = answer_lines({data(t.dis), data(t.heads)});
    for (const std::string& a : t.before_output) answers += a + "\n";
    answers += "dialogue.out\n";
    for (const std::string& a : t.after_output) answers += a + "\n";
    const ChildResult typed = gridprobe({}, dir, answers);
    // A failed dialogue run leaves nothing to compare with, so the test stops here and shows what
    // the console said.
    ASSERT_EQ(typed.exit_status, 0) << typed.out << typed.err;

    // These options are common to the twins; the layer is named in `options` for grids of two
    // layers and left out for grids of one.
    std::vector<std::string> args = {"--dis",       data(t.dis), "--heads",
                                     data(t.heads), "--output",  "options.out"};
    args.insert(args.end(), t.options.begin(), t.options.end());
    const ChildResult run = gridprobe(args, dir);
    ASSERT_EQ(run.exit_status, 0) << run.out << run.err;
    // Unlike the dialogue, a successful run from options prints nothing on either stream.
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    const std::string expected = read_file(dir.file("dialogue.out"));
    // Guards the comparison below: two empty or nearly empty files would also be equal.
    EXPECT_GT(expected.size(), 100u);
    EXPECT_EQ(read_file(dir.file("options.out")), expected);
  }
}

// Runs the same choice twice in one folder, first without --log and then with it, so the log is
// the one thing asked for in addition.
TEST(GridprobeCommandLine, KeepsNoRunLogWithoutLogAndTheDialoguesLinesWithIt) {
  TempDir dir;
  const std::vector<std::string> args = {"--dis",    data("mf6/test004_bcfss/bcf2ss.dis"),
                                         "--heads",  data("mf6/test004_bcfss/bcf2ss.hds.cmp"),
                                         "--layer",  "2",
                                         "--saved",  "2",
                                         "--output", "out.hds",
                                         "--as",     "heads"};
  ASSERT_EQ(gridprobe(args, dir).exit_status, 0);
  // Compares the whole listing of the folder, so a log under its default name or any other stray
  // file would fail here.
  EXPECT_EQ(dir.names(), std::vector<std::string>{"out.hds"});

  std::vector<std::string> logged = args;
  logged.insert(logged.end(), {"--log", "run.log"});
  ASSERT_EQ(gridprobe(logged, dir).exit_status, 0);
  const std::string log = read_file(dir.file("run.log"));
  // The first line takes 17 characters and its CR LF two; the last two of the 21 are the start of
  // the next line, which shows that nothing comes between them.
  EXPECT_EQ(log.substr(0, 21), " Log file run.log\r\n D");
  EXPECT_NE(log.find(" Computed heads input file: "), std::string::npos) << log;
  EXPECT_NE(log.find(" [KSTP,KPER,PERTIM,TOTIM,TEXT,NCOL,NROW,ILAY]\r\n"), std::string::npos);
  // The header of the array written: KSTP 1, KPER 2, PERTIM 1, TOTIM 2, ILAY 2.
  EXPECT_NE(log.find("           1           2   1.0000000000000000        2.0000000000000000"),
            std::string::npos)
      << log;
  // The last 13 characters are an 11-wide field and CR LF. ILAY is the last value of the header
  // line, so this checks the layer and also that the log ends with that line.
  EXPECT_EQ(log.substr(log.size() - 13), testing_support::i11(2) + "\r\n") << log;
}

// --- saved times: the list, and the choice by period, step and time ---------------------

const char kTidalDis[] = "mf6/test005_advgw_tidal/AdvGW_tidal.dis";
// The tidal model has 3 layers of 15 rows by 10 columns. Its 26 saved times are step 1 of period
// 1, which is steady, and steps 1 to 25 of period 2. So saved time n, from 2 on, is step n - 1 of
// period 2; the expected values below rest on this.
const char kTidalHeads[] = "mf6/test005_advgw_tidal/AdvGW_tidal.hds.cmp";

// Lists the same file three times: alone, with a calendar of two years, and with a calendar too
// short for what the file holds.
TEST(GridprobeCommandLine, ListsTheSavedTimesOfAMultiLayerModflow6File) {
  TempDir dir;
  const ChildResult bare = gridprobe({"--list", "--heads", data(kTidalHeads)}, dir);
  ASSERT_EQ(bare.exit_status, 0) << bare.err;
  EXPECT_EQ(bare.err, "");
  const std::string head =
      "index,KSTP,KPER,PERTIM,TOTIM,TEXT,layers\r\n"
      "1,1,1,1,1,HEAD,1 2 3\r\n"
      "2,1,2,0.08333333333333333,1.0833333333333333,HEAD,1 2 3\r\n"
      "3,2,2,0.16666666666666666,1.1666666666666665,HEAD,1 2 3\r\n"
      "4,3,2,0.25,1.2499999999999998,HEAD,1 2 3\r\n";
  // Just the beginning is compared in full; the count of lines below vouches for the rest.
  EXPECT_EQ(bare.out.substr(0, head.size()), head);
  // The file (cut down) holds 26 saved times of three arrays.
  EXPECT_EQ(std::count(bare.out.begin(), bare.out.end(), '\n'), 27);

  // With the calendar: the first period is steady state.
  const ChildResult dated =
      gridprobe({"--list", "--heads", data(kTidalHeads), "--dis", data(kTidalDis), "--first-year",
                 "2000", "--last-year", "2001"},
                dir);
  ASSERT_EQ(dated.exit_status, 0) << dated.err;
  const std::string dated_head =
      "index,KSTP,KPER,PERTIM,TOTIM,TEXT,layers,month,year\r\n"
      "1,1,1,1,1,HEAD,1 2 3,steady,steady\r\n"
      "2,1,2,0.08333333333333333,1.0833333333333333,HEAD,1 2 3,1,2000\r\n";
  // The calendar adds two columns at the end and leaves the others as they were. The steady
  // solution belongs to no month, so January 2000 falls to saved time 2.
  EXPECT_EQ(dated.out.substr(0, dated_head.size()), dated_head);
  // Saved time 14 is step 13 of period 2. January to December 2000 take saved times 2 to 13, so
  // this one is January 2001, as the next check finds at the end of its line.
  EXPECT_NE(dated.out.find("\r\n14,13,2,"), std::string::npos);
  EXPECT_NE(dated.out.find(",1 2 3,1,2001\r\n15,"), std::string::npos) << dated.out;
  // One year: saved times past December are given no month.
  const ChildResult short_calendar =
      gridprobe({"--list", "--heads", data(kTidalHeads), "--dis", data(kTidalDis), "--first-year",
                 "2000", "--last-year", "2000"},
                dir);
  // December 2000 is saved time 13, the last one a calendar of one year covers.
  EXPECT_NE(short_calendar.out.find(",1 2 3,12,2000\r\n14,"), std::string::npos);
  // A saved time beyond the calendar stays in the list with both columns empty, so the number of
  // columns does not change.
  EXPECT_NE(short_calendar.out.find(",1 2 3,,\r\n"), std::string::npos);
  // Checked after the three runs together: listing leaves no log and no output.
  EXPECT_TRUE(dir.names().empty());
}

// Without --dis the grid is that of the first header, framed or a plain stream: a
// framed copy of a file lists as the file does, and as it does with its grid given.
TEST(GridprobeCommandLine, ListsAFramedFileAsItsStreamAndWithoutItsGrid) {
  TempDir dir;
  const std::string folder = source_path("tests/data/mf6-testmodels/");
  const ChildResult stream =
      gridprobe({"--list", "--heads", folder + "UzfLakSfrTest.hds.stream"}, dir);
  const ChildResult framed =
      gridprobe({"--list", "--heads", folder + "UzfLakSfrTest.framed.hds"}, dir);
  const ChildResult with_grid = gridprobe({"--list", "--heads", folder + "UzfLakSfrTest.framed.hds",
                                           "--dis", folder + "UzfLakSfrTest.dis"},
                                          dir);
  // The statuses come before the comparisons, since runs that failed alike could otherwise pass as
  // equal lists.
  ASSERT_EQ(stream.exit_status, 0) << stream.err;
  ASSERT_EQ(framed.exit_status, 0) << framed.err;
  ASSERT_EQ(with_grid.exit_status, 0) << with_grid.err;
  EXPECT_EQ(framed.out, stream.out);
  EXPECT_EQ(with_grid.out, stream.out);
  // Twelve saved times of layers 1 and 2.
  EXPECT_EQ(std::count(stream.out.begin(), stream.out.end(), '\n'), 13);
  // The text reaches over a line end: saved time 11 closes with layers 1 and 2, and the line of
  // saved time 12 follows.
  EXPECT_NE(stream.out.find(",1 2\r\n12,"), std::string::npos) << stream.out;
}

// The TOTIM of each array of a heads pair written by a run.
std::vector<std::string> headers_of(const std::string& file) {
  std::vector<std::string> headers;
  // The file is a plain stream without record markers. A header takes 52 bytes and is followed by
  // 8 bytes for each value. A rest shorter than a header ends the loop.
  for (std::size_t at = 0; at + 52 <= file.size();) {
    std::int32_t ints[5];
    double times[2];
    // KSTP and KPER take bytes 0 to 7, PERTIM and TOTIM 8 to 23. The 16 characters of TEXT are
    // passed over, and NCOL, NROW and ILAY start at byte 40. Copying avoids reading numbers at
    // addresses that may not be aligned for them.
    std::memcpy(ints, file.data() + at, 8);
    std::memcpy(times, file.data() + at + 8, 16);
    std::memcpy(ints + 2, file.data() + at + 40, 12);
    char text[128];
    // Seventeen significant digits tell any two doubles apart, so 1.2499999999999998 is not shown
    // as 1.25.
    std::snprintf(text, sizeof text, "KSTP %d KPER %d TOTIM %.17g ILAY %d", ints[0], ints[1],
                  times[1], ints[4]);
    headers.push_back(text);
    // The cast makes the whole product unsigned and of full size. For 10 columns and 15 rows the
    // step is 52 + 8 * 150 = 1252 bytes.
    at += 52 + 8 * static_cast<std::size_t>(ints[2]) * ints[3];
  }
  return headers;
}

// Several ways of naming a saved time must lead to the same array; step 3 of period 2, for one, is
// reached by period and step, by time and by index.
TEST(GridprobeCommandLine, ChoosesASavedTimeByPeriodStepTimeOrIndex) {
  struct Case {
    std::vector<std::string> choice;
    std::string header;  // of the array of layer 3 written
  };
  // A typed time need not be exact: 1.25 finds 1.2499999999999998, and 1.0833333 finds
  // 1.0833333333333333. A period without a step means its last saved step.
  const Case cases[] = {
      {{"--period", "2", "--step", "3"}, "KSTP 3 KPER 2 TOTIM 1.2499999999999998 ILAY 3"},
      {{"--period", "1"}, "KSTP 1 KPER 1 TOTIM 1 ILAY 3"},
      // The last saved step of period 2 in the file.
      {{"--period", "2"}, "KSTP 25 KPER 2 TOTIM 3.0833333333333344 ILAY 3"},
      {{"--time", "1.25"}, "KSTP 3 KPER 2 TOTIM 1.2499999999999998 ILAY 3"},
      {{"--time=1.0833333"}, "KSTP 1 KPER 2 TOTIM 1.0833333333333333 ILAY 3"},
      {{"--saved", "4"}, "KSTP 3 KPER 2 TOTIM 1.2499999999999998 ILAY 3"},
      {{"--steady"}, "KSTP 1 KPER 1 TOTIM 1 ILAY 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.choice.front());
    TempDir dir;
    // Layer 3 is the last of the three arrays of a saved time, so a run that stopped at the first
    // array of the right time would fail.
    std::vector<std::string> args = {
        "--dis",   data(kTidalDis), "--heads", data(kTidalHeads), "--layer", "3", "--output",
        "out.hds", "--as",          "heads"};
    args.insert(args.end(), c.choice.begin(), c.choice.end());
    const ChildResult run = gridprobe(args, dir);
    ASSERT_EQ(run.exit_status, 0) << run.err;
    // Comparing whole lists also checks that exactly one array was written.
    EXPECT_EQ(headers_of(read_file(dir.file("out.hds"))), std::vector<std::string>{c.header});
  }
}

TEST(GridprobeCommandLine, ASavedTimeThatIsNotThereIsRefusedWithWhatTheFileHolds) {
  struct Case {
    std::vector<std::string> choice;
    std::string message;
  };
  // The last case counts one steady solution, 24 months of 2000 and 2001, and March: 1 + 24 + 3 =
  // 28. The time 0.5 lies before the first saved time, so there is no neighbour before it to name.
  const Case cases[] = {
      // 1.2 lies between steps 2 and 3 of period 2.
      {{"--time", "1.2"},
       "gridprobe: --time: no saved time at TOTIM 1.2; the nearest before is 1.1666666666666665 "
       "(KPER 2, KSTP 2), after 1.2499999999999998 (KPER 2, KSTP 3)\n"},
      {{"--time", "0.5"},
       "gridprobe: --time: no saved time at TOTIM 0.5; the nearest before is none, after 1 (KPER "
       "1, KSTP 1)\n"},
      {{"--period", "3"}, "gridprobe: --period: the heads file holds no saved time of period 3\n"},
      {{"--period", "1", "--step", "2"},
       "gridprobe: --step: step 2 of period 1 is not saved; its saved steps are 1\n"},
      {{"--saved", "27"},
       "gridprobe: --saved 27 is saved time 27, and the heads file holds 26 saved times\n"},
      {{"--month", "3", "--year", "2002", "--first-year", "2000", "--last-year", "2002"},
       "gridprobe: month 3 of 2002 is saved time 28, and the heads file holds 26 saved times\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    TempDir dir;
    std::vector<std::string> args = {
        "--dis",   data(kTidalDis), "--heads", data(kTidalHeads), "--layer", "1", "--output",
        "out.csv", "--as",          "csv"};
    args.insert(args.end(), c.choice.begin(), c.choice.end());
    const ChildResult run = gridprobe(args, dir);
    // Status 1 marks a refused choice, although the heads file had to be read to find out; a
    // failure while running ends with 2.
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.err, c.message);
    EXPECT_EQ(run.out, "");
    // Neither the output nor a log may be left, even though the command line itself was well
    // formed.
    EXPECT_TRUE(dir.names().empty());
  }
}

// --- CSV ---------------------------------------------------------------------------------

std::vector<std::vector<std::string>> csv_rows(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::size_t at = 0;
  while (at < text.size()) {
    // Lines must end in CR LF; a bare LF would stay inside a field and spoil the comparison.
    const std::size_t end = text.find("\r\n", at);
    // A function that returns a value cannot use ASSERT, so the failure is recorded here and the
    // loop is left by hand on the next line.
    EXPECT_NE(end, std::string::npos);
    if (end == std::string::npos) break;
    std::vector<std::string> fields;
    // Fields are cut at every comma and quotes are given no meaning, which is enough for the
    // numbers and plain column names of this table.
    std::stringstream line(text.substr(at, end - at));
    std::string field;
    while (std::getline(line, field, ',')) fields.push_back(field);
    // getline gives no empty last field: "1,2," would yield two fields. The third is added here so
    // that the count of columns stays true.
    if (!text.empty() && text[end - 1] == ',') fields.emplace_back();
    rows.push_back(fields);
    at = end + 2;
  }
  return rows;
}

// The lake model of five layers of 27 x 17 cells, its widths varying from 250 to 1000,
// put at an origin and turned by 30 degrees.
TEST(GridprobeCommandLine, CsvOfARotatedModflow6GridGivesEachCellCentre) {
  TempDir dir;
  const std::string folder = "mf6/test045_lake2tr/";
  // These are copied unchanged to stand beside the altered discretization file, as they do in the
  // model's own folder.
  for (const char* name : {"lakeex2a.nam", "lakeex2a.oc", "lakeex2a.sto", "lakeex2a.tdis",
                           "mfsim.nam", "lakeex2a.hds.cmp"}) {
    write_file(dir.file(name), read_file(data(folder + name)));
  }
  std::string dis = read_file(data(folder + "lakeex2a.dis"));
  const std::string units = "  LENGTH_UNITS  UNDEFINED\n";
  // The insertion below needs this line's position; if the model file no longer held it, the
  // result of find could not be used as one.
  ASSERT_NE(dis.find(units), std::string::npos);
  // The new lines go right after the units line, among the options. YORIGIN is written with a
  // Fortran exponent on purpose: 2.0D3 must be read as 2000.
  dis.insert(dis.find(units) + units.size(), "  XORIGIN 1000.0\n  YORIGIN 2.0D3\n  ANGROT 30\n");
  write_file(dir.file("lakeex2a.dis"), dis);

  const ChildResult run =
      gridprobe({"--dis", "lakeex2a.dis", "--heads", "lakeex2a.hds.cmp", "--layer", "1", "--saved",
                 "2", "--output", "out.csv", "--as", "csv"},
                dir);
  ASSERT_EQ(run.exit_status, 0) << run.err;
  const auto rows = csv_rows(read_file(dir.file("out.csv")));
  // The heading and 459 cells. Inactive cells must be among them, as cell (7,7) below is one.
  ASSERT_EQ(rows.size(), 1u + 27 * 17);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"layer", "row", "column", "node", "ibound", "x", "y",
                                               "head"}));
  // Centres from the lower-left corner, by hand: DELR 250, 1000 x5, 500 x5, 1000 x5, 250
  // (13000 in all); DELC 250, 1000 x5, 500 x5, 1000 x5, 500 x5, 1000 x5, 250 (20500).
  struct Cell {
    int row, column;
    double along_x, along_y;  // before the turn
    // The model's IDOMAIN value, expected in the column headed ibound.
    const char* idomain;
  };
  // Rows count from the top and distances from the bottom, so row 1 lies at 20500 - 125. For
  // column 7, the six columns before it take 250 + 5 * 1000, and half of its own 500 brings the
  // centre to 5500.
  const Cell cells[] = {
      {1, 1, 125.0, 20500.0 - 125.0, "1"},
      {27, 17, 13000.0 - 125.0, 125.0, "1"},
      {7, 7, 250.0 + 5000.0 + 250.0, 20500.0 - 250.0 - 5000.0 - 250.0, "0"},
  };
  const double turn = 30.0 * std::numbers::pi / 180.0;
  for (const Cell& c : cells) {
    // The heading sits at index 0, which makes the one-based number of a cell its index: (7,7) is
    // 6 * 17 + 7 = 109.
    const auto& row = rows[static_cast<std::size_t>((c.row - 1) * 17 + c.column)];
    ASSERT_EQ(row.size(), 8u);
    EXPECT_EQ(row[0], "1");
    EXPECT_EQ(row[1], std::to_string(c.row));
    EXPECT_EQ(row[2], std::to_string(c.column));
    EXPECT_EQ(row[3], std::to_string((c.row - 1) * 17 + c.column));
    EXPECT_EQ(row[4], c.idomain);
    // The turn is counterclockwise about the lower-left corner, and the origin is added after it.
    // Cell (1,1) at (125, 20375) comes to about x = -9079.25, y = 19707.77. Adding the origin
    // first would turn it as well.
    const double x = 1000.0 + c.along_x * std::cos(turn) - c.along_y * std::sin(turn);
    const double y = 2000.0 + c.along_x * std::sin(turn) + c.along_y * std::cos(turn);
    EXPECT_NEAR(std::stod(row[5]), x, 1e-6) << row[5];
    EXPECT_NEAR(std::stod(row[6]), y, 1e-6) << row[6];
  }
}

#if !defined(_WIN32)

// A fixed path, so the test needs Python installed there; it fails rather than skips when it is
// not.
constexpr char kPython[] = "/usr/bin/python3";

// Every layer of a saved time, read back by Python's csv module and set against the
// heads of the file as Python reads them.
TEST(GridprobeCommandLine, CsvOfEveryLayerReadsBackInPythonAsTheHeadsOfTheFile) {
  TempDir dir;
  // The layers go into one table, one after the other; step 3 of period 2 is the pair (3, 2) the
  // script looks for.
  const ChildResult run =
      gridprobe({"--dis", data(kTidalDis), "--heads", data(kTidalHeads), "--layer", "all",
                 "--period", "2", "--step", "3", "--output", "out.csv", "--as", "csv"},
                dir);
  ASSERT_EQ(run.exit_status, 0) << run.err;
  // The script decodes the heads file by itself, so an error shared by the program and the helpers
  // here would still show. Heads are compared exactly, which requires the CSV to print enough
  // digits. Nodes run on through the layers: layer 2, row 1, column 1 is node 151.
  write_file(dir.file("check.py"), R"(import csv, struct, sys
heads = open(sys.argv[1], 'rb').read()
arrays = {}
at = 0
while at + 52 <= len(heads):
    kstp, kper = struct.unpack('<ii', heads[at:at + 8])
    ncol, nrow, ilay = struct.unpack('<iii', heads[at + 40:at + 52])
    n = ncol * nrow
    if (kstp, kper) == (3, 2):
        arrays[ilay] = struct.unpack('<%dd' % n, heads[at + 52:at + 52 + 8 * n])
    at += 52 + 8 * n
with open('out.csv', newline='') as f:
    rows = list(csv.reader(f))
assert rows[0] == ['layer', 'row', 'column', 'node', 'ibound', 'x', 'y', 'head'], rows[0]
assert len(rows) == 1 + 3 * 15 * 10, len(rows)
for i, r in enumerate(rows[1:]):
    layer, row, column, node = (int(v) for v in r[:4])
    assert (layer - 1) * 150 + (row - 1) * 10 + column == i + 1 == node, r
    assert float(r[7]) == arrays[layer][(row - 1) * 10 + column - 1], r
assert open('out.csv', 'rb').read().count(b'\r\n') == len(rows)
print('ok', len(rows))
)");
  // The script is handed the heads file's path and finds out.csv in its working folder.
  const ChildResult checked = testing_support::run_program(kPython, {"check.py", data(kTidalHeads)},
                                                           "", dir.path().string());
  ASSERT_EQ(checked.exit_status, 0) << kPython << " is needed (Debian: python3)\n" << checked.err;
  // One heading and 3 * 15 * 10 cells make 451 rows.
  EXPECT_EQ(checked.out, "ok 451\n");
}

#endif

// --- refused command lines ---------------------------------------------------------------

TEST(GridprobeCommandLine, EveryRefusedCommandLineEndsWithOneLineAndCreatesNothing) {
  const std::string dis = data(kTidalDis);
  const std::string heads = data(kTidalHeads);
  // Leaves out --as, --layer and the choice of a saved time, so that a case can omit or misuse
  // them.
  const std::vector<std::string> base = {"--dis", dis, "--heads", heads, "--output", "out.csv"};
  struct Case {
    std::vector<std::string> args;  // after base (when `with_base`)
    // False for the cases that lack an option of `base`, and for those with --list, which does not
    // go with --output.
    bool with_base;
    // Without the program's name and the line end, which the check below adds.
    std::string message;
  };
  // Where a command line has two faults, the case fixes which is reported. Month 13 without
  // --first-year is refused for its value, while month 1 without it is refused for the missing
  // option. The case without --dis also lacks --layer, and --dis is named.
  const Case cases[] = {
      {{"--as", "csv", "--layer", "1", "--saved", "1", "--bogus"}, true, "unknown option --bogus"},
      {{"--as", "csv", "--layer", "1", "--saved", "1", "stray"},
       true,
       "unexpected argument \"stray\": every value follows its option"},
      {{"--as", "csv", "--layer", "1", "--saved"}, true, "--saved needs a value"},
      {{"--as", "csv", "--layer", "1", "--saved", "--steady"},
       true,
       "--saved needs a value (\"--steady\" follows it)"},
      {{"--as", "csv", "--layer", "1", "--saved", "1", "--saved", "2"},
       true,
       "--saved is given more than once"},
      {{"--as", "csv", "--layer", "1", "--steady", "--steady"},
       true,
       "--steady is given more than once"},
      {{"--as", "csv", "--layer", "1"},
       true,
       "no saved time chosen: give --steady, --month and --year, --period, --time or --saved"},
      {{"--as", "csv", "--layer", "1", "--steady", "--saved", "1"},
       true,
       "--steady and --saved choose two saved times"},
      {{"--as", "csv", "--layer", "1", "--period", "1", "--time", "1"},
       true,
       "--period and --time choose two saved times"},
      {{"--as", "csv", "--layer", "1", "--saved", "1", "--step", "2"},
       true,
       "--step needs --period"},
      {{"--as", "csv", "--layer", "1", "--year", "2000"}, true, "--year needs --month"},
      {{"--as", "csv", "--layer", "1", "--month", "1", "--first-year", "2000", "--last-year",
        "2000"},
       true,
       "--year is required with --month"},
      {{"--as", "csv", "--layer", "1", "--month", "1", "--year", "2000"},
       true,
       "--first-year is required with --month"},
      {{"--as", "csv", "--layer", "1", "--month", "13", "--year", "2000"},
       true,
       "--month: \"13\" is not a whole number from 1 to 12"},
      {{"--as", "csv", "--layer", "1", "--month", "1", "--year", "1999", "--first-year", "2000",
        "--last-year", "2001"},
       true,
       "--year 1999 is outside --first-year 2000 to --last-year 2001"},
      {{"--as", "csv", "--layer", "1", "--month", "1", "--year", "2000", "--first-year", "2001",
        "--last-year", "2000"},
       true,
       "--last-year 2000 is before --first-year 2001"},
      {{"--as", "csv", "--layer", "1", "--saved", "1", "--first-year", "2000", "--last-year",
        "2000"},
       true,
       "--first-year needs --month"},
      {{"--as", "csv", "--layer", "1", "--period", "0"},
       true,
       "--period: \"0\" is not a whole number from 1 to 2147483647"},
      {{"--as", "csv", "--layer", "1", "--saved", "1x"},
       true,
       "--saved: \"1x\" is not a whole number from 1 to 9223372036854775807"},
      {{"--as", "csv", "--layer", "1", "--time", "nan"}, true, "--time: \"nan\" is not a number"},
      {{"--as", "csv", "--layer", "one", "--saved", "1"},
       true,
       "--layer: \"one\" is not a whole number from 1 to 2147483647"},
      {{"--as", "pdf", "--layer", "1", "--saved", "1"},
       true,
       "--as: \"pdf\" is not heads, table or csv"},
      {{"--layer", "1", "--saved", "1"}, true, "--as is required (heads, table or csv)"},
      {{"--as", "table", "--layer", "1", "--saved", "1"},
       true,
       "--as table needs --ibound and --ibound-format, or --attributes"},
      {{"--as", "heads", "--layer", "1", "--saved", "1", "--attributes", "a.txt"},
       true,
       "--attributes cannot be given with --as heads"},
      {{"--as", "csv", "--layer", "1", "--saved", "1", "--ibound", "i.txt"},
       true,
       "--ibound needs --ibound-format"},
      {{"--as", "csv", "--layer", "1", "--saved", "1", "--ibound", "i.txt", "--ibound-format",
        "(10I3)", "--attributes", "a.txt"},
       true,
       "--ibound and --attributes cannot both be given"},
      {{"--as", "table", "--layer", "all", "--saved", "1", "--attributes", "a.txt"},
       true,
       "--layer all cannot be written --as table: the table holds one layer"},
      {{"--as", "csv", "--layer", "all", "--saved", "1", "--attributes", "a.txt"},
       true,
       "--layer all cannot be given with --attributes: an attributes file serves one layer"},
      {{"--heads", heads, "--output", "o", "--as", "csv", "--saved", "1"},
       false,
       "--dis is required (the discretization file)"},
      {{"--dis", dis, "--heads", heads, "--as", "csv", "--saved", "1"},
       false,
       "--output is required (the file to write)"},
      {{"--list"}, false, "--heads is required with --list"},
      {{"--list", "--heads", heads, "--output", "o"},
       false,
       "--output cannot be given with --list"},
      {{"--list", "--heads", heads, "--period", "1"},
       false,
       "--period cannot be given with --list"},
      {{"--list", "--heads", heads, "--first-year", "2000", "--last-year", "2000"},
       false,
       "--first-year needs --dis with --list"},
      // Refused once the files are read: still before any output is created.
      {{"--as", "csv", "--saved", "1"},
       true,
       "--layer is required: the grid has 3 layers (1 to 3, or all)"},
      {{"--as", "csv", "--layer", "4", "--saved", "1"}, true, "--layer 4 is outside 1 to 3"},
      {{"--as", "csv", "--layer", "1", "--saved", "1", "--log", dis},
       true,
       "Output file '" + dis + "' is the same file as the discretization file '" + dis + "'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    TempDir dir;
    std::vector<std::string> args = c.with_base ? base : std::vector<std::string>{};
    args.insert(args.end(), c.args.begin(), c.args.end());
    // Text is waiting on standard input, so a run that fell back to the dialogue would print its
    // prompts and fail the check of `run.out`.
    const ChildResult run = gridprobe(args, dir, "input that is never read\n");
    EXPECT_EQ(run.exit_status, 1);
    // The whole stream is compared: one line, with no usage text after it.
    EXPECT_EQ(run.err, "gridprobe: " + c.message + "\n");
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(dir.names().empty());
  }
}

TEST(GridprobeCommandLine, ARunTimeErrorKeepsTheDialoguesReportAndRemovesTheOutput) {
  TempDir dir;
  // A heads file cut inside the array of the saved time chosen.
  const std::string heads = read_file(data(kTidalHeads));
  // One array with its header takes 52 + 8 * 150 = 1252 bytes. Three make 3756, and cutting 100
  // leaves layers 1 and 2 whole while layer 3, the one asked for, ends early.
  write_file(dir.file("cut.hds"), heads.substr(0, 52 * 3 + 8 * 150 * 3 - 100));
  const ChildResult run = gridprobe({"--dis", data(kTidalDis), "--heads", "cut.hds", "--layer", "3",
                                     "--saved", "1", "--output", "out.hds", "--as", "heads"},
                                    dir);
  // Status 2 tells a failure while running from a refused command line, which ends with 1.
  EXPECT_EQ(run.exit_status, 2);
  EXPECT_NE(run.err.find("gridprobe runtime error: "), std::string::npos) << run.err;
  // The output must be gone, and since no --log was given there is no log either.
  EXPECT_EQ(dir.names(), std::vector<std::string>{"cut.hds"});
}

}  // namespace
