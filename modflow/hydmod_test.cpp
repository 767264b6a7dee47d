/*
 * Tests HydmodReader over binary HYDMOD files built in memory or on disk, then over stored real
 * ones. The synthetic tests take the records of three_records, encode them in a given layout and
 * compare what the reader gives back with the same values. A reader starts with begin or open,
 * after which its layout, labels and time unit are known; next or pass_over then takes one time
 * record a call until the end of the file. The HydmodOpen tests work with the shared unit table,
 * to check who closes a unit and what a failed open reports.
 */
#include "modflow/hydmod.h"

#include <gtest/gtest.h>

#include <bit>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "recio/file_unit.h"
#include "recio/io_status.h"
#include "recio/record_layout.h"
#include "recio/unit_table.h"
#include "tests/support/child_process.h"
#include "tests/support/files.h"
#include "tests/support/memory_files.h"
#include "tests/support/model_files.h"

namespace modflow {

// A failed step in a test's failure message (found by argument-dependent lookup).
void PrintTo(const HydmodError& error, std::ostream* os) {
  *os << "step " << static_cast<int>(error.step) << ": " << error.status.message();
}

namespace {

constexpr int kUnit = 2;
// A framed file has a 4-byte length marker on either side of each record or subrecord. four_byte
// tells the size of the reals, not of the markers, which take 4 bytes in both framed layouts.
constexpr recio::RecordLayout kFramed8{.framed = true, .four_byte = false};
constexpr recio::RecordLayout kFramed4{.framed = true, .four_byte = true};
constexpr recio::RecordLayout kStream8{.framed = false, .four_byte = false};
constexpr recio::RecordLayout kStream4{.framed = false, .four_byte = true};

// The caller owns the unit and begin takes it by reference, so a test that holds it in a local
// declares it ahead of the reader: locals are destroyed in reverse order, and the reader goes
// first.
std::unique_ptr<recio::FileUnit> unit_over(std::string bytes) {
  return testing_support::memory_unit(std::move(bytes), recio::Form::unformatted, kUnit, "run.hyd");
}

// A label fills 20 characters in the file, so a shorter one comes back with trailing blanks: ITEM1
// gains 15. resize would cut a longer one.
std::string padded(std::string label) {
  label.resize(20, ' ');
  return label;
}

// Three items and three time records, of values that 4-byte reals hold exactly.
model_files::Hydmod three_records() {
  return {{"ITEM1", "SO_RIVER", "A LABEL OF 20 CHARS!"},
          {1.5, 3.0, 4.5},
          {{0.25, 1000000.5, -2.0}, {8.0, -0.125, 65536.0}, {-1.0, 3.75, 0.0}},
          false};
}

struct LayoutCase {
  const char* name;
  recio::RecordLayout layout;  // written
  bool negative_count;
  // A limit of 7 is less than one 8-byte real and no multiple of 4, so reals of either size, and
  // the count record too, straddle subrecords.
  std::int64_t limit;  // of a framed file's subrecords
};

// A stream's precision follows the count's sign: positive for 4-byte reals, negative for
// 8-byte ones. A framed file's follows its first time record, whatever the sign.
const LayoutCase kLayouts[] = {
    {"framed, 8-byte reals", kFramed8, false, model_files::kMaxSubrecordBytes},
    {"framed, 8-byte reals, negative count, subrecords of 7", kFramed8, true, 7},
    {"framed, 4-byte reals", kFramed4, false, model_files::kMaxSubrecordBytes},
    {"framed, 4-byte reals, negative count, subrecords of 7", kFramed4, true, 7},
    {"stream, 8-byte reals", kStream8, true, model_files::kMaxSubrecordBytes},
    {"stream, 4-byte reals", kStream4, false, model_files::kMaxSubrecordBytes},
};

std::string file_in(const LayoutCase& c, model_files::Hydmod h = three_records()) {
  h.negative_count = c.negative_count;
  return model_files::hydmod_file(h, c.layout, c.limit);
}

TEST(HydmodReader, EveryLayoutGivesTheLabelsAndEveryTimeRecordThenTheEndOfTheFile) {
  const model_files::Hydmod h = three_records();
  for (const LayoutCase& c : kLayouts) {
    auto unit = unit_over(file_in(c));
    HydmodReader reader;
    ASSERT_EQ(reader.begin(*unit), std::nullopt) << c.name;
    EXPECT_EQ(reader.layout(), c.layout) << c.name;
    EXPECT_EQ(reader.labels(), std::vector<std::string>(
                                   {padded("ITEM1"), padded("SO_RIVER"), "A LABEL OF 20 CHARS!"}))
        << c.name;
    for (std::size_t r = 0; r < h.times.size(); ++r) {
      // No record has the time -1.0, so a call that succeeded without setting the time would fail
      // the comparison.
      double time = -1.0;
      ASSERT_TRUE(reader.next(time).ok()) << c.name << ", record " << r;
      EXPECT_EQ(time, h.times[r]) << c.name << ", record " << r;
      EXPECT_EQ(std::vector<double>(reader.values().begin(), reader.values().end()), h.values[r])
          << c.name << ", record " << r;
    }
    double time = -1.0;
    EXPECT_TRUE(reader.next(time).is_end_of_file()) << c.name;
  }
}

// Takes the three records by pass_over, next and pass_over. Before the first next, values()
// already holds a zero for each item; after it, values() stays at 8.0, -0.125 and 65536.0 while
// the third record only moves the time on to 4.5.
TEST(HydmodReader, ARecordPassedOverGivesItsTimeAndLeavesTheValuesOfTheLastOneRead) {
  const model_files::Hydmod h = three_records();
  for (const LayoutCase& c : kLayouts) {
    auto unit = unit_over(file_in(c));
    HydmodReader reader;
    ASSERT_EQ(reader.begin(*unit), std::nullopt) << c.name;
    double time = -1.0;
    ASSERT_TRUE(reader.pass_over(time).ok()) << c.name;
    EXPECT_EQ(time, 1.5) << c.name;
    EXPECT_EQ(std::vector<double>(reader.values().begin(), reader.values().end()),
              std::vector<double>(3, 0.0))
        << c.name;
    ASSERT_TRUE(reader.next(time).ok()) << c.name;
    ASSERT_TRUE(reader.pass_over(time).ok()) << c.name;
    EXPECT_EQ(time, 4.5) << c.name;
    EXPECT_EQ(std::vector<double>(reader.values().begin(), reader.values().end()), h.values[1])
        << c.name;
    EXPECT_TRUE(reader.pass_over(time).is_end_of_file()) << c.name;
  }
}

// Each record gets a fourth value that no label stands for, so its time and values take 40 bytes
// where three items need 32. In subrecords of at most 7 bytes these split into five of 7 and one
// of 5, and the 8 surplus bytes cross a subrecord boundary before the next time is reached.
TEST(HydmodReader, TheValuesOfAFramedRecordBeyondTheItemsArePassedOver) {
  model_files::Hydmod longer = three_records();
  for (std::vector<double>& values : longer.values) values.push_back(7.0);
  auto unit = unit_over(model_files::hydmod_file(longer, kFramed8, 7));
  HydmodReader reader;
  ASSERT_EQ(reader.begin(*unit), std::nullopt);
  EXPECT_EQ(reader.layout(), kFramed8);
  const model_files::Hydmod h = three_records();
  for (std::size_t r = 0; r < h.times.size(); ++r) {
    double time = -1.0;
    ASSERT_TRUE(reader.next(time).ok()) << r;
    EXPECT_EQ(time, h.times[r]) << r;
    EXPECT_EQ(std::vector<double>(reader.values().begin(), reader.values().end()), h.values[r])
        << r;
  }
}

// The reader hands on the record layer's conditions as they are. A framed record must end
// within the file, read or passed over; a stream record passed over is passed by moving
// the position, and what it lacks shows at the next record, as an end of file.
TEST(HydmodReader, ALastRecordCutInItsValuesGivesTheConditionOfItsLayout) {
  struct Case {
    const char* name;
    recio::RecordLayout layout;
    std::size_t cut;     // bytes taken off the file's end: into the last value
    int read_code;       // of reading the cut record
    int pass_over_code;  // of passing over it
    int next_code;       // of reading on once it was passed over
  };
  constexpr int kOk = recio::code::ok;
  constexpr int kEnd = recio::code::end_of_file;
  constexpr int kCut = recio::code::structure_corrupted;
  // A framed file ends in a 4-byte marker, so 4 + 1 bytes must go to take one byte of the last
  // value. A stream has no marker and loses just 1.
  const Case cases[] = {
      {"framed, 8-byte reals", kFramed8, 4 + 1, kCut, kCut, kEnd},
      {"framed, 4-byte reals", kFramed4, 4 + 1, kCut, kCut, kEnd},
      {"stream, 8-byte reals", kStream8, 1, kEnd, kOk, kEnd},
      {"stream, 4-byte reals", kStream4, 1, kEnd, kOk, kEnd},
  };
  const model_files::Hydmod h = three_records();
  for (const Case& c : cases) {
    // The count is negative for the 8-byte layouts because a stream shows its precision by that
    // sign; a framed file reads the same with either. The limit of 1 << 30 bytes keeps each record
    // in one piece.
    const std::string whole = file_in({c.name, c.layout, !c.layout.four_byte, 1 << 30});
    const std::string cut = whole.substr(0, whole.size() - c.cut);
    for (bool pass_over_last : {false, true}) {
      auto unit = unit_over(cut);
      HydmodReader reader;
      ASSERT_EQ(reader.begin(*unit), std::nullopt) << c.name;
      ASSERT_EQ(reader.layout(), c.layout) << c.name;
      double time = -1.0;
      ASSERT_TRUE(reader.next(time).ok()) << c.name;
      ASSERT_TRUE(reader.next(time).ok()) << c.name;
      EXPECT_EQ(std::vector<double>(reader.values().begin(), reader.values().end()), h.values[1])
          << c.name;
      if (pass_over_last) {
        // The time stands at the head of the record, ahead of the cut, so it is set even where
        // pass_over returns structure_corrupted.
        const recio::IoStatus passed = reader.pass_over(time);
        EXPECT_EQ(passed.code(), c.pass_over_code) << c.name << ": " << passed.message();
        EXPECT_EQ(time, 4.5) << c.name << ": its time is there";
        const recio::IoStatus after = reader.next(time);
        EXPECT_EQ(after.code(), c.next_code) << c.name << ": " << after.message();
      } else {
        const recio::IoStatus status = reader.next(time);
        EXPECT_EQ(status.code(), c.read_code) << c.name << ": " << status.message();
      }
    }
  }
}

// The unit table is one shared instance, so a unit left under kUnit would still be there for the
// next test. TearDown closes it even after a failed assertion, and before dir_ is destroyed. path_
// is built from dir_ and must stay declared after it.
class HydmodOpen : public ::testing::Test {
 protected:
  void TearDown() override { (void)recio::UnitTable::instance().close(kUnit); }
  testing_support::TempDir dir_;
  std::string path_ = dir_.file("run.hyd");
};

// A unit that open made is the reader's to close: the table finds it while the file is open and
// gives null after close or after the destructor. The path is passed with trailing blanks that the
// file's name lacks, so open has to drop them.
TEST_F(HydmodOpen, AFileOpenedOnAUnitIsReadAndClosedAgain) {
  testing_support::write_file(path_, model_files::hydmod_file(three_records(), kStream4));
  HydmodReader reader;
  ASSERT_EQ(reader.open(kUnit, path_ + "   "), std::nullopt);
  EXPECT_EQ(&reader.unit(), recio::UnitTable::instance().find(kUnit));
  EXPECT_EQ(reader.layout(), kStream4);
  EXPECT_EQ(reader.labels().size(), 3u);
  double time = -1.0;
  EXPECT_TRUE(reader.next(time).ok());
  EXPECT_EQ(time, 1.5);
  EXPECT_TRUE(reader.close().ok());
  EXPECT_EQ(recio::UnitTable::instance().find(kUnit), nullptr);
  {
    HydmodReader dropped;
    ASSERT_EQ(dropped.open(kUnit, path_), std::nullopt);
  }
  EXPECT_EQ(recio::UnitTable::instance().find(kUnit), nullptr) << "closed by the destructor";
}

// attach hands the unit to the table and begin only borrows it, so close must succeed and still
// leave the table's entry in place. TearDown is what closes this unit.
TEST_F(HydmodOpen, AUnitGivenToBeginStaysItsOwnersAfterTheClose) {
  recio::FileUnit& unit =
      recio::UnitTable::instance().attach(unit_over(model_files::hydmod_file(three_records())));
  HydmodReader reader;
  ASSERT_EQ(reader.begin(unit), std::nullopt);
  EXPECT_TRUE(reader.close().ok());
  EXPECT_EQ(recio::UnitTable::instance().find(kUnit), &unit);
}

TEST_F(HydmodOpen, AStepThatFailsIsReturnedWithItsStatusUnitAndPath) {
  const std::string good = model_files::hydmod_file(three_records());
  const std::string stream = model_files::hydmod_file(three_records(), kStream4);
  struct Case {
    const char* name;
    std::optional<std::string> bytes;  // none: no file
    HydmodStep step;
    int code;
  };
  // The cuts count bytes from the file's start. Framed, the count record takes 4 + 8 + 4 = 16,
  // then come a marker of 4, 4 bytes ahead of the labels and two labels of 20, which makes 64. The
  // stream has no markers: 8 + 4 + 40 = 52. The same lack of a third label gives
  // structure_corrupted in the framed file and end_of_file in the stream.
  const Case cases[] = {
      {"no file", std::nullopt, HydmodStep::open, ENOENT},
      {"an empty file", "", HydmodStep::count, recio::code::end_of_file},
      {"a count record of 4 bytes", model_files::framed(model_files::int_bytes(3)),
       HydmodStep::count, recio::code::past_end_of_record},
      {"a framed directory of two labels of three", good.substr(0, 16 + 4 + 4 + 2 * 20),
       HydmodStep::directory, recio::code::structure_corrupted},
      {"a stream directory of two labels of three", stream.substr(0, 8 + 4 + 2 * 20),
       HydmodStep::directory, recio::code::end_of_file},
  };
  for (const Case& c : cases) {
    // Without this a case with no bytes would open the file of the case before it. remove does not
    // fail on a path that does not exist, as on the first pass.
    std::filesystem::remove(path_);
    if (c.bytes) testing_support::write_file(path_, *c.bytes);
    HydmodReader reader;
    const std::optional<HydmodError> error = reader.open(kUnit, path_ + "  ");
    ASSERT_NE(error, std::nullopt) << c.name;
    EXPECT_EQ(error->step, c.step) << c.name;
    EXPECT_EQ(error->status.code(), c.code) << c.name << ": " << error->status.message();
    EXPECT_EQ(error->unit, kUnit) << c.name;
    EXPECT_EQ(error->path, path_) << c.name;
    // The unit is free again once the reader is done with it.
    EXPECT_TRUE(reader.close().ok()) << c.name;
    EXPECT_EQ(recio::UnitTable::instance().find(kUnit), nullptr) << c.name;
  }
}

// The real HYDMOD file of a public test model, as the model wrote it (a stream of 4-byte
// reals, 705 items, four time records), and its framed copies (tests/data/README.md).
std::string real_file(const std::string& name) {
  return testing_support::read_file(
      testing_support::source_path("tests/data/mf2005-hydmod/" + name));
}

struct Records {
  std::vector<std::string> labels;
  // Comparing bits makes the match exact: 0.0 and -0.0 differ, and a NaN equals itself. Each
  // record adds its time first and then one entry per item.
  std::vector<std::uint64_t> bits;  // every time and value read, as its bits
};

// ASSERT macros need a function that returns void, so a file that cannot begin is noted with
// ADD_FAILURE and gives empty Records.
Records read_all(const std::string& bytes, recio::RecordLayout layout) {
  auto unit = unit_over(bytes);
  HydmodReader reader;
  Records records;
  if (reader.begin(*unit) != std::nullopt) {
    ADD_FAILURE() << "cannot begin";
    return records;
  }
  EXPECT_EQ(reader.layout(), layout);
  records.labels = reader.labels();
  double time = 0.0;
  recio::IoStatus status;
  // The loop stops on a failure as well as at the end of the file; the check after it tells the
  // two apart.
  while ((status = reader.next(time)).ok()) {
    records.bits.push_back(std::bit_cast<std::uint64_t>(time));
    for (double v : reader.values()) records.bits.push_back(std::bit_cast<std::uint64_t>(v));
  }
  EXPECT_TRUE(status.is_end_of_file()) << status.message();
  return records;
}

TEST(HydmodReader, TheCountRecordsSecondIntegerIsTheModelsTimeUnit) {
  for (const LayoutCase& c : kLayouts) {
    if (c.limit != model_files::kMaxSubrecordBytes) continue;  // a count record split in two
    // The lowest 32-bit integer is spelled as a difference because 2147483648 does not fit an int,
    // and the elements of the braced list must share one type.
    for (std::int32_t itmuni : {0, 4, -2147483647 - 1, 2147483647}) {
      auto unit = unit_over(model_files::with_time_unit(file_in(c), itmuni, c.layout.framed));
      HydmodReader reader;
      ASSERT_EQ(reader.begin(*unit), std::nullopt) << c.name;
      EXPECT_EQ(reader.time_unit(), itmuni) << c.name;
      EXPECT_EQ(reader.labels().size(), 3u) << c.name;
    }
  }
  // The real file says days.
  auto unit = unit_over(testing_support::read_file(
      testing_support::source_path("tests/data/mf2005-hydmod/freyberg_pcg.hyd.bin")));
  HydmodReader reader;
  ASSERT_EQ(reader.begin(*unit), std::nullopt);
  EXPECT_EQ(reader.time_unit(), 4);
}

// A record gives one time and 705 values, so four records make 4 * 706 = 2824 entries. The stream
// holds 4-byte reals and the framed copy 8-byte ones; widening to double loses nothing, so even
// the bits must agree.
TEST(HydmodReader, TheRealStreamAndItsFramedCopyGiveTheSameRecords) {
  const Records stream = read_all(real_file("freyberg_pcg.hyd.bin"), kStream4);
  const Records framed = read_all(real_file("freyberg_pcg.framed.hyd"), kFramed8);
  ASSERT_EQ(stream.labels.size(), 705u);
  EXPECT_EQ(stream.labels.front(), "HDH001or00c00       ");
  EXPECT_EQ(stream.bits.size(), 4u * 706u);
  EXPECT_EQ(framed.labels, stream.labels);
  EXPECT_EQ(framed.bits, stream.bits);
  // The copy cut to 256 items holds records of 257 8-byte reals: read as such.
  const Records cut = read_all(real_file("freyberg_pcg.framed256.hyd"), kFramed8);
  EXPECT_EQ(cut.labels,
            std::vector<std::string>(stream.labels.begin(), stream.labels.begin() + 256));
  EXPECT_EQ(cut.bits.size(), 4u * 257u);
}

}  // namespace
}  // namespace modflow
