// Paths and titles beyond Latin-1 pass through both programs as the same UTF-8 bytes on
// every platform: on Windows through the manifest that makes UTF-8 the programs' code
// page (the test program carries it too, so the bytes it passes cross no other one).
#include <gtest/gtest.h>

#include <string>

#include "tests/support/child_process.h"
#include "tests/support/files.h"

namespace {

using testing_support::built_program;
using testing_support::ChildResult;
using testing_support::read_file;
using testing_support::source_path;
using testing_support::TempDir;
using testing_support::write_file;

// A file in `dir` by its UTF-8 name. Not through std::filesystem, whose MinGW build takes
// the bytes of a narrow name for characters of their own.
std::string in(const TempDir& dir, const std::string& name) {
  return dir.path().string() + "/" + name;
}

std::string example(const std::string& name) { return read_file(source_path("examples/" + name)); }

TEST(Utf8Paths, TallyOpensAGreekParameterFileAndWritesTheTitleAsGiven) {
  TempDir dir;
  write_file(in(dir, "παράμετροι.txt"), example("tally/params.txt"));
  write_file(in(dir, "reference.hyd"), example("tally/reference.hyd"));
  write_file(in(dir, "impact.hyd"), example("tally/impact.hyd"));
  ChildResult r = testing_support::run_program(
      built_program("tally"),
      {"παράμετροι.txt", "reference.hyd", "impact.hyd", "Τίτλος é", "αποτέλεσμα"}, "",
      dir.path().string());
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.exit_status, 0);
  const std::string expected = example("expected/tally/impacts.dat");
  const std::string title = "Τίτλος é\r\n";
  EXPECT_EQ(read_file(in(dir, "αποτέλεσμα.dat")),
            title + expected.substr(expected.find("\r\n") + 2));
  EXPECT_NE(read_file(in(dir, "αποτέλεσμα.htm")).find("<title>Τίτλος é</title>"),
            std::string::npos);
}

TEST(Utf8Paths, GridprobeOpensAndLogsGreekPathsTypedAtTheConsole) {
  TempDir dir;
  write_file(in(dir, "μοντέλο.dis"), example("gridprobe/model.dis"));
  write_file(in(dir, "ύψη.hds"), example("gridprobe/model.hds"));
  ChildResult r = testing_support::run_program(
      built_program("gridprobe"), {},
      "μοντέλο.dis\nύψη.hds\n2000 2001\nέξοδος.hds\nu\ny\nn\n3 2001\n", dir.path().string());
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_NE(r.out.find(" Open output file έξοδος.hds "), std::string::npos) << r.out;
  EXPECT_EQ(read_file(in(dir, "έξοδος.hds")), example("expected/answers-u/heads-u.hds"));
  const std::string log = read_file(in(dir, "gridprobe.log"));
  EXPECT_NE(log.find(" Discretization file: μοντέλο.dis "), std::string::npos) << log;
  EXPECT_NE(log.find(" Computed heads input file: ύψη.hds "), std::string::npos) << log;
}

}  // namespace
