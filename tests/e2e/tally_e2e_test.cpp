// Runs of the built tally on small generated HYDMOD files.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "tests/support/child_process.h"
#include "tests/support/files.h"
#include "tests/support/model_files.h"

namespace {

using testing_support::built_program;
using testing_support::ChildResult;
using testing_support::crlf_lines;
using testing_support::file_exists;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

// A HYDMOD file whose every time record, 15 days apart from time 0, holds the same
// value for each item.
std::string constant_hydmod(const std::vector<std::string>& labels,
                            const std::vector<double>& values, int records,
                            std::int64_t limit = model_files::kMaxSubrecordBytes) {
  model_files::Hydmod h;
  h.labels = labels;
  for (int r = 0; r < records; ++r) {
    h.times.push_back(15.0 * r);
    h.values.push_back(values);
  }
  return model_files::hydmod_file(h, limit);
}

class TallyRun : public ::testing::Test {
 protected:
  ChildResult run(const std::string& params, const std::string& ref, const std::string& imp,
                  std::vector<std::string> args = {}) {
    write_file(dir.file("par.txt"), params);
    write_file(dir.file("ref.hyd"), ref);
    write_file(dir.file("imp.hyd"), imp);
    if (args.empty()) args = {"par.txt", "ref.hyd", "imp.hyd", "Title", "out"};
    return testing_support::run_program(built_program("tally"), args, "", dir.path().string());
  }
  std::string output(const std::string& name) { return read_file(dir.file(name)); }

  TempDir dir;
};

TEST_F(TallyRun, OneYearOfOneItemGivesThreeHundredSixtyAcreFeet) {
  // The record passed over stands at time 0; the year's 24 records at 15 to 360.
  const std::string ref = constant_hydmod({"ITEM1"}, {0.0}, 25);
  const std::string imp = constant_hydmod({"ITEM1"}, {43560.0}, 25);
  ChildResult r = run("1 2000 2000\n*P1 +ITEM1\n", ref, imp);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(output("out.dat"), crlf_lines({"Title", "2000       360       360       360", "END"}));
  EXPECT_EQ(
      output("out.htm"),
      crlf_lines(
          {"<html>", "<head><title>Title</title></head>", "<body bgcolor=\"#FFFFFF\">",
           "<table border>", "<tr align=\"center\"><th colspan= 4>Title (acre-feet)</th></tr>",
           "<tr align=\"center\"><th>Year</th>", "<th>P1</th>",
           "<th>Mainstem Total</th><th>Total</th></tr>", "<tr align=\"right\"><td>2000</td>",
           "<td>       360</td>", "<td>       360</td><td>       360</td></tr>",
           "<tr align=\"right\"><td>Average 2000-2000</td>", "<td>       360</td>",
           "<td>       360</td><td>       360</td></tr>", "</table>", "</body>", "</html>"}));
}

TEST_F(TallyRun, RecordsSplitIntoSubrecordsGiveTheSameTables) {
  const std::string ref = constant_hydmod({"ITEM1", "ITEM2"}, {0.0, 100.0}, 49, 12);
  const std::string imp = constant_hydmod({"ITEM2", "ITEM1"}, {50.0, 43560.0}, 49, 7);
  ChildResult r = run("0 1999 2000\n*P1 +ITEM1 -ITEM2\nP2 +ITEM2\n", ref, imp);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.exit_status, 0);
  // The first step of the first year runs from time 0 to time 0: 23 steps of 15 days
  // in 1999, 24 in 2000. P1: 43560 * 15 / 43560 per step plus 50 * 15 / 43560 from
  // the other item's change; P2 loses 50 * 15 / 43560 per step, under 10 a year.
  EXPECT_EQ(output("out.dat"), crlf_lines({"Title", "1999       345         0       345       345",
                                           "2000       360         0       360       360", "END"}));
}

TEST_F(TallyRun, SoLabelsCountAgainstABaselineOfAMillion) {
  // "SO" labels lose 1000000 from every value; "So" labels do not. The last of two
  // equal labels is the one a gage names.
  const std::vector<std::string> labels = {"SO_RIVER", "So_RIVER", "DUP", "DUP"};
  const std::string ref = constant_hydmod(labels, {1000000.0, 0.0, 0.0, 0.0}, 24);
  const std::string imp = constant_hydmod(labels, {1000000.0, 43560.0, 0.0, 87120.0}, 24);
  ChildResult r = run("0 2000 2000\nA +SO_RIVER\nB +So_RIVER\nC +DUP\n", ref, imp);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(output("out.dat"),
            crlf_lines({"Title", "2000         0       345       690         0      1035", "END"}));
}

struct StopCase {
  const char* name;
  std::string params;
  std::string stdout_text;
};

TEST_F(TallyRun, ParameterFileErrorsStopWithOneMessageAndStatusOne) {
  const std::string thirty_three = [] {
    std::string p = "0 2000 2000\n";
    for (int i = 0; i < 33; ++i) p += "P +ITEM1\n";
    return p;
  }();
  const StopCase cases[] = {
      {"negative SKIP", "-1 1990 1992\n", " Invalid SKIP -1 1990 1992\r\n"},
      {"word SKIP", "x 1990 1992\n", " Invalid SKIP x 1990 1992\r\n"},
      {"empty file", "", " Invalid SKIP\r\n"},
      {"start year 1", "0 1 1992\n", " Invalid start year 0 1 1992\r\n"},
      {"no end year", "0 1990\n", " Invalid end year 0 1990\r\n"},
      {"end year 0", "0 1990 0\n", " Invalid end year 0 1990 0\r\n"},
      {"end before start", "0 1992 1990\n", " Invalid end year 0 1992 1990\r\n"},
      {"129 years", "0 1900 2028\n", " Too many years (at most 128) 0 1900 2028\r\n"},
      {"33 points", thirty_three, " Too many accounting points\r\n"},
      {"blank line", "0 2000 2000\n\n", " Error reading account name\r\n"},
      {"unclosed quote", "0 2000 2000\n\"P1 +ITEM1\n",
       " Error reading account name \"P1 +ITEM1\r\n"},
      {"unknown gage", "0 2000 2000\nP +ITEM9\n", " No match to gage +ITEM9\r\n"},
      {"bad sign, unknown label", "0 2000 2000\nP xITEM9\n", " No match to gage xITEM9\r\n"},
      {"bad sign", "0 2000 2000\nP xITEM1\n", " Invalid gage type xITEM1\r\n"},
      {"prefix of a label", "0 2000 2000\nP +ITEM\n", " No match to gage +ITEM\r\n"},
      // A token longer than a sign and a 20-character label names no label, even when
      // its first 21 characters would.
      // Lines are read whole: a token beyond column 1024 is still read.
      {"gage beyond column 1024", "0 2000 2000\nP" + std::string(1030, ' ') + "+ITEM9\n",
       " No match to gage +ITEM9\r\n"},
      // A token is judged whole, not on its first 32 characters.
      {"SKIP of 31 zeros and 5abc", std::string(31, '0') + "5abc 2000 2000\n",
       " Invalid SKIP " + std::string(31, '0') + "5abc 2000 2000\r\n"},
  };
  const std::string hyd = constant_hydmod({"ITEM1"}, {1.0}, 24);
  for (const StopCase& c : cases) {
    write_file(dir.file("out.htm"), "old htm");
    ChildResult r = run(c.params, hyd, hyd);
    EXPECT_EQ(r.out, c.stdout_text) << c.name;
    EXPECT_EQ(r.err, "") << c.name;
    EXPECT_EQ(r.exit_status, 1) << c.name;
    EXPECT_EQ(output("out.htm"), "old htm") << c.name;
    EXPECT_FALSE(file_exists(dir.file("out.dat"))) << c.name;
  }
}

TEST_F(TallyRun, UsageAndMissingFiles) {
  const std::string hyd = constant_hydmod({"ITEM1"}, {1.0}, 24);
  struct Case {
    std::vector<std::string> args;
    std::string stdout_text;
  };
  const Case cases[] = {
      {{"a", "b", "c", "d"}, " Usage: tally par ref imp ver root\r\n"},
      {{"a", "b", "c", "d", "e", "f"}, " Usage: tally par ref imp ver root\r\n"},
      {{"nothere.txt", "ref.hyd", "imp.hyd", "T", "out"}, " Cannot open file nothere.txt\r\n"},
      {{"par.txt", "nothere.hyd", "imp.hyd", "T", "out"}, " Cannot open file nothere.hyd\r\n"},
      {{"par.txt", "ref.hyd", "nothere.hyd", "T", "out"}, " Cannot open file nothere.hyd\r\n"},
      {{"par.txt", "ref.hyd", "imp.hyd", "T", "no/such/dir/out"},
       " Cannot open file no/such/dir/out.htm\r\n"},
  };
  for (const Case& c : cases) {
    ChildResult r = run("0 2000 2000\nP +ITEM1\n", hyd, hyd, c.args);
    EXPECT_EQ(r.out, c.stdout_text) << c.args[0];
    EXPECT_EQ(r.exit_status, 1) << c.args[0];
  }
}

TEST_F(TallyRun, HydmodFileErrors) {
  const std::string good = constant_hydmod({"ITEM1"}, {1.0}, 24);
  std::vector<std::string> many(257, "L");
  std::string count_only;
  model_files::put_int(count_only, 1);
  struct Case {
    const char* name;
    std::string ref;
    std::string stdout_text;
  };
  const Case cases[] = {
      {"257 items, none of them ITEM1", constant_hydmod(many, std::vector<double>(257, 0.0), 1),
       " No match to gage +ITEM1\r\n"},
      {"no count", "", " Cannot read count ref.hyd\r\n"},
      {"short count", model_files::framed(count_only), " Cannot read count ref.hyd\r\n"},
      {"no directory", good.substr(0, 16), " Cannot read directory ref.hyd\r\n"},
      {"ends inside the years", good.substr(0, good.size() - 10),
       " Error reading file ref.hyd\r\n"},
      {"garbage", std::string("\x07\x00\x00\x00garbage", 11), " Cannot read count ref.hyd\r\n"},
  };
  for (const Case& c : cases) {
    ChildResult r = run("0 2000 2000\nP +ITEM1\n", c.ref, good);
    EXPECT_EQ(r.out, c.stdout_text) << c.name;
    EXPECT_EQ(r.exit_status, 1) << c.name;
    EXPECT_FALSE(file_exists(dir.file("out.htm"))) << c.name;
  }
}

TEST_F(TallyRun, AFileThatEndsInsideTheSkippedRecordsIsARunTimeError) {
  const std::string hyd = constant_hydmod({"ITEM1"}, {1.0}, 3);
  ChildResult r = run("5 2000 2000\nP +ITEM1\n", hyd, hyd);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.exit_status, 2);
  EXPECT_TRUE(std::regex_match(
      r.err, std::regex("At line [0-9]+ of file hydmod\\.cpp \\(unit = 2, file = 'ref\\.hyd'\\)\n"
                        "tally runtime error: End of file\n")))
      << r.err;
}

TEST_F(TallyRun, ThirtyTwoPointsFillTheTable) {
  std::string params = "0 2000 2000\n";
  for (int i = 1; i <= 32; ++i) params += "*P" + std::to_string(i) + " +ITEM1\n";
  const std::string ref = constant_hydmod({"ITEM1"}, {0.0}, 24);
  const std::string imp = constant_hydmod({"ITEM1"}, {43560.0}, 24);
  ChildResult r = run(params, ref, imp);
  EXPECT_EQ(r.out, "");
  std::string line = "2000";
  for (int i = 0; i < 32; ++i) line += "       345";
  line += "     11040     11040";
  EXPECT_EQ(output("out.dat"), crlf_lines({"Title", line, "END"}));
  EXPECT_NE(output("out.htm").find("<th colspan=35>Title (acre-feet)</th>"), std::string::npos);
}

TEST_F(TallyRun, WithoutPointsTheTableHoldsOnlyTheSums) {
  const std::string hyd = constant_hydmod({"ITEM1"}, {1.0}, 48);
  ChildResult r = run("0 1990 1991\n", hyd, hyd);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(output("out.dat"),
            crlf_lines({"Title", "1990         0         0", "1991         0         0", "END"}));
  EXPECT_EQ(
      output("out.htm"),
      crlf_lines(
          {"<html>", "<head><title>Title</title></head>", "<body bgcolor=\"#FFFFFF\">",
           "<table border>", "<tr align=\"center\"><th colspan= 3>Title (acre-feet)</th></tr>",
           "<tr align=\"center\"><th>Year</th>", "<th>Mainstem Total</th><th>Total</th></tr>",
           "<tr align=\"right\"><td>1990</td>", "<td>         0</td><td>         0</td></tr>",
           "<tr align=\"right\"><td>1991</td>", "<td>         0</td><td>         0</td></tr>",
           "<tr align=\"right\"><td>Average 1990-1991</td>",
           "<td>         0</td><td>         0</td></tr>", "</table>", "</body>", "</html>"}));
}

TEST_F(TallyRun, NamesAndLabelsAreCutAndShownAsGiven) {
  // A 30-character name shows its characters 2 to 24; "*" alone shows an empty
  // heading; a gage token of a sign and a 20-character label names that label. The
  // HTML holds the title and the names with their markup characters as references;
  // the data file holds the title as given.
  const std::vector<std::string> labels = {"ABCDEFGHIJKLMNOPQRST", "X"};
  const std::string hyd = constant_hydmod(labels, {1.0, 1.0}, 24);
  ChildResult r =
      run("0 2000 2000\n"
          "+abcdefghijklmnopqrstuvwxyz1234 +ABCDEFGHIJKLMNOPQRST\n"
          "* +X\n"
          "\"*R&D <east>\" +X\n",
          hyd, hyd, {"par.txt", "ref.hyd", "imp.hyd", "R&D <b>   ", "out"});
  EXPECT_EQ(r.out, "");
  const std::string htm = output("out.htm");
  EXPECT_NE(htm.find("<head><title>R&amp;D &lt;b&gt;</title></head>\r\n"), std::string::npos);
  EXPECT_NE(htm.find("<th colspan= 6>R&amp;D &lt;b&gt; (acre-feet)</th></tr>\r\n"),
            std::string::npos);
  EXPECT_NE(htm.find("<th>abcdefghijklmnopqrstuvw</th>\r\n<th></th>\r\n<th>R&amp;D "
                     "&lt;east&gt;</th>\r\n"),
            std::string::npos)
      << htm;
  EXPECT_EQ(output("out.dat").substr(0, 10), "R&D <b>\r\n2");

  // A longer gage token names no label, rather than the one its first 21 characters name.
  ChildResult longer = run("0 2000 2000\nP +ABCDEFGHIJKLMNOPQRSTUVWX\n", hyd, hyd);
  EXPECT_EQ(longer.out, " No match to gage +ABCDEFGHIJKLMNOPQRSTUVWX\r\n");
  EXPECT_EQ(longer.exit_status, 1);
}

// A folder path of `length` characters inside `dir`, made of nested folders.
std::string nested_folder(const TempDir& dir, std::size_t length) {
  std::string path = dir.path().string();
  while (path.size() + 51 < length) {
    path += "/" + std::string(50, 'n');
    std::filesystem::create_directory(path);
  }
  return path;
}

TEST_F(TallyRun, PathArgumentsAreTakenWholeAndWithoutEnclosingQuotes) {
  const std::string hyd = constant_hydmod({"ITEM1"}, {1.0}, 24);
  const std::string dat = crlf_lines({"T", "2000         0         0", "END"});

  // Paths of 250 characters in nested folders, beyond the 256 characters of old.
  const std::string folder = nested_folder(dir, 240);
  const std::string par = folder + "/" + std::string(250 - folder.size() - 1, 'p');
  write_file(par, "0 2000 2000\n");
  ASSERT_EQ(par.size(), 250u);
  ChildResult whole = run("", hyd, hyd, {par, "ref.hyd", "imp.hyd", "T", folder + "/out"});
  EXPECT_EQ(whole.out, "");
  EXPECT_EQ(whole.exit_status, 0);
  EXPECT_EQ(read_file(folder + "/out.dat"), dat);

  // A path beyond the open limit of 259 characters is refused, with the path whole.
  const std::string too_long = folder + "/" + std::string(300 - folder.size() - 1, 'p');
  ChildResult refused =
      run("0 2000 2000\n", hyd, hyd, {too_long, "ref.hyd", "imp.hyd", "T", "out"});
  EXPECT_EQ(refused.out, " Cannot open file " + too_long + "\r\n");
  EXPECT_EQ(refused.exit_status, 1);

  // Paths as a desktop copies them, in double quotes.
  std::filesystem::create_directory(dir.file("run 1"));
  std::filesystem::create_directory(dir.file("run 2"));
  ChildResult quoted = run("0 2000 2000\n", hyd, hyd,
                           {"\"par.txt\"", "\"ref.hyd\"", "\"imp.hyd\"", "T", "\"run 1/out\""});
  EXPECT_EQ(quoted.out, "");
  EXPECT_EQ(quoted.exit_status, 0);
  EXPECT_EQ(output("run 1/out.dat"), dat);
  EXPECT_FALSE(file_exists(dir.file("\"run 1/out\".dat")));

  // Paths as a Linux file manager or terminal pastes them, in single quotes; a title
  // keeps its quotes.
  ChildResult single = run("0 2000 2000\n", hyd, hyd,
                           {"'par.txt'", "'ref.hyd'", "'imp.hyd' ", "'T'", "'run 2/out'"});
  EXPECT_EQ(single.out, "");
  EXPECT_EQ(single.exit_status, 0);
  EXPECT_EQ(output("run 2/out.dat"), "'T'" + dat.substr(1));
  EXPECT_FALSE(file_exists(dir.file("'run 2/out'.dat")));
}

TEST_F(TallyRun, ExistingOutputsAreReplacedWhole) {
  write_file(dir.file("out.htm"), std::string(5000, 'h'));
  write_file(dir.file("out.dat"), std::string(5000, 'd'));
  const std::string hyd = constant_hydmod({"ITEM1"}, {1.0}, 24);
  ChildResult r = run("0 2000 2000\n", hyd, hyd);
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(output("out.dat"), crlf_lines({"Title", "2000         0         0", "END"}));
  EXPECT_EQ(output("out.htm").find('h'), 1u);  // "<html>" and no old byte after "</html>"
  EXPECT_EQ(output("out.htm").substr(output("out.htm").size() - 9), "</html>\r\n");
}

// The real HYDMOD files of a public test model, kept in tests/data.
std::string real_file(const std::string& name) {
  return testing_support::source_path("tests/data/mf2005-hydmod/" + name);
}

TEST_F(TallyRun, RealHydmodFilesEndInTheirMessages) {
  struct Case {
    std::string file;
    std::string stdout_text;
  };
  const Case cases[] = {
      // 705 items, and four time records where a year needs 24.
      {"freyberg_pcg.framed.hyd",
       " Error reading file " + real_file("freyberg_pcg.framed.hyd") + "\r\n"},
      // Cut to 256 items, but its values are 4-byte reals: a time record read as
      // 8-byte reals runs past its end.
      {"freyberg_pcg.framed256.hyd",
       " Error reading file " + real_file("freyberg_pcg.framed256.hyd") + "\r\n"},
      // The same four records as a stream of 4-byte reals without record markers.
      {"freyberg_pcg.hyd.bin", " Error reading file " + real_file("freyberg_pcg.hyd.bin") + "\r\n"},
  };
  const std::string hyd = constant_hydmod({"ITEM1"}, {1.0}, 24);
  for (const Case& c : cases) {
    ChildResult r =
        run("0 1990 1990\n", hyd, hyd, {"par.txt", real_file(c.file), "imp.hyd", "T", "out"});
    EXPECT_EQ(r.out, c.stdout_text) << c.file;
    EXPECT_EQ(r.exit_status, 1) << c.file;
    EXPECT_FALSE(file_exists(dir.file("out.htm"))) << c.file;
  }
}

}  // namespace
