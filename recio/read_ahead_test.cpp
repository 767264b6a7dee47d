#include "recio/read_ahead.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "recio/file_unit.h"
#include "recio/os_file.h"
#include "recio/unit_table.h"
#include "tests/support/files.h"
#include "tests/support/memory_files.h"

namespace recio {
namespace {

using testing_support::TempDir;
using testing_support::write_file;

constexpr std::int64_t kMost = std::numeric_limits<std::int64_t>::max();

// `count` bytes that do not repeat with any stride the tests take.
std::string pattern(std::size_t count) {
  std::string bytes(count, '\0');
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) % 251);
  return bytes;
}

// A file of the tests' folder, open for reading through the calls in force.
class OpenFile {
 public:
  explicit OpenFile(const std::string& bytes) {
    write_file(path_, bytes);
    int err = 0;
    fd_ = system_calls().open(path_, false, Access::read_only, err);
    EXPECT_GE(fd_, 0) << err;
  }
  ~OpenFile() {
    int err = 0;
    system_calls().close(fd_, err);
  }
  int fd() const { return fd_; }

 private:
  TempDir dir_;
  std::string path_ = dir_.file("strided.bin");
  int fd_ = -1;
};

// What a read of `count` bytes at `offset` gives without a read-ahead.
struct Outcome {
  long long n = 0;
  int err = 0;
  std::string bytes;
  bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& o, std::ostream* out) {
  *out << "n " << o.n << ", error " << o.err << ", " << o.bytes.size() << " bytes";
}

Outcome plain_read(int fd, std::int64_t offset, std::size_t count) {
  Outcome o;
  o.bytes.assign(count, '\0');
  o.n = system_calls().read_at(fd, o.bytes.data(), count, offset, o.err);
  o.bytes.resize(o.n < 0 ? 0 : static_cast<std::size_t>(o.n));
  return o;
}

Outcome taken(ReadAhead& ahead, std::int64_t offset, std::size_t count, bool& took) {
  Outcome o;
  o.bytes.assign(count, '\0');
  took = ahead.take(offset, o.bytes.data(), count, o.n, o.err);
  o.bytes.resize(o.n < 0 ? 0 : static_cast<std::size_t>(o.n));
  return o;
}

// Where the calls in force cannot read at offsets from several threads at once, no
// read-ahead starts and the reader reads for itself.
bool starts(unsigned threads) {
  return threads > 0 && system_calls().reads_at_offsets_concurrently();
}

TEST(ReadAhead, EachReadTakenIsWhatAPlainReadThereGives) {
  struct Case {
    const char* name;
    std::size_t file_size;
    ReadAheadPlan plan;
    std::size_t asked;  // the reader's fill
    unsigned threads;
  };
  const Case cases[] = {
      // Over three windows of reads, so every slot is used again.
      {"headers of 52 bytes, four workers", 200000, {5, 61, 3200, 52}, 52, 4},
      {"one worker", 200000, {5, 61, 3200, 52}, 52, 1},
      {"eight workers", 200000, {5, 61, 3200, 52}, 52, 8},
      {"the reader asks for less than each read", 100000, {0, 97, 1000, 52}, 20, 3},
      {"the reader asks for more: it gets the read's bytes", 100000, {0, 97, 1000, 52}, 4096, 3},
      {"reads of one byte", 10000, {1, 3, 3000, 1}, 1, 2},
      // The last reads come short at the end of the file, then empty past it.
      {"a plan beyond the end", 1000, {10, 100, 15, 52}, 52, 2},
      {"the first read past the end", 1000, {1000, 1, 4, 8}, 8, 2},
  };
  for (const Case& c : cases) {
    const OpenFile file(pattern(c.file_size));
    ReadAhead ahead(file.fd(), c.plan, c.threads);
    ASSERT_EQ(ahead.started(), starts(c.threads)) << c.name;
    for (std::int64_t read = 0; read < c.plan.reads; ++read) {
      const std::int64_t offset = c.plan.first + read * c.plan.stride;
      bool took = false;
      const Outcome outcome = taken(ahead, offset, c.asked, took);
      ASSERT_EQ(took, ahead.started()) << c.name << ", read " << read;
      if (!took) continue;
      // The file's bytes there: all the reader asked for where it made the read itself
      // (no worker had come to it yet), else those of the planned read.
      const Outcome whole = plain_read(file.fd(), offset, c.asked);
      const Outcome planned = plain_read(file.fd(), offset, std::min(c.asked, c.plan.bytes));
      ASSERT_TRUE(outcome == whole || outcome == planned) << c.name << ", read " << read;
    }
  }
}

TEST(ReadAhead, OnlyTheNextReadOfThePlanIsTaken) {
  const OpenFile file(pattern(50000));
  ReadAhead ahead(file.fd(), {100, 1000, 40, 16}, 2);
  if (!ahead.started()) GTEST_SKIP() << "no read-ahead where reads at offsets are not concurrent";
  bool took = true;
  const std::int64_t off_the_plan[] = {0, 99, 101, 1100, -1, kMost};
  for (std::int64_t offset : off_the_plan) {
    (void)taken(ahead, offset, 16, took);
    EXPECT_FALSE(took) << offset;
  }
  // Nothing was taken by those: the first read is still the next.
  EXPECT_EQ(taken(ahead, 100, 16, took), plain_read(file.fd(), 100, 16));
  EXPECT_TRUE(took);
  (void)taken(ahead, 100, 16, took);
  EXPECT_FALSE(took) << "a read is taken once";
  for (std::int64_t read = 1; read < 40; ++read) (void)taken(ahead, 100 + read * 1000, 16, took);
  (void)taken(ahead, 100 + 40 * 1000, 16, took);
  EXPECT_FALSE(took) << "past the plan's last read";
}

// A plan whose offsets do not fit, or that reads nothing, starts no worker.
TEST(ReadAhead, APlanThatCannotBeMadeStartsNothing) {
  const OpenFile file(pattern(100));
  const ReadAheadPlan plans[] = {
      {0, 10, 0, 8},    {0, 0, 5, 8},     {-1, 10, 5, 8},       {0, 10, 5, 0},
      {0, kMost, 3, 8}, {kMost, 1, 2, 8}, {2, kMost / 2, 3, 8}, {0, 10, -5, 8},
  };
  for (const ReadAheadPlan& plan : plans) {
    ReadAhead ahead(file.fd(), plan, 4);
    EXPECT_FALSE(ahead.started()) << plan.first << " " << plan.stride << " " << plan.reads;
  }
  ReadAhead none(file.fd(), {0, 10, 5, 8}, 0);
  EXPECT_FALSE(none.started());
  // The largest plan that fits does start.
  ReadAhead largest(file.fd(), {0, kMost, 1, 8}, 1);
  EXPECT_EQ(largest.started(), starts(1));
}

// Reads at offsets that fail with EIO at one offset, from any thread.
class FailingAt : public SystemCalls {
 public:
  explicit FailingAt(std::int64_t offset) : offset_(offset), previous_(&system_calls()) {
    install_system_calls(this);
  }
  ~FailingAt() override { install_system_calls(previous_); }
  long long read_at(int fd, void* buffer, std::size_t count, std::int64_t offset,
                    int& err) override {
    if (offset == offset_) {
      err = EIO;
      return -1;
    }
    return previous_->read_at(fd, buffer, count, offset, err);
  }
  bool reads_at_offsets_concurrently() const override {
    return previous_->reads_at_offsets_concurrently();
  }

 private:
  std::int64_t offset_;
  SystemCalls* previous_;
};

TEST(ReadAhead, AFailedReadComesWithItsErrorNumberAtItsTurn) {
  const OpenFile file(pattern(100000));
  const FailingAt failing(5 + 700 * 61);
  ReadAhead ahead(file.fd(), {5, 61, 1500, 52}, 4);
  if (!ahead.started()) GTEST_SKIP() << "no read-ahead where reads at offsets are not concurrent";
  for (std::int64_t read = 0; read < 1500; ++read) {
    bool took = false;
    const Outcome outcome = taken(ahead, 5 + read * 61, 52, took);
    ASSERT_TRUE(took) << read;
    if (read == 700) {
      EXPECT_EQ(outcome.n, -1);
      EXPECT_EQ(outcome.err, EIO);
    } else {
      ASSERT_EQ(outcome, plain_read(file.fd(), 5 + read * 61, 52)) << read;
    }
  }
}

// Workers asleep on a full window, or still reading, are stopped and waited for.
TEST(ReadAhead, AReadAheadLeftEarlyStopsItsWorkers) {
  const OpenFile file(pattern(1 << 20));
  for (int taken_reads : {0, 1, 5, 3000}) {
    ReadAhead ahead(file.fd(), {0, 17, 60000, 12}, 8);
    bool took = false;
    for (int read = 0; read < taken_reads && ahead.started(); ++read) {
      (void)taken(ahead, read * 17, 12, took);
      ASSERT_TRUE(took);
    }
  }
}

// --- through a file unit ------------------------------------------------------------

// A walk that reads a short record at every stride and jumps over the rest, as over the
// headers of a heads file, with and without a read-ahead: the same bytes, positions
// and end of file, also after the walk turns back and goes on.
std::string walk(FileUnit& unit, std::int64_t first, std::int64_t stride, bool ahead) {
  std::string seen;
  EXPECT_TRUE(unit.seek(first).ok());
  unit.fill_next_with(24);
  if (ahead) {
    std::int64_t size = 0;
    EXPECT_TRUE(unit.size(size).ok());
    unit.read_ahead({first, stride, (size - first + stride - 1) / stride, 24}, 4);
  }
  int record = 0;
  while (unit.peek() != FileUnit::kEof) {
    char bytes[24];
    const std::size_t got = unit.read(bytes, sizeof bytes);
    seen.append(bytes, got);
    seen += "|" + std::to_string(unit.position()) + "|";
    if (++record == 300) {
      // Back to an earlier record, which ends the read-ahead, then on again.
      EXPECT_TRUE(unit.seek(first + 10 * stride + 3).ok());
      seen += static_cast<char>(unit.get());
      EXPECT_FALSE(unit.reading_ahead());
      EXPECT_TRUE(unit.seek(first + record * stride).ok());
      continue;
    }
    if (got < sizeof bytes) break;
    EXPECT_TRUE(unit.skip(stride - 24).ok());
    unit.fill_next_with(24);
  }
  seen += unit.at_end() ? "end" : "not at end";
  return seen;
}

TEST(ReadAhead, AWalkThroughAUnitReadsWhatItReadsWithout) {
  const std::string data = pattern(777777);
  for (bool on_disk : {true, false}) {
    for (std::int64_t stride : {1000, 4096, 7001}) {
      TempDir dir;
      UnitTable table;
      const auto unit_over = [&]() -> FileUnit& {
        table.close(10);
        if (!on_disk) return table.attach(testing_support::memory_unit(data, Form::unformatted));
        write_file(dir.file("walk.bin"), data);
        EXPECT_TRUE(table.open(10, dir.file("walk.bin"), "OLD").ok());
        return *table.find(10);
      };
      const std::string without = walk(unit_over(), 13, stride, false);
      const std::string with = walk(unit_over(), 13, stride, true);
      EXPECT_EQ(with, without) << stride << (on_disk ? " on disk" : " in memory");
    }
  }
}

TEST(ReadAhead, AWriteEndsTheReadAhead) {
  TempDir dir;
  write_file(dir.file("rw.bin"), pattern(100000));
  UnitTable table;
  ASSERT_TRUE(table.open(10, dir.file("rw.bin"), "OLD").ok());
  FileUnit& unit = *table.find(10);
  unit.read_ahead({0, 100, 1000, 10}, 2);
  if (!unit.reading_ahead()) GTEST_SKIP() << "no read-ahead where reads are not concurrent";
  unit.fill_next_with(10);
  EXPECT_EQ(unit.get(), static_cast<unsigned char>(pattern(1)[0]));
  ASSERT_TRUE(unit.seek(100).ok());
  ASSERT_TRUE(unit.write("written").ok());
  EXPECT_FALSE(unit.reading_ahead());
  ASSERT_TRUE(unit.seek(100).ok());
  char bytes[7];
  ASSERT_EQ(unit.read(bytes, 7), 7u);
  EXPECT_EQ(std::string(bytes, 7), "written");
}

}  // namespace
}  // namespace recio
