#include "tally/accounting.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/child_process.h"

namespace tally {
namespace {

// A name as a HYDMOD label: blank-padded to 20 characters.
std::string label(std::string name) {
  name.resize(20, ' ');
  return name;
}

// A gage field: a sign and a label, blank-padded to 21 characters (a longer one whole).
std::string gage(std::string sign_and_label) {
  if (sign_and_label.size() < kGageFieldLength) sign_and_label.resize(kGageFieldLength, ' ');
  return sign_and_label;
}

Parameters points(std::int32_t skip, std::int32_t nyrs,
                  const std::vector<std::vector<std::string>>& gages) {
  Parameters params;
  for (GageFields& fields : params.gagefld) {
    for (std::string& field : fields) field.assign(kGageFieldLength, ' ');
  }
  params.skip = skip;
  params.nyrs = nyrs;
  params.npoint = static_cast<std::int32_t>(gages.size());
  for (std::size_t p = 0; p < gages.size(); ++p) {
    for (std::size_t g = 0; g < gages[p].size(); ++g) params.gagefld[p][g] = gage(gages[p][g]);
  }
  return params;
}

struct Record {
  double time;
  std::vector<double> values;
};

// Named series held in memory, counting the records asked for. A record asked for beyond
// the last fails the test and reads as time 0 with zero values.
class FakeSource : public SeriesSource {
 public:
  FakeSource(std::vector<std::string> names, std::vector<Record> records)
      : names_(std::move(names)),
        records_(std::move(records)),
        beyond_{0.0, std::vector<double>(names_.size(), 0.0)} {}

  const std::vector<std::string>& names() const override { return names_; }
  double pass_over() override {
    ++passed_over;
    return take().time;
  }
  TimeRecord next() override {
    ++read;
    const Record& record = take();
    return {record.time, record.values};
  }

  int passed_over = 0;
  int read = 0;

 private:
  const Record& take() {
    if (at_ < records_.size()) return records_[at_++];
    ADD_FAILURE() << "a record beyond the last " << records_.size();
    return beyond_;
  }

  std::vector<std::string> names_;
  std::vector<Record> records_;
  Record beyond_;
  std::size_t at_ = 0;
};

// `count` records of the same values, at `first`, first + step, ...
std::vector<Record> steady(int count, double first, double step, std::vector<double> values) {
  std::vector<Record> records;
  for (int k = 0; k < count; ++k) records.push_back({first + k * step, values});
  return records;
}

std::vector<Record> joined(std::vector<Record> a, const std::vector<Record>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

constexpr double kUntouched = -7.0;

struct Case {
  const char* name;
  std::vector<std::string> names;
  std::vector<Record> records;
  Parameters params;
  AccountingRules rules;
  std::vector<std::vector<double>> volumes;  // by point 1 to npoint, year 1 to nyrs
  int passed_over;
  int read;
};

TEST(Accounting, VolumesAreRatesAboveTheirBaselineTimesStepsByPointAndYear) {
  const AccountingRules metres{.records_per_year = 24, .volume_unit = 1.0, .so_baseline = 1e6};
  const AccountingRules two_a_year{.records_per_year = 2, .volume_unit = 1.0, .so_baseline = 1e6};
  const Case cases[] = {
      {"24 records a year from time 0, rates of one acre-foot a time unit",
       {label("ITEM1")},
       steady(24, 15.0, 15.0, {43560.0}),
       points(0, 1, {{"+ITEM1"}}),
       {},
       {{360.0}},
       0,
       24},
      {"the records passed over set the first step's start, and their values do not count",
       {label("ITEM1")},
       joined(steady(2, 1000.0, 1000.0, {1e9}), steady(24, 2000.0 + 43560.0, 43560.0, {0.5})),
       points(2, 1, {{"+ITEM1"}}),
       {},
       {{12.0}},
       2,
       24},
      {"the time carries over from one year to the next",
       {label("A")},
       {{1.0, {1.0}}, {3.0, {10.0}}, {4.0, {100.0}}, {8.0, {1000.0}}},
       points(0, 2, {{"+A"}}),
       two_a_year,
       {{1.0 + 20.0, 100.0 + 4000.0}},
       0,
       4},
      {"a volume unit of 1: rate times step",
       {label("A")},
       steady(24, 2.0, 2.0, {0.25}),
       points(0, 1, {{"+A"}}),
       metres,
       {{12.0}},
       0,
       24},
      {"a name starting with SO counts above its baseline; So, sO and xSO above 0",
       {label("SO_RIVER"), label("So_RIVER"), label("sO_RIVER"), label("xSO")},
       steady(2, 1.0, 1.0, {1000000.5, 2.0, 3.0, 4.0}),
       points(0, 1, {{"+SO_RIVER"}, {"+So_RIVER"}, {"+sO_RIVER"}, {"+xSO"}}),
       two_a_year,
       {{1.0}, {4.0}, {6.0}, {8.0}},
       0,
       2},
      {"a constant SO rate of 1000000 counts 0",
       {label("SO")},
       steady(24, 1.0, 1.0, {1000000.0}),
       points(0, 1, {{"+SO"}}),
       metres,
       {{0.0}},
       0,
       24},
      {"no baseline for a source without the SO convention",
       {label("SO_RIVER")},
       steady(2, 1.0, 1.0, {1000000.5}),
       points(0, 1, {{"+SO_RIVER"}}),
       {.records_per_year = 2, .volume_unit = 1.0, .so_baseline = 0.0},
       {{2000001.0}},
       0,
       2},
      {"of names that are equal the last counts",
       {label("ITEM"), label("OTHER"), label("ITEM")},
       steady(2, 1.0, 1.0, {1.0, 2.0, 4.0}),
       points(0, 1, {{"+ITEM"}, {"+OTHER", "-ITEM"}}),
       two_a_year,
       {{8.0}, {4.0 - 8.0}},
       0,
       2},
      {"fields that subtract, name a series twice or cancel out",
       {label("A"), label("B"), label("C")},
       steady(2, 1.0, 1.0, {1.0, 10.0, 100.0}),
       points(0, 1, {{"+A", "-B", "+A"}, {"-C", "+C"}, {"", "-B"}}),
       two_a_year,
       {{2.0 - 20.0 + 2.0}, {0.0}, {-20.0}},
       0,
       2},
      {"no point: the records are read all the same",
       {label("A")},
       steady(1 + 2 * 24, 1.0, 1.0, {1.0}),
       points(1, 2, {}),
       {},
       {},
       1,
       48},
  };
  for (const Case& c : cases) {
    FakeSource source(c.names, c.records);
    RunVolumes volumes;
    for (auto& years : volumes) years.fill(kUntouched);
    tally_volumes(source, c.params, volumes, c.rules);
    EXPECT_EQ(source.passed_over, c.passed_over) << c.name;
    EXPECT_EQ(source.read, c.read) << c.name;
    for (int p = 0; p < kMaxPoints; ++p) {
      for (int y = 0; y < kMaxYears; ++y) {
        const bool tallied = p < c.params.npoint && y < c.params.nyrs;
        const double expected = tallied ? c.volumes[p][y] : kUntouched;
        EXPECT_DOUBLE_EQ(volumes[p][y], expected) << c.name << ": point " << p << " year " << y;
      }
    }
  }
}

TEST(Accounting, GageFieldsMatchNamesWholeAndTheLastOfEqualNames) {
  const std::vector<std::string> names = {label("ITEM10"), label("B"), label("ITEM10"),
                                          label("ITEM1")};
  const Parameters params = points(0, 1, {{"+ITEM10", "", "-B"}, {"-ITEM1", "+ITEM1"}});
  const GageMatch match = match_gages(params, names);
  ASSERT_FALSE(match.error) << match.error->message << " " << match.error->field;
  GageItems expected{};
  expected[0][0] = 3;
  expected[0][2] = -2;
  expected[1][0] = -4;
  expected[1][1] = 4;
  EXPECT_EQ(match.items, expected);
}

TEST(Accounting, AGageFieldThatCannotBeMatchedIsTheFirstSuchInPointOrder) {
  const std::vector<std::string> names = {label("ITEM10"), label("ITEM1")};
  const std::string longer = "+ITEM1" + std::string(15, ' ') + "X";
  struct FieldCase {
    const char* name;
    std::vector<std::vector<std::string>> gages;
    std::string message;
    std::string field;
  };
  const FieldCase cases[] = {
      {"a label that is a prefix of a name", {{"+ITEM"}}, "No match to gage", gage("+ITEM")},
      {"a label of another case", {{"+item1"}}, "No match to gage", gage("+item1")},
      {"a field longer than a sign and a label", {{longer}}, "No match to gage", longer},
      {"a sign other than + or -", {{"+ITEM1", "*ITEM10"}}, "Invalid gage type", gage("*ITEM10")},
      {"a bad sign before an unknown label", {{"*ITEMX"}}, "No match to gage", gage("*ITEMX")},
      {"the first of two in point order",
       {{"+ITEM1"}, {"+X"}, {"*ITEM1"}},
       "No match to gage",
       gage("+X")},
  };
  for (const FieldCase& c : cases) {
    const GageMatch match = match_gages(points(0, 1, c.gages), names);
    ASSERT_TRUE(match.error) << c.name;
    EXPECT_EQ(match.error->message, c.message) << c.name;
    EXPECT_EQ(match.error->field, c.field) << c.name;
  }
  // A point beyond npoint is not looked at.
  Parameters one = points(0, 1, {{"+ITEM1"}, {"+X"}});
  one.npoint = 1;
  EXPECT_FALSE(match_gages(one, names).error);
}

// A source whose records must not be read: a read says so on standard error.
class UnreadSource : public SeriesSource {
 public:
  const std::vector<std::string>& names() const override { return names_; }
  double pass_over() override {
    std::fputs("a record passed over\n", stderr);
    return 0.0;
  }
  TimeRecord next() override {
    std::fputs("a record read\n", stderr);
    return {0.0, values_};
  }

 private:
  std::vector<std::string> names_{label("ITEM1")};
  std::vector<double> values_{0.0};
};

TEST(Accounting, AGageFieldThatCannotBeMatchedStopsTheRunBeforeAnyRecordIsRead) {
  for (std::int32_t skip : {0, 1}) {
    const auto result = testing_support::run_in_child([&] {
      UnreadSource source;
      RunVolumes volumes{};
      tally_volumes(source, points(skip, 1, {{"+ITEM1", "-ITEM2"}}), volumes);
    });
    EXPECT_EQ(result.out, " No match to gage -ITEM2\r\n") << skip;
    EXPECT_EQ(result.err, "") << skip;
    EXPECT_EQ(result.exit_status, 1) << skip;
  }
}

}  // namespace
}  // namespace tally
