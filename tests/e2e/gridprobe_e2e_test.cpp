// Runs of the built gridprobe in temporary folders, with the answers typed on standard
// input: standard output, the run log and the output file are compared byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "recio/record_layout.h"
#include "tests/support/child_process.h"
#include "tests/support/dialogue_text.h"
#include "tests/support/files.h"
#include "tests/support/model_files.h"

namespace {

using model_files::heads_pair;
using model_files::HeadsHeader;
using testing_support::answer_lines;
using testing_support::built_program;
using testing_support::ChildResult;
using testing_support::file_exists;
using testing_support::i11;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

// --- free-form fields ------------------------------------------------------------

std::string padded(std::string text, std::size_t length) {
  // A longer text comes back whole, not cut. The tests of long paths depend on this, because the
  // program shows such paths in full.
  if (text.size() < length) text.resize(length, ' ');
  return text;
}

// A 4-byte integer's field: 11 characters, right-justified.

// An 8-byte real's field for a value of 1 up to 10^17 whose 17 significant digits are
// exact in binary (quarters and the like): fixed-point, right-justified in 20, 5 blanks.
std::string real_field(double value) {
  // Digits before the point are counted so that 17 significant ones are printed in all. For 60.0
  // there are 2, which leaves 15 decimals: "60.000000000000000".
  int integer_digits = 1;
  for (double v = std::abs(value); v >= 10.0; v /= 10.0) ++integer_digits;
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", 17 - integer_digits, value);
  const std::string fixed = text;
  // That text has 18 characters, so it gets 2 blanks in front and 5 behind, 25 in all. The five
  // blanks take the place an exponent such as E+030 would fill.
  return std::string(20 - fixed.size(), ' ') + fixed + "     ";
}

// --- the dialogue, as the console shows it ----------------------------------------

const std::string kBanner =
    " program gridprobe: Extract computed heads for a specified month and year.\r\n";
// Prompts start with a blank and end in CR LF. Answers come from a pipe and are not echoed, so the
// expected console text is simply these pieces joined in the order asked.
const std::string kAskDis = " Enter discretization file pathname: \r\n";
const std::string kAskHeads = " Enter unformatted heads file pathname: \r\n";
const std::string kAskYears = " Enter first and last year of simulation (YYYY): \r\n";
const std::string kAskOutput = " Enter output filename: \r\n";
// One question on two lines, expected as a single piece.
const std::string kAskForm =
    " Write heads as unformatted file (U) or in dbf format(D)? \r\n Enter U or D: \r\n";
const std::string kAskSource =
    " Read ibound array file (A) or dbf-style grid attributes file (D)?\r\n Enter A or D: \r\n";
const std::string kAskIbound = " Enter ibound array file pathname: \r\n";
const std::string kAskFormat = " Enter ibound array input format: \r\n";
const std::string kAskAttributes = " Enter grid attributes input file pathname: \r\n";
// Comes after the questions about form and ibound source, so a run that fails at one of those has
// no log yet.
const std::string kOpenLog = " Open log file gridprobe.log\r\n";
const std::string kAskContinue = " Continue? (y/n): \r\n";
const std::string kAskSteady = " Extract steady-state solution? (y/n)\r\n";
// Asked when the simulation covers several years; with a single year the next prompt takes its
// place and the year is taken from the calendar.
const std::string kAskMonthYear = " Enter month(1-12) and year(YYYY): \r\n";
const std::string kAskMonth = " Enter month(1-12): \r\n";

// The defaults describe the small model of the tests. The order of the members is that of the
// discretization file's first line and matters, because some tests fill a Grid by position.
struct Grid {
  int nlay = 1;
  int nrows = 3;
  int ncols = 4;
  int nper = 2;
  int itmuni = 4;
  int lenuni = 2;
  // The cells of one layer; nlay is left out.
  int cells() const { return nrows * ncols; }
};

// Shown both on the console and in the run log, so the two expected texts share this function.
std::string grid_line(const Grid& g) {
  return " " + i11(g.nlay) + " " + i11(g.nrows) + " " + i11(g.ncols) + " " + i11(g.nper) + " " +
         i11(g.itmuni) + " " + i11(g.lenuni) + " [nlay,nrows,ncols,nper,itmuni,lenuni]\r\n";
}

std::string open_output(const std::string& outfile) {
  // The name is filled up to 128 characters with blanks, which are part of the expected bytes.
  return " Open output file " + padded(outfile, 128) + "\r\n";
}

std::string reading_month(int month, int year) {
  return " Read computed heads for month " + i11(month) + "  year " + i11(year) + "\r\n";
}

// Steps 1 to 7: everything up to the U/D answer.
std::string dialogue_to_form(const Grid& g) {
  // The grid line stands between the two path prompts: the discretization file is read as soon as
  // it is named, before the heads file is asked for.
  return kBanner + kAskDis + grid_line(g) + kAskHeads + kAskYears + kAskOutput + kAskForm;
}

// --- the run log ------------------------------------------------------------------

struct LogHead {
  // The defaults fit a run of the small model to out.txt in form D with an attributes file; a test
  // sets just what differs.
  std::string disfile = "model.dis";
  std::string headfile = "model.hds";
  int bgnyr = 2000;
  int endyr = 2001;
  std::string outfile = "out.txt";
  char outopt = 'D';
  std::string ibfile;  // lines 10 and 11 when not empty
  std::string ibfmt;
};

// Log lines 1 to 9, and 10 and 11 for an ibound array file.
std::string log_head(const Grid& g, const LogHead& h) {
  std::string log = " Log file gridprobe.log\r\n";
  log += " Discretization file: " + padded(h.disfile, 128) + "\r\n";
  log += grid_line(g);
  // The total over the layers, 12 for the small model.
  log += " nlay*nrows*ncols =  " + i11(g.nlay * g.nrows * g.ncols) + "  nodes\r\n";
  // The heads file's path is padded to 200 characters where the other paths get 128, and the
  // format further down gets 20.
  log += " Computed heads input file: " + padded(h.headfile, 200) + "\r\n";
  log += " (bgnyr,endyr): first and last year of simulation;\r\n";
  // The third number counts both end years: 2000 to 2001 gives 2.
  log += " " + i11(h.bgnyr) + " " + i11(h.endyr) + " " + i11(h.endyr - h.bgnyr + 1) +
         "  [bgnyr, endyr,numyrs]\r\n";
  log += " output file: " + padded(h.outfile, 128) + "\r\n";
  log += std::string(" output option (unformatted or dbf-style): ") + h.outopt + "\r\n";
  // An attributes file leaves no trace in the log, so runs with one, and runs in form U, have
  // neither of these lines.
  if (!h.ibfile.empty()) {
    log += " ibound array input file: " + padded(h.ibfile, 128) + "\r\n";
    log += " ibound array input file format: " + padded(h.ibfmt, 20) + "\r\n";
  }
  return log;
}

// Log lines 12 and 13, and 14 for a steady first period.
std::string log_opened(bool steady) {
  // Begins with a line of two blanks. These lines appear once the run has been told to continue
  // and the heads file is open.
  return std::string("  \r\n Open unformatted file for computed heads\r\n") +
         (steady ? " First stress period is steady state.\r\n" : "");
}

// --- heads files ------------------------------------------------------------------

// Pair k of a heads file (1 for the first): its header tells it apart from the others.
HeadsHeader header_of(int k, const Grid& g) {
  HeadsHeader h;
  // The numbers need not make sense as a model's; they serve to recognise the pair. Pair 15 has
  // KSTP 15, KPER 115, PERTIM 8.5 and TOTIM 451. The times are halves or whole numbers, exact in
  // binary as real_field requires.
  h.kstp = k;
  h.kper = 100 + k;
  h.pertim = 0.5 * k + 1.0;
  h.totim = 30.0 * k + 1.0;
  h.ncol = g.ncols;
  h.nrow = g.nrows;
  h.ilay = 1;
  return h;
}

// The heads of pair k: 10 k + 50 plus a quarter per cell, row by row.
std::vector<double> heads_of(int k, const Grid& g) {
  std::vector<double> heads;
  // In the small grid pair 1 holds 60 to 62.75 and pair 2 holds 70 to 72.75. The ranges do not
  // meet, so a head taken from the wrong pair is seen at once.
  for (int i = 0; i < g.cells(); ++i) heads.push_back(50.0 + 10.0 * k + 0.25 * i);
  return heads;
}

// `limit` is the largest subrecord in bytes. A small one breaks the records into several pieces
// without changing what they hold.
std::string pair_of(int k, const Grid& g, std::int64_t limit = model_files::kMaxSubrecordBytes) {
  return heads_pair(header_of(k, g), heads_of(k, g), limit);
}

// Pairs 1 to `count`.
std::string heads_file(int count, const Grid& g,
                       std::int64_t limit = model_files::kMaxSubrecordBytes) {
  // Pairs simply follow one another; there is no file header, and a count of 0 gives an empty
  // file.
  std::string bytes;
  for (int k = 1; k <= count; ++k) bytes += pair_of(k, g, limit);
  return bytes;
}

// Log lines 16 and 17 for a pair's header.
std::string log_pair(const HeadsHeader& h) {
  // The times are printed by real_field, so a header given here must have times of at least 1 that
  // are exact in 17 digits.
  return " [KSTP,KPER,PERTIM,TOTIM,TEXT,NCOL,NROW,ILAY]\r\n " + i11(h.kstp) + " " + i11(h.kper) +
         " " + real_field(h.pertim) + " " + real_field(h.totim) + " " + padded(h.text, 16) + " " +
         i11(h.ncol) + " " + i11(h.nrow) + " " + i11(h.ilay) + "\r\n";
}

std::string log_steady_pair(const HeadsHeader& h) {
  return " Write computed heads for steady-state solution\r\n" + log_pair(h);
}

std::string log_month_pair(int month, int year, const HeadsHeader& h) {
  return " Write computed heads for (month, year) " + i11(month) + " " + i11(year) + "\r\n" +
         log_pair(h);
}

// The records of a length-framed file, the subrecords of each joined.
std::vector<std::string> records_of(const std::string& bytes) {
  std::vector<std::string> records;
  std::size_t at = 0;
  // Carried from one subrecord to the next: true while the current record still has pieces to
  // come.
  bool continued = false;
  // A subrecord is a 4-byte length, the data, and the length again. A negative leading length says
  // that the record goes on: markers -20 and then 12 make one record of 32 bytes.
  while (at + 4 <= bytes.size()) {
    std::int32_t marker = 0;
    std::memcpy(&marker, bytes.data() + at, 4);
    // Widened before the sign is changed, because the most negative 32-bit number has no positive
    // counterpart in 32 bits.
    const std::size_t length = marker < 0 ? -static_cast<std::int64_t>(marker) : marker;
    if (!continued) records.emplace_back();
    records.back() += bytes.substr(at + 4, length);
    // Steps over the data and both markers.
    at += length + 8;
    continued = marker < 0;
  }
  // A file cut inside a record carries the position past the end, and spare bytes leave it short;
  // both fail here.
  EXPECT_EQ(at, bytes.size()) << "not a length-framed file";
  return records;
}

HeadsHeader header_from(const std::string& record) {
  // A header of 8-byte reals has 52 bytes; a longer one is accepted and read from its start.
  EXPECT_GE(record.size(), 52u);
  return model_files::heads_header_from(record, recio::RecordLayout{});
}

std::vector<double> reals_from(const std::string& record) {
  return model_files::reals_from(record, recio::RecordLayout{});
}

// --- discretization, ibound and attribute files -----------------------------------

std::string dis_text(const Grid& g, const std::string& first_flag) {
  // The order of the lines is that of a MODFLOW discretization file: sizes, confining-bed flags,
  // column widths, row widths, top, bottom, then the stress periods.
  std::string text = std::to_string(g.nlay) + " " + std::to_string(g.nrows) + " " +
                     std::to_string(g.ncols) + " " + std::to_string(g.nper) + " " +
                     std::to_string(g.itmuni) + " " + std::to_string(g.lenuni) +
                     "  NLAY,NROW,NCOL,NPER,ITMUNI,LENUNI\n"
                     "0\n"
                     "CONSTANT 100.0  DELR\n"
                     "CONSTANT 100.0  DELC\n"
                     "CONSTANT 50.0 top\n"
                     "CONSTANT 0.0 bottom\n";
  for (int p = 1; p <= g.nper; ++p) {
    // The first period's flag decides how months are counted later. With SS, pair 1 is the steady
    // solution and the months begin at pair 2; with TR, pair 1 is already the first month.
    text += p == 1 ? "1.0 1 1.0 " + first_flag + " first\n" : "30.0 1 1.0 TR month\n";
  }
  return text;
}

// An ibound array file of 3-wide fields, one line per row.
std::string ibound_text(const std::vector<int>& ibound, const Grid& g) {
  std::string text;
  for (int row = 0; row < g.nrows; ++row) {
    for (int column = 0; column < g.ncols; ++column) {
      char field[16];
      // The vector runs row by row, as the file does. Values must fit in three characters, or the
      // fields would shift against the I3 that reads them.
      std::snprintf(field, sizeof field, "%3d", ibound[row * g.ncols + column]);
      text += field;
    }
    text += "\n";
  }
  return text;
}

// A grid attributes file naming every cell, in order or in reverse order.
std::string attributes_text(const std::vector<int>& ibound, const std::vector<int>& node,
                            const Grid& g, bool reverse = false) {
  std::vector<std::string> records;
  for (int row = 1; row <= g.nrows; ++row) {
    for (int column = 1; column <= g.ncols; ++column) {
      // Rows and columns count from 1 in the file and from 0 in the vectors: row 2, column 1 of
      // four columns is element 4.
      const int i = (row - 1) * g.ncols + column - 1;
      // Fields are parted by commas here, while other tests write them with blanks; the program
      // takes both.
      records.push_back(std::to_string(node[i]) + "," + std::to_string(row) + "," +
                        std::to_string(column) + "," + std::to_string(ibound[i]) + ",1,0,3,0,CO\n");
    }
  }
  // Reversed before the heading is put in front, so the heading stays the first line.
  if (reverse) std::reverse(records.begin(), records.end());
  std::string text = "node,row,col,ibound,zone_cty,zone,zone_bsn,zone_alluv,zone_state\n";
  for (const std::string& r : records) text += r;
  return text;
}

// --- dbf-style tables -------------------------------------------------------------

const std::string kHeading = " node row col ibound  head\r\n";

// Four integer fields with a blank before each take 48 characters; a blank and the 25 of the head
// bring the line to 74, without its CR LF.
std::string cell_line(int node, int row, int column, int ibound, const std::string& head_field) {
  return " " + i11(node) + " " + i11(row) + " " + i11(column) + " " + i11(ibound) + " " +
         head_field + "\r\n";
}

// The table of a pair of the small models: node numbers along the rows from 1.
std::string dbf_table(const std::vector<double>& heads, const std::vector<int>& ibound,
                      const Grid& g, bool active_only) {
  // Gives what the program should write when node numbers equal cell positions. Tests with other
  // node numbers build their lines with cell_line instead.
  std::string table = kHeading;
  for (int row = 1; row <= g.nrows; ++row) {
    for (int column = 1; column <= g.ncols; ++column) {
      const int i = (row - 1) * g.ncols + column - 1;
      // The steady-state table leaves inactive cells out and a month's table keeps them; the
      // caller says which is expected.
      if (active_only && ibound[i] == 0) continue;
      table += cell_line(i + 1, row, column, ibound[i], real_field(heads[i]));
    }
  }
  return table;
}

// A run-time error report: a placing line, then the message.
void expect_runtime_error(const ChildResult& r, const std::string& message,
                          const std::string& context = "") {
  EXPECT_EQ(r.exit_status, 2) << context;
  // Separates a reported failure from a crash, which would end the process by a signal.
  EXPECT_EQ(r.signal, 0) << context;
  // The line number may change freely, but the source file's name must be lower-case letters and
  // underscores. The part with unit and file is optional, since failed index checks have none. The
  // message may run over several lines, hence the class that also takes line ends.
  const std::regex report(
      "At line [0-9]+ of file [a-z_]+\\.cpp( \\(unit = [0-9]+, file = '[^']*'\\))?\n"
      "gridprobe runtime error: ([\\s\\S]*)\n");
  std::smatch match;
  // ASSERT leaves this helper alone; the calling test goes on with its own checks.
  ASSERT_TRUE(std::regex_match(r.err, match, report)) << context << "\n" << r.err;
  // The first group is the optional unit part, so the message is the second.
  EXPECT_EQ(match[2].str(), message) << context;
}

// --- the fixture ------------------------------------------------------------------

const std::vector<int> kIbound = {1,  1, 0, 1,  //
                                  -1, 1, 1, 0,  //
                                  0,  0, 1, 1};

// GoogleTest makes a new object for each test, so each starts with an empty folder and the default
// grid. Runs within one test share the folder, and what an earlier run left must be removed or
// overwritten where it could pass for the new result.
class GridprobeRun : public ::testing::Test {
 protected:
  // Runs in dialogue mode, without arguments. Standard input ends after `answers`, so a prompt
  // without an answer meets the end of the file instead of waiting.
  ChildResult run(const std::string& answers) {
    return testing_support::run_program(built_program("gridprobe"), {}, answers,
                                        dir.path().string());
  }
  void put(const std::string& name, const std::string& bytes) { write_file(dir.file(name), bytes); }
  std::string file(const std::string& name) { return read_file(dir.file(name)); }
  bool exists(const std::string& name) { return file_exists(dir.file(name)); }

  // The small model: 3 rows of 4 columns, a steady-state pair when `steady`, then 24
  // monthly pairs of 2000 and 2001; the ibound array and an attributes file of it.
  void small_model(bool steady, std::int64_t limit = model_files::kMaxSubrecordBytes) {
    // Uses `grid` as it stands at the call. A test that wants another shape must change the member
    // first.
    put("model.dis", dis_text(grid, steady ? "SS" : "TR"));
    // 24 months, and one pair more in front for the steady solution.
    put("model.hds", heads_file(steady ? 25 : 24, grid, limit));
    put("ibound.txt", ibound_text(kIbound, grid));
    // Nodes 1 to 12 in cell order, which is what dbf_table prints; the table is then the same
    // whether ibound comes from the array or from the attributes.
    std::vector<int> nodes(grid.cells());
    for (int i = 0; i < grid.cells(); ++i) nodes[i] = i + 1;
    put("attributes.txt", attributes_text(kIbound, nodes, grid));
  }

  TempDir dir;
  // Public to the tests so that its sizes go both into the files and into the expected texts.
  Grid grid;
};

// --- whole runs -------------------------------------------------------------------

TEST_F(GridprobeRun, SteadyStateSolutionAsDbfTableWithTheIboundArray) {
  // The reference run: all three kinds of output are compared whole, the table with its fields
  // written out by hand and not through real_field.
  small_model(true);
  ChildResult r = run(answer_lines({"model.dis", "model.hds", "2000 2001", "out.txt", "d", "a",
                                    "ibound.txt", "(4I3)", "y", "y"}));
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exit_status, 0);
  // No month is asked for after the steady solution is accepted; the console text ends with that
  // question.
  EXPECT_EQ(r.out, dialogue_to_form(grid) + kAskSource + kAskIbound + kAskFormat + kOpenLog +
                       kAskContinue + open_output("out.txt") + kAskSteady);
  LogHead head;
  head.ibfile = "ibound.txt";
  head.ibfmt = "(4I3)";
  EXPECT_EQ(file("gridprobe.log"),
            log_head(grid, head) + log_opened(true) + log_steady_pair(header_of(1, grid)));
  // Cells whose ibound is 0 are left out; -1 is written.
  EXPECT_EQ(file("out.txt"), kHeading + cell_line(1, 1, 1, 1, "  60.000000000000000     ") +
                                 cell_line(2, 1, 2, 1, "  60.250000000000000     ") +
                                 cell_line(4, 1, 4, 1, "  60.750000000000000     ") +
                                 cell_line(5, 2, 1, -1, "  61.000000000000000     ") +
                                 cell_line(6, 2, 2, 1, "  61.250000000000000     ") +
                                 cell_line(7, 2, 3, 1, "  61.500000000000000     ") +
                                 cell_line(11, 3, 3, 1, "  62.500000000000000     ") +
                                 cell_line(12, 3, 4, 1, "  62.750000000000000     "));
}

TEST_F(GridprobeRun, TransientMonthAsUnformattedPairThatReadsBackTheSame) {
  // The heads file is written in subrecords of 20 bytes; the output in whole records.
  small_model(false, 20);
  // Without a steady first period the steady-state question is left out, so the month follows
  // directly on the reply to Continue.
  ChildResult r =
      run(answer_lines({"model.dis", "model.hds", "2000 2001", "out.hds", "u", "y", "3 2001"}));
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.out, dialogue_to_form(grid) + kOpenLog + kAskContinue + open_output("out.hds") +
                       kAskMonthYear + reading_month(3, 2001));
  LogHead head;
  head.outfile = "out.hds";
  head.outopt = 'U';
  // Without a steady-state pair, March 2001 is the 15th pair.
  EXPECT_EQ(file("gridprobe.log"), log_head(grid, head) + log_opened(false) +
                                       log_month_pair(3, 2001, header_of(15, grid)));
  const std::string output = file("out.hds");
  // The input's 52-byte header came in pieces of 20, 20 and 12 bytes. The output must equal a pair
  // built with the default limit, so it does not take over the input's division.
  EXPECT_EQ(output, pair_of(15, grid));
  // Takes the output apart again field by field, with values written out here, so that the check
  // does not rest just on the function that built the input.
  const std::vector<std::string> records = records_of(output);
  ASSERT_EQ(records.size(), 2u);
  ASSERT_EQ(records[0].size(), 52u);
  const HeadsHeader h = header_from(records[0]);
  EXPECT_EQ(h.kstp, 15);
  EXPECT_EQ(h.kper, 115);
  EXPECT_EQ(h.pertim, 8.5);
  EXPECT_EQ(h.totim, 451.0);
  EXPECT_EQ(h.text, "HEAD            ");
  EXPECT_EQ(h.ncol, 4);
  EXPECT_EQ(h.nrow, 3);
  EXPECT_EQ(h.ilay, 1);
  EXPECT_EQ(reals_from(records[1]), heads_of(15, grid));
}

TEST_F(GridprobeRun, DecliningToContinueEndsBeforeTheOutputIsOpened) {
  struct Case {
    // Also fixes how far the dialogue gets before the question, so each form and source is
    // declined once or more.
    std::string form_answers;  // from step 7 to step 9
    std::string extra_dialogue;
    char outopt;
    bool ibound_array;
    std::string answer;
  };
  // Replies starting with anything but y decline, whatever their case or meaning: "q" and "0"
  // count as no.
  const Case cases[] = {
      {answer_lines({"u"}), "", 'U', false, "n"},
      {answer_lines({"d", "a", "ibound.txt", "(4I3)"}), kAskSource + kAskIbound + kAskFormat, 'D',
       true, "N"},
      {answer_lines({"d", "d", "attributes.txt"}), kAskSource + kAskAttributes, 'D', false, "q"},
      {answer_lines({"D", "A", "ibound.txt", "(4I3)"}), kAskSource + kAskIbound + kAskFormat, 'D',
       true, "no"},
      {answer_lines({"u"}), "", 'U', false, "0"},
      {answer_lines({"u"}), "", 'U', false, ","},  // a null reply: nothing was answered yet
  };
  small_model(true);
  for (const Case& c : cases) {
    // Much longer than the new log, so anything left of the old content would show in the
    // comparison.
    put("gridprobe.log", std::string(5000, '#'));  // the log of an earlier run is replaced
    ChildResult r = run(answer_lines({"model.dis", "model.hds", "2000 2001", "out.txt"}) +
                        c.form_answers + c.answer + "\n");
    EXPECT_EQ(r.err, "") << c.answer;
    EXPECT_EQ(r.exit_status, 0) << c.answer;
    // The console ends with the question; no line about an output file follows.
    EXPECT_EQ(r.out, dialogue_to_form(grid) + c.extra_dialogue + kOpenLog + kAskContinue)
        << c.answer;
    LogHead head;
    head.outopt = c.outopt;
    if (c.ibound_array) {
      head.ibfile = "ibound.txt";
      head.ibfmt = "(4I3)";
    }
    // The log keeps its first part alone, without the line about opening the heads file.
    EXPECT_EQ(file("gridprobe.log"), log_head(grid, head)) << c.answer;
    EXPECT_FALSE(exists("out.txt")) << c.answer;
  }
}

TEST_F(GridprobeRun, DecliningTheSteadyStateSolutionGivesTheMonthsAfterIt) {
  small_model(true);
  // None of these starts with y once the quotes are taken off, so each declines and the question
  // for the month follows.
  for (const char* answer : {"n", "x", "'no'"}) {
    put("out.txt", std::string(5000, '#'));  // an existing output is replaced
    ChildResult r = run(answer_lines({"model.dis", "model.hds", "2000 2001", "out.txt", "d", "d",
                                      "attributes.txt", "yes", answer, "1 2000"}));
    EXPECT_EQ(r.err, "") << answer;
    EXPECT_EQ(r.exit_status, 0) << answer;
    EXPECT_EQ(r.out, dialogue_to_form(grid) + kAskSource + kAskAttributes + kOpenLog +
                         kAskContinue + open_output("out.txt") + kAskSteady + kAskMonthYear +
                         reading_month(1, 2000))
        << answer;
    // The grid attributes file is not logged; January 2000 is the second pair, and a
    // month's table holds every cell.
    EXPECT_EQ(file("gridprobe.log"), log_head(grid, LogHead{}) + log_opened(true) +
                                         log_month_pair(1, 2000, header_of(2, grid)))
        << answer;
    EXPECT_EQ(file("out.txt"), dbf_table(heads_of(2, grid), kIbound, grid, false)) << answer;
  }
}

TEST_F(GridprobeRun, ANullReplyToTheSteadyStateQuestionKeepsTheReplyToContinue) {
  small_model(true);
  // In list-directed input a lone comma or a slash gives no value, and the variable keeps what it
  // held. That is the "y" given to Continue, so the steady solution is taken.
  for (const char* null_reply : {",", "/", " , "}) {
    ChildResult r =
        run(answer_lines({"model.dis", "model.hds", "2000 2001", "out.hds", "u", "y", null_reply}));
    EXPECT_EQ(r.err, "") << null_reply;
    EXPECT_EQ(r.exit_status, 0) << null_reply;
    EXPECT_TRUE(r.out.ends_with(kAskSteady)) << null_reply;
    // Pair 1 is the steady solution of this model. The three null replies must each lead to it.
    EXPECT_EQ(file("out.hds"), pair_of(1, grid)) << null_reply;
  }
}

TEST_F(GridprobeRun, AGridOfInactiveCellsGivesTheHeadingLineOnly) {
  small_model(true);
  // Replaces the ibound file of small_model with one of the same shape holding zeros.
  put("ibound.txt", ibound_text(std::vector<int>(grid.cells(), 0), grid));
  ChildResult r = run(answer_lines({"model.dis", "model.hds", "2000 2001", "out.txt", "d", "a",
                                    "ibound.txt", "(4I3)", "y", "y"}));
  EXPECT_EQ(r.exit_status, 0);
  // The table is still created, with its heading and no cell lines.
  EXPECT_EQ(file("out.txt"), kHeading);
  // Fixes the heading's own length: 26 characters and CR LF.
  ASSERT_EQ(kHeading.size(), 26u + 2u);
}

TEST_F(GridprobeRun, OnlyUOrUAsksForTheUnformattedForm) {
  struct Case {
    const char* answer;
    bool unformatted;
  };
  // The first character decides: "ud" counts as U, and anything else, "1" included, leads to form
  // D.
  const Case cases[] = {{"u", true},  {"U", true},    {"'u'", true}, {"d", false},
                        {"x", false}, {"dbf", false}, {"1", false},  {"ud", true}};
  small_model(true);
  for (const Case& c : cases) {
    // Otherwise the output of the previous answer could stand in for one this run failed to write.
    std::filesystem::remove(dir.file("out.txt"));
    std::string answers =
        answer_lines({"model.dis", "model.hds", "2000 2001", "out.txt", c.answer});
    // Form D needs two answers more. Without them the replies to Continue and to the steady-state
    // question would be taken as source and path.
    if (!c.unformatted) answers += answer_lines({"d", "attributes.txt"});
    ChildResult r = run(answers + answer_lines({"y", "y"}));
    EXPECT_EQ(r.exit_status, 0) << c.answer;
    // The source question must appear exactly when form D was chosen.
    EXPECT_EQ(r.out.find(kAskSource) != std::string::npos, !c.unformatted) << c.answer;
    LogHead head;
    head.outopt = c.unformatted ? 'U' : 'D';
    EXPECT_TRUE(file("gridprobe.log").starts_with(log_head(grid, head))) << c.answer;
    EXPECT_EQ(file("out.txt"),
              c.unformatted ? pair_of(1, grid) : dbf_table(heads_of(1, grid), kIbound, grid, true))
        << c.answer;
  }
}

TEST_F(GridprobeRun, OnlyAOrAReadsTheIboundArrayAndBothSourcesGiveTheSameTable) {
  struct Case {
    const char* answer;
    bool ibound_array;
  };
  // As with the form, the first character decides, and anything but A means the attributes file:
  // "table" reads attributes.txt.
  const Case cases[] = {{"a", true},  {"A", true},  {"ad", true},    {"d", false},
                        {"D", false}, {"x", false}, {"table", false}};
  small_model(false);
  // The first period is transient, so April 2000 is pair 4 with heads from 90 up. One expected
  // table serves both sources.
  const std::string expected = dbf_table(heads_of(4, grid), kIbound, grid, false);
  for (const Case& c : cases) {
    std::string answers =
        answer_lines({"model.dis", "model.hds", "2000 2000", "out.txt", "d", c.answer});
    // The array needs a format besides its path; the attributes file needs the path alone.
    answers +=
        c.ibound_array ? answer_lines({"ibound.txt", "(4I3)"}) : answer_lines({"attributes.txt"});
    ChildResult r = run(answers + answer_lines({"y", "4"}));
    EXPECT_EQ(r.exit_status, 0) << c.answer;
    EXPECT_EQ(r.out, dialogue_to_form(grid) + kAskSource +
                         (c.ibound_array ? kAskIbound + kAskFormat : kAskAttributes) + kOpenLog +
                         kAskContinue + open_output("out.txt") + kAskMonth + reading_month(4, 2000))
        << c.answer;
    LogHead head;
    head.endyr = 2000;
    if (c.ibound_array) {
      head.ibfile = "ibound.txt";
      head.ibfmt = "(4I3)";
    }
    EXPECT_TRUE(file("gridprobe.log").starts_with(log_head(grid, head) + log_opened(false)))
        << c.answer;
    EXPECT_EQ(file("out.txt"), expected) << c.answer;
  }
}

TEST_F(GridprobeRun, AnIboundRowSpreadOverThreeLinesAndTheSeventyFourCharacterCellLine) {
  // 2 rows of 25 columns read with (10I3): 10, 10 and 5 values a row. The head of row 1,
  // column 12 is 1234.5.
  grid.nrows = 2;
  // The grid is wider than the ten fields of the format, so one row must be gathered from several
  // lines.
  grid.ncols = 25;
  grid.nper = 1;
  put("model.dis", dis_text(grid, "TR"));
  std::vector<double> heads = heads_of(1, grid);
  heads[11] = 1234.5;
  put("model.hds", heads_pair(header_of(1, grid), heads));
  std::string ibound_file;
  std::vector<int> ibound;
  for (int row = 1; row <= 2; ++row) {
    for (int column = 1; column <= 25; ++column) {
      // Row 1 gets values from 9 to 11 and row 2 from 19 to 21, so a value read into the wrong row
      // is recognised. Column 12 of row 1 is set to 1 for the line written out below.
      const int value = row == 1 && column == 12 ? 1 : column % 3 - 1 + row * 10;
      char field[8];
      std::snprintf(field, sizeof field, "%3d", value);
      ibound_file += field;
      // Breaks after columns 10, 20 and 25. Each row starts on a new line, so the places left over
      // in its third line are not filled from the next row.
      if (column % 10 == 0 || column == 25) ibound_file += "\n";
      ibound.push_back(value);
    }
  }
  // Row 2's last line is cut after its first field: the other four read as 0.
  ibound_file.resize(ibound_file.size() - 13);
  ibound_file += "\n";
  // The expected values follow the file: columns 22 to 25 of row 2. Being a month, the table must
  // still list them.
  std::fill(ibound.end() - 4, ibound.end(), 0);
  put("ibound.txt", ibound_file);
  // With a transient first period and a single pair, month 1 is the one that can be asked for.
  ChildResult r = run(answer_lines({"model.dis", "model.hds", "2000 2000", "out.txt", "d", "a",
                                    "ibound.txt", "(10I3)", "y", "1"}));
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exit_status, 0);
  const std::string table = file("out.txt");
  EXPECT_EQ(table, dbf_table(heads, ibound, grid, false));
  EXPECT_TRUE(table.starts_with(" node row col ibound  head\r\n"));
  const std::string cell_12 =
      "          12           1          12           1   1234.5000000000000     \r\n";
  // Makes sure that the line typed above has the intended width before it is looked for in the
  // table.
  ASSERT_EQ(cell_12.size(), 74u + 2u);
  EXPECT_NE(table.find("\r\n" + cell_12), std::string::npos);
}

TEST_F(GridprobeRun, AFormatTypedWrongEndsTheRunWithTheThreeLineMessage) {
  struct Case {
    const char* format;
    std::string message;
  };
  // The message shows the format padded to 20 characters and a caret under the place where reading
  // stopped. For "(4I3" that is the last of the 20, since the missing parenthesis is looked for up
  // to there.
  const Case cases[] = {
      {"(4I3", "Unexpected end of format string\n(4I3                \n                   ^"},
      {"4I3", "Missing initial left parenthesis in format\n4I3                 \n^"},
      {"(4F3.0)",
       "Expected REAL for item 1 in formatted transfer, got INTEGER\n(4F3.0)             \n     ^"},
      {"(4q3)", "Unexpected element 'Q' in format\n(4q3)               \n  ^"},
      {"(I)", "Positive width required in format\n(I)                 \n  ^"},
      {"('x',4I3)", "Constant string in input format\n('x',4I3)           \n   ^"},
  };
  small_model(false);
  for (const Case& c : cases) {
    // Removed so that the last check speaks of this run alone.
    std::filesystem::remove(dir.file("gridprobe.log"));
    ChildResult r = run(answer_lines(
        {"model.dis", "model.hds", "2000 2001", "out.txt", "d", "a", "ibound.txt", c.format, "n"}));
    EXPECT_TRUE(r.out.ends_with(kAskFormat)) << c.format;
    expect_runtime_error(r, c.message, c.format);
    EXPECT_TRUE(r.err.starts_with("At line ")) << c.format;
    // The error is placed at the ibound file, with its unit, although it is the format that is
    // wrong: the format is looked at when the file is read.
    EXPECT_NE(r.err.find("(unit = 12, file = 'ibound.txt')"), std::string::npos) << c.format;
    EXPECT_FALSE(exists("gridprobe.log")) << c.format;
  }
}

TEST_F(GridprobeRun, AttributesInReverseOrderGiveTheSameTable) {
  small_model(true);
  std::vector<int> nodes;
  // From 1000 down to 989. They run against the cell order, so a table sorted by node, or one
  // printing positions, would differ from what is expected.
  for (int i = 0; i < grid.cells(); ++i) nodes.push_back(1000 - i);  // stored as they come
  std::string tables[2];
  for (bool reverse : {false, true}) {
    put("attributes.txt", attributes_text(kIbound, nodes, grid, reverse));
    // December 2001 is the 24th month after the steady pair, thus pair 25. Its heads start at 50 +
    // 10 * 25 = 300 and end at 302.75.
    ChildResult r = run(answer_lines({"model.dis", "model.hds", "2000 2001", "out.txt", "d", "d",
                                      "attributes.txt", "Y", "n", "12 2001"}));
    EXPECT_EQ(r.exit_status, 0) << reverse;
    tables[reverse] = file("out.txt");
  }
  // Equality alone would also hold for two wrong tables, so the first and last cells are checked
  // by value as well.
  EXPECT_EQ(tables[1], tables[0]);
  EXPECT_TRUE(tables[0].starts_with(kHeading + cell_line(1000, 1, 1, 1, real_field(300.0))))
      << tables[0];
  EXPECT_TRUE(tables[0].ends_with(cell_line(989, 3, 4, 1, real_field(302.75)))) << tables[0];
}

TEST_F(GridprobeRun, AnAttributeRecordOutsideTheGridEndsTheRunRowFirst) {
  struct Case {
    const char* record;
    std::string message;
  };
  // Dimension 2 is the row and dimension 1 the column. The record with 9 for both is reported for
  // its row, which shows the order of the checks.
  const Case cases[] = {
      {"1 0 1 1 0 0 0 0 CO", "Index '0' of dimension 2 of array 'ibound' below lower bound of 1"},
      {"1 4 1 1 0 0 0 0 CO", "Index '4' of dimension 2 of array 'ibound' above upper bound of 3"},
      {"1 1 0 1 0 0 0 0 CO", "Index '0' of dimension 1 of array 'ibound' below lower bound of 1"},
      {"1 3 5 1 0 0 0 0 CO", "Index '5' of dimension 1 of array 'ibound' above upper bound of 4"},
      {"1 9 9 1 0 0 0 0 CO", "Index '9' of dimension 2 of array 'ibound' above upper bound of 3"},
  };
  small_model(true);
  for (const Case& c : cases) {
    // A good record comes first, so the error must come from the second one and not from the
    // heading or the first read.
    put("attributes.txt", std::string("header\n") + "1 1 1 1 0 0 0 0 CO\n" + c.record + "\n");
    ChildResult r = run(answer_lines(
        {"model.dis", "model.hds", "2000 2001", "out.txt", "d", "d", "attributes.txt", "y"}));
    expect_runtime_error(r, c.message, c.record);
    // A failed check is placed without a unit.
    EXPECT_TRUE(r.err.starts_with("At line ")) << r.err;
    // The fault is an index, not a read, so no file is named in the report.
    EXPECT_EQ(r.err.find("(unit"), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.ends_with(kAskAttributes)) << c.record;
  }
}

TEST_F(GridprobeRun, OneYearAsksForTheMonthOnlyAndAnEarlierEndYearIsRefused) {
  small_model(true);
  struct Case {
    const char* years;
    const char* month;
    int bgnyr, endyr;
    int pair;  // 0: none
  };
  // With a steady pair in front, month m of a single year is pair m + 1: May is pair 6 and
  // December pair 13. The count starts from the first year typed, not from a year in the file.
  const Case cases[] = {
      {"2001 2001", "5 1990", 2001, 2001, 6},  // year = bgnyr; the rest of the line unread
      {"2000,2000", "12", 2000, 2000, 13},
  };
  for (const Case& c : cases) {
    write_file(dir.file("out.txt"), "older content\r\n");
    ChildResult r =
        run(answer_lines({"model.dis", "model.hds", c.years, "out.txt", "u", "y", "n", c.month}));
    EXPECT_EQ(r.err, "") << c.years;
    EXPECT_EQ(r.exit_status, 0) << c.years;
    // Reads the leading number and ignores the rest, as the program does with "5 1990".
    const int month = std::atoi(c.month);
    EXPECT_TRUE(r.out.ends_with(kAskSteady + kAskMonth + reading_month(month, c.bgnyr)))
        << c.years << "\n"
        << r.out;
    LogHead head;
    head.bgnyr = c.bgnyr;
    head.endyr = c.endyr;
    head.outfile = "out.txt";
    head.outopt = 'U';
    const std::string opened = log_head(grid, head) + log_opened(true);
    EXPECT_EQ(file("gridprobe.log"),
              opened + log_month_pair(month, c.bgnyr, header_of(c.pair, grid)))
        << c.years;
    // The older content must be replaced completely, not merely written over at its start.
    EXPECT_EQ(file("out.txt"), pair_of(c.pair, grid)) << c.years;
  }

  // An end year before the begin year is refused when it is typed, before the run log
  // is opened: no year could be extracted.
  std::filesystem::remove(dir.file("gridprobe.log"));
  write_file(dir.file("out.txt"), "older content\r\n");
  ChildResult r =
      run(answer_lines({"model.dis", "model.hds", "2001 2000", "out.txt", "u", "y", "n", "1"}));
  // A refusal ends with status 1 and shows its reason on standard output, below the prompt, so the
  // error stream stays empty.
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(r.out.ends_with(kAskYears + " Last year 2000 is before first year 2001\r\n"))
      << r.out;
  EXPECT_FALSE(exists("gridprobe.log"));
  EXPECT_EQ(file("out.txt"), "older content\r\n");
}

// A month the calendar does not hold is refused when it is typed, before the heads file
// is scanned: exit status 1, the value and the valid range on the console and as the run
// log's last line, and the output neither created nor changed.
TEST_F(GridprobeRun, AMonthOutsideTheCalendarIsRefusedWhenTyped) {
  struct Case {
    const char* month_year;
    std::string message;
  };
  // The month is checked before the year: "-1 -1" is refused for its month.
  const Case cases[] = {{"13 2000", " Month 13 is outside 1 to 12\r\n"},
                        {"0 2001", " Month 0 is outside 1 to 12\r\n"},
                        {"1 2002", " Year 2002 is outside 2000 to 2001\r\n"},
                        {"12 1999", " Year 1999 is outside 2000 to 2001\r\n"},
                        {"-1 -1", " Month -1 is outside 1 to 12\r\n"}};
  small_model(true);
  for (const Case& c : cases) {
    // Tried both with an output already there and without one, since a refused run must neither
    // change the first nor create the second.
    for (bool output_there : {true, false}) {
      std::filesystem::remove(dir.file("out.txt"));
      if (output_there) write_file(dir.file("out.txt"), "older content\r\n");
      ChildResult r = run(answer_lines({"model.dis", "model.hds", "2000 2001", "out.txt", "d", "d",
                                        "attributes.txt", "y", "n", c.month_year}));
      EXPECT_EQ(r.err, "") << c.month_year;
      EXPECT_EQ(r.exit_status, 1) << c.month_year;
      EXPECT_TRUE(r.out.ends_with(kAskMonthYear + c.message)) << c.month_year << "\n" << r.out;
      // The refusal is the last line of the log, in the same words as on the console.
      EXPECT_EQ(file("gridprobe.log"), log_head(grid, LogHead{}) + log_opened(true) + c.message)
          << c.month_year;
      if (output_there) {
        EXPECT_EQ(file("out.txt"), "older content\r\n") << c.month_year;
      } else {
        EXPECT_FALSE(exists("out.txt")) << c.month_year;
      }
    }
  }
  // One pair fewer than the calendar counts: the scan for the last month meets the end of
  // the file. The output was opened before the scan and keeps its content.
  write_file(dir.file("out.txt"), "older content\r\n");
  // December 2001 needs pair 25, the steady one and 24 months, and the file now ends after 24. The
  // month itself is valid, so this is found while reading and ends with status 2.
  put("model.hds", heads_file(24, grid));
  ChildResult r = run(
      answer_lines({"model.dis", "model.hds", "2000 2001", "out.txt", "u", "y", "n", "12 2001"}));
  expect_runtime_error(r, "End of file");
  EXPECT_NE(r.err.find(", file = 'model.hds')\n"), std::string::npos) << r.err;
  // The older output survives this failure too; an output that the run itself created would be
  // removed, as the next test shows.
  EXPECT_EQ(file("out.txt"), "older content\r\n");
}

TEST_F(GridprobeRun, HeadsFilesThatDoNotHoldThePairEndTheRun) {
  // 4-byte reals: a header of 44 bytes, an array of 4 bytes a cell.
  HeadsHeader of_another_grid;  // a 4-byte header of another grid
  of_another_grid.pertim = 1.0;
  of_another_grid.totim = 1.0;
  // One column too many, so the file does not fit the grid even if its reals were read correctly.
  of_another_grid.ncol = grid.ncols + 1;
  of_another_grid.nrow = grid.nrows;
  const std::string header44 =
      model_files::heads_header_data(of_another_grid, {.framed = true, .four_byte = true});
  // Two reals of 4 bytes instead of 8 make the header 8 bytes shorter than the usual 52.
  ASSERT_EQ(header44.size(), 44u);
  // 12 cells of 4 bytes give a record of 48 bytes where 96 are read, so the read goes past its
  // end.
  const std::string array_of_floats = model_files::framed(std::string(grid.cells() * 4, '\0'));
  HeadsHeader of_grid = of_another_grid;
  of_grid.ncol = grid.ncols;
  const std::string header52 = model_files::heads_header_data(of_grid, recio::RecordLayout{});
  const std::string past_end = "I/O past end of record on unformatted file";
  struct Case {
    const char* name;
    std::string heads;
    const char* month_year;
    std::string message;
    bool output_written;
  };
  // The faults lie at different depths: in the header, in the array, in a pair that is merely
  // passed by on the way to March, and at the end of the file. A pair takes 164 bytes, so the cut
  // at 250 falls inside the array record of pair 2. Two bytes are too few even for a record's
  // length.
  const Case cases[] = {
      {"4-byte reals of another grid", model_files::framed(header44) + array_of_floats, "1 2000",
       past_end, false},
      {"array of 4-byte reals", model_files::framed(header52) + array_of_floats, "1 2000", past_end,
       false},
      {"array short in a pair passed by",
       pair_of(1, grid) + model_files::framed(header52) + array_of_floats + pair_of(3, grid),
       "3 2000", past_end, false},
      {"too few pairs", heads_file(20, grid), "12 2001", "End of file", false},
      {"empty", "", "1 2000", "End of file", false},
      {"cut inside an array", heads_file(3, grid).substr(0, 250), "3 2000",
       "Unformatted file structure has been corrupted", false},
      {"two bytes", "\x07\x07", "1 2000", "Corrupt unformatted sequential file", false},
  };
  small_model(false);
  for (const Case& c : cases) {
    put("model.hds", c.heads);
    std::filesystem::remove(dir.file("out.txt"));
    ChildResult r = run(answer_lines({"model.dis", "model.hds", "2000 2001", "out.txt", "d", "d",
                                      "attributes.txt", "y", c.month_year}));
    expect_runtime_error(r, c.message, c.name);
    EXPECT_NE(r.err.find(", file = 'model.hds')\n"), std::string::npos) << r.err;
    // The year is read from the third character on. For "12 2001" that is the blank, which atoi
    // skips.
    EXPECT_TRUE(r.out.ends_with(
        kAskMonthYear + reading_month(std::atoi(c.month_year), std::atoi(c.month_year + 2))))
        << c.name;
    // The output was opened before the heads file and got nothing; the failed run
    // removed it again and kept the run log.
    EXPECT_FALSE(file_exists(dir.file("out.txt"))) << c.name;
    // The log ends before the line that announces a pair, because that line needs a header that
    // was found.
    EXPECT_EQ(file("gridprobe.log"), log_head(grid, LogHead{}) + log_opened(false)) << c.name;
  }
}

TEST_F(GridprobeRun, LongerRecordsAreReadAsTheyStand) {
  // A header of 60 bytes, an array of 20 values for 12 cells.
  HeadsHeader expected;
  // Values that differ from the small model throughout, so that the log and output must come from
  // this header and not from the grid or the month.
  expected.kstp = 2;
  expected.kper = 3;
  expected.pertim = 4.5;
  expected.totim = 12.25;
  expected.text = "   HEAD  X";
  expected.ncol = grid.ncols;
  expected.nrow = grid.nrows;
  expected.ilay = -2;
  // One real more than a header holds; the 8 bytes too many must be passed over.
  const std::string header = model_files::heads_header_data(expected, recio::RecordLayout{}) +
                             model_files::real_bytes(99.0);
  std::string array;
  for (int i = 0; i < 20; ++i) model_files::put_real(array, 10.0 + i);
  small_model(false);
  // A single pair, enough for January 2000 when there is no steady solution.
  put("model.hds", model_files::framed(header) + model_files::framed(array));
  ChildResult r =
      run(answer_lines({"model.dis", "model.hds", "2000 2001", "out.hds", "u", "y", "1 2000"}));
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exit_status, 0);
  LogHead head;
  head.outfile = "out.hds";
  head.outopt = 'U';
  EXPECT_EQ(file("gridprobe.log"),
            log_head(grid, head) + log_opened(false) + log_month_pair(1, 2000, expected));
  std::vector<double> heads;
  for (int i = 0; i < 12; ++i) heads.push_back(10.0 + i);
  // The output has the regular lengths, 52 and 96 bytes: the spare real and the last 8 values are
  // dropped, while the text with its leading blanks and ILAY -2 are kept.
  EXPECT_EQ(file("out.hds"), heads_pair(expected, heads));
}

TEST_F(GridprobeRun, PathsLoseTrailingBlanksAndLongAnswersAreTakenWhole) {
  small_model(true);
  // Answers that fill the old widths exactly (128 characters, 200 for the heads file)
  // and answers beyond them: each opens its file whole, and the console and the run log
  // show it whole; one that fits shows as it always did, padded to its width.
  for (std::size_t more : {0, 40}) {
    // The lengths are made up exactly: 119 + 9, 191 + 9, 121 + 7 and 118 + 10 characters, each
    // plus `more`.
    const std::string dis = std::string(119 + more, 'd') + "model.dis";
    const std::string heads = std::string(191 + more, 'h') + "model.hds";
    const std::string out = std::string(121 + more, 'o') + "out.txt";
    const std::string ibound = std::string(118 + more, 'i') + "ibound.txt";
    // Exactly 20 characters in the first pass and 26 in the second. The 1X items merely skip
    // places after the four fields, so the values read are the same.
    const std::string format = more == 0 ? "(4I3,1X,1X,1X,1X,1X)" : "(4I3,1X,1X,1X,1X,1X,1X,1X)";
    ASSERT_EQ(dis.size(), 128u + more);
    ASSERT_EQ(heads.size(), 200u + more);
    // Copies under the long names, so a path that was cut short would name no file and the run
    // would fail.
    std::filesystem::copy_file(dir.file("model.dis"), dir.file(dis));
    std::filesystem::copy_file(dir.file("model.hds"), dir.file(heads));
    std::filesystem::copy_file(dir.file("ibound.txt"), dir.file(ibound));
    ChildResult r =
        run(answer_lines({dis, heads, "2000 2001", out, "d", "a", ibound, format, "y", "y"}));
    EXPECT_EQ(r.err, "") << more;
    EXPECT_EQ(r.exit_status, 0) << more;
    EXPECT_TRUE(r.out.ends_with(open_output(out) + kAskSteady)) << more;
    LogHead head;
    head.disfile = dis;
    head.headfile = heads;
    head.outfile = out;
    head.ibfile = ibound;
    head.ibfmt = format;
    // For the longer names `padded` adds nothing, so the same expected text serves both passes.
    EXPECT_TRUE(file("gridprobe.log").starts_with(log_head(grid, head))) << more;
    EXPECT_EQ(file(out), dbf_table(heads_of(1, grid), kIbound, grid, true)) << more;
  }

  // Trailing blanks, and lines ended by CR LF, open the same files.
  ChildResult r = run(answer_lines({"model.dis   \r", "model.hds\r", "2000 2001\r", "out.txt  \r",
                                    "d\r", "a\r", "ibound.txt \r", "(4I3)\r", "y\r", "y\r"}));
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(file("out.txt"), dbf_table(heads_of(1, grid), kIbound, grid, true));
  // Looked for in the folder's listing, not by name: Windows drops trailing blanks from
  // the names it is asked for, so there "out.txt  " would find out.txt.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    EXPECT_NE(entry.path().filename().string(), "out.txt  ");
  }

  // Paths as a desktop copies them, in double quotes, are taken without the quotes; the
  // console and the run log show the path taken.
  std::filesystem::create_directory(dir.file("run 1"));
  std::filesystem::copy_file(dir.file("model.dis"), dir.file("run 1/model.dis"));
  std::filesystem::copy_file(dir.file("model.hds"), dir.file("run 1/model.hds"));
  // Blanks after the closing quote must go before the quotes can be recognised as a pair.
  r = run(answer_lines({"\"run 1/model.dis\"", "\"run 1/model.hds\"  ", "2000 2001",
                        "\"run 1/out.hds\"", "u", "y", "y"}));
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_TRUE(r.out.ends_with(open_output("run 1/out.hds") + kAskSteady)) << r.out;
  LogHead quoted;
  quoted.disfile = "run 1/model.dis";
  quoted.headfile = "run 1/model.hds";
  quoted.outfile = "run 1/out.hds";
  quoted.outopt = 'U';
  EXPECT_TRUE(file("gridprobe.log").starts_with(log_head(grid, quoted)));
  EXPECT_EQ(file("run 1/out.hds"), pair_of(1, grid));

  // The same in single quotes, as a Linux file manager or terminal pastes them.
  std::filesystem::remove(dir.file("run 1/out.hds"));
  r = run(answer_lines(
      {"'run 1/model.dis'", "'run 1/model.hds'  ", "2000 2001", "'run 1/out.hds'", "u", "y", "y"}));
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_TRUE(r.out.ends_with(open_output("run 1/out.hds") + kAskSteady)) << r.out;
  EXPECT_TRUE(file("gridprobe.log").starts_with(log_head(grid, quoted)));
  EXPECT_EQ(file("run 1/out.hds"), pair_of(1, grid));
}

// A path of 250 characters in nested folders opens; one of 300 is refused with the open
// limit's message, showing the path whole.
TEST_F(GridprobeRun, APathBeyondTheOldWidthsOpensUpToTheOpenLimit) {
  small_model(true);
  std::string folder = dir.path().string();
  // Each turn adds 51 characters and stops before 240, so at least 10 are left for the file's own
  // name. Nesting keeps the single names short: the limit on one name is not what is tested, but
  // the one on the whole path.
  while (folder.size() + 51 < 240) {
    folder += "/" + std::string(50, 'n');
    // Makes one level at a time, since create_directory does not make missing parents.
    std::filesystem::create_directory(folder);
  }
  // Fills the path up to exactly 250 characters, the slash counted in.
  const std::string dis = folder + "/" + std::string(250 - folder.size() - 1, 'd');
  std::filesystem::copy_file(dir.file("model.dis"), dis);
  ASSERT_EQ(dis.size(), 250u);
  ChildResult r = run(answer_lines({dis, "model.hds", "2000 2001", "out.hds", "u", "y", "y"}));
  EXPECT_EQ(r.exit_status, 0) << r.err;
  EXPECT_EQ(file("out.hds"), pair_of(1, grid));
  LogHead head;
  head.disfile = dis;
  head.outfile = "out.hds";
  head.outopt = 'U';
  EXPECT_TRUE(file("gridprobe.log").starts_with(log_head(grid, head)));

  // No file is made under this name: the length must be refused before it matters whether the file
  // exists.
  const std::string too_long = folder + "/" + std::string(300 - folder.size() - 1, 'd');
  r = run(answer_lines({too_long}));
  // The text is taken from the system, so the check does not depend on how a platform words it.
  expect_runtime_error(r, std::strerror(ENAMETOOLONG));
  EXPECT_NE(r.err.find("file = '" + too_long + "')"), std::string::npos) << r.err;
}

TEST_F(GridprobeRun, EmptyLinesAtAFreeFormPromptAreWaitedThrough) {
  small_model(true);
  // The same answers without empty lines; its console text and log are what the second run must
  // reproduce.
  const ChildResult plain = run(
      answer_lines({"model.dis", "model.hds", "2000 2001", "out.txt", "u", "y", "n", "2 2000"}));
  const std::string plain_log = file("gridprobe.log");
  // A list read goes on over empty lines until it has its values, so the two years, and the month
  // and year, may stand on separate lines. The path prompts get no empty lines, as these take one
  // line as it is.
  const ChildResult waited =
      run(answer_lines({"model.dis", "model.hds", "", "  ", "2000", "", "2001", "out.txt", "", "u",
                        "\t", "y", "", "n", "", "2", "2000"}));
  EXPECT_EQ(waited.exit_status, 0);
  EXPECT_EQ(waited.err, "");
  // Waiting shows nothing: no prompt is repeated for an empty line.
  EXPECT_EQ(waited.out, plain.out);
  EXPECT_EQ(file("gridprobe.log"), plain_log);
  // February 2000 comes after the steady pair and January, so it is pair 3.
  EXPECT_EQ(file("out.txt"), pair_of(3, grid));
}

TEST_F(GridprobeRun, PathsThatNameNoFileEndTheRunAtTheirOpenAndCreateNothing) {
  small_model(true);
  struct Case {
    std::string answers;
    // Named after what must not happen: opening for reading must not create the file.
    std::string created;
    std::string dialogue_end;
  };
  // The heads path is opened last, after the output, although it is typed second; the other files
  // are opened as soon as they are named. The end of the console text shows this.
  const Case cases[] = {
      {answer_lines({"none.dis"}), "none.dis", kAskDis},
      {answer_lines({"model.dis", "none.hds", "2000 2001", "out.txt", "u", "y"}), "none.hds",
       open_output("out.txt")},
      {answer_lines(
           {"model.dis", "model.hds", "2000 2001", "out.txt", "d", "a", "none.txt", "(4I3)"}),
       "none.txt", kAskIbound},
      {answer_lines({"model.dis", "model.hds", "2000 2001", "out.txt", "d", "d", "none.txt"}),
       "none.txt", kAskAttributes},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(dir.file("out.txt"));
    ChildResult r = run(c.answers);
    expect_runtime_error(r, "File '" + c.created + "' does not exist", c.created);
    EXPECT_NE(r.err.find(", file = '" + c.created + "')\n"), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.ends_with(c.dialogue_end)) << c.created << "\n" << r.out;
    EXPECT_FALSE(exists(c.created)) << c.created;
    // In the case of the missing heads file the output had already been opened, so this also
    // checks that it was removed again.
    EXPECT_FALSE(exists("out.txt")) << c.created;
  }
}

TEST_F(GridprobeRun, AnswersThatCannotBeTakenEndTheRunWithTheReadersError) {
  small_model(true);
  struct Case {
    std::string answers;
    std::string message;
  };
  // The paths are good in these cases, so the fault lies in what follows them.
  const std::string start = answer_lines({"model.dis", "model.hds"});
  // A year must be a plain integer: "2000.0" is refused, and 2147483648 is one more than 32 bits
  // hold. Naming the run log as output clashes because the log is still open at that point. The
  // last case simply runs out of answers at the month.
  const Case cases[] = {
      {start + answer_lines({"2000 x"}), "Bad integer for item 2 in list input"},
      {start + answer_lines({"2000.0 2001"}), "Bad integer for item 1 in list input"},
      {start + answer_lines({"2000 2147483648"}), "Integer overflow while reading item 2"},
      {start + answer_lines({"2000 2001", "out.txt", "u", "y", "n", "March 2000"}),
       "Bad integer for item 1 in list input"},
      {start + answer_lines({"2000 2001", "gridprobe.log", "u", "y", "n", "3 2000"}),
       "File already opened in another unit"},
      {start + answer_lines({"2000 2001", ".", "u", "y", "n", "3 2000"}), "'.' is a directory"},
      {start + answer_lines({"2000 2001", "out.txt", "u", "y", "n"}), "End of file"},
  };
  for (const Case& c : cases) {
    ChildResult r = run(c.answers);
    expect_runtime_error(r, c.message, c.answers);
  }
}

TEST_F(GridprobeRun, EveryCutOfTheAnswersEndsCleanly) {
  // However early the typed answers run out, the run ends with a report, never a crash.
  small_model(true);
  const std::vector<std::string> answers = {"model.dis", "model.hds", "2000 2001",  "out.txt",
                                            "d",         "a",         "ibound.txt", "(4I3)",
                                            "y",         "n",         "5 2001"};
  std::string typed;
  // `typed` holds the first n answers during turn n, from none at all to the full list; the next
  // one is added after the run.
  for (std::size_t n = 0; n <= answers.size(); ++n) {
    ChildResult r = run(typed);
    if (n == answers.size()) {
      EXPECT_EQ(r.exit_status, 0);
      // May 2001 is pair 1 + 12 + 5 = 18, and a month's table lists the inactive cells too.
      EXPECT_EQ(file("out.txt"), dbf_table(heads_of(18, grid), kIbound, grid, false));
    } else {
      // The same message is expected at every prompt, whether it reads a path, a letter or
      // numbers.
      expect_runtime_error(r, "End of file", "after " + std::to_string(n) + " answers");
    }
    if (n < answers.size()) typed += answers[n] + "\n";
  }
}

TEST_F(GridprobeRun, GridsTooLargeToAllocate) {
  // The grid line is on the console before the tables are made.
  const Grid overflowing[] = {{1, 65536, 65536, 1, 4, 2}, {1, 16384, 32768, 1, 4, 2}};
  for (const Grid& g : overflowing) {
    put("model.dis", dis_text(g, "SS"));
    ChildResult r = run(answer_lines({"model.dis"}));
    EXPECT_EQ(r.exit_status, 2) << g.ncols;
    // This report has no placing line, so expect_runtime_error does not fit and the text is
    // compared directly.
    EXPECT_EQ(r.err,
              "gridprobe runtime error: Integer overflow when calculating the amount of memory to "
              "allocate\n")
        << g.ncols;
    EXPECT_EQ(r.out, kBanner + kAskDis + grid_line(g)) << g.ncols;
  }
#if defined(__SANITIZE_ADDRESS__)
  // The overflow cases above have run by now; the skip leaves out just the part with limited
  // memory.
  GTEST_SKIP() << "a limit on address space cannot be set under the address sanitizer";
#elif defined(_WIN32)
  GTEST_SKIP() << "Windows has no shell to run the program with a limit on address space";
#else
  // 536870911 cells: heads of 4294967288 bytes can be counted, but 8 GiB of tables cannot
  // be had in an address space limited to 1 GiB.
  const Grid just_below{1, 233, 2304167, 1, 4, 2};
  put("model.dis", dis_text(just_below, "SS"));
  // ulimit counts in KiB, so 1048576 is 1 GiB. exec puts the program in the shell's place, so its
  // exit status arrives unchanged.
  const std::string limited = "ulimit -v 1048576 && exec '" + built_program("gridprobe") + "'";
  ChildResult r = testing_support::run_program("/bin/sh", {"-c", limited},
                                               answer_lines({"model.dis"}), dir.path().string());
  // Status 1 here, against 2 for the overflow: the system refused the memory, whereas the overflow
  // is found by reckoning.
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.err,
            "Operating system error: Cannot allocate memory\n"
            "Allocation would exceed memory limit\n");
  EXPECT_EQ(r.out, kBanner + kAskDis + grid_line(just_below));
#endif
}

// --- files written by real model runs ----------------------------------------------

// A file written by a real model run, kept in tests/data.
std::string ext_file(const std::string& name) {
  return testing_support::source_path("tests/data/mf6-testmodels/" + name);
}

// Takes over the fixture's folder and helpers. The grids of the models differ from the default, so
// its tests set up a Grid of their own and pass that to the expected texts.
class RealModelRun : public GridprobeRun {
 protected:
  // The files get the short names the answers use, and the originals are not touched by a run.
  void copy(const std::string& name, const std::string& as) { put(as, read_file(ext_file(name))); }
};

TEST_F(RealModelRun, SteadyStateOfAFiftyByHundredEightGridWithInactiveCellsAt1e30) {
  copy("testlgrsfr_PARENT.dis", "model.dis");
  copy("testlgrsfr_PARENT.framed.hds", "model.hds");
  // Every cell active but the first, whose line is left out.
  const Grid g{1, 50, 108, 1, 1, 0};
  // The ibound array is made here and does not come from the model, so cells the model holds
  // inactive still get a line and show how 1e30 is printed.
  std::vector<int> ibound(g.cells(), 1);
  ibound[0] = 0;
  put("ibound.txt", ibound_text(ibound, g));
  ChildResult r = run(answer_lines({"model.dis", "model.hds", "1990 1990", "out.txt", "d", "a",
                                    "ibound.txt", "(108I3)", "y", "y"}));
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.out, dialogue_to_form(g) + kAskSource + kAskIbound + kAskFormat + kOpenLog +
                       kAskContinue + open_output("out.txt") + kAskSteady);

  // The heads as the file holds them: a header record, then the array record.
  const std::vector<std::string> records =
      records_of(read_file(ext_file("testlgrsfr_PARENT.framed.hds")));
  ASSERT_EQ(records.size(), 2u);
  const HeadsHeader h = header_from(records[0]);
  const std::vector<double> heads = reals_from(records[1]);
  ASSERT_EQ(heads.size(), 5400u);
  const HeadsHeader& logged = h;
  LogHead head;
  head.bgnyr = head.endyr = 1990;
  head.ibfile = "ibound.txt";
  head.ibfmt = "(108I3)";
  EXPECT_EQ(file("gridprobe.log"), log_head(g, head) + log_opened(true) + log_steady_pair(logged));

  const std::string table = file("out.txt");
  // The table starts with node 2, since cell 1 is left out of a steady-state table.
  EXPECT_TRUE(table.starts_with(kHeading + cell_line(2, 1, 2, 1, "  9.9553770038967944     ") +
                                cell_line(3, 1, 3, 1, "  9.9102332814683969     ")));
  // Cell 2075 (row 20, column 23) is the first inactive one: 1e30 in exponent form.
  EXPECT_EQ(heads[2074], 1e30);
  EXPECT_NE(table.find("\r\n" + cell_line(2075, 20, 23, 1, "  1.0000000000000000E+030")),
            std::string::npos);
  // Every line: node, row and column in order, ibound 1, and a head that reads back as
  // the very value of the file.
  std::size_t at = kHeading.size();
  int lines_seen = 0;
  // Starts at 1 because element 0 is the cell left out; the output line of element i carries node
  // i + 1.
  for (int i = 1; i < g.cells(); ++i) {
    const std::size_t end = table.find("\r\n", at);
    ASSERT_NE(end, std::string::npos);
    const std::string line = table.substr(at, end - at);
    ASSERT_EQ(line.size(), 74u) << line;
    EXPECT_EQ(line.substr(0, 48),
              " " + i11(i + 1) + " " + i11(i / 108 + 1) + " " + i11(i % 108 + 1) + " " + i11(1));
    // The head starts after the 48 characters of integers. Seventeen significant digits bring back
    // the same double, so the comparison needs no tolerance.
    EXPECT_EQ(std::strtod(line.c_str() + 48, nullptr), heads[i]) << line;
    at = end + 2;
    ++lines_seen;
  }
  EXPECT_EQ(lines_seen, 5399);
  // No text may follow the last cell's line.
  EXPECT_EQ(at, table.size());
}

TEST_F(RealModelRun, ASevenBySixModelWithRemarksOnEveryLineGivesItsPairBackUnchanged) {
  copy("testLgr_2d_parent.dis", "model.dis");
  copy("testLgr_2d_parent.framed.hed", "model.hed");
  ChildResult r =
      run(answer_lines({"model.dis", "model.hed", "2000 2000", "out.hed", "u", "y", "y"}));
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.out, dialogue_to_form(Grid{1, 7, 6, 1, 4, 1}) + kOpenLog + kAskContinue +
                       open_output("out.hed") + kAskSteady);
  // The file holds one pair of single-subrecord records, the layout that is written.
  EXPECT_EQ(file("out.hed"), read_file(ext_file("testLgr_2d_parent.framed.hed")));
}

TEST_F(RealModelRun, ATransientFirstPeriodMakesTheFirstPairJanuary) {
  copy("testfhb.dis", "model.dis");
  const Grid g{1, 3, 10, 3, 4, 0};
  // The discretization comes from a real model, but the heads are made here, one pair for each
  // month of the year, so that the pair chosen can be recognised by its values.
  put("model.hds", heads_file(12, g));
  std::vector<int> nodes(g.cells());
  std::vector<int> ibound(g.cells());
  for (int i = 0; i < g.cells(); ++i) {
    nodes[i] = 7000 + i;
    // Every fourth cell is inactive and the others hold 2, a value that must be printed as it is
    // and not turned into 1.
    ibound[i] = i % 4 == 0 ? 0 : 2;
  }
  // Written in reverse order, with nodes from 7000 up, so both the placing by row and column and
  // the given node numbers are tested on this grid.
  put("attributes.txt", attributes_text(ibound, nodes, g, true));
  // One year and a transient start leave a single question after Continue, the month.
  ChildResult r = run(answer_lines(
      {"model.dis", "model.hds", "1988 1988", "out.txt", "d", "d", "attributes.txt", "y", "1"}));
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.out, dialogue_to_form(g) + kAskSource + kAskAttributes + kOpenLog + kAskContinue +
                       open_output("out.txt") + kAskMonth + reading_month(1, 1988));
  LogHead head;
  head.bgnyr = head.endyr = 1988;
  EXPECT_EQ(file("gridprobe.log"),
            log_head(g, head) + log_opened(false) + log_month_pair(1, 1988, header_of(1, g)));
  std::string table = kHeading;
  const std::vector<double> heads = heads_of(1, g);
  // Inactive cells are included, as in any month's table. Cell 11, element 10, is row 2, column 1.
  for (int i = 0; i < g.cells(); ++i) {
    table += cell_line(nodes[i], i / 10 + 1, i % 10 + 1, ibound[i], real_field(heads[i]));
  }
  EXPECT_EQ(file("out.txt"), table);
}

}  // namespace
