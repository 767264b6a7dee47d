/*
 * Checks reading, scanning and writing of heads files built in memory. Generated pairs are
 * numbered from 1 and carry their number in KPER, TOTIM and the heads, so a test can tell which
 * pair it was given. The fixture supplies a new grid and a PairHeader that has read nothing, which
 * makes the first read settle the file's form. Cases that must end the run are executed in a child
 * process, and its exit status and error report are compared.
 */
#include "gridprobe/heads_file.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "examples/generator/model_files.h"
#include "recio/file_unit.h"
#include "recio/record_file.h"
#include "tests/support/child_process.h"

namespace gridprobe {
namespace {

using model_files::framed;
using model_files::heads_pair;
using model_files::HeadsHeader;
using testing_support::run_in_child;

// With unequal sides, a swap of columns and rows changes NCOL, NROW and the place of a cell.
constexpr std::int32_t kCols = 3;
constexpr std::int32_t kRows = 2;

// The heads of pair `k`: 1000 k plus the cell's place, row by row.
std::vector<double> heads_of(int k, std::size_t cells = kCols * kRows) {
  // Index 3 of pair 16 holds 16003. A count other than the grid's 6 gives an array that does not
  // fit it.
  std::vector<double> heads;
  for (std::size_t i = 0; i < cells; ++i) heads.push_back(1000.0 * k + static_cast<double>(i));
  return heads;
}

HeadsHeader header_of(int k) {
  HeadsHeader h;
  h.kstp = 1;
  h.kper = k;  // the pair's place in the file, to tell pairs apart
  h.pertim = 30.0;
  h.totim = 30.0 * k;
  h.ncol = kCols;
  h.nrow = kRows;
  return h;
}

// A heads file of pairs 1 to `count`, each written in subrecords of at most `limit` bytes.
std::string heads_file(int count, std::int64_t limit = model_files::kMaxSubrecordBytes) {
  std::string bytes;
  for (int k = 1; k <= count; ++k) bytes += heads_pair(header_of(k), heads_of(k), limit);
  return bytes;
}

// The unit number and file name given here appear in the error report that the failure cases
// compare.
std::unique_ptr<recio::FileUnit> unit_over(std::string bytes) {
  return recio::FileUnit::in_memory(std::move(bytes), recio::Form::unformatted, 14, "model.hds");
}

class HeadsFileTest : public ::testing::Test {
 protected:
  CellTables tables_{kCols, kRows};
  PairHeader header_;
};

TEST_F(HeadsFileTest, AfterTheSteadyStatePairMarch1951IsThe16thPair) {
  // A limit of 7 bytes splits the 52-byte header, and even single 8-byte reals, over several
  // subrecords; the outcome must not change.
  for (std::int64_t limit : {model_files::kMaxSubrecordBytes, std::int64_t{7}}) {
    auto unit = unit_over(heads_file(37, limit));
    read_pair(*unit, header_, tables_);
    EXPECT_EQ(header_.kper, 1);
    // The scan goes on from the current position. One pair is already read and March 1951 is month
    // 15 from January 1950, so pair 16 is found, with TOTIM 30 * 16 = 480.
    ASSERT_TRUE(scan_for_month(*unit, 3, 1951, 1950, 1952, header_, tables_));
    EXPECT_EQ(header_.kper, 16) << limit;
    EXPECT_EQ(header_.totim, 480.0);
    EXPECT_EQ(header_.text, "HEAD            ");
    EXPECT_EQ(header_.ncol, kCols);
    EXPECT_EQ(header_.nrow, kRows);
    EXPECT_EQ(header_.ilay, 1);
    EXPECT_EQ(tables_.heads.cells(), heads_of(16));
    // The column comes first, then the row: column 1 of row 2 is index 3 of the row-by-row array.
    EXPECT_EQ(tables_.heads.at(1, 2), 16003.0);
    // The file stands just after the pair found.
    recio::RecordReader next(*unit);
    std::int32_t kstp = 0;
    std::int32_t kper = 0;
    next.item(kstp).item(kper);
    EXPECT_TRUE(next.finish().ok());
    EXPECT_EQ(kper, 17);
  }
}

TEST_F(HeadsFileTest, WithoutASteadyStatePairMarch1951IsThe15th) {
  auto unit = unit_over(heads_file(36));
  // Nothing was read beforehand, so the scan itself settles the form and month 15 is pair 15.
  ASSERT_TRUE(scan_for_month(*unit, 3, 1951, 1950, 1952, header_, tables_));
  EXPECT_EQ(header_.kper, 15);
  EXPECT_EQ(tables_.heads.cells(), heads_of(15));
}

TEST_F(HeadsFileTest, AMonthOutsideTheCalendarReadsEveryPairAndFindsNothing) {
  struct Case {
    std::int32_t month;
    std::int32_t year;
    std::int32_t endyr;
  };
  // If year and month were merely added up, month 13 of 2000 would fall on January 2001 (12 * 0 +
  // 13 = 13) and month 0 of 2001 on December 2000 (12 * 1 + 0 = 12); both must find nothing. The
  // last calendar ends before it begins and so holds no pairs.
  const Case cases[] = {
      {13, 2000, 2001}, {0, 2001, 2001}, {1, 2002, 2001}, {5, 1999, 2001}, {1, 2000, 1999}};
  for (const Case& c : cases) {
    const int pairs = c.endyr < 2000 ? 0 : 12 * (c.endyr - 1999);
    auto unit = unit_over(heads_file(pairs));
    EXPECT_FALSE(scan_for_month(*unit, c.month, c.year, 2000, c.endyr, header_, tables_))
        << c.month << "/" << c.year;
    // Every pair was read: the next read meets the end of the file.
    EXPECT_TRUE(recio::RecordReader(*unit).finish().is_end_of_file()) << c.month << "/" << c.year;
  }
}

TEST_F(HeadsFileTest, LongerHeaderAndArrayRecordsAreReadWithoutError) {
  // A header of 60 bytes and an array of 10 values for a grid of 6 cells, NCOL and NROW
  // of another grid: the first 52 bytes and the first 6 values are taken.
  std::string header;
  model_files::put_int(header, 3);
  model_files::put_int(header, 4);
  model_files::put_real(header, 1.5);
  model_files::put_real(header, 2.5);
  model_files::put_text(header, "  HEAD  ", 16);
  model_files::put_int(header, 99);
  model_files::put_int(header, -1);
  model_files::put_int(header, 7);
  model_files::put_int(header, 12345);
  model_files::put_int(header, 67890);
  std::string array;
  for (double value : heads_of(5, 10)) model_files::put_real(array, value);
  auto unit = unit_over(framed(header) + framed(array) + heads_file(1));
  read_pair(*unit, header_, tables_);
  EXPECT_EQ(header_.kstp, 3);
  EXPECT_EQ(header_.kper, 4);
  EXPECT_EQ(header_.pertim, 1.5);
  EXPECT_EQ(header_.totim, 2.5);
  EXPECT_EQ(header_.text, "  HEAD          ");
  EXPECT_EQ(header_.ncol, 99);
  EXPECT_EQ(header_.nrow, -1);
  EXPECT_EQ(header_.ilay, 7);
  EXPECT_EQ(tables_.heads.cells(), heads_of(5));
  read_pair(*unit, header_, tables_);
  EXPECT_EQ(header_.kper, 1);
}

TEST(HeadsFileFailure, ShortRecordsAndShortFilesEndTheRun) {
  // The pair wanted is the third; the failure lies in the pair read or in one passed by.
  std::string short_header;
  model_files::put_int(short_header, 1);
  model_files::put_int(short_header, 1);
  model_files::put_real(short_header, 1.0);
  model_files::put_real(short_header, 1.0);
  model_files::put_text(short_header, "HEAD", 16);
  // This is as long as a header with 4-byte reals, but the bytes where such a header has NCOL and
  // NROW still lie within TEXT here, so the file is read with 8-byte reals.
  model_files::put_int(short_header, kCols);  // 44 bytes: no NROW, no ILAY
  std::string short_array;
  for (double value : heads_of(1, 5)) model_files::put_real(short_array, value);
  const std::string good = heads_pair(header_of(1), heads_of(1));
  const std::string array_of_pair = framed([] {
    std::string data;
    for (double value : heads_of(1)) model_files::put_real(data, value);
    return data;
  }());
  const std::string past_end = "I/O past end of record on unformatted file";
  struct Case {
    const char* name;
    std::string bytes;
    std::string message;
  };
  // The first 60 bytes of `good` are the header record alone: 52 bytes between two 4-byte markers.
  // The first 70 add the array's leading marker and 6 of its 48 bytes.
  const Case cases[] = {
      {"header of 44 bytes first", framed(short_header) + array_of_pair + good + good, past_end},
      {"header of 44 bytes wanted", good + good + framed(short_header) + array_of_pair, past_end},
      {"empty header record passed by", good + framed("") + array_of_pair + good, past_end},
      {"array of 5 values passed by", good.substr(0, 60) + framed(short_array) + good + good,
       past_end},
      {"array of 5 values wanted", good + good + good.substr(0, 60) + framed(short_array),
       past_end},
      {"two pairs only", good + good, "End of file"},
      {"file ends inside a passed array", good + good.substr(0, 70),
       "Unformatted file structure has been corrupted"},
      {"file ends inside the wanted array", good + good + good.substr(0, 70),
       "Unformatted file structure has been corrupted"},
      {"file of 2 bytes", "\x01\x02", "Corrupt unformatted sequential file"},
  };
  for (const Case& c : cases) {
    // A failure ends the process, so each case builds its unit, tables and header inside a child
    // of its own.
    auto result = run_in_child([&] {
      auto unit = unit_over(c.bytes);
      CellTables tables(kCols, kRows);
      PairHeader header;
      scan_for_month(*unit, 3, 2000, 2000, 2000, header, tables);
    });
    EXPECT_EQ(result.exit_status, 2) << c.name;
    EXPECT_TRUE(result.err.ends_with(
        "(unit = 14, file = 'model.hds')\ntest runtime error: " + c.message + "\n"))
        << c.name << ": " << result.err;
  }
}

TEST_F(HeadsFileTest, APairWrittenOutIsTheHeadsFileLayoutAndReadsBackTheSame) {
  // The input is split into subrecords of at most 9 bytes, but the output is expected in the
  // default layout: the input's split is not carried over. The second read relies on the form
  // settled by the first.
  auto input = unit_over(heads_file(2, 9));
  read_pair(*input, header_, tables_);
  read_pair(*input, header_, tables_);
  auto output = recio::FileUnit::in_memory("", recio::Form::unformatted, 13, "out.hds");
  write_pair(*output, header_, tables_);
  EXPECT_EQ(output->contents(), heads_pair(header_of(2), heads_of(2)));

  // A new PairHeader has counted no pair, so the form is detected again, this time from the bytes
  // just written.
  auto again = unit_over(output->contents());
  CellTables tables(kCols, kRows);
  PairHeader header;
  read_pair(*again, header, tables);
  EXPECT_EQ(header.kper, 2);
  EXPECT_EQ(header.totim, 60.0);
  EXPECT_EQ(tables.heads.cells(), heads_of(2));
}

}  // namespace
}  // namespace gridprobe
