#include "modflow/mf6_obs_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/fake_system_calls.h"
#include "tests/support/memory_files.h"

namespace modflow {
namespace {

using Kind = ObsRecordError::Kind;

// What reading gave: the bits of every number of every record, then what ended it.
struct Outcome {
  std::vector<std::vector<std::uint64_t>> records;
  Kind end = Kind::end;
  std::int64_t line = 0;
  std::size_t field = 0;
  std::size_t count = 0;
  std::string text;
};

Outcome read_all(const std::string& bytes, std::size_t ahead, std::size_t width,
                 ObsReading reading) {
  auto unit = testing_support::memory_unit(bytes.substr(ahead), recio::Form::unformatted);
  ObsTextRecords records(*unit, std::string_view(bytes).substr(0, ahead), false, 1, width, reading);
  Outcome out;
  for (;;) {
    const double* numbers = nullptr;
    const std::optional<ObsRecordError> error = records.next(numbers);
    if (error) {
      out.end = error->kind;
      out.line = error->line;
      out.field = error->field;
      out.count = error->count;
      out.text = error->text;
      return out;
    }
    std::vector<std::uint64_t> bits;
    for (std::size_t k = 0; k < width; ++k)
      bits.push_back(std::bit_cast<std::uint64_t>(numbers[k]));
    out.records.push_back(bits);
  }
}

void expect_same(const Outcome& a, const Outcome& b, const std::string& context) {
  EXPECT_EQ(a.records, b.records) << context;
  EXPECT_EQ(a.end, b.end) << context;
  EXPECT_EQ(a.line, b.line) << context;
  EXPECT_EQ(a.field, b.field) << context;
  EXPECT_EQ(a.count, b.count) << context;
  EXPECT_EQ(a.text, b.text) << context;
}

// Lines of three numbers of every form, numbered from line 2 on (line 1 is the header).
std::string lines(int count, const std::string& end) {
  std::string text;
  for (int k = 0; k < count; ++k) {
    text += "  " + std::to_string(k) + ".5," + std::to_string(k % 7) + "e-3 ,\t-0." +
            std::to_string(1000 + k) + "E+01" + end;
    if (k % 11 == 5) text += "   " + end;  // a blank line now and then
  }
  return text;
}

// Every block size from a byte on, with and without workers, gives the records, and the
// line that ends them, that a single block read by the caller gives.
TEST(ObsTextRecords, AnyBlockSizeAndAnyWorkersGiveTheSameRecords) {
  const std::string long_line = "1," + std::string(5000, ' ') + "2,3\n";
  const struct {
    const char* name;
    std::string text;
  } texts[] = {
      {"LF", lines(60, "\n")},
      {"CR LF", lines(60, "\r\n")},
      {"lone CR", lines(60, "\r")},
      {"the last line without its end", lines(20, "\r\n") + "7,8,9"},
      {"a line longer than many blocks", lines(10, "\n") + long_line + lines(10, "\n")},
      {"a word in line 40", lines(38, "\r\n") + "1,x,3\r\n" + lines(5, "\r\n")},
      {"too few numbers in the last line", lines(30, "\n") + "1,2\n"},
      {"too many numbers", lines(3, "\n") + "1,2,3,4\n" + lines(30, "\n")},
      {"nothing", ""},
      {"blank lines only", "\n  \r\n\t\n"},
  };
  for (const auto& t : texts) {
    const Outcome whole = read_all(t.text, 0, 3, {.block = 1 << 20, .threads = 0});
    for (std::size_t block : {1, 2, 3, 7, 16, 64, 100, 1000}) {
      for (unsigned threads : {0u, 1u, 4u}) {
        for (std::size_t ahead : {std::size_t{0}, std::size_t{5}}) {
          if (ahead > t.text.size()) continue;
          expect_same(read_all(t.text, ahead, 3, {.block = block, .threads = threads}), whole,
                      std::string(t.name) + ", block " + std::to_string(block) + ", threads " +
                          std::to_string(threads) + ", ahead " + std::to_string(ahead));
        }
      }
    }
  }
  // What the single block gave, checked once by hand.
  const Outcome word = read_all(texts[5].text, 0, 3, {.block = 1 << 20, .threads = 0});
  EXPECT_EQ(word.records.size(), 38u);
  EXPECT_EQ(word.end, Kind::not_a_number);
  EXPECT_EQ(word.line, 2 + 38 + 3);  // after the header, 38 lines and 3 blank ones
  EXPECT_EQ(word.field, 2u);
  EXPECT_EQ(word.text, "x");
  const Outcome cut = read_all(texts[3].text, 0, 3, {.block = 1 << 20, .threads = 0});
  EXPECT_EQ(cut.records.size(), 21u);
  EXPECT_EQ(cut.records.back(), (std::vector<std::uint64_t>{std::bit_cast<std::uint64_t>(7.0),
                                                            std::bit_cast<std::uint64_t>(8.0),
                                                            std::bit_cast<std::uint64_t>(9.0)}));
  EXPECT_EQ(read_all("", 0, 3, {}).records.size(), 0u);
}

TEST(ObsTextRecords, AReadThatFailsEndsTheRecordsAfterTheWholeLinesBeforeIt) {
  // Longer than the unit's buffer several times over, which each read call fills.
  const std::string text = lines(20000, "\n");
  for (unsigned threads : {0u, 4u}) {
    auto unit = testing_support::memory_unit(text, recio::Form::unformatted);
    testing_support::FakeSystemCalls fake;
    fake.reads_before_failure = 3;
    fake.read_failure = EIO;
    ObsTextRecords records(*unit, "", false, 1, 3, {.block = 64, .threads = threads});
    std::size_t count = 0;
    std::optional<ObsRecordError> error;
    const double* numbers = nullptr;
    while (!(error = records.next(numbers))) ++count;
    EXPECT_EQ(error->kind, Kind::read_failed) << threads;
    EXPECT_EQ(error->status.code(), EIO) << threads;
    EXPECT_GT(count, 0u) << threads;
    EXPECT_LT(count, 20000u) << threads;
    // The line after the last whole one read: the next record's, or the blank line
    // before it.
    const std::size_t blanks = count > 5 ? (count - 6) / 11 + 1 : 0;
    const auto next_record_line = static_cast<std::int64_t>(2 + count + blanks);
    EXPECT_GE(error->line, next_record_line - 1) << threads;
    EXPECT_LE(error->line, next_record_line) << threads;
  }
}

TEST(ObsTextRecords, ReadingStopsWithRecordsLeftAndWorkersBusy) {
  // The reader is dropped after one record of a long file: the workers stop.
  const std::string text = lines(20000, "\n");
  auto unit = testing_support::memory_unit(text, recio::Form::unformatted);
  {
    ObsTextRecords records(*unit, "", false, 1, 3, {.block = 256, .threads = 4});
    const double* numbers = nullptr;
    ASSERT_EQ(records.next(numbers), std::nullopt);
    EXPECT_EQ(numbers[0], 0.5);
  }
}

}  // namespace
}  // namespace modflow
