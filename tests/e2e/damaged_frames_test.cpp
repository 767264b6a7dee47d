// Framed files with four bytes inserted anywhere in what a run reads: every such file ends
// the run with an error, never with a table or a list made of misread bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/files.h"
#include "tests/support/model_files.h"

namespace {

using testing_support::built_program;
using testing_support::ChildResult;
using testing_support::TempDir;
using testing_support::write_file;

// Four bytes that no marker of these small files holds: as a marker, 67305985 bytes.
const std::string kInserted = "\x01\x02\x03\x04";

std::string inserted_at(const std::string& bytes, std::size_t at) {
  return bytes.substr(0, at) + kInserted + bytes.substr(at);
}

std::string one_year_hydmod(double value) {
  model_files::Hydmod h;
  h.labels = {"ITEM1", "ITEM2"};
  for (int r = 0; r <= 24; ++r) {
    h.times.push_back(15.0 * r);
    h.values.push_back({value, 2.0 * value});
  }
  return model_files::hydmod_file(h);
}

TEST(DamagedFrames, TallyRefusesEveryHydmodFileWithBytesInserted) {
  const std::string ref = one_year_hydmod(0.0);
  TempDir dir;
  write_file(dir.file("par.txt"), "1 2000 2000\n*P1 +ITEM1 -ITEM2\n");
  write_file(dir.file("imp.hyd"), one_year_hydmod(43560.0));
  // The last record's trailing marker ends what the run reads: bytes after it are not read.
  for (std::size_t at = 0; at < ref.size(); ++at) {
    write_file(dir.file("ref.hyd"), inserted_at(ref, at));
    const ChildResult r = testing_support::run_program(
        built_program("tally"), {"par.txt", "ref.hyd", "imp.hyd", "T", "out"}, "",
        dir.path().string());
    EXPECT_NE(r.exit_status, 0) << "inserted at " << at;
    EXPECT_FALSE(testing_support::file_exists(dir.file("out.dat"))) << "inserted at " << at;
    EXPECT_FALSE(testing_support::file_exists(dir.file("out.htm"))) << "inserted at " << at;
  }
}

TEST(DamagedFrames, GridprobeListsNoHeadsFileWithBytesInserted) {
  std::string heads;
  for (int kper = 1; kper <= 3; ++kper) {
    model_files::HeadsHeader header;
    header.kper = kper;
    header.pertim = header.totim = 10.0 * kper;
    header.ncol = 3;
    header.nrow = 2;
    heads += model_files::heads_pair(header, std::vector<double>(6, 1.5 * kper));
  }
  TempDir dir;
  for (std::size_t at = 0; at < heads.size(); ++at) {
    write_file(dir.file("h.hds"), inserted_at(heads, at));
    const ChildResult r = testing_support::run_program(
        built_program("gridprobe"), {"--list", "--heads", "h.hds"}, "", dir.path().string());
    EXPECT_NE(r.exit_status, 0) << "inserted at " << at << "\n" << r.out;
    EXPECT_NE(r.err, "") << "inserted at " << at;
  }
}

}  // namespace
