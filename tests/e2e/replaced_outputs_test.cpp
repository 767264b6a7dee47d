// Outputs replaced whole. On a file system that is full the run fails, every output
// that was there keeps what it held, and no new file is left beside it. The small file
// system is mounted by the test, which needs the right to mount one; elsewhere the tests
// are skipped with a message (the failed writes injected through the system-call seam,
// output_failure_test.cpp, cover the same everywhere).
#include <gtest/gtest.h>

#if defined(__linux__)
#include <sys/mount.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/files.h"
#include "tests/support/model_files.h"

namespace {

using testing_support::built_program;
using testing_support::ChildResult;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

#if defined(__linux__)
// A file system of 256 KiB mounted on a folder of `dir`, filled to the last byte after
// `old_outputs` are written to it.
class FullFileSystem {
 public:
  FullFileSystem(const TempDir& dir, const std::vector<std::pair<std::string, std::string>>& old)
      : path_(dir.file("small")) {
    std::filesystem::create_directory(path_);
    if (::mount("tmpfs", path_.c_str(), "tmpfs", 0, "size=256k") != 0) {
      reason_ = std::strerror(errno);
      return;
    }
    mounted_ = true;
    for (const auto& [name, bytes] : old) write_file(file(name), bytes);
    std::ofstream filler(file("filler"), std::ios::binary);
    const std::string block(4096, 'f');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) {
      filler.flush();
    }
  }
  ~FullFileSystem() {
    if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
  }
  FullFileSystem(const FullFileSystem&) = delete;
  FullFileSystem& operator=(const FullFileSystem&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& reason() const { return reason_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  std::vector<std::string> names() const {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) {
      found.push_back(entry.path().filename().string());
    }
    std::sort(found.begin(), found.end());
    return found;
  }

 private:
  std::string path_;
  bool mounted_ = false;
  std::string reason_;
};

TEST(FullDisk, GridprobeLeavesTheOldTableAndNothingNew) {
  TempDir dir;
  write_file(dir.file("m.dis"),
             "1 100 100 1 4 2\n0\nCONSTANT 10.0 DELR\nCONSTANT 20.0 DELC\nCONSTANT 50.0 top\n"
             "CONSTANT 0.0 bottom\n30.0 1 1.0 TR\n");
  model_files::HeadsHeader header;
  header.pertim = header.totim = 30.0;
  header.ncol = header.nrow = 100;
  write_file(dir.file("m.hds"), model_files::heads_pair(header, std::vector<double>(10000, 1.5)));
  const std::string old_table = "an earlier table\n";
  FullFileSystem full(dir, {{"out.csv", old_table}});
  if (!full.mounted()) GTEST_SKIP() << "no small file system can be mounted: " << full.reason();
  const ChildResult r = testing_support::run_program(
      built_program("gridprobe"),
      {"--dis", dir.file("m.dis"), "--heads", dir.file("m.hds"), "--saved", "1", "--output",
       full.file("out.csv"), "--as", "csv"});
  EXPECT_NE(r.exit_status, 0) << r.err;
  EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << r.err;
  EXPECT_EQ(read_file(full.file("out.csv")), old_table);
  EXPECT_EQ(full.names(), (std::vector<std::string>{"filler", "out.csv"}));
}

TEST(FullDisk, TallyLeavesBothOldTablesAndNothingNew) {
  TempDir dir;
  model_files::Hydmod h;
  h.labels = {"ITEM1"};
  for (int r = 0; r <= 24 * 100; ++r) {
    h.times.push_back(15.0 * r);
    h.values.push_back({43560.0});
  }
  write_file(dir.file("par.txt"), "1 1901 2000\n*P1 +ITEM1\n*P2 +ITEM1\n*P3 +ITEM1\n");
  write_file(dir.file("ref.hyd"), model_files::hydmod_file(h));
  write_file(dir.file("imp.hyd"), model_files::hydmod_file(h));
  FullFileSystem full(dir, {{"out.htm", "old page\n"}, {"out.dat", "old columns\n"}});
  if (!full.mounted()) GTEST_SKIP() << "no small file system can be mounted: " << full.reason();
  const ChildResult r = testing_support::run_program(
      built_program("tally"),
      {dir.file("par.txt"), dir.file("ref.hyd"), dir.file("imp.hyd"), "Title", full.file("out")});
  EXPECT_NE(r.exit_status, 0) << r.out << r.err;
  EXPECT_EQ(read_file(full.file("out.htm")), "old page\n");
  EXPECT_EQ(read_file(full.file("out.dat")), "old columns\n");
  EXPECT_EQ(full.names(), (std::vector<std::string>{"filler", "out.dat", "out.htm"}));
}
#endif

}  // namespace

namespace {

// A table written over a longer one holds only its own rows: the old rows do not stay
// behind the new ones.
TEST(ReplacedOutputs, ACsvOverALongerOneHoldsOnlyItsOwnRows) {
  TempDir dir;
  const std::string model = testing_support::source_path("tests/data/multilayer/mf2005/");
  const auto csv = [&](const std::string& layer) {
    return testing_support::run_program(built_program("gridprobe"),
                                        {"--dis", model + "test004_bcfss/bcf2ss.dis", "--heads",
                                         model + "test004_bcfss/bcf2ss.hds.cmp", "--saved", "1",
                                         "--layer", layer, "--output", "h.csv", "--as", "csv"},
                                        "", dir.path().string());
  };
  const auto lines = [&] {
    const std::string table = read_file(dir.file("h.csv"));
    return std::count(table.begin(), table.end(), '\n');
  };
  ASSERT_EQ(csv("all").exit_status, 0);
  EXPECT_EQ(lines(), 1 + 2 * 10 * 15);
  const ChildResult second = csv("1");
  ASSERT_EQ(second.exit_status, 0) << second.err;
  EXPECT_EQ(lines(), 1 + 10 * 15);
  EXPECT_EQ(dir.names(), std::vector<std::string>{"h.csv"});
}

}  // namespace
