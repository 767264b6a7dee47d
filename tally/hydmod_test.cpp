#include "tally/hydmod.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "recio/record_layout.h"
#include "tally/test_parameters.h"
#include "tests/support/child_process.h"
#include "tests/support/files.h"
#include "tests/support/model_files.h"

namespace tally {
namespace {

using testing_support::run_in_child;
using testing_support::TempDir;
using testing_support::write_file;

// Time steps of 43560 (so that a rate is its volume in acre-feet) in the first year, of
// twice that in the second; one record passed over first, at time 3 x 43560, with
// values that must not count. Labels: ITEM1, SO_RIVER, ITEM1 again and ITEM4.
model_files::Hydmod two_years() {
  model_files::Hydmod h{{"ITEM1", "SO_RIVER", "ITEM1", "ITEM4"}, {}, {}, false};
  h.times.push_back(3 * 43560.0);
  h.values.push_back({1e9, 1e9, 1e9, 1e9});
  for (int k = 1; k <= 48; ++k) {
    // In units of 43560 the first year runs from 4 to 27 in steps of 1, and the second from 29 (k
    // = 25) to 75 (k = 48) in steps of 2.
    h.times.push_back(43560.0 * (3 + (k <= 24 ? k : 24 + 2 * (k - 24))));
    // The first ITEM1 holds 1e9, so a label matched to its first item instead of its last shows at
    // once.
    h.values.push_back({1e9, 1000000.5, 2.5, 0.25});
  }
  return h;
}

class HydmodRead : public ::testing::Test {
 protected:
  RunVolumes read(const std::string& bytes, const Parameters& params) {
    write_file(path_, bytes);
    RunVolumes volumes{};
    readsfi(path_, params, volumes);
    return volumes;
  }
  // dir_ must stay above path_: members are initialized in the order declared, and path_ is made
  // from dir_.
  TempDir dir_;
  std::string path_ = dir_.file("run.hyd");
};

TEST_F(HydmodRead, VolumesAreRatesTimesStepsFromTheLastRecordPassedOver) {
  const Parameters params =
      points(1, 2, {{"+ITEM1", "-ITEM4"}, {"+SO_RIVER"}, {"-SO_RIVER", "+ITEM4"}});
  const RunVolumes v = read(model_files::hydmod_file(two_years()), params);
  // ITEM1 is the third item (the last of that label): 2.5 a step.
  EXPECT_EQ(v[0][0], 24 * 2.5 - 24 * 0.25);
  EXPECT_EQ(v[0][1], 2 * (24 * 2.5 - 24 * 0.25));
  // An item whose label starts with SO counts above 1000000.
  EXPECT_EQ(v[1][0], 24 * 0.5);
  EXPECT_EQ(v[1][1], 48 * 0.5);
  // -(1000000.5 - 1000000) * 24 is -12, and ITEM4 adds 0.25 * 24 = 6: the sign applies after the
  // 1000000 is taken off.
  EXPECT_EQ(v[2][0], -12.0 + 6.0);
  EXPECT_EQ(v[2][1], -24.0 + 12.0);
  EXPECT_EQ(v[3][0], 0.0);  // beyond npoint: left alone
}

TEST_F(HydmodRead, EveryLayoutAndCountSignGivesTheSameVolumes) {
  const Parameters params = points(1, 2, {{"+ITEM1", "+SO_RIVER"}, {"-ITEM4"}});
  const RunVolumes framed8 = read(model_files::hydmod_file(two_years()), params);
  struct Case {
    const char* name;
    recio::RecordLayout layout;
    bool negative_count;
  };
  const Case cases[] = {
      {"framed, 8-byte reals, negative count", {.framed = true, .four_byte = false}, true},
      {"framed, 4-byte reals", {.framed = true, .four_byte = true}, false},
      {"stream, 8-byte reals", {.framed = false, .four_byte = false}, true},
      {"stream, 4-byte reals", {.framed = false, .four_byte = true}, false},
  };
  for (const Case& c : cases) {
    // The 4-byte files lose nothing: the largest time, 75 * 43560 = 3267000, and the value
    // 1000000.5 both fit a float's 24 significant bits, so the results can be held to exact
    // equality.
    model_files::Hydmod h = two_years();
    h.negative_count = c.negative_count;
    const RunVolumes v = read(model_files::hydmod_file(h, c.layout, 7), params);
    for (int p = 0; p < 2; ++p) {
      for (int y = 0; y < 2; ++y) EXPECT_EQ(v[p][y], framed8[p][y]) << c.name;
    }
  }
}

TEST_F(HydmodRead, ASignallingNaNSumsAsTheQuietNaNOfItsPayload) {
  // A 4-byte value is widened with its NaN bits kept; the sum quiets it, so the volumes
  // are those of the 8-byte file holding the quiet NaN of the same payload.
  const float signalling = std::bit_cast<float>(0x7F812345u);
  const double quiet = std::bit_cast<double>(0x7FF8000000000000ull | (0x12345ull << 29));
  const Parameters params = points(1, 2, {{"+ITEM1"}, {"-ITEM4"}, {"+SO_RIVER"}});
  model_files::Hydmod four = two_years();
  model_files::Hydmod eight = two_years();
  // Record 5 is in the first year, and item 2 is the ITEM1 that counts. Record 30, below, is in
  // the second year, and item 3 is ITEM4.
  four.values[5][2] = recio::widen(signalling);
  eight.values[5][2] = quiet;
  four.values[30][3] = recio::widen(-signalling);
  eight.values[30][3] = -quiet;
  const RunVolumes v =
      read(model_files::hydmod_file(four, {.framed = true, .four_byte = true}), params);
  const RunVolumes expected = read(model_files::hydmod_file(eight), params);
  EXPECT_EQ(std::bit_cast<std::uint64_t>(v[0][0]), 0x7FF8000000000000ull | (0x12345ull << 29));
  for (int p = 0; p < 3; ++p) {
    for (int y = 0; y < 2; ++y) {
      // Bits are compared because a NaN is not equal even to itself.
      EXPECT_EQ(std::bit_cast<std::uint64_t>(v[p][y]), std::bit_cast<std::uint64_t>(expected[p][y]))
          << p << " " << y;
    }
  }
}

TEST_F(HydmodRead, TheValuesOfATimeRecordBeyondTheItemsArePassedOver) {
  model_files::Hydmod longer = two_years();
  for (std::vector<double>& values : longer.values) values.push_back(7.0);
  const Parameters params = points(1, 2, {{"+ITEM1", "-ITEM4"}, {"+SO_RIVER"}});
  const RunVolumes v = read(model_files::hydmod_file(longer), params);
  const RunVolumes expected = read(model_files::hydmod_file(two_years()), params);
  for (int p = 0; p < 2; ++p) {
    for (int y = 0; y < 2; ++y) EXPECT_EQ(v[p][y], expected[p][y]) << p << " " << y;
  }
}

struct FailureCase {
  const char* name;
  std::string bytes;
  Parameters params;
  std::string out;
};

TEST_F(HydmodRead, FailuresStopTheRunWithTheirMessage) {
  const std::string good = model_files::hydmod_file(two_years());
  const Parameters plain = points(1, 2, {{"+ITEM1"}});
  const std::string path = path_;
  // "+ITEM1" and 15 blanks are 21 characters, exactly a field that matches, so a token cut there
  // would hide the X. Three labels end at byte 84: 16 for the count record, 4 for the next marker,
  // 4 for the leading field and 60 for the labels. A time record is 4 + 5 * 8 + 4 = 48 bytes, so
  // that cut removes just the last one.
  const FailureCase cases[] = {
      {"a label no item has", good, points(1, 2, {{"+ITEM1", "-ITEM2"}}),
       " No match to gage -ITEM2\r\n"},
      {"a gage field longer than sign and label", good,
       points(1, 2, {{"+ITEM1" + std::string(15, ' ') + "X"}}),
       " No match to gage +ITEM1" + std::string(15, ' ') + "X\r\n"},
      {"a sign other than + or -", good, points(1, 2, {{"*ITEM1"}}),
       " Invalid gage type *ITEM1\r\n"},
      {"no count", "", plain, " Cannot read count " + path + "\r\n"},
      {"a count record of 4 bytes", model_files::framed(model_files::int_bytes(4)), plain,
       " Cannot read count " + path + "\r\n"},
      {"three labels of four", good.substr(0, 16 + 4 + 4 + 3 * 20), plain,
       " Cannot read directory " + path + "\r\n"},
      {"48 time records of 49", good.substr(0, good.size() - 48), plain,
       " Error reading file " + path + "\r\n"},
  };
  for (const FailureCase& c : cases) {
    const auto result = run_in_child([&] { (void)read(c.bytes, c.params); });
    EXPECT_EQ(result.out, c.out) << c.name;
    EXPECT_EQ(result.err, "") << c.name;
    EXPECT_EQ(result.exit_status, 1) << c.name;
  }
}

// Two years of monthly records, 30.4375 days apart from time 0, one item whose rate is
// one acre-foot a day: each year 365.25 acre-feet.
model_files::Hydmod monthly() {
  model_files::Hydmod h{{"ITEM1"}, {}, {}, false};
  for (int k = 1; k <= 24; ++k) {
    h.times.push_back(30.4375 * k);
    h.values.push_back({43560.0});
  }
  return h;
}

TEST_F(HydmodRead, AKnownTimeUnitChecksTheYearsAndAnUnknownOneDoesNot) {
  const Parameters one_year = points(0, 1, {{"+ITEM1"}});
  const Parameters two_years = points(0, 2, {{"+ITEM1"}});
  const std::string path = path_;
  for (const recio::RecordLayout layout :
       {recio::RecordLayout{.framed = true, .four_byte = false},
        recio::RecordLayout{.framed = false, .four_byte = true}}) {
    const std::string days =
        model_files::with_time_unit(model_files::hydmod_file(monthly(), layout), 4, layout.framed);
    // 24 months to a year: the year spans two.
    const auto refused = run_in_child([&] { (void)read(days, one_year); });
    EXPECT_EQ(refused.out, " Year 2000 of " + path +
                               " spans 730.50 days in 24 records, not 360 to 366 days: give "
                               "the records of a year with --per-year N\r\n");
    EXPECT_EQ(refused.exit_status, 1);
    // 12 a year: two years of 365.25 acre-feet.
    write_file(path_, days);
    RunVolumes v{};
    AccountingRules twelve;
    twelve.records_per_year = 12;
    readsfi(path_, two_years, v, twelve);
    EXPECT_DOUBLE_EQ(v[0][0], 365.25);
    EXPECT_DOUBLE_EQ(v[0][1], 365.25);
    // The same file of an unknown time unit reads as before: one "year" of 24 months.
    write_file(path_, model_files::hydmod_file(monthly(), layout));
    RunVolumes zero{};
    readsfi(path_, one_year, zero);
    EXPECT_DOUBLE_EQ(zero[0][0], 730.5);
  }
}

}  // namespace
}  // namespace tally
