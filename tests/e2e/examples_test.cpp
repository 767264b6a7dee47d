// The bundled examples: their binary inputs are what their generator makes, and the
// programs' runs on them give the expected outputs, byte for byte, on every platform the
// programs are built for (console answers with CR LF line ends included); and the length
// limit of paths. Standard output is compared byte for byte, CR LF included (once, never
// twice).
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;
using testing_support::built_program;
using testing_support::ChildResult;
using testing_support::read_file;
using testing_support::source_path;
using testing_support::TempDir;

TEST(Examples, TheGeneratorMakesTheCommittedBinaryInputs) {
  testing_support::TempDir dir;
  std::filesystem::create_directories(dir.path() / "tally");
  std::filesystem::create_directories(dir.path() / "gridprobe");
  const std::string generator = testing_support::build_path("examples/make_examples");
  auto result = testing_support::run_program(generator, {dir.path().string()});
  ASSERT_EQ(result.exit_status, 0) << result.err;
  for (const char* name : {"tally/reference.hyd", "tally/impact.hyd", "gridprobe/model.hds"}) {
    EXPECT_EQ(read_file(dir.file(name)), read_file(source_path(std::string("examples/") + name)))
        << name;
  }
}

// Copies the named example inputs into `dir`.
void copy_inputs(const std::string& folder, const std::vector<std::string>& names,
                 const TempDir& dir) {
  for (const std::string& name : names) {
    fs::copy_file(source_path("examples/" + folder + "/" + name), dir.path() / name);
  }
}

// Every file of examples/expected/`name` against the file of that name in `dir`.
void expect_files_as_in(const std::string& name, const TempDir& dir, const ChildResult& run) {
  int compared = 0;
  const fs::path expected = source_path("examples/expected/" + name);
  for (const fs::directory_entry& entry : fs::directory_iterator(expected)) {
    const std::string file = entry.path().filename().string();
    const std::string actual = file == "stdout.txt" ? run.out : read_file(dir.file(file));
    EXPECT_TRUE(actual == read_file(entry.path().string())) << name << ": " << file << " differs";
    ++compared;
  }
  EXPECT_GT(compared, 1) << name;
}

TEST(Examples, TallyWritesTheExpectedTables) {
  TempDir dir;
  copy_inputs("tally", {"params.txt", "reference.hyd", "impact.hyd"}, dir);
  const ChildResult run = testing_support::run_program(
      built_program("tally"),
      {"params.txt", "reference.hyd", "impact.hyd", "Example impacts", "impacts"}, "",
      dir.path().string());
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.err, "");
  expect_files_as_in("tally", dir, run);
}

// The answers as typed, and the same answers ended by CR LF as a Windows console sends
// them: both give the expected dialogue, log and output.
TEST(Examples, GridprobeAnswersGiveTheExpectedOutputsWhateverTheirLineEnds) {
  for (const char* answers : {"answers-u", "answers-d", "answers-attributes"}) {
    const std::string typed =
        read_file(source_path("examples/gridprobe/" + std::string(answers) + ".txt"));
    std::string with_crlf;
    for (char c : typed) with_crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    for (const std::string& input : {typed, with_crlf}) {
      const std::string trace = std::string(answers) + (input == typed ? "" : " with CR LF");
      TempDir dir;
      copy_inputs("gridprobe", {"model.dis", "model.hds", "ibound.txt", "attributes.txt"}, dir);
      const ChildResult run =
          testing_support::run_program(built_program("gridprobe"), {}, input, dir.path().string());
      EXPECT_EQ(run.exit_status, 0) << trace;
      EXPECT_EQ(run.err, "") << trace;
      expect_files_as_in(answers, dir, run);
    }
  }
}

// tally's outputs are named by its last argument, which arrives cut to 256 characters:
// with ".htm" that makes a path of 260 characters, one more than any open accepts.
TEST(PathLimit, APathOfTwoHundredSixtyCharactersCannotBeOpened) {
  TempDir dir;
  copy_inputs("tally", {"params.txt", "reference.hyd", "impact.hyd"}, dir);
  const std::string root(256, 'r');
  const ChildResult run = testing_support::run_program(
      built_program("tally"), {"params.txt", "reference.hyd", "impact.hyd", "Title", root}, "",
      dir.path().string());
  EXPECT_EQ(run.out, " Cannot open file " + root + ".htm\r\n");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.exit_status, 0);
  // Nothing was made beside the three inputs.
  const auto entries = std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator());
  EXPECT_EQ(entries, 3);
}

}  // namespace
