/*
 * Tests how heads files are recognised, read, passed over and written back, on bytes built by the
 * helpers below. The helpers number the pairs, so that header fields and head values tell which
 * pair was read. DialogueReads drives a saved-time walk over one unit, and what it finds is
 * compared with expected values or with the result of read_pair taking the same pairs whole. A
 * failed read ends the process, so the damaged files are read in a child process whose exit status
 * and standard error are then checked.
 */
#include "modflow/heads_file.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "modflow/heads_file_form.h"
#include "modflow/saved_time_walk.h"
#include "recio/file_unit.h"
#include "recio/free_form_writer.h"
#include "recio/record_file.h"
#include "recio/unit_table.h"
#include "tests/support/child_process.h"
#include "tests/support/files.h"
#include "tests/support/grids.h"
#include "tests/support/memory_files.h"
#include "tests/support/model_files.h"
#include "tests/support/span_values.h"

namespace modflow {
namespace {

using model_files::framed;
using model_files::heads_pair;
using model_files::HeadsHeader;
using model_files::int_bytes;
using model_files::real_bytes;
using model_files::subrecord;
using testing_support::ChildResult;
using testing_support::run_in_child;
using testing_support::TempDir;
using testing_support::values_of;
using testing_support::write_file;

using recio::RecordLayout;

// The two sizes differ, so a header with NCOL and NROW exchanged does not fit the grid; the grid
// check below relies on this for its pair of another grid.
constexpr std::int32_t kCols = 3;
constexpr std::int32_t kRows = 2;

// The grid of one layer that the pairs of these tests fit.
const Grid& one_layer_grid() {
  // Built on the first call and kept until the program ends, so the reference returned does not
  // dangle in tables that outlive the call.
  static const Grid grid = testing_support::grid_of(1, kRows, kCols);
  return grid;
}

constexpr RecordLayout kFramed8{.framed = true, .four_byte = false};
constexpr RecordLayout kFramed4{.framed = true, .four_byte = true};
constexpr RecordLayout kStream8{.framed = false, .four_byte = false};
constexpr RecordLayout kStream4{.framed = false, .four_byte = true};

// The heads of pair `k`: 1000 k plus the cell's place, row by row.
std::vector<double> heads_of(int k, std::size_t cells = kCols * kRows) {
  std::vector<double> heads;
  // Pair 16 holds 16000 to 16005 on the six cells of the grid. A test that needs a record too
  // short or too long asks for 5 or 10 cells instead.
  for (std::size_t i = 0; i < cells; ++i) heads.push_back(1000.0 * k + static_cast<double>(i));
  return heads;
}

// PERTIM is the same in each pair while TOTIM grows with k, so pair 16 has TOTIM 480. ILAY and the
// text are left at the defaults of the header type, layer 1 and "HEAD" padded with blanks.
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
  // A count of 0 gives an empty file, which the test of an empty calendar uses.
  std::string bytes;
  for (int k = 1; k <= count; ++k) bytes += heads_pair(header_of(k), heads_of(k), limit);
  return bytes;
}

// The unit number 14 and the name model.hds come back in the failure reports, so the expected
// messages below depend on them.
std::unique_ptr<recio::FileUnit> unit_over(std::string bytes) {
  return testing_support::memory_unit(std::move(bytes), recio::Form::unformatted, 14, "model.hds");
}

// The dialogue's reads of a heads file of one layer, by one walk: the steady-state pair,
// then the scan for a month.
class DialogueReads {
 public:
  // Both methods share the one walk, so a scan goes on from the pair after the one that read_pair
  // took. The unit and the tables must outlive this object.
  DialogueReads(recio::FileUnit& unit, CellTables& tables)
      : tables_(tables), walk_(unit, tables.grid, SavedTimeWalk::OneLayer::strictly_forward) {}
  void read_pair(PairHeader& header) {
    // The walk has to be given somewhere to put the saved time; the tests judge by the header and
    // the heads, and it is dropped.
    SavedTime time;
    walk_.next_taking(time, 1, header, tables_.heads.cells());
  }
  bool scan_for_month(std::int32_t month, std::int32_t year, std::int32_t bgnyr, std::int32_t endyr,
                      PairHeader& header) {
    // The qualifier is needed: inside the class the plain name finds this method, which hides the
    // free function of the same name.
    return modflow::scan_for_month(walk_, month, year, bgnyr, endyr, 1, header,
                                   tables_.heads.cells())
        .has_value();
  }

 private:
  CellTables& tables_;
  SavedTimeWalk walk_;
};

// GoogleTest builds a new fixture for each test, so header_ starts at number 0, before any pair
// was read. Within a test that loops over several files, the same header and tables serve them
// all.
class HeadsFileTest : public ::testing::Test {
 protected:
  CellTables tables_{one_layer_grid()};
  PairHeader header_;
};

// Pair 1 is taken as the steady state, so January 1950 is pair 2 and March 1951 is pair 1 + 12 + 3
// = 16. The 37 pairs are that one and the 36 months of 1950 to 1952.
TEST_F(HeadsFileTest, AfterTheSteadyStatePairMarch1951IsThe16thPair) {
  // The second round splits the records into subrecords of at most 7 bytes: the 52 bytes of a
  // header then take eight of them, seven full and one of 3 bytes. The pair found and its values
  // must not change.
  for (std::int64_t limit : {model_files::kMaxSubrecordBytes, std::int64_t{7}}) {
    auto unit = unit_over(heads_file(37, limit));
    DialogueReads reads(*unit, tables_);
    reads.read_pair(header_);
    EXPECT_EQ(header_.kper, 1);
    ASSERT_TRUE(reads.scan_for_month(3, 1951, 1950, 1952, header_));
    EXPECT_EQ(header_.kper, 16) << limit;
    EXPECT_EQ(header_.totim, 480.0);
    EXPECT_EQ(header_.text, "HEAD            ");
    EXPECT_EQ(header_.ncol, kCols);
    EXPECT_EQ(header_.nrow, kRows);
    EXPECT_EQ(header_.ilay, 1);
    EXPECT_EQ(values_of(tables_.heads.cells()), heads_of(16));
    // 16003 is the fourth value written, row 2 and column 1 of a grid of three columns, so at()
    // takes the column before the row.
    EXPECT_EQ(tables_.heads.at(1, 2), 16003.0);
    // The file stands just after the pair found.
    recio::RecordReader next(*unit);
    // Two items are enough to recognise the pair, and finish passes over the rest of its header.
    // KPER 17 shows that array 16 was consumed to its end and nothing beyond it.
    std::int32_t kstp = 0;
    std::int32_t kper = 0;
    next.item(kstp).item(kper);
    EXPECT_TRUE(next.finish().ok());
    EXPECT_EQ(kper, 17);
  }
}

TEST_F(HeadsFileTest, WithoutASteadyStatePairMarch1951IsThe15th) {
  auto unit = unit_over(heads_file(36));
  // No pair is taken before the scan, so pair 1 is January 1950 and March 1951 is 12 + 3 = 15.
  ASSERT_TRUE(DialogueReads(*unit, tables_).scan_for_month(3, 1951, 1950, 1952, header_));
  EXPECT_EQ(header_.kper, 15);
  EXPECT_EQ(values_of(tables_.heads.cells()), heads_of(15));
}

TEST_F(HeadsFileTest, AMonthOutsideTheCalendarReadsEveryPairAndFindsNothing) {
  struct Case {
    std::int32_t month;
    std::int32_t year;
    std::int32_t endyr;
  };
  // In order: a month above 12, a month below 1, a year after the calendar, a year before it, and
  // a calendar that ends before it begins.
  const Case cases[] = {
      {13, 2000, 2001}, {0, 2001, 2001}, {1, 2002, 2001}, {5, 1999, 2001}, {1, 2000, 1999}};
  for (const Case& c : cases) {
    // The file holds exactly the calendar's pairs: endyr 2001 gives 12 * 2 = 24, and endyr 1999
    // gives none. With one pair more, the check for the end of the file would fail.
    const int pairs = c.endyr < 2000 ? 0 : 12 * (c.endyr - 1999);
    auto unit = unit_over(heads_file(pairs));
    EXPECT_FALSE(
        DialogueReads(*unit, tables_).scan_for_month(c.month, c.year, 2000, c.endyr, header_))
        << c.month << "/" << c.year;
    // Every pair was read: the next read meets the end of the file.
    EXPECT_TRUE(recio::RecordReader(*unit).finish().is_end_of_file()) << c.month << "/" << c.year;
  }
}

TEST_F(HeadsFileTest, LongerHeaderAndArrayRecordsAreReadWithoutError) {
  // A header of 60 bytes and an array of 10 values for a grid of 6 cells: the first 52
  // bytes and the first 6 values are taken.
  HeadsHeader long_header = header_of(4);
  // The values set here differ from one another and from those of header_of, so a field read from
  // the wrong place shows up.
  long_header.kstp = 3;
  long_header.pertim = 1.5;
  long_header.totim = 2.5;
  long_header.text = "  HEAD  ";
  // Fits all the same: for a grid of one layer the header check accepts any ILAY up to 1.
  long_header.ilay = -7;
  const std::string header =
      model_files::heads_header_data(long_header, kFramed8) + int_bytes(12345) + int_bytes(67890);
  const std::string array = model_files::heads_array_data(heads_of(5, 10), kFramed8);
  // The ordinary pair at the end proves that the surplus was passed over: the second read would
  // not find KPER 1 if the 8 extra header bytes or the 4 extra heads were still ahead.
  auto unit = unit_over(framed(header) + framed(array) + heads_file(1));
  read_pair(*unit, header_, tables_);
  EXPECT_EQ(header_.kstp, 3);
  EXPECT_EQ(header_.kper, 4);
  EXPECT_EQ(header_.pertim, 1.5);
  EXPECT_EQ(header_.totim, 2.5);
  // The 8 characters given are filled up with blanks to the 16 of the field.
  EXPECT_EQ(header_.text, "  HEAD          ");
  EXPECT_EQ(header_.ncol, kCols);
  EXPECT_EQ(header_.nrow, kRows);
  EXPECT_EQ(header_.ilay, -7);
  EXPECT_EQ(values_of(tables_.heads.cells()), heads_of(5));
  read_pair(*unit, header_, tables_);
  EXPECT_EQ(header_.kper, 1);
}

TEST(HeadsFileFailure, ShortRecordsAndShortFilesEndTheRun) {
  // The pair wanted is the third; the failure lies in the pair read or in one passed by.
  // 44 bytes: no NROW, no ILAY.
  const std::string short_header =
      model_files::heads_header_data(header_of(1), kFramed8).substr(0, 44);
  const std::string short_array = model_files::heads_array_data(heads_of(1, 5), kFramed8);
  // A framed pair is 116 bytes: a header of 4 + 52 + 4 = 60 and an array of 4 + 48 + 4 = 56. The
  // first 60 bytes are therefore a whole header record, and the first 70 end 6 bytes into the
  // array's data.
  const std::string good = heads_pair(header_of(1), heads_of(1));
  const std::string array_of_pair = framed(model_files::heads_array_data(heads_of(1), kFramed8));
  const std::string past_end = "I/O past end of record on unformatted file";
  struct Case {
    const char* name;
    std::string bytes;
    std::string message;
  };
  // The first case has a record as long as a 4-byte header. Read as one, its NCOL would lie at
  // byte 32, among the blanks that pad the 8-byte header's text, so it does not match the grid.
  // The file stays one of 8-byte reals, and the read runs past the end of the 44 bytes.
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
    auto result = run_in_child([&] {
      auto unit = unit_over(c.bytes);
      CellTables tables(one_layer_grid());
      PairHeader header;
      // The calendar is the year 2000 with no steady-state pair, so March is pair 3: two arrays
      // are passed over and the third is read.
      DialogueReads(*unit, tables).scan_for_month(3, 2000, 2000, 2000, header);
    });
    EXPECT_EQ(result.exit_status, 2) << c.name;
    // The end of the report is compared and its start is not, because it begins with a source line
    // number that moves with edits.
    EXPECT_TRUE(result.err.ends_with(
        "(unit = 14, file = 'model.hds')\ntest runtime error: " + c.message + "\n"))
        << c.name << ": " << result.err;
  }
}

TEST_F(HeadsFileTest, APairWrittenOutIsTheHeadsFileLayoutAndReadsBackTheSame) {
  // The input is split into subrecords of at most 9 bytes, but the expected output below uses the
  // default limit: write_pair keeps the form and the width of the reals, not the way the records
  // were split.
  auto input = unit_over(heads_file(2, 9));
  read_pair(*input, header_, tables_);
  read_pair(*input, header_, tables_);
  auto output = testing_support::memory_unit("", recio::Form::unformatted, 13, "out.hds");
  write_pair(*output, header_, tables_.heads.cells());
  EXPECT_EQ(testing_support::memory_contents(*output), heads_pair(header_of(2), heads_of(2)));

  auto again = unit_over(testing_support::memory_contents(*output));
  CellTables tables(one_layer_grid());
  // A new header has number 0, so read_pair decides the form from the written bytes instead of
  // carrying over the one it was written with.
  PairHeader header;
  read_pair(*again, header, tables);
  EXPECT_EQ(header.kper, 2);
  EXPECT_EQ(header.totim, 60.0);
  EXPECT_EQ(values_of(tables.heads.cells()), heads_of(2));
}

// --- the four forms ----------------------------------------------------------------

// A pair in `form`; its values must be 4-byte reals for the 4-byte forms.
std::string pair_in(RecordLayout form, const HeadsHeader& h, const std::vector<double>& heads,
                    std::int64_t limit = model_files::kMaxSubrecordBytes) {
  return heads_pair(h, heads, form, limit);
}

// The header of `h` as the form lays it out, without record markers.
std::string header_data(const HeadsHeader& h, bool four_byte) {
  return model_files::heads_header_data(h, four_byte ? kStream4 : kStream8);
}

std::string file_in(RecordLayout form, int count) {
  std::string bytes;
  for (int k = 1; k <= count; ++k) bytes += pair_in(form, header_of(k), heads_of(k));
  return bytes;
}

const char* name_of(RecordLayout form) {
  // The two flags make four layouts, so what is left after three comparisons is the stream of
  // 4-byte reals.
  if (form == kFramed8) return "framed, 8-byte reals";
  if (form == kFramed4) return "framed, 4-byte reals";
  if (form == kStream8) return "stream, 8-byte reals";
  return "stream, 4-byte reals";
}

HeadsHeader header_with(int k, std::int32_t ncol, std::int32_t nrow, std::int32_t ilay) {
  HeadsHeader h = header_of(k);
  h.ncol = ncol;
  h.nrow = nrow;
  h.ilay = ilay;
  return h;
}

TEST(HeadsFileForm, TheFormIsDecidedFromTheStartOfTheFile) {
  std::string le52;
  model_files::put_int(le52, 52);
  // A stream whose KSTP, 52, and whose bytes 56 to 59, 52 again, read as a framed record.
  HeadsHeader kstp52 = header_of(1);
  kstp52.kstp = 52;
  std::string stream_like_framed = pair_in(kStream8, kstp52, heads_of(1));
  // A 52-byte record has its trailing marker at 4 + 52 = 56. In the stream the header ends at 52,
  // so these four bytes are the second half of the first head.
  stream_like_framed.replace(56, 4, le52);
  // A framed header whose trailing marker is wrong, followed by a stream header.
  std::string bad_trailer = framed(header_data(header_of(1), false)) + file_in(kStream8, 1);
  // The byte 0x35 is 53, one more than the leading marker says. The length 4 has to be given,
  // because a string built from the literal alone would stop at its first zero byte.
  bad_trailer.replace(56, 4, std::string("\x35\x00\x00\x00", 4));
  struct Case {
    const char* name;
    std::string bytes;
    RecordLayout form;
  };
  // Several streams here are expected as framed 8-byte reals. Their headers miss the grid by a row
  // or a layer, or 43 bytes are one too few for a 4-byte header, and the decision falls through to
  // its last answer. The framed headers of 44 bytes that miss the grid end at the same layout by
  // another way: the framing is recognised, but the 4-byte reals are not.
  const Case cases[] = {
      {"framed pairs of 8-byte reals", file_in(kFramed8, 2), kFramed8},
      {"framed, in subrecords of 7 bytes", heads_file(2, 7), kFramed8},
      {"framed header of 44 bytes of this grid", file_in(kFramed4, 2), kFramed4},
      {"framed header of 44 bytes in subrecords", pair_in(kFramed4, header_of(1), heads_of(1), 20),
       kFramed4},
      {"framed header of 44 bytes of another grid",
       pair_in(kFramed4, header_with(1, kCols + 1, kRows, 1), heads_of(1)), kFramed8},
      {"framed header of 44 bytes of layer 2",
       pair_in(kFramed4, header_with(1, kCols, kRows, 2), heads_of(1)), kFramed8},
      {"framed header of 44 bytes of layer 0",
       pair_in(kFramed4, header_with(1, kCols, kRows, 0), heads_of(1)), kFramed8},
      {"stream of 8-byte reals", file_in(kStream8, 2), kStream8},
      {"stream of 4-byte reals", file_in(kStream4, 2), kStream4},
      {"stream holding a header alone", header_data(header_of(1), false), kStream8},
      {"stream of 4-byte reals holding 44 bytes", header_data(header_of(1), true), kStream4},
      {"stream of 4-byte reals cut at 43 bytes", header_data(header_of(1), true).substr(0, 43),
       kFramed8},
      {"stream of another grid",
       pair_in(kStream8, header_with(1, kCols, kRows + 1, 1), heads_of(1)), kFramed8},
      {"stream of layer 2", pair_in(kStream8, header_with(1, kCols, kRows, 2), heads_of(1)),
       kFramed8},
      {"stream that reads as a framed record", stream_like_framed, kFramed8},
      {"framed record with a wrong trailing marker", bad_trailer, kFramed8},
      {"empty", "", kFramed8},
      {"two bytes", "\x01\x02", kFramed8},
  };
  for (const Case& c : cases) {
    auto unit = unit_over(c.bytes);
    EXPECT_EQ(detect_heads_form(*unit, kCols, kRows), c.form)
        << c.name << ": " << name_of(detect_heads_form(*unit, kCols, kRows));
    // Had detection moved the position, the first header would be read from somewhere past its
    // start.
    EXPECT_EQ(unit->position(), 0) << c.name;
    // The last member is empty because the bytes already hold the whole file, so there is no
    // trailer to supply from beyond them.
    const recio::FileHead whole{c.bytes, static_cast<std::int64_t>(c.bytes.size()), ""};
    EXPECT_EQ(heads_form(whole, kCols, kRows), c.form) << c.name << ", from all its bytes";
  }
}

// The decision from the first bytes alone, the file's size standing for the rest: a stream
// whose KSTP reads as a framed record's length is framed only when the trailer read from
// past the first bytes closes that record.
TEST(HeadsFileForm, TheFormFromTheFirstBytesAndTheTrailerReadPastThem) {
  // Yields a bare header of 52 bytes that fits the grid. A record announced by KSTP 600 ends far
  // outside it, so whether that record is closed depends on the size and trailer given with the
  // head.
  const auto stream_with_kstp = [](std::int32_t kstp) {
    HeadsHeader h = header_of(1);
    h.kstp = kstp;
    return header_data(h, false);
  };
  const std::string kstp600 = stream_with_kstp(600);
  const std::string kstp_most = stream_with_kstp(2147483647);
  // Written as a difference because 2147483648 does not fit a 4-byte int, and the minus sign would
  // be applied to a literal of a wider type.
  const std::string kstp_least = stream_with_kstp(-2147483647 - 1);
  const std::string one_byte_subrecords = pair_in(kFramed4, header_of(1), heads_of(1), 1);
  // A subrecord of one byte takes 9 bytes with its markers, so the 44-byte header takes 396 and
  // the 24 bytes of heads another 216. The 612 bytes exceed the head, which makes the case below a
  // test of a file that is cut to its first bytes.
  ASSERT_GT(one_byte_subrecords.size(), kHeadsFormHeadBytes);
  struct Case {
    const char* name;
    recio::FileHead head;
    RecordLayout form;
  };
  // A record of 600 bytes ends its data at 604 and its trailer at 608, so a file of 607 bytes
  // cannot hold it. With KSTP 2147483647 the end is 2147483655, beyond a 4-byte integer, so the
  // sum must be made in 64 bits. Where the framing is ruled out, the same bytes fit the grid as an
  // 8-byte header and give a stream. The cut at 395 bytes leaves the header's 396 one short.
  const Case cases[] = {
      {"KSTP 600, closed at 604", {kstp600, 2000, int_bytes(600)}, kFramed8},
      {"KSTP 600, not closed at 604", {kstp600, 2000, int_bytes(601)}, kStream8},
      {"KSTP 600, the file ends before 608", {kstp600, 607, int_bytes(600)}, kStream8},
      {"KSTP 2147483647, closed", {kstp_most, 2147483655ll, int_bytes(2147483647)}, kFramed8},
      {"KSTP 2147483647, not closed", {kstp_most, 2147483655ll, int_bytes(7)}, kStream8},
      {"KSTP -2147483648, which no trailer closes",
       {kstp_least, 2147483656ll, int_bytes(-2147483647 - 1)},
       kStream8},
      {"a 4-byte header in subrecords of one byte",
       {one_byte_subrecords.substr(0, kHeadsFormHeadBytes),
        static_cast<std::int64_t>(one_byte_subrecords.size()), ""},
       kFramed4},
      {"a 4-byte header cut before its last subrecord",
       {one_byte_subrecords.substr(0, 395), 395, ""},
       kFramed8},
      {"size unknown", {kstp600, std::nullopt, int_bytes(600)}, kStream8},
      {"empty", {"", 0, ""}, kFramed8},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(heads_form(c.head, kCols, kRows), c.form)
        << c.name << ": " << name_of(heads_form(c.head, kCols, kRows));
  }
}

TEST(HeadsFileForm, EveryFormGivesTheSamePairsAndIsWrittenBackAsRead) {
  // The heads go up to 13005 and are whole numbers, which a 4-byte real holds exactly, so one set
  // of expected values serves the four forms.
  for (RecordLayout form : {kFramed8, kFramed4, kStream8, kStream4}) {
    auto unit = unit_over(file_in(form, 13));
    CellTables tables(one_layer_grid());
    PairHeader header;
    DialogueReads reads(*unit, tables);
    reads.read_pair(header);  // the steady-state pair
    EXPECT_EQ(header.form, form) << name_of(form);
    EXPECT_EQ(header.number, 1);
    EXPECT_EQ(values_of(tables.heads.cells()), heads_of(1)) << name_of(form);
    // After the steady-state pair, November is pair 1 + 11 = 12, with TOTIM 30 * 12 = 360. One
    // pair is left in the file for the read at the end.
    ASSERT_TRUE(reads.scan_for_month(11, 2000, 2000, 2000, header)) << name_of(form);
    EXPECT_EQ(header.number, 12);
    EXPECT_EQ(header.kper, 12) << name_of(form);
    EXPECT_EQ(header.pertim, 30.0);
    EXPECT_EQ(header.totim, 360.0);
    EXPECT_EQ(header.text, "HEAD            ");
    EXPECT_EQ(values_of(tables.heads.cells()), heads_of(12)) << name_of(form);
    auto output = testing_support::memory_unit("", recio::Form::unformatted, 13, "out.hds");
    write_pair(*output, header, tables.heads.cells());
    EXPECT_EQ(testing_support::memory_contents(*output), pair_in(form, header_of(12), heads_of(12)))
        << name_of(form);
    // The file stands after pair 12: pair 13 follows.
    read_pair(*unit, header, tables);
    // The header came back from the scan with number 12, not 0, so read_pair kept the layout it
    // holds and did not try to detect one in the middle of the file.
    EXPECT_EQ(header.kper, 13) << name_of(form);
  }
}

TEST(HeadsFileForm, FourByteHeadsAreWidenedExactly) {
  // The D table and the run log see the 8-byte value of a 4-byte head.
  auto unit = unit_over(pair_in(kStream4, header_of(1), {0.1, -2.5, 1e30, 3.0, 4.0, 5.0}));
  CellTables tables(one_layer_grid());
  PairHeader header;
  read_pair(*unit, header, tables);
  // The float nearest 0.1 widens to about 0.1000000015, which is not the double 0.1, so the
  // comparison has to go through the float as well.
  EXPECT_EQ(values_of(tables.heads.cells())[0], static_cast<double>(0.1f));
  EXPECT_EQ(values_of(tables.heads.cells())[2], static_cast<double>(1e30f));
}

struct EndCase {
  const char* name;
  std::string bytes;
  std::int32_t month;  // the pair wanted, with no steady-state pair
  std::string message;
};

// Stricter than the failure test above: the report must also name heads_file.cpp, so the location
// handed to the stop has to be one in that file and not in the reader it calls. The line number
// itself is left open.
void expect_run_ends(const EndCase& c) {
  auto result = run_in_child([&] {
    auto unit = unit_over(c.bytes);
    CellTables tables(one_layer_grid());
    PairHeader header;
    DialogueReads(*unit, tables).scan_for_month(c.month, 2000, 2000, 2000, header);
  });
  EXPECT_EQ(result.exit_status, 2) << c.name;
  EXPECT_TRUE(result.err.starts_with("At line ")) << c.name << ": " << result.err;
  EXPECT_TRUE(
      result.err.ends_with(" of file heads_file.cpp (unit = 14, file = 'model.hds')\n"
                           "test runtime error: " +
                           c.message + "\n"))
      << c.name << ": " << result.err;
}

TEST(HeadsGridCheck, AHeaderThatDoesNotFitTheGridEndsTheRun) {
  // Spells out the message of check_header. The sizes 3 and 2 and the single layer are fixed in
  // the text, so a change of kCols or kRows has to be made here too.
  const auto misfit = [](int pair, std::int32_t ncol, std::int32_t nrow, std::int32_t ilay) {
    return "Heads file pair " + std::to_string(pair) + " does not fit the grid: NCOL " +
           std::to_string(ncol) + ", NROW " + std::to_string(nrow) + ", ILAY " +
           std::to_string(ilay) + " in the heads file; ncols 3, nrows 2 and one layer in the " +
           "discretization file";
  };
  const auto with = [](RecordLayout form, int k, std::int32_t ncol, std::int32_t nrow,
                       std::int32_t ilay) {
    return pair_in(form, header_with(k, ncol, nrow, ilay), heads_of(k));
  };
  const std::string good1 = pair_in(kFramed8, header_of(1), heads_of(1));
  // The stream and 4-byte cases start with a pair that fits, because their form is recognised by a
  // first header of this grid; a misfit there would be read as framed 8-byte reals. A framed
  // header of 52 bytes needs no such match, so pair 1 itself can be wrong. In the cases with a
  // later month than the bad pair, the header is checked although its array is not wanted.
  const EndCase cases[] = {
      {"NCOL of pair 2, passed over", good1 + with(kFramed8, 2, 4, kRows, 1) + file_in(kFramed8, 1),
       3, misfit(2, 4, kRows, 1)},
      {"NROW of pair 3, wanted", good1 + good1 + with(kFramed8, 3, kCols, 1, 1), 3,
       misfit(3, kCols, 1, 1)},
      {"layer 2 as pair 2", good1 + with(kFramed8, 2, kCols, kRows, 2), 2,
       misfit(2, kCols, kRows, 2)},
      {"pair 1 of another grid", with(kFramed8, 1, kRows, kCols, 1), 1, misfit(1, kRows, kCols, 1)},
      {"a negative NCOL", with(kFramed8, 1, -kCols, kRows, 1), 1, misfit(1, -kCols, kRows, 1)},
      {"stream, layer 2 as pair 2",
       file_in(kStream8, 1) + with(kStream8, 2, kCols, kRows, 2) + file_in(kStream8, 1), 3,
       misfit(2, kCols, kRows, 2)},
      {"framed 4-byte reals, NCOL of pair 2", file_in(kFramed4, 1) + with(kFramed4, 2, 9, kRows, 1),
       2, misfit(2, 9, kRows, 1)},
      {"stream of 4-byte reals, NROW of pair 2",
       file_in(kStream4, 1) + with(kStream4, 2, kCols, 7, 1), 3, misfit(2, kCols, 7, 1)},
  };
  for (const EndCase& c : cases) expect_run_ends(c);
}

TEST(HeadsGridCheck, LayerNumbersOfOneOrLessFit) {
  // For a grid of one layer the check has an upper bound and no lower one, so even the least
  // 4-byte integer passes.
  for (std::int32_t ilay : {1, 0, -1, -2147483647 - 1}) {
    for (RecordLayout form : {kFramed8, kStream8}) {
      // The first pair of a stream must say layer 1 for the file to be taken as one.
      auto unit = unit_over(pair_in(form, header_of(1), heads_of(1)) +
                            pair_in(form, header_with(2, kCols, kRows, ilay), heads_of(2)));
      CellTables tables(one_layer_grid());
      PairHeader header;
      ASSERT_TRUE(DialogueReads(*unit, tables).scan_for_month(2, 2000, 2000, 2000, header)) << ilay;
      EXPECT_EQ(header.ilay, ilay);
      EXPECT_EQ(values_of(tables.heads.cells()), heads_of(2)) << ilay << " " << name_of(form);
    }
  }
}

// --- the scan against reading every pair whole -------------------------------------

// The scan for a month passes over the arrays of the pairs before it without reading
// them. These tests hold it to what reading every pair whole gives: the same pair found,
// the same place in the file afterwards, and on a damaged file the same report on
// standard error and the same exit status.
constexpr std::int32_t kCells = kCols * kRows;
constexpr int kHeadsUnit = 14;
// First and last year are the same, so the calendar has twelve pairs and month m is pair m.
constexpr std::int32_t kBgnyr = 2000;
constexpr std::int32_t kEndyr = 2000;

// The header data of pair k: KSTP k, KPER 1, PERTIM and TOTIM 30k, "HEAD", NCOL, NROW,
// ILAY 1; 52 bytes.
std::string header_data(int k) {
  // An overload of the header_data above. Here the pair's number goes into KSTP, the first field
  // of the record, because report prints it and reads it again from the pair that follows.
  HeadsHeader h;
  h.kstp = k;
  h.pertim = 30.0 * k;
  h.totim = 30.0 * k;
  h.ncol = kCols;
  h.nrow = kRows;
  return model_files::heads_header_data(h, kFramed8);
}

// The heads of pair k: 100k + cell number (1 to `cells`).
std::string array_data(int k, int cells = kCells) {
  std::string data;
  // Pair 3 holds 301 to 306. The scan tests ask for one cell fewer or three more to make a record
  // that does not match the grid.
  for (int c = 1; c <= cells; ++c) data += real_bytes(100.0 * k + c);
  return data;
}

std::string pair(int k) { return framed(header_data(k)) + framed(array_data(k)); }

// Pairs first to last, whole.
std::string pairs(int first, int last) {
  std::string bytes;
  for (int k = first; k <= last; ++k) bytes += pair(k);
  return bytes;
}

// Writes what the program goes on with to standard output: found or not, the header's
// KSTP and TOTIM, the heads of a pair found, and the status and first 4 bytes of the
// record that follows in the file.
void report(recio::FileUnit& heads_file, bool found, const PairHeader& header, CellTables& tables) {
  recio::FileUnit& out = recio::UnitTable::instance().get(6);
  // Printed for a month not found as well: KSTP is then that of the last header read, 12 after a
  // whole calendar.
  recio::FreeFormWriter(out)
      .item(found ? "found" : "not found")
      .item(header.kstp)
      .item(header.totim)
      .finish_or_stop();
  if (found) {
    recio::FreeFormWriter line(out);
    for (double head : tables.heads.cells()) line.item(head);
    line.finish_or_stop();
  }
  // Set to 0 so that there is a defined value to print when no record follows. After pair 3 it
  // becomes 4, the KSTP of the next header.
  std::int32_t next = 0;
  const recio::IoStatus status = recio::RecordReader(heads_file).item(next).finish();
  recio::FreeFormWriter(out).item("next").item(status.code()).item(next).finish_or_stop();
}

using Traversal =
    std::function<bool(recio::FileUnit&, std::int32_t month, PairHeader&, CellTables&)>;

// The scan under test.
bool scan(recio::FileUnit& heads_file, std::int32_t month, PairHeader& header, CellTables& tables) {
  // The walk starts at the file's beginning with no steady-state pair taken; the first kBgnyr is
  // the year wanted and the second the calendar's first year.
  return DialogueReads(heads_file, tables).scan_for_month(month, kBgnyr, kBgnyr, kEndyr, header);
}

// What the scan stands for: every pair of the calendar read whole, up to the one wanted.
bool read_every_pair(recio::FileUnit& heads_file, std::int32_t month, PairHeader& header,
                     CellTables& tables) {
  // The twelve rounds are the single year of the calendar. Month 13 matches none of them, so the
  // twelve pairs are read and the answer is false, as it must be for the scan.
  for (std::int32_t m = 1; m <= 12; ++m) {
    read_pair(heads_file, header, tables);
    if (m == month) return true;
  }
  return false;
}

enum class Backing { disk, memory };

// Runs `traversal` over the heads file at `path`, which holds `bytes`.
ChildResult traverse(const std::string& path, const std::string& bytes, std::int32_t month,
                     const Traversal& traversal, Backing backing) {
  // The unit is opened inside the child, so a run leaves nothing open for the next, and a run that
  // stops on a damaged file does not take the test with it.
  return run_in_child([&] {
    auto& units = recio::UnitTable::instance();
    // Both ways use the same unit number and path, as the reports quote them and are compared as
    // text.
    if (backing == Backing::disk) {
      units.open_or_stop(kHeadsUnit, path, "UNKNOWN", "UNFORMATTED");
    } else {
      units.attach(testing_support::memory_unit(bytes, recio::Form::unformatted, kHeadsUnit, path));
    }
    recio::FileUnit& heads_file = units.get(kHeadsUnit);
    PairHeader header;
    CellTables tables(one_layer_grid());
    const bool found = traversal(heads_file, month, header, tables);
    // Reached when the traversal did not stop the run, so a failed case is judged by its standard
    // error and exit status.
    report(heads_file, found, header, tables);
  });
}

struct ScanCase {
  const char* name;
  std::string file;
  std::int32_t month;
  int exit_status;
  std::string message;  // the error report's message; empty for a clean end
  std::string found;    // the first line of standard output on a clean end
};

TEST(HeadsScan, PassingOverArraysEndsAsReadingEveryPairWhole) {
  // The wrong array belongs to a pair before the month wanted, so the scan has no use for its
  // values. It must still notice that the record holds 40 bytes and not 48.
  const std::string pair_one_short =
      framed(header_data(1)) + framed(array_data(1, kCells - 1)) + pairs(2, 12);
  const std::string pair_one_long =
      framed(header_data(1)) + framed(array_data(1, kCells + 3)) + pairs(2, 12);
  // Array 2 in three subrecords: 8, 16 and 24 bytes.
  const std::string array_two = array_data(2);
  // A negative leading marker says that another subrecord follows, and a negative trailing one
  // that a subrecord came before. The first piece is thus -8 and 8, the middle one -16 and -16,
  // the last 24 and -24, together the 48 bytes of the array.
  const std::string pair_two_split = pair(1) + framed(header_data(2)) +
                                     subrecord(-8, array_two.substr(0, 8), 8) +
                                     subrecord(-16, array_two.substr(8, 16), -16) +
                                     subrecord(24, array_two.substr(24), -24) + pairs(3, 12);
  // Array 2's marker announces 48 bytes, but the file ends 20 bytes into them.
  const std::string cut_in_array_two =
      pair(1) + framed(header_data(2)) + int_bytes(48) + array_two.substr(0, 20);
  // Array 1's marker announces 4800 bytes; the file holds the 48 that are taken, then ends.
  const std::string array_one_overlong = framed(header_data(1)) + int_bytes(4800) + array_data(1);
  // Array 2 announces a further subrecord that the file does not hold.
  const std::string continuation_missing =
      pair(1) + framed(header_data(2)) + subrecord(-8, array_two.substr(0, 8), 8);
  // The form was settled as 8-byte reals at pair 1, so a later header of 44 bytes is not taken for
  // a 4-byte one; it is a record that ends too soon.
  const std::string header_two_short =
      pair(1) + framed(header_data(2).substr(0, 44)) + framed(array_two) + pairs(3, 12);
  const std::string past_end = "I/O past end of record on unformatted file";
  const std::string corrupted = "Unformatted file structure has been corrupted";

  // Two endings are told apart: a file that stops inside a subrecord is reported as corrupted,
  // while one that stops between subrecords or between pairs is at its end of file.
  const ScanCase cases[] = {
      {"intact file, month 3", pairs(1, 12), 3, 0, "", " found           3"},
      {"intact file, December", pairs(1, 12), 12, 0, "", " found          12"},
      {"intact file, month 13 reads all 12", pairs(1, 12), 13, 0, "", " not found          12"},
      {"array 1 short", pair_one_short, 3, 2, past_end, ""},
      {"array 1 longer than the grid", pair_one_long, 3, 0, "", " found           3"},
      {"array 2 in three subrecords", pair_two_split, 3, 0, "", " found           3"},
      {"file cut inside array 2", cut_in_array_two, 3, 2, corrupted, ""},
      {"array 1 announces more than the file holds", array_one_overlong, 3, 2, corrupted, ""},
      {"continuation of array 2 missing", continuation_missing, 3, 2, "End of file", ""},
      {"file ends after pair 2", pairs(1, 2), 3, 2, "End of file", ""},
      {"header 2 of 44 bytes", header_two_short, 3, 2, past_end, ""},
  };
  for (Backing backing : {Backing::disk, Backing::memory}) {
    for (const ScanCase& c : cases) {
      const std::string trace =
          std::string(c.name) + (backing == Backing::disk ? " (disk)" : " (memory)");
      TempDir dir;
      const std::string path = dir.file("heads.hds");
      write_file(path, c.file);
      const ChildResult scanned = traverse(path, c.file, c.month, scan, backing);
      const ChildResult whole = traverse(path, c.file, c.month, read_every_pair, backing);
      // The run is held to the status in the table as well as to the other run; comparing the two
      // runs alone would pass if both went wrong in the same way.
      EXPECT_EQ(scanned.exit_status, c.exit_status) << trace << "\n" << scanned.err;
      EXPECT_EQ(scanned.out, whole.out) << trace;
      // The whole text is compared, the source line at its start included, so both traversals must
      // fail in the same statement.
      EXPECT_EQ(scanned.err, whole.err) << trace;
      EXPECT_EQ(scanned.exit_status, whole.exit_status) << trace;
      if (c.exit_status == 0) {
        // The start of the first line is enough, since the whole output was already compared with
        // that of the other traversal.
        EXPECT_EQ(scanned.out.substr(0, c.found.size()), c.found) << trace << "\n" << scanned.out;
      } else {
        EXPECT_NE(scanned.err.find("test runtime error: " + c.message + "\n"), std::string::npos)
            << trace << "\n"
            << scanned.err;
      }
    }
  }
}

TEST(HeadsStream, AStreamThatEndsInsideAPairEndsTheRunAtEndOfFile) {
  const std::string two8 = file_in(kStream8, 2);
  const std::string two4 = file_in(kStream4, 2);
  const std::string three8 = file_in(kStream8, 3);
  // A stream has no markers that could disagree, so the cuts are all reported as the end of the
  // file. Of the 8-byte pairs, 230 bytes end 30 into header 3 and 160 end 8 into array 2; of the
  // 4-byte ones, 118 end 6 into array 2. An array passed over is checked against the file's size,
  // which stops the run at that array and not at the header after it.
  const EndCase cases[] = {
      {"two pairs, the third wanted", two8, 3, "End of file"},
      {"cut inside header 3", three8.substr(0, 2 * 100 + 30), 3, "End of file"},
      {"cut inside array 2, passed over", two8.substr(0, 100 + 60), 3, "End of file"},
      {"cut inside array 2, wanted", two8.substr(0, 100 + 60), 2, "End of file"},
      {"cut one byte short of pair 2, wanted", two8.substr(0, two8.size() - 1), 2, "End of file"},
      {"4-byte reals, cut inside array 2, passed over", two4.substr(0, 68 + 50), 3, "End of file"},
      {"4-byte reals, cut inside array 2, wanted", two4.substr(0, 68 + 50), 2, "End of file"},
  };
  // The cuts above are counted from these sizes, so a change of the grid has to stop the test here
  // before their meaning shifts.
  ASSERT_EQ(three8.size(), 3u * 100);  // a pair: 52 bytes and 6 heads of 8 bytes
  ASSERT_EQ(two4.size(), 2u * 68);     // 44 bytes and 6 heads of 4 bytes
  for (const EndCase& c : cases) expect_run_ends(c);
}

TEST(HeadsScan, TheMonthFoundHoldsItsHeadsAndTheFileStandsAfterIt) {
  TempDir dir;
  const std::string path = dir.file("heads.hds");
  write_file(path, pairs(1, 12));
  const ChildResult result = traverse(path, pairs(1, 12), 3, scan, Backing::disk);
  ASSERT_EQ(result.exit_status, 0) << result.err;
  const std::string heads =
      "   301.00000000000000        302.00000000000000        303.00000000000000     "
      "   304.00000000000000        305.00000000000000        306.00000000000000     ";
  // The 90 is TOTIM, 30 * 3. The two literals of heads join into one line of six values, and the
  // last line gives status 0 and KSTP 4, so the file stood at pair 4.
  EXPECT_EQ(result.out, " found           3   90.000000000000000     \r\n" + heads +
                            "\r\n next           0           4\r\n");
}

}  // namespace
}  // namespace modflow
