/*
 * Runs the annual accounting on records held in memory and compares volumes, gage items and
 * messages with worked values. The sources defined here play back their records in order through
 * one shared position, so records passed over and records read come from the same list. Where a
 * run is expected to stop, the accounting runs in a child process and the test looks at its output
 * and exit status. Two tests draw inputs at random and compare the results with plainer versions
 * of the same rules written out here, so a change of rule in the accounting has to be made in
 * those versions too.
 */
#include "tally/accounting.h"

#include <gtest/gtest.h>

#include <bit>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "tally/test_parameters.h"
#include "tests/support/child_process.h"

namespace tally {
namespace {

// A name as a HYDMOD label: blank-padded to 20 characters.
std::string label(std::string name) {
  // Pads a short name and cuts a long one: "ITEM1" gets 15 blanks, a name of 40 characters keeps
  // its first 20. The blanks matter, because exact matching compares them as well.
  name.resize(20, ' ');
  return name;
}

// Owns its values, unlike TimeRecord, which only views them, so a list of these can back the spans
// that a source hands out.
struct Record {
  double time;
  std::vector<double> values;
};

// Named series held in memory, counting the records asked for. A record asked for beyond
// the last fails the test and reads as time 0 with zero values.
class FakeSource : public SeriesSource {
 public:
  // Members are initialised in the order of their declaration, so `names_` is already filled when
  // `beyond_` takes its size from it. The parameter `names` has been moved from by then and could
  // not give the count.
  FakeSource(std::vector<std::string> names, std::vector<Record> records)
      : names_(std::move(names)),
        records_(std::move(records)),
        beyond_{0.0, std::vector<double>(names_.size(), 0.0)} {}

  const std::vector<std::string>& names() const override { return names_; }
  double pass_over() override {
    // Counted apart from `read`, so that a test can tell a record passed over from one read for
    // its values, though both advance the same position.
    ++passed_over;
    return take().time;
  }
  TimeRecord next() override {
    ++read;
    // Has to be a reference: the TimeRecord returned views these values, and a local copy would be
    // gone before the caller used them.
    const Record& record = take();
    return {record.time, record.values};
  }

  int passed_over = 0;
  int read = 0;

 private:
  const Record& take() {
    if (at_ < records_.size()) return records_[at_++];
    // Marks the test as failed but does not leave it, so the accounting carries on. It then
    // indexes `beyond_`, which has one value a series, and stays within bounds.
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
  // Each time is worked out from `first` rather than from the time before it, so rounding does not
  // build up: 24 records from 15.0 by 15.0 end at 15 + 23 x 15 = 360 exactly.
  for (int k = 0; k < count; ++k) records.push_back({first + k * step, values});
  return records;
}

// The times of `b` are taken as they are, so the caller picks a first time that follows on from
// the end of `a`.
std::vector<Record> joined(std::vector<Record> a, const std::vector<Record>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Fills the volumes before a run, so that an entry written outside the points and years in use
// shows up. None of the expected volumes below equals it.
constexpr double kUntouched = -7.0;

// One run of the accounting with its expected outcome. `passed_over` is the skip count, and `read`
// is the records per year times the years, with or without points.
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

// FakeSource leaves its time unit unknown, so the span of a year is not checked and a case can use
// a year of two time units.
TEST(Accounting, VolumesAreRatesAboveTheirBaselineTimesStepsByPointAndYear) {
  const AccountingRules metres{.records_per_year = 24, .volume_unit = 1.0, .so_baseline = 1e6};
  const AccountingRules two_a_year{.records_per_year = 2, .volume_unit = 1.0, .so_baseline = 1e6};
  // In the case where the time carries over, the steps are 1, 2, 1 and 4, which gives 1 x 1 + 10 x
  // 2 = 21 and 100 x 1 + 1000 x 4 = 4100. Starting the second year from time 0 again would make
  // its first step 4 and its volume 4400. In the case with records passed over, the first step
  // runs from 2000 to 45560, so each of the 24 records adds 0.5 x 43560 / 43560 = 0.5.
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
    // The array has no initial values of its own, and every entry is compared below, so all of it
    // is filled and not just the part in use.
    for (auto& years : volumes) years.fill(kUntouched);
    tally_volumes(source, c.params, volumes, c.rules);
    EXPECT_EQ(source.passed_over, c.passed_over) << c.name;
    EXPECT_EQ(source.read, c.read) << c.name;
    for (int p = 0; p < kMaxPoints; ++p) {
      for (int y = 0; y < kMaxYears; ++y) {
        // Also guards the next line: `c.volumes` holds only the points and years in use, and is
        // empty in the case without points.
        const bool tallied = p < c.params.npoint && y < c.params.nyrs;
        const double expected = tallied ? c.volumes[p][y] : kUntouched;
        EXPECT_DOUBLE_EQ(volumes[p][y], expected) << c.name << ": point " << p << " year " << y;
      }
    }
  }
}

// ITEM10 stands at 1 and 3, so the label takes 3. ITEM1 is the start of ITEM10 but matches only
// its own name, at 4. The empty field keeps its place, which puts B in the third slot and not the
// second.
TEST(Accounting, GageFieldsMatchNamesWholeAndTheLastOfEqualNames) {
  const std::vector<std::string> names = {label("ITEM10"), label("B"), label("ITEM10"),
                                          label("ITEM1")};
  const Parameters params = points(0, 1, {{"+ITEM10", "", "-B"}, {"-ITEM1", "+ITEM1"}});
  const GageMatch match = match_gages(params, names);
  ASSERT_FALSE(match.error) << match.error->message << " " << match.error->field;
  // Starts as all zeros, so comparing the whole array also checks that unused fields and points
  // stay 0.
  GageItems expected{};
  expected[0][0] = 3;
  expected[0][2] = -2;
  expected[1][0] = -4;
  expected[1][1] = 4;
  EXPECT_EQ(match.items, expected);
}

TEST(Accounting, AGageFieldThatCannotBeMatchedIsTheFirstSuchInPointOrder) {
  const std::vector<std::string> names = {label("ITEM10"), label("ITEM1")};
  // The label is ITEM1, 15 blanks and an X, 21 characters in all. Its first 20 equal the second
  // name, so a comparison cut off at 20 characters would wrongly accept it.
  const std::string longer = "+ITEM1" + std::string(15, ' ') + "X";
  struct FieldCase {
    const char* name;
    std::vector<std::vector<std::string>> gages;
    std::string message;
    std::string field;
  };
  // The two cases with a bad sign fix the order of the checks: *ITEM10 has a known label and fails
  // on its sign, while *ITEMX fails on its label before the sign is looked at.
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
    // Ends the test when there is no error, since the lines after it read through the optional.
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
    // A count kept in the object would stay behind in the child process, whereas this text comes
    // back to the test in `result.err`.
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
  // With no record to skip, the first call on the source would be next(), and with one it would be
  // pass_over(), so both ways of touching a record are covered.
  for (std::int32_t skip : {0, 1}) {
    const auto result = testing_support::run_in_child([&] {
      UnreadSource source;
      RunVolumes volumes{};
      tally_volumes(source, points(skip, 1, {{"+ITEM1", "-ITEM2"}}), volumes);
    });
    // The first field matches and the second does not, so the message names the second.
    EXPECT_EQ(result.out, " No match to gage -ITEM2\r\n") << skip;
    EXPECT_EQ(result.err, "") << skip;
    EXPECT_EQ(result.exit_status, 1) << skip;
  }
}

}  // namespace
}  // namespace tally

namespace tally {
namespace {

// A source in memory that says what a MODFLOW 6 run or a HYDMOD file of a known time
// unit says of itself.
class KnownSource : public FakeSource {
 public:
  KnownSource(std::vector<std::string> names, std::vector<Record> records)
      : FakeSource(std::move(names), std::move(records)) {}

  // This and the overrides after it return the public fields below, which a test sets before it
  // hands the source to the accounting.
  NameMatch name_match() const override { return match; }
  std::span<const double> volume_units() const override { return units; }
  double days_per_time_unit() const override { return days; }
  bool four_byte_times() const override { return four_byte; }
  std::string description() const override { return "run.csv"; }

  NameMatch match = NameMatch::ignoring_case;
  // One unit a series, in the order of the names. Left empty, the volume unit of the rules applies
  // to all of them.
  std::vector<double> units;
  // At 0 the spans of the years are not checked, so a test of the check has to set it.
  double days = 0.0;
  bool four_byte = false;
};

// The label of every gage field as the old reading found it: each field compared with
// every name, the last equal one taken.
GageMatch match_by_comparing_all(const Parameters& params, const std::vector<std::string>& names,
                                 NameMatch match) {
  // Takes a copy because it changes the text in place.
  const auto key = [match](std::string text) {
    if (match == NameMatch::exact) return text;
    // For a text of blanks only, find_last_not_of gives npos, and npos + 1 wraps round to 0, so
    // the whole text is erased and the key is empty.
    text.erase(text.find_last_not_of(' ') + 1);
    // The cast to unsigned char is needed because toupper is undefined for a negative value other
    // than EOF, which a plain char above 127 can be.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
  };
  GageMatch result;
  for (int p = 0; p < params.npoint; ++p) {
    for (int g = 0; g < kGagesPerPoint; ++g) {
      const std::string& field = params.gagefld[p][g];
      if (field.find_first_not_of(' ') == std::string::npos) continue;
      std::int64_t item = 0;
      // Runs to the end without stopping at a match, so that a later equal name replaces an
      // earlier one.
      for (std::size_t i = 0; i < names.size(); ++i) {
        if (key(names[i]) == key(field.substr(1))) item = static_cast<std::int64_t>(i) + 1;
      }
      // The label is judged before the sign, as in match_gages. The items found before a failure
      // stay in the result, and the test compares them too, so both functions must go through the
      // fields in the same order.
      if (item == 0) {
        result.error = GageError{"No match to gage", field};
        return result;
      }
      if (field[0] != '+' && field[0] != '-') {
        result.error = GageError{"Invalid gage type", field};
        return result;
      }
      result.items[p][g] = field[0] == '+' ? item : -item;
    }
  }
  return result;
}

// Both sides are folded: "+l1stage" finds L1STAGE, and "+X" finds the name "x".
TEST(Accounting, NamesOfObservationsMatchWithoutRegardToCaseOrTrailingBlanks) {
  const std::string forty = "A_NAME_OF_FORTY_CHARACTERS_0123456789ABC";
  ASSERT_EQ(forty.size(), 40u);
  const std::vector<std::string> names = {"L1STAGE", "TO-MVR", forty, "TO-MVR", "OUTFLOW08", "x"};
  // The 40-character label differs in case at characters 21 to 23 only, beyond the length of a
  // HYDMOD label, so a comparison limited to 20 characters would not test the folding there.
  const Parameters params = points(0, 1,
                                   {{"+l1stage", "-To-Mvr"},
                                    {"+" + forty.substr(0, 20) + "act" + forty.substr(23)},
                                    {"+outflow08   ", "+X"}});
  const GageMatch match = match_gages(params, names, NameMatch::ignoring_case);
  ASSERT_FALSE(match.error) << match.error->message << " " << match.error->field;
  GageItems expected{};
  expected[0][0] = 1;
  expected[0][1] = -4;  // the last of the two TO-MVR
  expected[1][0] = 3;
  expected[2][0] = 5;
  expected[2][1] = 6;
  EXPECT_EQ(match.items, expected);

  // Over the whole length: neither a prefix nor a longer label matches.
  for (const std::string& field : {std::string("+L1STAG"), std::string("+L1STAGE2"),
                                   "+" + forty + "D", std::string("+ L1STAGE")}) {
    // Only trailing blanks are dropped, so the label " L1STAGE" keeps its leading blank and finds
    // nothing.
    const GageMatch none = match_gages(points(0, 1, {{field}}), names, NameMatch::ignoring_case);
    ASSERT_TRUE(none.error) << field;
    EXPECT_EQ(none.error->message, "No match to gage") << field;
  }
  // HYDMOD labels are compared exactly.
  EXPECT_TRUE(match_gages(points(0, 1, {{"+l1stage"}}), {label("L1STAGE")}).error);
}

// The labels are looked up by hash; the outcome is that of comparing every field with
// every name, for names and fields of every kind: equal ones, blank ones, empty ones,
// long ones, ones that differ in case or trailing blanks, and fields without a sign.
TEST(Accounting, LookingLabelsUpGivesWhatComparingEveryNameGives) {
  // The seed is fixed and the standard defines the sequence of mt19937, so a round that fails can
  // be run again.
  std::mt19937 random(7);
  const std::vector<std::string> pieces = {"A",
                                           "a",
                                           "B ",
                                           "SO_RIVER",
                                           "so_river",
                                           "",
                                           std::string(20, ' '),
                                           std::string(40, 'Z'),
                                           std::string(41, 'z'),
                                           "L1STAGE",
                                           "l1stage   "};
  for (int round = 0; round < 400; ++round) {
    std::vector<std::string> names;
    // May be 0, and then any field that is not blank has to end in "No match to gage".
    const int count = static_cast<int>(random() % 12);
    for (int k = 0; k < count; ++k) names.push_back(pieces[random() % pieces.size()]);
    std::vector<std::vector<std::string>> gages;
    const int npoint = 1 + static_cast<int>(random() % 3);
    for (int p = 0; p < npoint; ++p) {
      std::vector<std::string> fields;
      const int nfields = static_cast<int>(random() % 5);
      for (int g = 0; g < nfields; ++g) {
        // One sign in five is neither + nor -, so some rounds reach the error for the sign.
        const char sign = "+-+-x"[random() % 5];
        fields.push_back(std::string(1, sign) + pieces[random() % pieces.size()]);
      }
      gages.push_back(fields);
    }
    for (NameMatch rule : {NameMatch::exact, NameMatch::ignoring_case}) {
      std::vector<std::string> padded = names;
      if (rule == NameMatch::exact) {
        // The exact rule is tried on names of HYDMOD length. The pieces of 40 and 41 letters are
        // cut to 20 here.
        for (std::string& name : padded) name = label(name);
      }
      const Parameters params = points(0, 1, gages);
      const GageMatch fast = match_gages(params, padded, rule);
      const GageMatch slow = match_by_comparing_all(params, padded, rule);
      // Compared even when both report an error, which checks that they stopped at the same field
      // with the same items filled in.
      EXPECT_EQ(fast.items, slow.items) << round;
      ASSERT_EQ(fast.error.has_value(), slow.error.has_value()) << round;
      if (fast.error) {
        EXPECT_EQ(fast.error->message, slow.error->message) << round;
        EXPECT_EQ(fast.error->field, slow.error->field) << round;
      }
    }
  }
}

// Each rate is one acre-foot per time unit in its own unit, FEET2 being two, so two steps of 1
// give 2.0. The last point is 4 - 2 = 2.
TEST(Accounting, EachSeriesCountsInItsOwnVolumeUnit) {
  KnownSource source({"FEET", "METRES", "CENTIMETRES", "FEET2"},
                     steady(2, 1.0, 1.0, {43560.0, 1233.48183754752, 1.23348183754752e9, 87120.0}));
  // The first and last series share a unit, so the accounting keeps three units for four series
  // and takes the path that looks up a step for each series. The volume unit of 1.0 in the rules
  // must have no effect.
  source.units = {kCubicFeetPerAcreFoot, kCubicMetresPerAcreFoot, kCubicCentimetresPerAcreFoot,
                  kCubicFeetPerAcreFoot};
  RunVolumes volumes{};
  const AccountingRules two_a_year{.records_per_year = 2, .volume_unit = 1.0, .so_baseline = 0.0};
  tally_volumes(source,
                points(0, 1, {{"+FEET"}, {"+METRES"}, {"+CENTIMETRES"}, {"+FEET2", "-FEET"}}),
                volumes, two_a_year);
  EXPECT_DOUBLE_EQ(volumes[0][0], 2.0);
  EXPECT_DOUBLE_EQ(volumes[1][0], 2.0);
  EXPECT_DOUBLE_EQ(volumes[2][0], 2.0);
  EXPECT_DOUBLE_EQ(volumes[3][0], 2.0);
}

TEST(Accounting, TheDaysOfTheTimeUnits) {
  EXPECT_EQ(days_of_time_unit(1), 1.0 / 86400.0);
  EXPECT_EQ(days_of_time_unit(2), 1.0 / 1440.0);
  EXPECT_EQ(days_of_time_unit(3), 1.0 / 24.0);
  EXPECT_EQ(days_of_time_unit(4), 1.0);
  EXPECT_EQ(days_of_time_unit(5), 365.25);
  // The smallest 32-bit integer is written as a subtraction because 2147483648 does not fit an
  // int, and the minus sign is applied only after the literal is read.
  for (std::int32_t unknown : {0, 6, -1, -2147483647 - 1, 2147483647}) {
    EXPECT_EQ(days_of_time_unit(unknown), 0.0) << unknown;
  }
}

// `count` records of one series, `step` apart from `first`.
std::vector<Record> evenly(int count, double first, double step) {
  // The rate is of no account here, as the check of a year looks only at times.
  return steady(count, first, step, {1.0});
}

TEST(Accounting, AYearOfAKnownTimeUnitMustSpan360To366Days) {
  struct YearCase {
    const char* name;
    std::vector<Record> records;
    double days;  // of a time unit
    bool four_byte;
    std::int32_t skip;
    std::int32_t nyrs;
    std::int32_t per_year;
    std::string out;  // empty: accepted
  };
  // The span is 24 x 30.4375 = 730.50 days. The year is 2000 because `iyr0` is set to 1999 below
  // and the first year adds 1.
  const std::string monthly =
      " Year 2000 of run.csv spans 730.50 days in 24 records, not 360 to 366 days: give the "
      "records of a year with --per-year N\r\n";
  // In the case of the second year too long, the first year ends at 365 and the second at 765,
  // which is 400 days, reported for 2001. In the case with a record passed over, the times are
  // 100, 282.5 and 465, so the span is 365 days; counted from time 0 it would be 465 and be
  // refused.
  const YearCase cases[] = {
      {"24 records of 15.21875 days", evenly(24, 15.21875, 15.21875), 1.0, false, 0, 1, 24, ""},
      {"24 monthly records", evenly(24, 30.4375, 30.4375), 1.0, false, 0, 1, 24, monthly},
      {"the same months, 12 a year", evenly(24, 30.4375, 30.4375), 1.0, false, 0, 2, 12, ""},
      {"360 days exactly", evenly(24, 15.0, 15.0), 1.0, false, 0, 1, 24, ""},
      {"366 days exactly", evenly(2, 183.0, 183.0), 1.0, false, 0, 1, 2, ""},
      {"just under 360 days", evenly(2, 179.995, 179.995), 1.0, false, 0, 1, 2,
       " Year 2000 of run.csv spans 359.99 days in 2 records, not 360 to 366 days: give the "
       "records of a year with --per-year N\r\n"},
      {"just over 366 days", evenly(2, 183.005, 183.005), 1.0, false, 0, 1, 2,
       " Year 2000 of run.csv spans 366.01 days in 2 records, not 360 to 366 days: give the "
       "records of a year with --per-year N\r\n"},
      {"the second year too long", joined(evenly(2, 182.5, 182.5), evenly(2, 565.0, 200.0)), 1.0,
       false, 0, 2, 2,
       " Year 2001 of run.csv spans 400.00 days in 2 records, not 360 to 366 days: give the "
       "records of a year with --per-year N\r\n"},
      {"the span starts at the record passed over", evenly(3, 100.0, 182.5), 1.0, false, 1, 1, 2,
       ""},
      {"seconds", evenly(12, 2628000.0, 2628000.0), 1.0 / 86400.0, false, 0, 1, 12, ""},
      {"hours", evenly(4, 2190.0, 2190.0), 1.0 / 24.0, false, 0, 1, 4, ""},
      {"years", evenly(4, 0.25, 0.25), 365.25, false, 0, 1, 4, ""},
      {"years, 24 a year refused", evenly(24, 1.0, 1.0), 365.25, false, 0, 1, 24,
       " Year 2000 of run.csv spans 8766.00 days in 24 records, not 360 to 366 days: give the "
       "records of a year with --per-year N\r\n"},
      {"a time unit not known: anything goes", evenly(24, 30.0, 30.0), 0.0, false, 0, 1, 24, ""},
      {"times that go back", evenly(2, -1.0, -1.0), 1.0, false, 0, 1, 2,
       " Year 2000 of run.csv spans -2.00 days in 2 records, not 360 to 366 days: give the "
       "records of a year with --per-year N\r\n"},
  };
  for (const YearCase& c : cases) {
    // A refused year ends the process, so each case gets its own child and the loop can go on.
    const auto result = testing_support::run_in_child([&] {
      KnownSource source({"Q"}, c.records);
      source.days = c.days;
      source.four_byte = c.four_byte;
      Parameters params = points(c.skip, c.nyrs, {{"+Q"}});
      params.iyr0 = 1999;
      RunVolumes volumes{};
      tally_volumes(source, params, volumes,
                    {.records_per_year = c.per_year, .volume_unit = 1.0, .so_baseline = 0.0});
    });
    EXPECT_EQ(result.out, c.out) << c.name;
    EXPECT_EQ(result.exit_status, c.out.empty() ? 0 : 1) << c.name;
  }
}

// Times of 4-byte reals are known to half their spacing only: a year of 366 days that
// they round to a little more, late in a long run, is a year all the same, and one a day
// too long is not.
TEST(Accounting, AYearOfFourByteTimesIsCheckedToTheirPrecision) {
  // Equals 36525 exactly. The slack allowed is the spacing of both times together, 2/256 or about
  // 0.0078 days.
  const float start = 100.0f * 365.25f;  // a century in, where floats are 1/256 day apart
  const auto year_end = [&](double days) {
    // Rounds through a float, as a file of 4-byte times would. 366.003 days becomes 366 + 1/256,
    // about 366.0039, which is over the limit but within the slack.
    return static_cast<double>(static_cast<float>(static_cast<double>(start) + days));
  };
  // Makes sure that the rounding really carries both years past their limits. Otherwise they would
  // be accepted without any slack and the test would show nothing.
  ASSERT_GT(year_end(366.003) - static_cast<double>(start), 366.0);
  ASSERT_LT(year_end(359.997) - static_cast<double>(start), 360.0);
  for (const auto& [days, accepted] :
       std::vector<std::pair<double, bool>>{{366.003, true}, {359.997, true}, {367.0, false}}) {
    const auto result = testing_support::run_in_child([&] {
      // The first record is passed over and only sets the start; the second is the whole year.
      KnownSource source({"Q"}, {{static_cast<double>(start), {0.0}}, {year_end(days), {0.0}}});
      source.days = 1.0;
      source.four_byte = true;
      RunVolumes volumes{};
      tally_volumes(source, points(1, 1, {{"+Q"}}), volumes,
                    {.records_per_year = 1, .volume_unit = 1.0, .so_baseline = 0.0});
    });
    EXPECT_EQ(result.exit_status, accepted ? 0 : 1) << days << ": " << result.out;
  }
}

}  // namespace
}  // namespace tally

namespace tally {
namespace {

// The volumes as the accounting made them before it summed only the series in use:
// every series summed over every record, then the points formed from them.
RunVolumes volumes_of_every_series(const std::vector<std::string>& names,
                                   const std::vector<Record>& records, const Parameters& params,
                                   const std::vector<double>& units, double so_baseline,
                                   std::int32_t per_year) {
  // Uses the same matching as the accounting, so the comparison covers the sums and not the
  // matching. The rule must be the one KnownSource has by default.
  const GageMatch match = match_gages(params, names, NameMatch::ignoring_case);
  RunVolumes out{};
  std::size_t at = 0;
  double time = 0.0;
  // Records are taken without a check of the bounds, so the caller must supply at least skip +
  // per_year x nyrs of them.
  for (std::int32_t r = 0; r < params.skip; ++r) time = records[at++].time;
  std::vector<double> volume(names.size());
  for (std::int32_t year = 0; year < params.nyrs; ++year) {
    std::fill(volume.begin(), volume.end(), 0.0);
    for (std::int32_t r = 0; r < per_year; ++r) {
      const double previous = time;
      const Record& record = records[at++];
      time = record.time;
      for (std::size_t i = 0; i < names.size(); ++i) {
        const double base = names[i].compare(0, 2, "SO") == 0 ? so_baseline : 0.0;
        // The step is divided by the unit before it is multiplied by the rate, as add_step does.
        // Multiplying first could round differently, or overflow with the largest values, and the
        // results are compared bit by bit.
        volume[i] += (record.values[i] - base) * ((time - previous) / units[i]);
      }
    }
    for (int p = 0; p < params.npoint; ++p) {
      double sum = 0.0;
      // Adds in the order of the fields, as the accounting does, because a sum of reals can change
      // with its order.
      for (std::int64_t item : match.items[p]) {
        if (item > 0) sum += volume[static_cast<std::size_t>(item - 1)];
        if (item < 0) sum -= volume[static_cast<std::size_t>(-item - 1)];
      }
      out[p][year] = sum;
    }
  }
  return out;
}

// Summing only the series that the gage fields name gives the bits of summing every
// series, whatever the values: the extremes of the reals and of 4-byte integers, NaN,
// infinities and subnormals, in series of several volume units and baselines.
TEST(Accounting, SummingTheSeriesInUseGivesWhatSummingEverySeriesGives) {
  const std::vector<double> extremes = {0.0,
                                        -0.0,
                                        1.0,
                                        -2147483648.0,
                                        2147483647.0,
                                        std::numeric_limits<double>::max(),
                                        -std::numeric_limits<double>::max(),
                                        std::numeric_limits<double>::denorm_min(),
                                        std::numeric_limits<double>::min(),
                                        std::numeric_limits<double>::quiet_NaN(),
                                        std::numeric_limits<double>::infinity(),
                                        1000000.0,
                                        0.1,
                                        43560.0};
  const std::vector<double> unit_kinds = {kCubicFeetPerAcreFoot, kCubicMetresPerAcreFoot,
                                          kCubicCentimetresPerAcreFoot};
  std::mt19937 random(11);
  for (int round = 0; round < 200; ++round) {
    const std::size_t count = 1 + random() % 20;
    std::vector<std::string> names;
    std::vector<double> units;
    for (std::size_t k = 0; k < count; ++k) {
      // There are only 16 different names, so equal ones turn up often, and of those the last has
      // to count. Names starting with SO_ get the baseline.
      names.push_back((random() % 3 == 0 ? "SO_" : "Q_") + std::to_string(random() % 8));
      units.push_back(unit_kinds[random() % unit_kinds.size()]);
    }
    const std::int32_t per_year = 1 + static_cast<std::int32_t>(random() % 4);
    const std::int32_t skip = static_cast<std::int32_t>(random() % 2);
    const std::int32_t nyrs = 1 + static_cast<std::int32_t>(random() % 3);
    std::vector<Record> records;
    double time = 0.0;
    // Makes exactly as many records as the run takes; one more asked for would fail in FakeSource.
    for (std::int32_t r = 0; r < skip + per_year * nyrs; ++r) {
      // The steps vary, so a step taken from the wrong pair of records changes the volumes.
      time += random() % 2 ? 15.0 : 0.25;
      std::vector<double> values;
      for (std::size_t k = 0; k < count; ++k)
        values.push_back(extremes[random() % extremes.size()]);
      records.push_back({time, values});
    }
    std::vector<std::vector<std::string>> gages;
    for (int p = 0, npoint = 1 + static_cast<int>(random() % 4); p < npoint; ++p) {
      std::vector<std::string> fields;
      for (int g = 0, n = static_cast<int>(random() % 5); g < n; ++g) {
        // Labels come from the names themselves, so every field matches. A field without a match
        // would stop the whole test program, since this run is not in a child process.
        fields.push_back((random() % 2 ? "+" : "-") + names[random() % count]);
      }
      gages.push_back(fields);
    }
    const Parameters params = points(skip, nyrs, gages);
    const double so_baseline = random() % 2 ? 1e6 : 0.0;
    KnownSource source(names, records);
    // The days of the time unit stay 0, so these short and uneven years are not refused.
    source.units = units;
    RunVolumes volumes{};
    tally_volumes(source, params, volumes,
                  {.records_per_year = per_year, .volume_unit = 1.0, .so_baseline = so_baseline});
    const RunVolumes expected =
        volumes_of_every_series(names, records, params, units, so_baseline, per_year);
    for (int p = 0; p < params.npoint; ++p) {
      for (int y = 0; y < nyrs; ++y) {
        // NaN is tested apart because it can carry different sign and payload bits and still be
        // the same outcome.
        if (std::isnan(expected[p][y])) {
          EXPECT_TRUE(std::isnan(volumes[p][y])) << round << " " << p << " " << y;
        } else {
          // Comparing the bits also tells -0.0 from 0.0, which a comparison of the two as reals
          // would take as equal.
          EXPECT_EQ(std::bit_cast<std::uint64_t>(volumes[p][y]),
                    std::bit_cast<std::uint64_t>(expected[p][y]))
              << round << " " << p << " " << y;
        }
      }
    }
  }
}

}  // namespace
}  // namespace tally
