// Runs of the built tally on MODFLOW 6 observation output: the real files of a lake model's
// unchanged and adjusted runs, against volumes worked out here from the files' text; the
// binary and text forms of the same observations; one run of each kind; the refusals of
// files that do not read; and the records of a year (--per-year) with the check of a
// year's span.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/files.h"
#include "tests/support/model_files.h"

namespace {

using testing_support::built_program;
using testing_support::ChildResult;
using testing_support::crlf_lines;
using testing_support::file_exists;
using testing_support::read_file;
using testing_support::source_path;
using testing_support::TempDir;
using testing_support::write_file;

std::string data_file(const std::string& name) {
  return read_file(source_path("tests/data/mf6-obs/" + name));
}

// The text form read here on its own: names from the first line, then each line's
// numbers as the C library reads them.
model_files::ObsTable parse_text(const std::string& text) {
  model_files::ObsTable table;
  std::istringstream in(text);
  std::string line;
  bool first = true;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> fields;
    std::size_t at = 0;
    for (;;) {
      const std::size_t comma = line.find(',', at);
      std::string field = line.substr(at, comma == std::string::npos ? comma : comma - at);
      field.erase(0, field.find_first_not_of(' '));
      field.erase(field.find_last_not_of(' ') + 1);
      fields.push_back(field);
      if (comma == std::string::npos) break;
      at = comma + 1;
    }
    if (first) {
      table.names.assign(fields.begin() + 1, fields.end());
      first = false;
      continue;
    }
    table.times.push_back(std::stod(fields[0]));
    std::vector<double> values;
    for (std::size_t k = 1; k < fields.size(); ++k) values.push_back(std::stod(fields[k]));
    table.values.push_back(values);
  }
  return table;
}

// A gage field of a point: its sign and the observation's name as the table has it.
struct Gage {
  int sign;
  std::string name;
};

struct Point {
  bool mainstem;
  std::vector<Gage> gages;
};

// A year's volume of a point: each record's rate times the time since the record before,
// in cubic feet, as acre-feet.
double volume(const model_files::ObsTable& table, const Point& point, int skip, int per_year,
              int year) {
  double total = 0.0;
  for (const Gage& gage : point.gages) {
    std::size_t column = 0;
    for (std::size_t k = 0; k < table.names.size(); ++k) {
      if (table.names[k] == gage.name) column = k;  // the last of equal names
    }
    for (int r = 0; r < per_year; ++r) {
      const int record = skip + year * per_year + r;
      const double before = record == 0 ? 0.0 : table.times[record - 1];
      total += gage.sign * table.values[record][column] * (table.times[record] - before) / 43560.0;
    }
  }
  return total;
}

int shown(double x) {
  if (std::fabs(x) < 10.0) return 0;
  return static_cast<int>(x > 0 ? std::floor(x + 0.5) : std::ceil(x - 0.5));
}

// The data file of a run: the title, one line a year, END.
std::string expected_dat(const std::string& title, int first_year, int years, int skip,
                         int per_year, const std::vector<Point>& points,
                         const model_files::ObsTable& ref, const model_files::ObsTable& imp) {
  std::string out = title + "\r\n";
  char field[32];
  for (int y = 0; y < years; ++y) {
    std::snprintf(field, sizeof field, "%4d", first_year + y);
    out += field;
    double mainstem = 0.0;
    double total = 0.0;
    for (const Point& p : points) {
      const double d = volume(imp, p, skip, per_year, y) - volume(ref, p, skip, per_year, y);
      std::snprintf(field, sizeof field, "%10d", shown(d));
      out += field;
      if (p.mainstem) mainstem += d;
      total += d;
    }
    std::snprintf(field, sizeof field, "%10d%10d", shown(mainstem), shown(total));
    out += std::string(field) + "\r\n";
  }
  return out + "END\r\n";
}

class TallyObs : public ::testing::Test {
 protected:
  ChildResult run(const std::vector<std::string>& args) {
    return testing_support::run_program(built_program("tally"), args, "", dir.path().string());
  }
  std::string output(const std::string& name) { return read_file(dir.file(name)); }
  void put(const std::string& name, const std::string& bytes) { write_file(dir.file(name), bytes); }

  TempDir dir;
};

// The lake model's points: lake 1 to the mover less its surface outflow (mainstem), lake
// 2's outflows, and the mover's inflows; names in mixed case.
const char* kLakePoints =
    "*Lake_1 +to-mvr1 -L1SurfOut\n"
    "\"Lake 2 out\" +TO-MVR2 +l2surfout\n"
    "*Mover +From-Mvr1 +FROM-MVR2\n";
const std::vector<Point> kLakeTable = {
    {true, {{1, "TO-MVR1"}, {-1, "L1SURFOUT"}}},
    {false, {{1, "TO-MVR2"}, {1, "L2SURFOUT"}}},
    {true, {{1, "FROM-MVR1"}, {1, "FROM-MVR2"}}},
};

TEST_F(TallyObs, TheRealLakeRunsGiveTheVolumesOfTheirText) {
  const std::string unchanged = data_file("lake2tr/expected_output/lakeex2a_unch.lak.csv");
  const std::string adjusted = data_file("lake2tr/expected_output/lakeex2a_adj.lak.csv");
  put("unch.csv", unchanged);
  put("adj.csv", adjusted);
  // No simulation beside them: the time unit is not known, and 24 records make a year.
  put("par.txt", std::string("0 1990 1997\n") + kLakePoints);
  ChildResult r = run({"par.txt", "unch.csv", "adj.csv", "Lake", "out"});
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
  ASSERT_EQ(r.exit_status, 0);
  const std::string dat = output("out.dat");
  EXPECT_EQ(dat, expected_dat("Lake", 1990, 8, 0, 24, kLakeTable, parse_text(unchanged),
                              parse_text(adjusted)));
  // The adjusted run moves less water: the table is not all zeros.
  EXPECT_NE(dat.find("-"), std::string::npos) << dat;

  // Records passed over, and years of another number of records.
  put("par.txt", std::string("3 2001 2004\n") + kLakePoints);
  r = run({"--per-year", "40", "par.txt", "unch.csv", "adj.csv", "Lake", "out"});
  ASSERT_EQ(r.exit_status, 0) << r.out;
  EXPECT_EQ(output("out.dat"), expected_dat("Lake", 2001, 4, 3, 40, kLakeTable,
                                            parse_text(unchanged), parse_text(adjusted)));
}

TEST_F(TallyObs, TheBinaryAndTextFormsOfTheSameObservationsGiveTheSameTables) {
  const std::string unchanged = data_file("lake2tr/expected_output/lakeex2a_unch.lak.csv");
  const std::string adjusted = data_file("lake2tr/expected_output/lakeex2a_adj.lak.csv");
  put("unch.csv", unchanged);
  put("adj.csv", adjusted);
  put("unch.bin", model_files::obs_binary_file(parse_text(unchanged)));
  put("adj.bin", model_files::obs_binary_file(parse_text(adjusted)));
  put("par.txt", std::string("1 1990 1997\n") + kLakePoints);
  ASSERT_EQ(run({"par.txt", "unch.csv", "adj.csv", "Lake", "text"}).exit_status, 0);
  for (const auto& [ref, imp] : std::vector<std::pair<std::string, std::string>>{
           {"unch.bin", "adj.bin"}, {"unch.csv", "adj.bin"}, {"unch.bin", "adj.csv"}}) {
    ChildResult r = run({"par.txt", ref, imp, "Lake", "binary"});
    ASSERT_EQ(r.exit_status, 0) << ref << " " << imp << ": " << r.out;
    EXPECT_EQ(output("binary.dat"), output("text.dat")) << ref << " " << imp;
    EXPECT_EQ(output("binary.htm"), output("text.htm")) << ref << " " << imp;
  }

  // The real pair that the model wrote in both forms: one observation, three records.
  put("maw.bin", data_file("maw/maw_obs.gitbin"));
  put("maw.csv", data_file("maw/maw_obs.gitcsv"));
  put("par.txt", "0 2000 2000\n*Well +mh1\nOther -MH1\n");
  ASSERT_EQ(run({"--per-year", "3", "par.txt", "maw.csv", "maw.csv", "Well", "text"}).exit_status,
            0);
  ChildResult r = run({"--per-year", "3", "par.txt", "maw.bin", "maw.csv", "Well", "binary"});
  ASSERT_EQ(r.exit_status, 0) << r.out;
  EXPECT_EQ(output("binary.dat"), output("text.dat"));
  EXPECT_EQ(output("binary.dat"),
            crlf_lines({"Well", "2000         0         0         0         0", "END"}));
}

// A HYDMOD file of one item and the same flows as an observation table: either may be
// either run.
TEST_F(TallyObs, OneRunMayBeHydmodAndTheOtherAnObservationFile) {
  model_files::Hydmod hydmod;
  hydmod.labels = {"SO_RIVER", "FLOW_A"};
  model_files::ObsTable obs;
  obs.names = {"FLOW_A", "SO_RIVER"};
  for (int r = 1; r <= 24; ++r) {
    hydmod.times.push_back(15.0 * r);
    hydmod.values.push_back({1000000.0 + 43560.0, 0.0});
    obs.times.push_back(15.0 * r);
    obs.values.push_back({87120.0, 43560.0});
  }
  put("run.hyd", model_files::hydmod_file(hydmod));
  put("run.csv", model_files::obs_text_file(obs, "\r\n"));
  // HYDMOD's SO_RIVER counts above 1000000, the observation of that name above 0: both
  // move 360 acre-feet in the year.
  put("par.txt", "0 2000 2000\n*River +SO_RIVER\nA +FLOW_A\n");
  ChildResult r = run({"par.txt", "run.hyd", "run.csv", "T", "out"});
  ASSERT_EQ(r.exit_status, 0) << r.out;
  EXPECT_EQ(output("out.dat"),
            crlf_lines({"T", "2000         0       720         0       720", "END"}));
  r = run({"par.txt", "run.csv", "run.hyd", "T", "out"});
  ASSERT_EQ(r.exit_status, 0) << r.out;
  EXPECT_EQ(output("out.dat"),
            crlf_lines({"T", "2000         0      -720         0      -720", "END"}));
}

TEST_F(TallyObs, NamesOfFortyCharactersAndNamesGivenTwice) {
  const std::string forty = "A_NAME_OF_FORTY_CHARACTERS_0123456789ABC";
  model_files::ObsTable obs;
  obs.names = {forty, "DUP", "DUP"};
  for (int r = 1; r <= 24; ++r) {
    obs.times.push_back(15.0 * r);
    obs.values.push_back({43560.0, 43560.0, 87120.0});
  }
  model_files::ObsTable zero = obs;
  for (auto& row : zero.values) row.assign(3, 0.0);
  for (const bool four_byte : {false, true}) {
    put("ref.bin", model_files::obs_binary_file(zero, four_byte));
    put("imp.bin", model_files::obs_binary_file(obs, four_byte));
    // A token of a sign and 40 characters; the later DUP is taken.
    put("par.txt", "0 2000 2000\nP +a_name_of_forty_characters_0123456789abc\nQ +dup\n");
    ChildResult r = run({"par.txt", "ref.bin", "imp.bin", "T", "out"});
    ASSERT_EQ(r.exit_status, 0) << r.out;
    EXPECT_EQ(output("out.dat"),
              crlf_lines({"T", "2000       360       720         0      1080", "END"}))
        << four_byte;
    // One character more names nothing.
    put("par.txt", "0 2000 2000\nP +" + forty + "D\n");
    r = run({"par.txt", "ref.bin", "imp.bin", "T", "out"});
    EXPECT_EQ(r.out, " No match to gage +" + forty + "D\r\n");
    EXPECT_EQ(r.exit_status, 1);
  }
}

TEST_F(TallyObs, FilesThatDoNotReadStopTheRunBeforeAnyOutput) {
  model_files::ObsTable good;
  good.names = {"Q1", "Q2"};
  for (int r = 1; r <= 30; ++r) {
    good.times.push_back(15.0 * r);
    good.values.push_back({1.0, 2.0});
  }
  const std::string text = model_files::obs_text_file(good, "\r\n");
  const std::string binary = model_files::obs_binary_file(good);
  std::string bad_count = binary;
  bad_count.replace(100, 4, model_files::int_bytes(-2));
  std::string bad_word = text;
  bad_word.replace(bad_word.find("\r\n60,") + 5, 1, "x");
  struct Case {
    const char* name;
    std::string bytes;
    std::string out;
  };
  const Case cases[] = {
      {"a binary file cut in a record", binary.substr(0, binary.size() - 30),
       " Error reading file ref.obs: record 29 is cut short\r\n"},
      {"a binary file of 23 records", binary.substr(0, 100 + 4 + 80 + 23 * 24),
       " Error reading file ref.obs: it ends after record 23\r\n"},
      {"a text file of 20 records", text.substr(0, text.find("\r\n315,") + 2),
       " Error reading file ref.obs: it ends after record 20\r\n"},
      {"a word for a number", bad_word,
       " Error reading file ref.obs: field 2 of line 5 is not a number: 'x'\r\n"},
      {"a line of two numbers", text.substr(0, text.find("\r\n90,") + 2) + "90,1\r\n",
       " Error reading file ref.obs: line 7 holds 2 numbers where 3 are wanted\r\n"},
      {"a precision word of neither kind", "cont triple  40" + binary.substr(15),
       " Cannot read header ref.obs: precision 'triple'\r\n"},
      {"a header cut short", binary.substr(0, 50), " Cannot read header ref.obs: cut short\r\n"},
      {"a negative count", bad_count, " Cannot read count ref.obs: -2 observations\r\n"},
      {"names cut short", binary.substr(0, 100 + 4 + 50),
       " Cannot read directory ref.obs: cut short after 1 names\r\n"},
      {"an empty name", "time,Q1,,Q2\r\n1,2,3,4\r\n",
       " Cannot read directory ref.obs: name 2 is empty\r\n"},
  };
  // Two years: 48 records wanted of each run.
  put("par.txt", "0 2000 2001\nP +Q1 -Q2\n");
  put("imp.obs", text);
  for (const Case& c : cases) {
    put("ref.obs", c.bytes);
    ChildResult r = run({"par.txt", "ref.obs", "imp.obs", "T", "out"});
    EXPECT_EQ(r.out, c.out) << c.name;
    EXPECT_EQ(r.err, "") << c.name;
    EXPECT_EQ(r.exit_status, 1) << c.name;
    EXPECT_FALSE(file_exists(dir.file("out.htm"))) << c.name;
    EXPECT_FALSE(file_exists(dir.file("out.dat"))) << c.name;
  }
}

TEST_F(TallyObs, AnOutputThatIsAnObservationFileIsRefused) {
  model_files::ObsTable t{{"Q"}, {1.0}, {{1.0}}};
  put("run.htm", model_files::obs_text_file(t));
  put("par.txt", "0 2000 2000\n");
  ChildResult r = run({"par.txt", "run.htm", "run.htm", "T", "run"});
  EXPECT_EQ(r.out,
            " Output file 'run.htm' is the same file as the reference observation file "
            "'run.htm'\r\n");
  EXPECT_EQ(r.exit_status, 1);
}

// Two years of monthly records 30.4375 days apart, from time 0: one item of one acre-foot
// a day in the impact run.
std::string monthly_hydmod(double rate, std::int32_t itmuni) {
  model_files::Hydmod h;
  h.labels = {"ITEM1"};
  for (int k = 1; k <= 24; ++k) {
    h.times.push_back(30.4375 * k);
    h.values.push_back({rate});
  }
  return model_files::with_time_unit(model_files::hydmod_file(h), itmuni);
}

TEST_F(TallyObs, AMonthlyHydmodFileInDaysNeedsTwelveRecordsAYear) {
  put("par.txt", "0 2000 2001\n*P +ITEM1\n");
  put("ref.hyd", monthly_hydmod(0.0, 4));
  put("imp.hyd", monthly_hydmod(43560.0, 4));
  put("out.dat", "old");
  ChildResult r = run({"par.txt", "ref.hyd", "imp.hyd", "T", "out"});
  EXPECT_EQ(r.out,
            " Year 2000 of ref.hyd spans 730.50 days in 24 records, not 360 to 366 days: give "
            "the records of a year with --per-year N\r\n");
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(output("out.dat"), "old");
  for (const std::vector<std::string>& option :
       {std::vector<std::string>{"--per-year", "12"}, std::vector<std::string>{"--per-year=12"}}) {
    std::vector<std::string> args = option;
    for (const char* a : {"par.txt", "ref.hyd", "imp.hyd", "T", "out"}) args.push_back(a);
    r = run(args);
    EXPECT_EQ(r.out, "");
    ASSERT_EQ(r.exit_status, 0);
    EXPECT_EQ(output("out.dat"), crlf_lines({"T", "2000       365       365       365",
                                             "2001       365       365       365", "END"}));
  }
  // A file whose time unit is not known is read as before: 24 records, one "year".
  put("par.txt", "0 2000 2000\n*P +ITEM1\n");
  put("ref.hyd", monthly_hydmod(0.0, 0));
  put("imp.hyd", monthly_hydmod(43560.0, 0));
  r = run({"par.txt", "ref.hyd", "imp.hyd", "T", "out"});
  ASSERT_EQ(r.exit_status, 0) << r.out;
  EXPECT_EQ(output("out.dat"), crlf_lines({"T", "2000       731       731       731", "END"}));
}

TEST_F(TallyObs, PerYearTakesAWholeNumberFrom1To100000) {
  put("par.txt", "0 2000 2000\n");
  put("run.hyd", monthly_hydmod(0.0, 0));
  struct Case {
    std::vector<std::string> args;
    std::string out;
    int status;
  };
  const std::vector<std::string> five = {"par.txt", "run.hyd", "run.hyd", "T", "out"};
  const auto with = [&](std::vector<std::string> front) {
    front.insert(front.end(), five.begin(), five.end());
    return front;
  };
  const Case cases[] = {
      {with({"--per-year", "0"}), " Invalid --per-year (1 to 100000) 0\r\n", 1},
      {with({"--per-year", "100001"}), " Invalid --per-year (1 to 100000) 100001\r\n", 1},
      {with({"--per-year", "-3"}), " Invalid --per-year (1 to 100000) -3\r\n", 1},
      {with({"--per-year", "12x"}), " Invalid --per-year (1 to 100000) 12x\r\n", 1},
      {with({"--per-year", "99999999999999999999"}),
       " Invalid --per-year (1 to 100000) 99999999999999999999\r\n", 1},
      {with({"--per-year="}), " Invalid --per-year (1 to 100000)\r\n", 1},
      {with({"--per-year", "1"}), "", 0},
      {with({"--per-year", "100000"}), " Error reading file run.hyd\r\n", 1},
      {with({"--per-year"}), " Usage: tally par ref imp ver root\r\n", 1},
      {{"--per-year", "12", "par.txt", "run.hyd", "run.hyd", "T"},
       " Usage: tally par ref imp ver root\r\n",
       1},
  };
  for (const Case& c : cases) {
    ChildResult r = run(c.args);
    EXPECT_EQ(r.out, c.out) << c.args[0] << " " << c.args[1];
    EXPECT_EQ(r.exit_status, c.status) << c.args[0] << " " << c.args[1];
  }
}

// A simulation of two models in `folder`: the first in metres, its observations in an
// 8-byte binary file (an OBS6 entry of its name file) and a text file with CR LF (its
// river package's OBS6 FILEIN); the second of unknown length unit, its observations in a
// 4-byte binary file. The time unit is `time_units`.
void write_simulation(const std::string& folder, const std::string& time_units,
                      const model_files::ObsTable& heads, const model_files::ObsTable& river,
                      const model_files::ObsTable& south) {
  std::filesystem::create_directories(folder);
  const auto put = [&](const std::string& name, const std::string& bytes) {
    write_file(folder + "/" + name, bytes);
  };
  put("mfsim.nam",
      "BEGIN timing\n  TDIS6  sim.tdis\nEND timing\n"
      "BEGIN models\n  gwf6  north.nam  north\n  gwf6  south.nam  south\nEND models\n");
  put("sim.tdis", "BEGIN options\n  TIME_UNITS  " + time_units +
                      "\nEND options\nBEGIN dimensions\n  NPER 1\nEND dimensions\n");
  put("north.nam",
      "BEGIN packages\n  DIS6 north.dis\n  OBS6 north.obs\n  RIV6 north.riv\nEND packages\n");
  put("north.dis", "BEGIN options\n  LENGTH_UNITS METERS\nEND options\n");
  put("north.obs", "BEGIN continuous FILEOUT north.bin BINARY\n  q head 1 1 1\nEND continuous\n");
  put("north.riv", "BEGIN options\n  OBS6 FILEIN north.riv.obs\nEND options\n");
  put("north.riv.obs", "BEGIN continuous FILEOUT river.csv\n  r riv riv\nEND continuous\n");
  put("south.nam", "BEGIN packages\n  DIS6 south.dis\n  CHD6 south.chd\nEND packages\n");
  put("south.dis", "BEGIN options\nEND options\n");
  put("south.chd", "BEGIN options\n  OBS6 FILEIN south.obs\nEND options\n");
  put("south.obs", "BEGIN continuous FILEOUT south.bin BINARY\n  c chd 1\nEND continuous\n");
  put("north.bin", model_files::obs_binary_file(heads));
  put("river.csv", model_files::obs_text_file(river, "\r\n"));
  put("south.bin", model_files::obs_binary_file(south, true));
}

// `names` observations over `records` records `step` apart, each of the value `rate` times
// its place among the names (from 1).
model_files::ObsTable table_of(const std::vector<std::string>& names, int records, double step,
                               double rate) {
  model_files::ObsTable t;
  t.names = names;
  for (int r = 1; r <= records; ++r) {
    t.times.push_back(step * r);
    std::vector<double> row;
    for (std::size_t k = 0; k < names.size(); ++k) row.push_back(rate * static_cast<double>(k + 1));
    t.values.push_back(row);
  }
  return t;
}

const std::string kForty = "A_NAME_OF_FORTY_CHARACTERS_0123456789ABC";

// The reference and the impact run of a model kept in two folders with the same file
// names, each written by write_simulation over one year of 24 records (15.21875 days).
class TallyObsFolders : public TallyObs {
 protected:
  void write_runs(const std::string& time_units, double step, double impact_rate) {
    for (const auto& [name, rate] :
         std::vector<std::pair<std::string, double>>{{"ref_run", 0.0}, {"imp_run", impact_rate}}) {
      // DUP is in north.bin and in river.csv: the river's, found later, is taken.
      write_simulation(dir.file(name), time_units, table_of({"DUP", kForty}, 24, step, rate),
                       table_of({"RIVER", "DUP"}, 24, step, rate),
                       table_of({"CHD", "DUP2"}, 24, step, rate));
    }
  }
};

TEST_F(TallyObsFolders, TwoSimulationFoldersOfTheSameFileNames) {
  // Rates of one acre-foot a day in cubic metres (north) and cubic feet (south), times 1
  // or 2 by their place.
  write_runs("days", 365.25 / 24, 1233.48183754752);
  put("par.txt",
      "0 2000 2000\n"
      "*North +dup +a_name_of_forty_characters_0123456789abc\n"
      "River +River\n"
      "South +chd -Dup2\n");
  ChildResult r = run({"par.txt", "ref_run/", "imp_run/", "Scenario 3", "scen3"});
  EXPECT_EQ(r.out, "");
  ASSERT_EQ(r.exit_status, 0);
  // North: DUP of the river file (rate 2 a day, metres: 730.5) and the forty-character
  // name (2 a day: 730.5); River: 365.25; South, in feet: 1233.48/43560 a day, less
  // twice that, some -10.3 a year.
  EXPECT_EQ(
      output("scen3.dat"),
      crlf_lines({"Scenario 3", "2000      1461       365       -10      1461      1816", "END"}));
  // The folders named without their last slash: the same tables.
  const std::string dat = output("scen3.dat");
  r = run({"par.txt", "ref_run", "imp_run", "Scenario 3", "scen3"});
  ASSERT_EQ(r.exit_status, 0) << r.out;
  EXPECT_EQ(output("scen3.dat"), dat);
}

TEST_F(TallyObsFolders, TheSimulationsTimeUnitChecksItsYears) {
  struct Case {
    const char* units;
    double step;  // of 24 records a year
    std::string out;
  };
  const Case cases[] = {
      {"days", 365.25 / 24, ""},
      {"hours", 365.25, ""},
      {"years", 1.0 / 24, ""},
      {"seconds", 31557600.0 / 24, ""},
      {"days", 30.4375,
       " Year 2000 of ref_run/ spans 730.50 days in 24 records, not 360 to 366 days: give the "
       "records of a year with --per-year N\r\n"},
      {"hours", 30.4375,
       " Year 2000 of ref_run/ spans 30.44 days in 24 records, not 360 to 366 days: give the "
       "records of a year with --per-year N\r\n"},
      {"years", 1.0,
       " Year 2000 of ref_run/ spans 8766.00 days in 24 records, not 360 to 366 days: give the "
       "records of a year with --per-year N\r\n"},
      {"unknown", 30.4375, ""},
  };
  put("par.txt", "0 2000 2000\nP +River\n");
  for (const Case& c : cases) {
    std::filesystem::remove_all(dir.file("ref_run"));
    std::filesystem::remove_all(dir.file("imp_run"));
    write_runs(c.units, c.step, 1.0);
    ChildResult r = run({"par.txt", "ref_run/", "imp_run/", "T", "out"});
    EXPECT_EQ(r.out, c.out) << c.units << " " << c.step;
    EXPECT_EQ(r.exit_status, c.out.empty() ? 0 : 1) << c.units << " " << c.step;
  }
}

TEST_F(TallyObsFolders, AFileOfOtherTimesOrMissingStopsTheRunNamingIt) {
  write_runs("days", 365.25 / 24, 1.0);
  put("par.txt", "0 2000 2000\nP +River\n");
  // The river's records from the fifth on are a day later.
  model_files::ObsTable late = table_of({"RIVER", "DUP"}, 24, 365.25 / 24, 1.0);
  for (std::size_t k = 4; k < late.times.size(); ++k) late.times[k] += 1.0;
  write_file(dir.file("imp_run/river.csv"), model_files::obs_text_file(late, "\r\n"));
  ChildResult r = run({"par.txt", "ref_run/", "imp_run/", "T", "out"});
  EXPECT_EQ(r.out,
            " Times differ: record 5 of imp_run/north.bin is at 76.09375, of imp_run/river.csv "
            "at 77.09375\r\n");
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_FALSE(file_exists(dir.file("out.htm")));

  std::filesystem::remove(dir.file("imp_run/south.bin"));
  r = run({"par.txt", "ref_run/", "imp_run/", "T", "out"});
  EXPECT_EQ(r.out, " Cannot open file imp_run/south.bin\r\n");
  EXPECT_EQ(r.exit_status, 1);

  std::filesystem::remove(dir.file("ref_run/mfsim.nam"));
  r = run({"par.txt", "ref_run/", "imp_run/", "T", "out"});
  EXPECT_EQ(r.out, " The MODFLOW 6 simulation name file ref_run/mfsim.nam is missing\r\n");
  EXPECT_EQ(r.exit_status, 1);

  write_file(dir.file("ref_run/mfsim.nam"), "BEGIN timing\n  TDIS6 sim.tdis\nEND timing\n");
  r = run({"par.txt", "ref_run/", "imp_run/", "T", "out"});
  EXPECT_EQ(r.out,
            " No continuous observation output in the MODFLOW 6 simulation ref_run/mfsim.nam\r\n");
  EXPECT_EQ(r.exit_status, 1);
}

// A single output of a simulation takes the simulation's time unit and the length unit
// of the model whose package names it.
TEST_F(TallyObsFolders, AFileOfASimulationTakesItsUnits) {
  write_runs("days", 365.25 / 24, 1233.48183754752);
  put("par.txt", "0 2000 2000\nNorth +DUP\n");
  ChildResult r = run({"par.txt", "ref_run/north.bin", "imp_run/north.bin", "T", "out"});
  ASSERT_EQ(r.exit_status, 0) << r.out;
  EXPECT_EQ(output("out.dat"), crlf_lines({"T", "2000       365         0       365", "END"}));
  // The same bytes out of their simulation: cubic feet, and no year check.
  std::filesystem::copy_file(dir.file("imp_run/north.bin"), dir.file("alone.bin"));
  std::filesystem::copy_file(dir.file("ref_run/north.bin"), dir.file("alone0.bin"));
  r = run({"--per-year", "2", "par.txt", "alone0.bin", "alone.bin", "T", "out"});
  ASSERT_EQ(r.exit_status, 0) << r.out;
  EXPECT_EQ(output("out.dat"), crlf_lines({"T", "2000         0         0         0", "END"}));
  r = run({"--per-year", "2", "par.txt", "ref_run/north.bin", "imp_run/north.bin", "T", "out"});
  EXPECT_EQ(r.out,
            " Year 2000 of ref_run/north.bin spans 30.44 days in 2 records, not 360 to 366 days: "
            "give the records of a year with --per-year N\r\n");
}

// The real lake model in two folders: the unchanged run's lake and stream outputs in the
// first, the adjusted run's in the second, the other two outputs the same in both. The
// lake's TO-MVR1 and TO-MVR2 are in obstest.lak.csv and, found later, in
// lakeex2a.lak.csv: the later ones count. The model's days make a first year of 69
// records after two passed over, and the second year of 69 is refused.
TEST_F(TallyObs, TheRealLakeModelInTwoFolders) {
  const std::vector<std::string> files = {
      "mfsim.nam",       "lakeex2a.tdis", "lakeex2a.nam",     "lakeex2a.dis",
      "lakeex2a.ic",     "lakeex2a.npf",  "lakeex2a.sto",     "lakeex2a.oc",
      "lakeex2a.evt",    "lakeex2a.rch",  "lakeex2a.sfr",     "lakeex2a.lak",
      "lakeex2a.chd",    "lakeex2a.mvr",  "lakeex2a.sfr.obs", "lakeex2a.lak.obs",
      "obstest.lak.csv", "bud.lak.csv",   "lakeex2a.lak.csv", "lakeex2a.sfr.csv"};
  for (const char* run_folder : {"unchanged", "adjusted"}) {
    std::filesystem::create_directory(dir.file(run_folder));
    for (const std::string& name : files) {
      write_file(dir.file(std::string(run_folder) + "/" + name), data_file("lake2tr/" + name));
    }
  }
  const std::string unchanged_lak = data_file("lake2tr/expected_output/lakeex2a_unch.lak.csv");
  write_file(dir.file("unchanged/lakeex2a.lak.csv"), unchanged_lak);
  write_file(dir.file("unchanged/lakeex2a.sfr.csv"),
             data_file("lake2tr/expected_output/lakeex2a_unch.sfr.csv"));
  put("par.txt", std::string("2 2000 2000\n") + kLakePoints);
  ChildResult r = run({"--per-year", "69", "par.txt", "unchanged", "adjusted/", "Lake", "out"});
  EXPECT_EQ(r.out, "");
  ASSERT_EQ(r.exit_status, 0);
  EXPECT_EQ(output("out.dat"),
            expected_dat("Lake", 2000, 1, 2, 69, kLakeTable, parse_text(unchanged_lak),
                         parse_text(data_file("lake2tr/lakeex2a.lak.csv"))));

  put("par.txt", std::string("2 2000 2001\n") + kLakePoints);
  r = run({"--per-year", "69", "par.txt", "unchanged", "adjusted/", "Lake", "out"});
  EXPECT_EQ(r.out,
            " Year 2001 of unchanged spans 512.99 days in 69 records, not 360 to 366 days: give "
            "the records of a year with --per-year N\r\n");
  EXPECT_EQ(r.exit_status, 1);
}

// The lines of the manual page's example block (.EX to .EE) that starts with `first`, the
// roff escapes of minus signs undone.
std::vector<std::string> manual_example(const std::string& first) {
  std::istringstream page(read_file(source_path("man/tally.1")));
  std::vector<std::string> block;
  bool in_block = false;
  for (std::string line; std::getline(page, line);) {
    for (std::size_t at = line.find("\\-"); at != std::string::npos; at = line.find("\\-", at)) {
      line.replace(at, 2, "-");
    }
    if (line == ".EX") {
      in_block = true;
      block.clear();
    } else if (line == ".EE") {
      if (in_block && !block.empty() && block[0].rfind(first, 0) == 0) return block;
      in_block = false;
    } else if (in_block) {
      block.push_back(line);
    }
  }
  ADD_FAILURE() << "no example starting with " << first;
  return {};
}

// The manual page's example of two simulation folders, run as it stands on the lake
// model's two runs: it writes the table the page shows, and without --per-year the
// message the page shows.
TEST_F(TallyObs, TheManualPagesExampleOfTwoFoldersIsWhatTallyWrites) {
  const std::vector<std::string> session = manual_example("$ cat par.txt");
  ASSERT_GE(session.size(), 4u);
  std::size_t at = 1;
  std::string params;
  while (at < session.size() && session[at].rfind("$ ", 0) != 0) params += session[at++] + "\n";
  ASSERT_LT(at + 1, session.size());
  EXPECT_EQ(session[at], "$ tally --per-year 69 par.txt ref_run/ imp_run/ \"Scenario 3\" scen3");
  EXPECT_EQ(session[at + 1], "$ cat scen3.dat");
  std::string shown;
  for (std::size_t k = at + 2; k < session.size(); ++k) shown += session[k] + "\r\n";

  for (const auto& [folder, lak, sfr] :
       std::vector<std::tuple<std::string, std::string, std::string>>{
           {"ref_run", "lake2tr/expected_output/lakeex2a_unch.lak.csv",
            "lake2tr/expected_output/lakeex2a_unch.sfr.csv"},
           {"imp_run", "lake2tr/lakeex2a.lak.csv", "lake2tr/lakeex2a.sfr.csv"}}) {
    std::filesystem::create_directory(dir.file(folder));
    for (const auto& entry :
         std::filesystem::directory_iterator(source_path("tests/data/mf6-obs/lake2tr"))) {
      if (entry.is_regular_file()) {
        const std::string name = entry.path().filename().string();
        write_file(dir.file(folder + "/" + name), read_file(entry.path().string()));
      }
    }
    write_file(dir.file(folder + "/lakeex2a.lak.csv"), data_file(lak));
    write_file(dir.file(folder + "/lakeex2a.sfr.csv"), data_file(sfr));
  }
  put("par.txt", params);
  ChildResult r =
      run({"--per-year", "69", "par.txt", "ref_run/", "imp_run/", "Scenario 3", "scen3"});
  EXPECT_EQ(r.out, "");
  ASSERT_EQ(r.exit_status, 0);
  EXPECT_EQ(output("scen3.dat"), shown);

  const std::vector<std::string> refusal = manual_example(" Year 2000 of ref_run/");
  ASSERT_EQ(refusal.size(), 1u);
  r = run({"par.txt", "ref_run/", "imp_run/", "Scenario 3", "scen3"});
  EXPECT_EQ(r.out, refusal[0] + "\r\n");
  EXPECT_EQ(r.exit_status, 1);
}

// The help names the three run inputs, the option and an example of two folders.
TEST_F(TallyObs, TheHelpTellsTheRunInputsAndThePerYearOption) {
  ChildResult r = run({"--help"});
  ASSERT_EQ(r.exit_status, 0);
  for (const char* text :
       {"\r\n       tally --per-year N par ref imp ver root\r\n", "a HYDMOD file",
        "MODFLOW 6 observation output", "a folder holding a MODFLOW 6 simulation", "--per-year N",
        "360 to 366 days", "metres or centimetres",
        "tally par.txt ref_run/ imp_run/ \"Scenario 3\" scen3"}) {
    EXPECT_NE(r.out.find(text), std::string::npos) << text;
  }
}

}  // namespace
