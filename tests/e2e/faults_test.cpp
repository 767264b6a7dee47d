// The built programs meeting faults of their surroundings: a full device, a folder that
// does not exist, a fatal signal at the console, a heads file beyond 4 GiB, and a record
// beyond the size of one subrecord.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <span>
#include <string>
#include <vector>

#include "recio/file_unit.h"
#include "recio/os_file.h"
#include "recio/record_file.h"
#include "recio/unit_table.h"
#include "tests/support/child_process.h"
#include "tests/support/files.h"
#include "tests/support/model_files.h"
#include "tests/support/running_program.h"

namespace {

using testing_support::built_program;
using testing_support::ChildResult;
using testing_support::file_exists;
using testing_support::read_file;
using testing_support::RunningProgram;
using testing_support::TempDir;
using testing_support::write_file;

// A one-layer discretization file; the first stress period steady or transient.
std::string dis_file(int nrows, int ncols, bool steady) {
  return "1 " + std::to_string(nrows) + " " + std::to_string(ncols) +
         " 2 4 2\n0\nCONSTANT 100.0  DELR\nCONSTANT 100.0  DELC\nCONSTANT 50.0 top\n"
         "CONSTANT 0.0 bottom\n1.0 1 1.0 " +
         (steady ? "SS" : "TR") + " first\n730.0 24 1.0 TR months\n";
}

// Heads of a month: 100 times the month's number plus the cell's number.
std::vector<double> month_heads(int month, int cells) {
  std::vector<double> heads;
  for (int c = 0; c < cells; ++c) heads.push_back(100.0 * month + c);
  return heads;
}

// A transient heads file of `months` pairs over a grid of `nrows` by `ncols`.
std::string heads_file(int months, int nrows, int ncols) {
  std::string bytes;
  for (int m = 1; m <= months; ++m) {
    model_files::HeadsHeader header;
    header.kstp = m;
    header.totim = 30.0 * m;
    header.ncol = ncols;
    header.nrow = nrows;
    bytes += model_files::heads_pair(header, month_heads(m, nrows * ncols));
  }
  return bytes;
}

// Answers for a run that asks for March 2001 of a transient model of 2000 to 2001.
std::string unformatted_answers(const std::string& outfile) {
  return "model.dis\nmodel.hds\n2000 2001\n" + outfile + "\nu\ny\n3 2001\n";
}
std::string dbf_answers(const std::string& outfile) {
  return "model.dis\nmodel.hds\n2000 2001\n" + outfile + "\nd\na\nibound.txt\n(3I2)\ny\n3 2001\n";
}

class Faults : public ::testing::Test {
 protected:
  void SetUp() override {
    write_file(dir.file("model.dis"), dis_file(2, 3, false));
    write_file(dir.file("model.hds"), heads_file(24, 2, 3));
    write_file(dir.file("ibound.txt"), " 1 1 0\n 1-1 1\n");
  }
  ChildResult gridprobe(const std::string& answers) {
    return testing_support::run_program(built_program("gridprobe"), {}, answers,
                                        dir.path().string());
  }
  ChildResult tally(const std::string& root) {
    std::string hyd = model_files::hydmod_file(
        {{"ITEM1"}, std::vector<double>(24, 15.0), std::vector<std::vector<double>>(24, {1.0})});
    write_file(dir.file("par.txt"), "0 2000 2000\nP +ITEM1\n");
    write_file(dir.file("ref.hyd"), hyd);
    write_file(dir.file("imp.hyd"), hyd);
    return testing_support::run_program(built_program("tally"),
                                        {"par.txt", "ref.hyd", "imp.hyd", "T", root}, "",
                                        dir.path().string());
  }

  TempDir dir;
};

TEST_F(Faults, GridprobeWritingToAFullDeviceEndsWithTheSystemsText) {
#if defined(_WIN32)
  GTEST_SKIP() << "Windows has no device that is always full";
#endif
  // Both forms fail at their first record; the report names the output's unit and path.
  for (const std::string& answers : {unformatted_answers("/dev/full"), dbf_answers("/dev/full")}) {
    ChildResult r = gridprobe(answers);
    EXPECT_EQ(r.signal, 0) << answers;
    EXPECT_EQ(r.exit_status, 2) << answers;
    EXPECT_TRUE(
        std::regex_match(r.err, std::regex("At line [0-9]+ of file [a-z_]+\\.cpp "
                                           "\\(unit = 13, file = '/dev/full'\\)\n"
                                           "gridprobe runtime error: No space left on device\n")))
        << r.err;
    // The run log was written up to the extraction.
    EXPECT_NE(read_file(dir.file("gridprobe.log")).find("Write computed heads for (month, year)"),
              std::string::npos);
  }
}

TEST_F(Faults, OutputsInAFolderThatDoesNotExist) {
  ChildResult t = tally("no/such/folder/out");
  EXPECT_EQ(t.out, " Cannot open file no/such/folder/out.htm\r\n");
  EXPECT_EQ(t.err, "");
  EXPECT_EQ(t.exit_status, 0);

  ChildResult g = gridprobe(unformatted_answers("no/such/folder/heads.hds"));
  EXPECT_EQ(g.exit_status, 2);
  EXPECT_TRUE(
      std::regex_match(g.err, std::regex("At line [0-9]+ of file dialogue\\.cpp "
                                         "\\(unit = 13, file = 'no/such/folder/heads\\.hds'\\)\n"
                                         "gridprobe runtime error: No such file or directory\n")))
      << g.err;
  // The failure comes before the log's lines of the output.
  EXPECT_EQ(read_file(dir.file("gridprobe.log")).find("Open unformatted file"), std::string::npos);
  EXPECT_FALSE(file_exists(dir.file("no")));
}

TEST_F(Faults, TallyDataOutputThatCannotBeOpenedKeepsThePageOpenedBeforeIt) {
  std::filesystem::create_directory(dir.file("out.dat"));
  ChildResult t = tally("out");
  EXPECT_EQ(t.out, " Cannot open file out.dat\r\n");
  EXPECT_EQ(t.exit_status, 0);
  // The page was opened first; it stays, empty, as the stop left it.
  EXPECT_EQ(read_file(dir.file("out.htm")), "");
}

TEST_F(Faults, FatalSignalAtTheConsoleIsReportedAndEndsTheProgramByThatSignal) {
#if defined(_WIN32)
  GTEST_SKIP() << "Windows cannot send a signal to another process";
#else
  RunningProgram program(built_program("gridprobe"), {}, dir.path().string());
  ASSERT_TRUE(
      program.wait_for_output("Enter discretization file pathname: \r\n", std::chrono::seconds(30)))
      << program.output();
  program.send_signal(SIGSEGV);
  ChildResult r = program.finish();
  EXPECT_EQ(r.signal, SIGSEGV);
  EXPECT_EQ(r.err.rfind("\nProgram received signal SIGSEGV: Segmentation fault - invalid memory "
                        "reference.\n\nBacktrace for this error:\n",
                        0),
            0u)
      << r.err;
  // Nothing else was written after the prompt, and no log was opened.
  EXPECT_EQ(r.out.substr(r.out.size() - 2), "\r\n");
  EXPECT_FALSE(file_exists(dir.file("gridprobe.log")));
#endif
}

#if !defined(_WIN32)
// Writes `bytes` at `offset` of an open file.
void write_at(int fd, std::int64_t offset, const std::string& bytes) {
  ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset)),
            static_cast<ssize_t>(bytes.size()));
}

#endif

TEST_F(Faults, HeadsFileBeyondFourGibibytesIsScannedToTheMonthAsked) {
#if defined(_WIN32)
  // The file layer's own tests cover offsets beyond 4 GiB on Windows.
  GTEST_SKIP() << "a file with holes needs marking as sparse on Windows, or it takes 4 GiB";
#else
  // 1000 x 1000 cells: each pair takes 60 + 8000008 bytes, so pair 540 (December of the
  // 45th year) starts beyond 4 GiB. Pairs before it are a header and an array of holes.
  constexpr int kSide = 1000;
  constexpr int kPairs = 540;
  constexpr std::int64_t kArrayBytes = std::int64_t{kSide} * kSide * 8;
  constexpr std::int64_t kPairBytes = 52 + 8 + kArrayBytes + 8;
  const std::string path = dir.file("model.hds");
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  if (::ftruncate(fd, kPairs * kPairBytes) != 0) {
    ::close(fd);
    GTEST_SKIP() << "the file system holds no file of " << kPairs * kPairBytes << " bytes";
  }
  model_files::HeadsHeader header;
  header.ncol = kSide;
  header.nrow = kSide;
  for (int pair = 1; pair < kPairs; ++pair) {
    header.kstp = pair;
    std::string head = model_files::heads_pair(header, {});
    head.resize(60);  // the header record alone
    const std::int64_t at = (pair - 1) * kPairBytes;
    write_at(fd, at, head);
    write_at(fd, at + 60, model_files::int_bytes(static_cast<std::int32_t>(kArrayBytes)));
    write_at(fd, at + 60 + 4 + kArrayBytes,
             model_files::int_bytes(static_cast<std::int32_t>(kArrayBytes)));
  }
  header.kstp = kPairs;
  header.kper = 77;
  header.totim = 16425.5;
  std::vector<double> heads(static_cast<std::size_t>(kSide) * kSide);
  for (std::size_t c = 0; c < heads.size(); ++c) heads[c] = 0.25 * static_cast<double>(c);
  const std::string last = model_files::heads_pair(header, heads);
  const std::int64_t last_at = (kPairs - 1) * kPairBytes;
  ASSERT_GT(last_at, std::int64_t{1} << 32);
  write_at(fd, last_at, last);
  struct stat st {};
  ASSERT_EQ(::fstat(fd, &st), 0);
  ::close(fd);
  if (static_cast<std::int64_t>(st.st_blocks) * 512 > st.st_size / 2) {
    GTEST_SKIP() << "the file system does not keep holes in files";
  }

  write_file(dir.file("model.dis"), dis_file(kSide, kSide, false));
  ChildResult r = gridprobe("model.dis\nmodel.hds\n2000 2044\nout.hds\nu\ny\n12 2044\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_TRUE(read_file(dir.file("out.hds")) == last) << "the output is not the last pair";
#endif
}

// A record of 2^31 + 12 data bytes goes into a first subrecord of 2147483639 bytes and a
// last one of 21; read back, it gives every byte again. Slow: only with MT_SLOW_TESTS=1.
TEST_F(Faults, RecordBeyondOneSubrecordIsWrittenAndReadInTwo) {
  const char* slow = std::getenv("MT_SLOW_TESTS");
  if (slow == nullptr || std::string(slow) != "1") GTEST_SKIP() << "set MT_SLOW_TESTS=1 to run";
  constexpr std::size_t kSpan = std::size_t{1} << 23;  // doubles: 64 MiB a span
  constexpr int kSpans = 32;                           // 2 GiB of doubles
  const auto start = std::chrono::steady_clock::now();
  std::vector<double> span(kSpan);
  auto fill = [&](int s) {
    for (std::size_t i = 0; i < kSpan; ++i)
      span[i] = static_cast<double>(s) * kSpan + static_cast<double>(i);
  };
  const std::string path = dir.file("big.rec");
  auto& units = recio::UnitTable::instance();
  ASSERT_TRUE(units.open(40, path, "UNKNOWN", "UNFORMATTED").ok());
  {
    recio::RecordWriter writer(*units.find(40));
    writer.item(std::int32_t{-7});
    for (int s = 0; s < kSpans; ++s) {
      fill(s);
      writer.items(std::span<const double>(span));
    }
    writer.item(2.5).item(std::string_view("tail", 4)).item(std::string_view("!", 1));
    ASSERT_TRUE(writer.finish().ok());
  }
  ASSERT_TRUE(units.close(40).ok());

  // Data: 4 + 2^31 + 8 + 5 = 2147483665 bytes; 2147483639 in the first subrecord, 26 after.
  const std::int64_t data = 4 + (std::int64_t{1} << 31) + 8 + 5;
  const std::int64_t first = 2147483639;
  const std::int64_t rest = data - first;
  EXPECT_EQ(static_cast<std::int64_t>(std::filesystem::file_size(path)), data + 16);
  recio::SystemCalls& calls = recio::system_calls();
  int err = 0;
  const int fd = calls.open(path, false, recio::Access::read_only, err);
  ASSERT_GE(fd, 0) << err;
  auto marker_at = [&](std::int64_t offset) {
    std::int32_t value = 0;
    EXPECT_EQ(calls.read_at(fd, &value, 4, offset, err), 4) << err;
    return value;
  };
  EXPECT_EQ(marker_at(0), -first);
  EXPECT_EQ(marker_at(4 + first), first);
  EXPECT_EQ(marker_at(8 + first), rest);
  EXPECT_EQ(marker_at(12 + first + rest), -rest);
  calls.close(fd, err);

  ASSERT_TRUE(units.open(40, path, "OLD", "UNFORMATTED").ok());
  {
    recio::RecordReader reader(*units.find(40));
    std::int32_t leading = 0;
    reader.item(leading);
    EXPECT_EQ(leading, -7);
    std::vector<double> back(kSpan);
    int differing_spans = 0;
    for (int s = 0; s < kSpans; ++s) {
      reader.items(std::span<double>(back));
      fill(s);
      if (back != span) ++differing_spans;
    }
    EXPECT_EQ(differing_spans, 0);
    double real = 0.0;
    std::string tail(5, ' ');
    reader.item(real).item(tail);
    EXPECT_EQ(real, 2.5);
    EXPECT_EQ(tail, "tail!");
    EXPECT_TRUE(reader.finish().ok());
    recio::RecordReader after(*units.find(40));
    EXPECT_TRUE(after.finish().is_end_of_file());
  }
  ASSERT_TRUE(units.close(40).ok());
  const auto seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("record of %lld bytes written and read back in %.1f s\n",
              static_cast<long long>(data), seconds);
}

}  // namespace
