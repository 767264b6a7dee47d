/*
 * Tests record reading and writing in all four combinations of framed or stream and 8-byte or
 * 4-byte reals. The first tests cover the conversions that the layouts rest on; the later ones run
 * files held in memory through LayoutWriter and LayoutReader. Expected bytes are put together by
 * separate helpers, so a mistake made alike in writing and reading still shows. Reals that were
 * read back are compared by their bits, because == treats 0.0 and -0.0 as equal and a NaN as
 * unequal to itself.
 */
#include "recio/layout_record.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "recio/io_status.h"
#include "recio/record_layout.h"
#include "tests/support/memory_files.h"
#include "tests/support/model_files.h"

namespace recio {
namespace {

using model_files::framed;
using model_files::int_bytes;
using testing_support::memory_contents;
using testing_support::memory_unit;

constexpr RecordLayout kFramed8{.framed = true, .four_byte = false};
constexpr RecordLayout kFramed4{.framed = true, .four_byte = true};
constexpr RecordLayout kStream8{.framed = false, .four_byte = false};
constexpr RecordLayout kStream4{.framed = false, .four_byte = true};
constexpr RecordLayout kLayouts[] = {kFramed8, kFramed4, kStream8, kStream4};

std::string name_of(RecordLayout layout) {
  return std::string(layout.framed ? "framed" : "stream") + (layout.four_byte ? ", 4" : ", 8");
}

std::uint64_t bits_of(double value) { return std::bit_cast<std::uint64_t>(value); }

TEST(RecordLayout, FourByteRealsAreWidenedExactlyAndNarrowedBackBitForBit) {
  // Both zeros, 1.5, the smallest and largest denormals (the latter negative), the largest float
  // and the infinities, then two quiet and two signalling NaNs. A NaN is quiet when bit 0x00400000
  // is set: 0x7FC12345 has it, 0x7F812345 does not.
  const std::uint32_t bits[] = {
      0x00000000u, 0x80000000u, 0x3FC00000u, 0x00000001u, 0x807FFFFFu, 0x7F7FFFFFu,
      0x7F800000u, 0xFF800000u, 0x7FC00000u, 0x7FC12345u, 0x7F812345u, 0xFFA00001u,
  };
  for (std::uint32_t b : bits) {
    const float value = std::bit_cast<float>(b);
    const double wide = widen(value);
    if (!std::isnan(value)) {
      EXPECT_EQ(wide, static_cast<double>(value)) << std::hex << b;
    }
    EXPECT_EQ(std::isnan(wide), std::isnan(value)) << std::hex << b;
    // Narrowing has to give back the very bits, a NaN's sign and payload included, which a plain
    // cast need not do for a signalling NaN.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(narrow(wide)), b) << std::hex << b;
  }
  // A signalling NaN stays signalling: the quiet bit is not set on the way.
  EXPECT_EQ(bits_of(widen(std::bit_cast<float>(0x7F812345u))), 0x7FF02468A0000000ull);
}

TEST(RecordLayout, TheMagnitudeOfACountReachesTwoToThe31) {
  // Negating this value in 32 bits would overflow, so the result must be wider. It is written as a
  // subtraction because 2147483648 does not fit a 32-bit int.
  EXPECT_EQ(magnitude(-2147483647 - 1), 2147483648LL);
  EXPECT_EQ(magnitude(2147483647), 2147483647LL);
  EXPECT_EQ(magnitude(-1), 1);
  EXPECT_EQ(magnitude(0), 0);
}

// Values at the extremes of each type, and more reals than the 4-byte buffer holds at once.
struct Sample {
  std::int32_t low = -2147483647 - 1;
  std::int32_t high = 2147483647;
  double real = 0.0;
  std::string text = "ABCDEFGH";
  std::vector<double> reals;
};

Sample sample() {
  Sample s;
  // The reals of the sample are all exact as floats, so the 4-byte layouts lose nothing and one
  // sample serves all four.
  s.real = std::numeric_limits<float>::denorm_min();
  for (int i = 0; i < 9000; ++i) s.reals.push_back(static_cast<float>(i) * 0.25f - 7.0f);
  s.reals[1] = widen(std::bit_cast<float>(0x7F812345u));  // signalling NaN
  s.reals[2] = -std::numeric_limits<float>::infinity();
  // Index 4095 ends the first buffer of 4096 values and index 4096 begins the second, so a slip at
  // the seam would show.
  s.reals[4095] = std::numeric_limits<float>::max();
  s.reals[4096] = -std::numeric_limits<float>::denorm_min();
  s.reals[8999] = -0.0;
  return s;
}

// The record's data as the layout lays it out, without markers.
std::string data_of(const Sample& s, RecordLayout layout) {
  std::string data = int_bytes(s.low) + int_bytes(s.high);
  model_files::put_real(data, s.real, layout);
  data += s.text;
  for (double value : s.reals) model_files::put_real(data, value, layout);
  return data;
}

TEST(LayoutRecord, EveryLayoutWritesItsBytesAndReadsThemBackBitForBit) {
  const Sample s = sample();
  for (RecordLayout layout : kLayouts) {
    const std::string data = data_of(s, layout);
    auto output = memory_unit("", Form::unformatted);
    LayoutWriter writer(*output, layout);
    writer.item(s.low).item(s.high).item(s.real).item(s.text).items(s.reals);
    ASSERT_TRUE(writer.finish().ok()) << name_of(layout);
    const std::string bytes = memory_contents(*output);
    EXPECT_EQ(bytes, layout.framed ? framed(data) : data) << name_of(layout);

    // A second copy follows, so a reader that ran too far would find data instead of the file's
    // end; the position check below catches it.
    auto input = memory_unit(bytes + bytes, Form::unformatted);
    Sample back;
    // The reader takes as many characters as the field already holds, so the field needs its 8
    // before the read; the vector of reals is sized beforehand for the same reason.
    back.text = std::string(8, ' ');
    back.reals.resize(s.reals.size());
    // The size counts the data without markers: 16 bytes of integers and text plus 9001 reals,
    // which makes 72024 or 36020.
    LayoutReader reader(*input, layout, static_cast<std::int64_t>(data.size()));
    reader.item(back.low).item(back.high).item(back.real).item(back.text).items(back.reals);
    EXPECT_TRUE(reader.finish().ok()) << name_of(layout);
    EXPECT_EQ(back.low, s.low);
    EXPECT_EQ(back.high, s.high);
    EXPECT_EQ(bits_of(back.real), bits_of(s.real)) << name_of(layout);
    EXPECT_EQ(back.text, s.text);
    for (std::size_t i = 0; i < s.reals.size(); ++i) {
      ASSERT_EQ(bits_of(back.reals[i]), bits_of(s.reals[i])) << name_of(layout) << " " << i;
    }
    EXPECT_EQ(input->position(), static_cast<std::int64_t>(bytes.size())) << name_of(layout);
  }
}

TEST(LayoutRecord, AReadTakingPartOfARecordLeavesTheFileAtTheNextRecord) {
  const Sample s = sample();
  for (RecordLayout layout : kLayouts) {
    const std::string data = data_of(s, layout);
    const std::string record = layout.framed ? framed(data) : data;
    auto input = memory_unit(record + record, Form::unformatted);
    std::int32_t low = 0;
    LayoutReader first(*input, layout, static_cast<std::int64_t>(data.size()));
    // One integer of 4 bytes is taken; finish() has to pass over everything after it, going by the
    // markers or by the declared size.
    first.item(low);
    EXPECT_TRUE(first.finish().ok()) << name_of(layout);
    EXPECT_EQ(input->position(), static_cast<std::int64_t>(record.size())) << name_of(layout);
    LayoutReader second(*input, layout, static_cast<std::int64_t>(data.size()));
    std::int32_t high = 0;
    double real = 0.0;
    // Skips the single real and the 8 characters, so that the real read next is reals[0], which is
    // -7. It lies 24 bytes into the data with 8-byte reals and 20 with 4-byte ones.
    second.item(low).item(high).pass_over(layout.real_bytes());
    second.pass_over(static_cast<std::int64_t>(s.text.size())).item(real);
    EXPECT_TRUE(second.finish().ok()) << name_of(layout);
    EXPECT_EQ(high, s.high);
    EXPECT_EQ(bits_of(real), bits_of(s.reals[0]));
    EXPECT_EQ(input->position(), static_cast<std::int64_t>(2 * record.size()));
  }
}

struct ConditionCase {
  const char* name;
  RecordLayout layout;
  std::string bytes;
  std::int64_t pass_over;  // bytes passed over before an integer is read
  int code;
};

TEST(LayoutRecord, ConditionsOfEachLayout) {
  const std::string eight = int_bytes(1) + int_bytes(2);
  const int eof = IoStatus::end_of_file().code();
  const int past_end = code::past_end_of_record;
  // The data are the integers 1 and 2, 8 bytes. Passing over 5 leaves 3, too few for an integer;
  // passing over 4 leaves the 2. In the last two cases 8 more bytes follow the framed record, so
  // the condition comes from the record's end and not the file's.
  const ConditionCase cases[] = {
      {"stream, an empty file", kStream8, "", 0, eof},
      {"stream, an integer cut after 2 bytes", kStream8, eight.substr(0, 2), 0, eof},
      {"stream, passing beyond the file's end", kStream4, eight, 5, eof},
      {"stream, passing to the file's end and reading", kStream4, eight, 8, eof},
      {"stream, passing over and reading the last integer", kStream4, eight, 4, 0},
      {"framed, an empty file", kFramed8, "", 0, eof},
      {"framed, passing beyond the record's end", kFramed8, framed(eight) + eight, 5, past_end},
      {"framed, reading beyond the record's end", kFramed4, framed(eight) + eight, 8, past_end},
  };
  for (const ConditionCase& c : cases) {
    auto input = memory_unit(c.bytes, Form::unformatted);
    LayoutReader reader(*input, c.layout, 8);
    std::int32_t value = 0;
    reader.pass_over(c.pass_over).item(value);
    const IoStatus status = reader.finish();
    EXPECT_EQ(status.code(), c.code) << c.name;
    // The value is compared where the read succeeds; 2 shows that exactly the first integer was
    // passed over.
    if (c.code == 0) {
      EXPECT_EQ(value, 2) << c.name;
    }
  }
}

TEST(LayoutRecord, AStreamRecordCutOffIsPassedOverAndTheNextReadMeetsTheEnd) {
  // The record is said to hold 12 bytes; the file holds 6 of them.
  auto input = memory_unit(int_bytes(7) + "ab", Form::unformatted);
  std::int32_t value = 0;
  LayoutReader cut(*input, kStream8, 12);
  cut.item(value);
  // An item took 4 of the 12 bytes, so finish() moves on by 8, to position 12 of a 6-byte file,
  // and that is no error.
  EXPECT_TRUE(cut.finish().ok());
  EXPECT_EQ(value, 7);
  // A fresh operation begins at that position, where no bytes are left for an integer.
  LayoutReader next(*input, kStream8, 4);
  next.item(value);
  EXPECT_TRUE(next.finish().is_end_of_file());
}

}  // namespace
}  // namespace recio
