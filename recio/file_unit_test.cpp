/*
 * Exercises FileUnit on three kinds of backing. The FileUnitTest cases run once on a file in
 * memory and once on disk: unit_over() supplies a unit over known bytes, the test acts on it, and
 * contents() gives the resulting file. The failure and fill tests use FakeSystemCalls to refuse
 * calls, shorten transfers or record the sizes asked for. The last group uses real pipes, where
 * nothing can be repositioned and data may arrive in pieces.
 */
#include "recio/file_unit.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include "recio/unit_table.h"
#include "tests/support/fake_system_calls.h"
#include "tests/support/files.h"
#include "tests/support/memory_files.h"
#include "tests/support/pipe.h"

namespace recio {
namespace {

using testing_support::FakeSystemCalls;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

constexpr int kUnit = 10;
constexpr std::size_t kBuffer = 1 << 16;  // the stream's buffer, whose edges the tests cross

// `count` bytes that do not repeat with the buffer's size.
std::string pattern(std::size_t count) {
  std::string bytes(count, '\0');
  // Each block of 251 bytes is shifted by one against the block before: byte 0 is 0, byte 251 is
  // 1. The whole repeats after 63001 bytes, so data taken from one buffer too early or too late
  // does not match. Values go up to 250, which is why tests compare them as unsigned char.
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) % 251);
  return bytes;
}

enum class Backing { memory, disk };

// Gives the two runs of each test a readable suffix in place of an index.
std::string backing_name(const ::testing::TestParamInfo<Backing>& info) {
  return info.param == Backing::memory ? "InMemory" : "OnDisk";
}

class FileUnitTest : public ::testing::TestWithParam<Backing> {
 protected:
  // A unit at the start of an existing file holding `bytes`.
  FileUnit& unit_over(const std::string& bytes) {
    // Lets one test call this once per case: the unit of the case before is closed before its file
    // is written anew.
    table_.close(kUnit);
    if (GetParam() == Backing::memory) return table_.attach(testing_support::memory_unit(bytes));
    write_file(path_, bytes);
    const IoStatus opened = table_.open(kUnit, path_, "OLD");
    EXPECT_TRUE(opened.ok()) << opened.message();
    return *table_.find(kUnit);
  }

  // What the file holds once everything written has been handed to the system.
  std::string contents(FileUnit& unit) {
    if (GetParam() == Backing::memory) return testing_support::memory_contents(unit);
    // read_file goes to the file itself and would miss bytes still waiting in the unit's buffer.
    EXPECT_TRUE(unit.flush().ok());
    return read_file(path_);
  }

  // The order matters: path_ is built from dir_, and table_, declared last, is destroyed before
  // the directory object.
  TempDir dir_;
  std::string path_ = dir_.file("unit.txt");
  UnitTable table_;
};

INSTANTIATE_TEST_SUITE_P(Backings, FileUnitTest, ::testing::Values(Backing::memory, Backing::disk),
                         backing_name);

// --- reading and repositioning -------------------------------------------------------

struct Step {
  // The amount is a byte count for read and skip, an absolute offset for seek, and unused for get
  // and peek.
  enum Op { get, peek, read, skip, seek } op;
  std::int64_t amount = 0;
};

// Each step is checked against a plain model of the file: a position over the bytes.
TEST_P(FileUnitTest, ReadsSkipsAndSeeksAcrossTheBufferEdge) {
  // Three full buffers (196608 bytes) and a rest of 3392.
  const std::string data = pattern(200000);
  const auto size = static_cast<std::int64_t>(data.size());
  const std::int64_t edge = kBuffer;
  // The first reads stop at 65534 and then cross the edge to 65537. The read of 140000 starts
  // there too and comes back short, with 134463 bytes. The skip of 300000 leads from 15 to 300015,
  // beyond the end, where get finds the end and read gives nothing. The last read asks for two
  // buffers at 196608 and gets the 3392 bytes left.
  const Step steps[] = {
      {Step::get},
      {Step::peek},
      {Step::read, edge - 3},
      {Step::read, 3},
      {Step::skip, 10},
      {Step::get},
      {Step::skip, 70000},
      {Step::read, 100},
      {Step::seek, edge - 1},
      {Step::get},
      {Step::get},
      {Step::read, 140000},
      {Step::get},
      {Step::seek, 10},
      {Step::read, 5},
      {Step::skip, 300000},
      {Step::get},
      {Step::read, 4},
      {Step::seek, size - 1},
      {Step::peek},
      {Step::get},
      {Step::get},
      {Step::seek, 3 * edge},
      {Step::read, 2 * edge},
  };
  FileUnit& unit = unit_over(data);
  std::int64_t at = 0;
  int index = 0;
  for (const Step& step : steps) {
    const std::string trace = "step " + std::to_string(index++);
    // The model's position may lie beyond the end, where nothing is left rather than a negative
    // amount.
    const std::int64_t left = std::max<std::int64_t>(size - at, 0);
    switch (step.op) {
      case Step::get:
      case Step::peek: {
        const int expected = at < size ? static_cast<unsigned char>(data[at]) : FileUnit::kEof;
        EXPECT_EQ(step.op == Step::get ? unit.get() : unit.peek(), expected) << trace;
        // A get at the end must not move the position.
        if (step.op == Step::get && at < size) ++at;
        break;
      }
      case Step::read: {
        std::string got(static_cast<std::size_t>(step.amount), '~');
        const std::size_t n = unit.read(got.data(), got.size());
        const std::int64_t expected = std::min(step.amount, left);
        ASSERT_EQ(static_cast<std::int64_t>(n), expected) << trace;
        // substr throws for a start beyond the string, so the position is capped at the size.
        // Comparing inside EXPECT_TRUE keeps a failure from printing thousands of bytes.
        EXPECT_TRUE(got.substr(0, n) == data.substr(std::min(at, size), n)) << trace;
        at += expected;
        break;
      }
      case Step::skip:
        EXPECT_TRUE(unit.skip(step.amount).ok()) << trace;
        at += step.amount;
        break;
      case Step::seek:
        EXPECT_TRUE(unit.seek(step.amount).ok()) << trace;
        at = step.amount;
        break;
    }
    EXPECT_EQ(unit.position(), at) << trace;
    // Reaching the end is not a read error.
    EXPECT_EQ(unit.read_error(), 0) << trace;
  }
  EXPECT_EQ(unit.seek(-1).code(), EINVAL);
}

TEST_P(FileUnitTest, ReadingGoesOnBehindWhatWasJustWritten) {
  FileUnit& unit = unit_over("0123456789");
  EXPECT_TRUE(unit.write("ab").ok());
  EXPECT_EQ(unit.position(), 2);
  // This get flushes "ab" and then reads at offset 2. No write statement was ended, so the old
  // bytes behind it are still there.
  EXPECT_EQ(unit.get(), '2');
  EXPECT_EQ(contents(unit), "ab23456789");
  EXPECT_TRUE(unit.seek(0).ok());
  std::string all(10, ' ');
  EXPECT_EQ(unit.read(all.data(), all.size()), 10u);
  EXPECT_EQ(all, "ab23456789");
}

// --- write statements and the end of the file ------------------------------------

struct StatementCase {
  // Each case starts from a fresh file holding initial; expected is its whole content afterwards.
  const char* name;
  std::string initial;
  std::function<void(FileUnit&)> actions;
  std::string expected;
};

// One complete statement: the write alone leaves the rest of the file in place, and only the
// second call may cut it.
void write_statement(FileUnit& unit, std::string_view text) {
  EXPECT_TRUE(unit.write(text).ok());
  EXPECT_TRUE(unit.end_write_statement().ok());
}

TEST_P(FileUnitTest, AWriteStatementCutsTheFileBehindItUnlessTheFileEndsThere) {
  const StatementCase cases[] = {
      {"one record over 1000 bytes", std::string(1000, 'x'),
       [](FileUnit& u) { write_statement(u, "0123456789\r\n"); }, "0123456789\r\n"},
      {"two records over 1000 bytes", std::string(1000, 'x'),
       [](FileUnit& u) {
         // The first statement cuts the file to 7 bytes and leaves the unit at its end, so the
         // second one just adds its record.
         write_statement(u, "first\r\n");
         write_statement(u, "second\r\n");
       },
       "first\r\nsecond\r\n"},
      {"two records into an empty file", "",
       [](FileUnit& u) {
         write_statement(u, "first\r\n");
         write_statement(u, "second\r\n");
       },
       "first\r\nsecond\r\n"},
      {"a record after reading the first line", "line1\r\nline2\r\nline3\r\n",
       [](FileUnit& u) {
         // Exactly "line1\r\n". The statement then writes at offset 7 and cuts the file to 10
         // bytes.
         char line[7];
         EXPECT_EQ(u.read(line, sizeof line), sizeof line);
         write_statement(u, "X\r\n");
       },
       "line1\r\nX\r\n"},
      {"a record after reading to the end", "line1\r\n",
       [](FileUnit& u) {
         // The loop runs until get returns a negative value. The read that found nothing has
         // marked the end, so the next statement appends without a cut.
         while (u.get() >= 0) {
         }
         write_statement(u, "X\r\n");
       },
       "line1\r\nX\r\n"},
      {"a record at the start after reading to the end", "line1\r\nline2\r\n",
       [](FileUnit& u) {
         while (u.get() >= 0) {
         }
         // Going back from the end clears that mark, and the statement cuts again: 3 bytes remain.
         EXPECT_TRUE(u.seek(0).ok());
         write_statement(u, "X\r\n");
       },
       "X\r\n"},
      {"written but the statement not ended", "0123456789",
       [](FileUnit& u) { EXPECT_TRUE(u.write("ab").ok()); }, "ab23456789"},
      {"nothing written", "0123456789", [](FileUnit&) {}, "0123456789"},
  };
  for (const StatementCase& c : cases) {
    FileUnit& unit = unit_over(c.initial);
    c.actions(unit);
    EXPECT_EQ(contents(unit), c.expected) << c.name;
  }
}

TEST_P(FileUnitTest, PatchOverwritesFlushedAndBufferedBytesWithoutMovingThePosition) {
  FileUnit& unit = unit_over("");
  std::string expected;
  // Pieces are not split. The buffer holds 6553 of them, and the next one flushes those 65530
  // bytes, so the remaining 34470 are still waiting when the loop ends.
  for (int i = 0; i < 10000; ++i) {
    const std::string piece = std::to_string(1000000000 + i);  // 10 bytes
    ASSERT_TRUE(unit.write(piece).ok());
    expected += piece;
  }
  struct Patch {
    std::int64_t offset;
    std::string bytes;
  };
  const Patch patches[] = {
      {0, "HEAD"},                                           // long since flushed
      {static_cast<std::int64_t>(kBuffer) - 3, "SPANNING"},  // across the first flush
      {99990, "TAIL"},                                       // still in the buffer
  };
  for (const Patch& p : patches) {
    EXPECT_TRUE(unit.patch(p.offset, p.bytes.data(), p.bytes.size()).ok()) << p.bytes;
    // 10000 pieces of 10 bytes; a patch must leave the position there.
    EXPECT_EQ(unit.position(), 100000) << p.bytes;
    expected.replace(static_cast<std::size_t>(p.offset), p.bytes.size(), p.bytes);
  }
  // Landing directly behind the pieces shows that later writes are not affected by the patches
  // either.
  EXPECT_TRUE(unit.write("END").ok());
  EXPECT_TRUE(unit.end_write_statement().ok());
  EXPECT_TRUE(contents(unit) == expected + "END");
}

TEST_P(FileUnitTest, BytesPatchedAheadOfTheReadPositionAreReadAsPatched) {
  FileUnit& unit = unit_over("abcdefgh");
  // This one get reads the whole file ahead, so the patch at 4 changes bytes the buffer already
  // holds; the unit must drop them and read again from offset 1.
  EXPECT_EQ(unit.get(), 'a');
  EXPECT_TRUE(unit.patch(4, "XY", 2).ok());
  EXPECT_TRUE(unit.patch(8, "IJ", 2).ok());  // beyond the end: the file grows
  EXPECT_EQ(unit.position(), 1);
  std::string rest(9, ' ');
  EXPECT_EQ(unit.read(rest.data(), rest.size()), 9u);
  EXPECT_EQ(rest, "bcdXYghIJ");
}

TEST_P(FileUnitTest, SizeCountsTheBytesStillInTheBuffer) {
  FileUnit& unit = unit_over(std::string(100, 'x'));
  std::int64_t size = -1;
  EXPECT_TRUE(unit.size(size).ok());
  EXPECT_EQ(size, 100);
  // These ten bytes wait at offset 0, inside the 100 the file has, so the size stays the same.
  EXPECT_TRUE(unit.write(std::string(10, 'y')).ok());
  EXPECT_TRUE(unit.size(size).ok());
  EXPECT_EQ(size, 100);
  EXPECT_TRUE(unit.skip(0).ok());
  EXPECT_TRUE(unit.seek(100).ok());
  // Now the waiting bytes lie at 100 to 109 and extend the file, though the system has not seen
  // them yet.
  EXPECT_TRUE(unit.write(std::string(10, 'z')).ok());
  EXPECT_TRUE(unit.size(size).ok());
  EXPECT_EQ(size, 110);
  // The seek flushes the ten bytes; a position of 500 does not make the file longer by itself.
  EXPECT_TRUE(unit.seek(500).ok());
  EXPECT_TRUE(unit.size(size).ok());
  EXPECT_EQ(size, 110);
}

TEST_P(FileUnitTest, CloseHandsOverWhatIsBufferedAndTheUnitRefusesWritesAfterwards) {
  FileUnit& unit = unit_over("");
  EXPECT_TRUE(unit.write("kept\r\n").ok());
  EXPECT_TRUE(unit.close().ok());
  if (GetParam() == Backing::disk) {
    EXPECT_EQ(read_file(path_), "kept\r\n");
  }
  EXPECT_EQ(unit.write("more").code(), EBADF);
  // A second close does nothing and succeeds.
  EXPECT_TRUE(unit.close().ok());
}

// --- failures of the system --------------------------------------------------------

struct FailureCase {
  const char* name;
  // Arranges the failure through the fake and makes the call that meets it.
  std::function<IoStatus(FileUnit&, FakeSystemCalls&)> act;
  int expected;  // the error number the status carries
};

TEST(FileUnitFailures, StatusesCarryTheErrorNumberAndThePlatformsText) {
  const FailureCase cases[] = {
      {"write of more than the buffer",
       [](FileUnit& u, FakeSystemCalls& f) {
         // No write is allowed at all. The data is larger than the buffer and goes straight to the
         // system, so write itself meets the failure.
         f.writes_before_failure = 0;
         return u.write(std::string(kBuffer + 1, 'a'));
       },
       ENOSPC},
      {"write that overflows the buffer",
       [](FileUnit& u, FakeSystemCalls& f) {
         f.writes_before_failure = 0;
         // 65535 bytes fit without a system call. Two more would make 65537, so the second write
         // must flush and is refused.
         EXPECT_TRUE(u.write(std::string(kBuffer - 1, 'a')).ok());
         return u.write("bc");
       },
       ENOSPC},
      {"flush",
       [](FileUnit& u, FakeSystemCalls& f) {
         f.writes_before_failure = 0;
         EXPECT_TRUE(u.write("abc").ok());
         return u.flush();
       },
       ENOSPC},
      {"a short write, then a refused one",
       [](FileUnit& u, FakeSystemCalls& f) {
         // Only "ab" gets through; the attempt to go on with the remaining four bytes is refused.
         f.max_transfer = 2;
         f.writes_before_failure = 1;
         EXPECT_TRUE(u.write("abcdef").ok());
         return u.end_write_statement();
       },
       ENOSPC},
      {"cutting the file",
       [](FileUnit& u, FakeSystemCalls& f) {
         // The flush before the cut succeeds, so the status can only come from the truncate call.
         f.truncate_failure = EPERM;
         EXPECT_TRUE(u.write("abc").ok());
         return u.end_write_statement();
       },
       EPERM},
      {"patch of flushed bytes",
       [](FileUnit& u, FakeSystemCalls& f) {
         EXPECT_TRUE(u.write(std::string(kBuffer + 10, 'a')).ok());
         // Allowing as many writes as were already made leaves none for the patch. The first write
         // was larger than the buffer and is already out, so the patch has to go to the system.
         f.writes_before_failure = f.write_calls;
         return u.patch(0, "X", 1);
       },
       ENOSPC},
      {"flush refused while switching to reading, reported at close",
       [](FileUnit& u, FakeSystemCalls& f) {
         f.writes_before_failure = 0;
         // "abc" is only buffered here. The get that follows has to flush it but can return no
         // status, so the unit keeps the failure and close reports it.
         EXPECT_TRUE(u.write("abc").ok());
         (void)u.get();
         return u.close();
       },
       ENOSPC},
  };
  for (const FailureCase& c : cases) {
    TempDir dir;
    const std::string path = dir.file("f.bin");
    write_file(path, pattern(200000));
    UnitTable table;
    ASSERT_TRUE(table.open(kUnit, path, "OLD").ok()) << c.name;
    // Made after the file is open, and as the later local it is destroyed before the table.
    FakeSystemCalls fake;
    // The error for refused writes in each case; when they start is up to the case itself.
    fake.write_failure = ENOSPC;
    const IoStatus status = c.act(*table.find(kUnit), fake);
    EXPECT_EQ(status.code(), c.expected) << c.name;
    EXPECT_EQ(status.message(), std::strerror(c.expected)) << c.name;
  }
}

TEST(FileUnitFailures, ARefusedReadIsReportedByGetAndRead) {
  TempDir dir;
  const std::string path = dir.file("f.bin");
  write_file(path, pattern(100));
  UnitTable table;
  ASSERT_TRUE(table.open(kUnit, path, "OLD").ok());
  FileUnit& unit = *table.find(kUnit);
  FakeSystemCalls fake;
  fake.max_transfer = 10;
  // The first system read delivers 10 bytes and the next is refused, so a request for 20 returns
  // 10 with the error number set.
  fake.reads_before_failure = 1;
  fake.read_failure = EIO;
  char bytes[20];
  EXPECT_EQ(unit.read(bytes, sizeof bytes), 10u);
  EXPECT_EQ(unit.read_error(), EIO);
  EXPECT_EQ(unit.get(), FileUnit::kError);
  EXPECT_EQ(unit.peek(), FileUnit::kError);
  EXPECT_EQ(unit.read_error(), EIO);
  fake.reads_before_failure = -1;
  // With reads allowed again the unit goes on at byte 10: the failed calls have not moved the
  // position, and a good read clears the error number.
  EXPECT_EQ(unit.get(), static_cast<unsigned char>(pattern(100)[10]));
  EXPECT_EQ(unit.read_error(), 0);
}

// After a jump the first fill is short (4 KiB, or what fill_next_with asks for), the fills
// after it are whole buffers, and what is read is the file's bytes whatever the fills.
TEST(FileUnitFills, AFillAfterAJumpReadsWhatItIsAskedFor) {
  const std::string data = pattern(300000);
  struct Case {
    const char* name;
    std::size_t asked;  // 0: fill_next_with not called
    std::size_t first_fill;
  };
  const Case cases[] = {
      {"an ordinary jump", 0, 4096},         {"a header of 52 bytes", 52, 52},
      {"nothing asked for is a byte", 1, 1}, {"more than a buffer is a buffer", 1 << 20, kBuffer},
      {"a whole buffer", kBuffer, kBuffer},
  };
  for (const Case& c : cases) {
    auto unit = testing_support::memory_unit(data, Form::unformatted);
    FakeSystemCalls fake;
    // Nothing is buffered yet, so this skip becomes a seek, which sets the short fill of 4096
    // bytes.
    ASSERT_TRUE(unit->skip(100000).ok());
    // Must follow the skip, because the seek inside it sets the fill size itself.
    if (c.asked != 0) unit->fill_next_with(c.asked);
    std::string bytes(kBuffer + 100, '\0');
    // A small request goes through the buffer and so shows the size of the fill; one of a whole
    // buffer or more would be read straight into the destination.
    ASSERT_EQ(unit->read(bytes.data(), 10), 10u) << c.name;
    ASSERT_EQ(unit->read(bytes.data() + 10, bytes.size() - 10), bytes.size() - 10) << c.name;
    EXPECT_EQ(bytes, data.substr(100000, bytes.size())) << c.name;
    // Guards the index below. Even a first fill of 65536 bytes cannot cover the 65636 asked for.
    ASSERT_GE(fake.reads_asked.size(), 2u) << c.name;
    EXPECT_EQ(fake.reads_asked[0], c.first_fill) << c.name;
    EXPECT_EQ(unit->position(), 100000 + static_cast<std::int64_t>(bytes.size())) << c.name;
  }
}

TEST(FileUnitFailures, ShortTransfersAreCarriedOnUntilEverythingHasMoved) {
  TempDir dir;
  const std::string path = dir.file("f.bin");
  const std::string data = pattern(200000);
  write_file(path, data);
  UnitTable table;
  ASSERT_TRUE(table.open(kUnit, path, "OLD").ok());
  FileUnit& unit = *table.find(kUnit);
  FakeSystemCalls fake;
  // Far below the size of the buffer, so that fills, direct reads and writes all need many rounds.
  fake.max_transfer = 777;
  std::string got(data.size(), '~');
  EXPECT_EQ(unit.read(got.data(), 1000), 1000u);
  EXPECT_EQ(unit.read(got.data() + 1000, got.size() - 1000), got.size() - 1000);
  EXPECT_TRUE(got == data);
  EXPECT_TRUE(unit.seek(0).ok());
  const std::string replacement = pattern(150000);
  // pattern(150000) equals the start of the old content, so written unreversed a lost piece could
  // go unnoticed.
  const std::string reversed(replacement.rbegin(), replacement.rend());
  EXPECT_TRUE(unit.write(reversed).ok());
  EXPECT_TRUE(unit.write("tail").ok());
  // Cuts the old 200000 bytes down to 150004.
  EXPECT_TRUE(unit.end_write_statement().ok());
  EXPECT_TRUE(unit.close().ok());
  EXPECT_TRUE(read_file(path) == reversed + "tail");
}

// --- pipes ---------------------------------------------------------------------------

struct Pipe {
  Pipe() { EXPECT_TRUE(testing_support::open_pipe(ends)); }
  ~Pipe() {
    for (int fd : ends) {
      // Ends that were given away or already closed are marked -1 and must not be closed twice.
      if (fd >= 0) ::close(fd);
    }
  }
  // A unit over one end; it owns that end from then on.
  std::unique_ptr<FileUnit> unit(int which, Access access) {
    FileInfo info;
    int err = 0;
    // inspect describes the pipe; as it is no regular file, the unit made from it cannot seek.
    EXPECT_EQ(system_calls().inspect(ends[which], info, err), 0);
    auto made =
        std::make_unique<FileUnit>(kUnit, "pipe", ends[which], Form::formatted, access, info, true);
    ends[which] = -1;
    return made;
  }
  int ends[2] = {-1, -1};
};

TEST(FileUnitOverAPipe, AReadGathersBytesThatArriveInPieces) {
  Pipe pipe;
  std::unique_ptr<FileUnit> unit = pipe.unit(0, Access::read_only);
  // The thread gets its own copy of the descriptor and closes it when done, which is what later
  // gives the reader its end of file.
  std::thread sender([fd = pipe.ends[1]] {
    EXPECT_EQ(::write(fd, "abc", 3), 3);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(::write(fd, "defghij", 7), 7);
    ::close(fd);
  });
  // The sender closes this end, so the Pipe must give it up.
  pipe.ends[1] = -1;
  char bytes[8];
  // The pipe may deliver only "abc" at first; the read has to wait for more instead of taking that
  // for the end.
  EXPECT_EQ(unit->read(bytes, sizeof bytes), 8u);
  EXPECT_EQ(std::string(bytes, 8), "abcdefgh");
  sender.join();
  EXPECT_EQ(unit->peek(), 'i');
  // Only "ij" is left, since peek did not take the 'i'.
  EXPECT_EQ(unit->read(bytes, sizeof bytes), 2u);
  EXPECT_EQ(unit->get(), FileUnit::kEof);
  EXPECT_EQ(unit->read_error(), 0);
}

TEST(FileUnitOverAPipe, SkippingReadsAndDropsAndNothingCanBeRepositioned) {
  Pipe pipe;
  const std::string data = pattern(10000);
  // Nobody reads yet, so the data must fit into the pipe or this write would block.
  ASSERT_EQ(::write(pipe.ends[1], data.data(), static_cast<unsigned>(data.size())), 10000);
  ::close(pipe.ends[1]);
  pipe.ends[1] = -1;
  std::unique_ptr<FileUnit> unit = pipe.unit(0, Access::read_only);
  FakeSystemCalls fake;
  fake.max_transfer = 100;  // so that skipping crosses many system reads
  EXPECT_FALSE(unit->repositionable());
  EXPECT_TRUE(unit->skip(5000).ok());
  EXPECT_EQ(unit->get(), static_cast<unsigned char>(data[5000]));
  EXPECT_TRUE(unit->skip(1000).ok());
  // The skip ended at 5000 and the get took one byte, so 1000 more lead to 6001.
  EXPECT_EQ(unit->get(), static_cast<unsigned char>(data[6001]));
  std::int64_t size = 0;
  EXPECT_EQ(unit->seek(0).code(), ESPIPE);
  EXPECT_EQ(unit->patch(0, "x", 1).code(), ESPIPE);
  EXPECT_EQ(unit->size(size).code(), ESPIPE);
  EXPECT_TRUE(unit->skip(100000).ok());  // beyond the end is not an error
  EXPECT_EQ(unit->get(), FileUnit::kEof);
}

TEST(FileUnitOverAPipe, AWriteStatementReachesTheReaderWhenItEnds) {
  Pipe pipe;
  std::unique_ptr<FileUnit> unit = pipe.unit(1, Access::write_only);
  char bytes[32];
  EXPECT_TRUE(unit->write("Enter a path: ").ok());
  EXPECT_EQ(testing_support::bytes_waiting(pipe.ends[0]), 0u);  // still in the buffer
  // A pipe has nothing to cut, so ending the statement only flushes the 14 bytes of the prompt.
  EXPECT_TRUE(unit->end_write_statement().ok());
  EXPECT_EQ(testing_support::bytes_waiting(pipe.ends[0]), 14u);
  const auto n = ::read(pipe.ends[0], bytes, sizeof bytes);
  ASSERT_EQ(n, 14);
  EXPECT_EQ(std::string(bytes, 14), "Enter a path: ");
}

}  // namespace
}  // namespace recio
