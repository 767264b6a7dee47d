/*
 * Feeds choose_saved_time from an in-memory Source and checks three things: which saved time it
 * picks, how many it took to decide, and the exact words of a refusal. Most cases fill a request,
 * pass it with a Source through chosen, and compare one string and then the Source's count. A
 * Source is used up as it is read, so each choice starts on a fresh one. The refusal of a missing
 * TEXT is checked on heads files built in memory and read by a real walk. The decimal writing and
 * the CSV lines of the list are checked here as well.
 */
#include "gridprobe/saved_time_choice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <variant>
#include <vector>

#include "gridprobe/saved_time_list.h"
#include "tests/support/grids.h"
#include "tests/support/memory_files.h"
#include "tests/support/model_files.h"

namespace gridprobe {
namespace {

// PERTIM gets the value of TOTIM, so a test that needs the two apart sets them afterwards. The
// TEXT is padded on the left to 16 characters, which lets the list tests see the blanks trimmed.
// Of each pair only the layer is filled in; its other two values stay 0.
modflow::SavedTime saved(std::int64_t index, std::int32_t kstp, std::int32_t kper, double totim,
                         std::vector<std::int32_t> layers = {1}) {
  modflow::SavedTime t;
  t.index = index;
  t.first.kstp = kstp;
  t.first.kper = kper;
  t.first.pertim = totim;
  t.first.totim = totim;
  t.first.text = "            HEAD";
  for (std::int32_t layer : layers) t.pairs.push_back({layer, 0, 0});
  return t;
}

// Saved times as a file gives them; how many were taken is counted, so that a choice
// is seen to stop once it has found its saved time.
struct Source {
  std::vector<modflow::SavedTime> times;
  std::size_t taken = 0;
  // The callback holds a pointer to this Source, so the Source must stay in place and outlive it.
  // Sharing the object is also what lets a test read `taken` after the choice has returned.
  SavedTimeSource source() {
    return [this](modflow::SavedTime& t) {
      // At the end the argument and the count are left as they were, so `taken` counts saved times
      // given and not calls: a choice that runs into the end of model() shows 5, not 6.
      if (taken == times.size()) return false;
      t = times[taken++];
      return true;
    };
  }
};

// Period 1 steady, then period 2 saved every 5 steps, then period 3 at its last step.
Source model() {
  // KSTP and KPER follow the order of the file, and the TOTIMs leave wide gaps, such as 16 to
  // 3650, for requests that fall between saved times.
  return Source{{saved(1, 1, 1, 1.0), saved(2, 5, 2, 6.0), saved(3, 10, 2, 11.0),
                 saved(4, 15, 2, 16.0), saved(5, 20, 3, 3650.0)}};
}

// Folds both outcomes into one string, so that a case can expect a saved time or a refusal in the
// same field. The Source comes by reference because the caller looks at its count afterwards. The
// default calendar has a steady first period, which shifts each month by one saved time.
std::string chosen(const SavedTimeRequest& request, Source& s,
                   const SavedTimeCalendar& calendar = {true, 2000, 2000}) {
  auto result = choose_saved_time(request, calendar, s.source());
  if (auto* refusal = std::get_if<std::string>(&result)) return *refusal;
  return "saved time " + std::to_string(std::get<modflow::SavedTime>(result).index);
}

// Sets the kind alone; the caller fills in the fields which that kind uses, and the others keep
// their defaults.
SavedTimeRequest request(SavedTimeRequest::Kind kind) {
  SavedTimeRequest r;
  r.kind = kind;
  return r;
}

// The count matters as much as the saved time here: a choice that found the right one but read on
// to the end of the file would fail on `taken`.
TEST(SavedTimeChoice, EachWayFindsItsSavedTimeAndStopsThere) {
  using Kind = SavedTimeRequest::Kind;
  struct Case {
    SavedTimeRequest request;
    std::string expected;
    std::size_t taken;
  };
  SavedTimeRequest step = request(Kind::period);
  step.period = 2;
  step.step = 10;
  // The step is left unset, which asks for the last saved step of the period; only a saved time of
  // a later period or the end of the file can settle that.
  SavedTimeRequest last = request(Kind::period);
  last.period = 2;
  SavedTimeRequest last_of_file = request(Kind::period);
  last_of_file.period = 3;
  SavedTimeRequest time = request(Kind::time);
  // About 3650.003285, which is 0.003285 away from the saved 3650 and so inside the tolerance of
  // about 0.00365.
  time.time = 3650.0 * (1 + 0.9e-6);
  SavedTimeRequest month = request(Kind::month);
  month.month = 3;
  month.year = 2000;
  SavedTimeRequest nth = request(Kind::saved);
  nth.saved = 2;
  const Case cases[] = {
      {request(Kind::steady), "saved time 1", 1},
      {step, "saved time 3", 3},
      // The last saved step of period 2 is known once period 3 begins.
      {last, "saved time 4", 5},
      {last_of_file, "saved time 5", 5},
      {time, "saved time 5", 5},
      // Month 3 comes third after the steady-state solution.
      {month, "saved time 4", 4},
      {nth, "saved time 2", 2},
  };
  for (const Case& c : cases) {
    Source s = model();
    EXPECT_EQ(chosen(c.request, s), c.expected);
    EXPECT_EQ(s.taken, c.taken) << c.expected;
  }
}

// Without a steady-state solution no saved time comes before the first January, so month and saved
// time have the same number. January 2001 is month 12 + 1 = 13 counted from January 2000.
TEST(SavedTimeChoice, WithoutASteadyStateSolutionMonthsStartAtTheFirstSavedTime) {
  SavedTimeRequest month = request(SavedTimeRequest::Kind::month);
  month.month = 1;
  month.year = 2001;
  Source s;
  for (int i = 1; i <= 13; ++i) s.times.push_back(saved(i, 1, i, i));
  EXPECT_EQ(chosen(month, s, {false, 2000, 2001}), "saved time 13");
  // The calendar alone settles this refusal: the file does have a first saved time, but none may
  // be taken to find out, hence the count of 0.
  Source again = model();
  EXPECT_EQ(chosen(request(SavedTimeRequest::Kind::steady), again, {false, 2000, 2000}),
            "--steady: the first stress period is not steady state");
  EXPECT_EQ(again.taken, 0u);
}

// Whole messages are compared, so a change of wording or of number format in a refusal has to be
// made here too.
TEST(SavedTimeChoice, ARequestNoSavedTimeAnswersSaysWhatTheFileHolds) {
  using Kind = SavedTimeRequest::Kind;
  SavedTimeRequest step = request(Kind::period);
  step.period = 2;
  step.step = 7;
  SavedTimeRequest period = request(Kind::period);
  period.period = 4;
  SavedTimeRequest between = request(Kind::time);
  between.time = 12.5;
  SavedTimeRequest after = request(Kind::time);
  after.time = 1e9;
  SavedTimeRequest near = request(Kind::time);
  // About 3650.004015, just past the tolerance of about 0.00365. The message must print enough
  // digits to show that the time differs from the saved 3650.
  near.time = 3650.0 * (1 + 1.1e-6);
  SavedTimeRequest nth = request(Kind::saved);
  // The largest 64-bit number checks that the index passes through the search and into the message
  // without overflowing.
  nth.saved = std::numeric_limits<std::int64_t>::max();
  const std::pair<SavedTimeRequest, std::string> cases[] = {
      {step, "--step: step 7 of period 2 is not saved; its saved steps are 5, 10, 15"},
      {period, "--period: the heads file holds no saved time of period 4"},
      {between,
       "--time: no saved time at TOTIM 12.5; the nearest before is 11 (KPER 2, KSTP 10), after "
       "16 (KPER 2, KSTP 15)"},
      {after,
       "--time: no saved time at TOTIM 1e+09; the nearest before is 3650 (KPER 3, KSTP "
       "20), after none"},
      {near,
       "--time: no saved time at TOTIM 3650.004015; the nearest before is 3650 (KPER 3, KSTP "
       "20), after none"},
      {nth,
       "--saved 9223372036854775807 is saved time 9223372036854775807, and the heads file "
       "holds 5 saved times"},
  };
  for (const auto& [r, message] : cases) {
    Source s = model();
    EXPECT_EQ(chosen(r, s), message);
  }
  // The default calendar says the first period is steady, so this request gets past the calendar
  // and is refused only because the source gives nothing.
  Source empty;
  EXPECT_EQ(chosen(request(Kind::steady), empty),
            "the steady-state solution is saved time 1, and the heads file holds 0 saved times");
}

TEST(SavedTimeChoice, TimesAreTheSameToWithinARelativeMillionth) {
  EXPECT_TRUE(same_time(0.0, 0.0));
  // A relative tolerance shrinks to nothing at zero, so zero equals only zero, however small the
  // other time is.
  EXPECT_FALSE(same_time(0.0, 1e-300));
  // At a million the tolerance is about 1, so 0.9 away is the same time and 1.1 away is not.
  EXPECT_TRUE(same_time(1e6, 1e6 + 0.9));
  EXPECT_FALSE(same_time(1e6, 1e6 + 1.1));
  EXPECT_TRUE(same_time(-5.0, -5.000004));
  EXPECT_FALSE(same_time(std::nan(""), std::nan("")));
  // A time that is not finite is the same as none, itself included.
  const double inf = std::numeric_limits<double>::infinity();
  const double max = std::numeric_limits<double>::max();
  // A tolerance taken as 1e-6 of an infinite time would itself be infinite and let in any finite
  // time, so infinities are tried on either side, against the largest finite values and against
  // each other.
  for (double other : {0.0, 451.0, max, -max, inf, -inf}) {
    EXPECT_FALSE(same_time(inf, other)) << other;
    EXPECT_FALSE(same_time(other, -inf)) << other;
    EXPECT_FALSE(same_time(std::nan(""), other)) << other;
  }
  EXPECT_TRUE(same_time(max, max));
  // The difference of these two overflows to infinity, which must still count as too far apart.
  EXPECT_FALSE(same_time(max, -max));
  // A millionth of the smallest subnormal underflows to zero. Equal values must still match, so a
  // difference of exactly zero has to count as within the tolerance, while the next value up must
  // not match.
  const double subnormal = std::numeric_limits<double>::denorm_min();
  EXPECT_TRUE(same_time(subnormal, subnormal));
  EXPECT_FALSE(same_time(subnormal, 2 * subnormal));
}

// Only a finite TOTIM can be the time asked for; of several within the tolerance the
// nearest is taken, and the search ends once a time lies past the tolerance.
TEST(SavedTimeChoice, TheTimeIsTheNearestFiniteTotimWithinTheTolerance) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    std::vector<double> totims;  // of saved times 1, 2, ...
    double time;
    std::string expected;
    std::size_t taken;
  };
  // Near 1000 the tolerance is about 0.001, so 1000.05 lies past it and ends the search, but is
  // itself counted as taken. For 1000.0007 the distances are 0.0007 to the first time and 0.0001
  // to the second, so the second wins; for 1000.0001 they are 0.0001 and 0.0008, so the first
  // does.
  const Case cases[] = {
      {"an infinite TOTIM matches no time",
       {1.0, inf, 500.0},
       451.0,
       "--time: no saved time at TOTIM 451; the nearest before is 1 (KPER 1, KSTP 1), after 500 "
       "(KPER 3, KSTP 3)",
       3},
      {"nor does minus infinity or a NaN, nor are they nearest",
       {-inf, nan, 365.0},
       400.0,
       "--time: no saved time at TOTIM 400; the nearest before is 365 (KPER 3, KSTP 3), after "
       "none",
       3},
      {"the finite time after an infinite one", {1.0, inf, 451.0, 480.0}, 451.0, "saved time 3", 3},
      {"the nearer of two within the tolerance, the second",
       {1000.0, 1000.0008, 1000.05},
       1000.0007,
       "saved time 2",
       3},
      {"the nearer of two within the tolerance, the first",
       {1000.0002, 1000.0009, 1000.05},
       1000.0001,
       "saved time 1",
       3},
      // Half a unit either side of a million, within its tolerance of one, exactly.
      {"the first of two as near", {1e6 - 0.5, 1e6 + 0.5, 1e6 + 2.0}, 1e6, "saved time 1", 3},
      {"a time equal to the time asked for ends the search",
       {1000.0, 1000.0002, 1000.0004},
       1000.0002,
       "saved time 2",
       2},
      {"the search goes on to the end while times lie within the tolerance",
       {999.9991, 999.9996, 1000.0002},
       1000.0,
       "saved time 3",
       3},
      {"a time before the one asked for does not end the search",
       {5.0, 1000.0001, 999.0, 1000.0},
       1000.0,
       "saved time 4",
       4},
  };
  for (const Case& c : cases) {
    Source s;
    for (std::size_t i = 0; i < c.totims.size(); ++i) {
      // One number serves as index, KSTP and KPER, which is why the expected messages name the
      // third time as KPER 3, KSTP 3.
      const auto n = static_cast<std::int32_t>(i + 1);
      s.times.push_back(saved(n, n, n, c.totims[i]));
    }
    SavedTimeRequest r = request(SavedTimeRequest::Kind::time);
    r.time = c.time;
    EXPECT_EQ(chosen(r, s), c.expected) << c.name;
    EXPECT_EQ(s.taken, c.taken) << c.name;
  }
}

// A TEXT the heads file does not hold is refused with the TEXTs it holds, each once.
TEST(SavedTimeChoice, ATextTheFileDoesNotHoldNamesTheTextsItHolds) {
  // Builds a heads file with one array for each TEXT. KSTP counts up, so the headers differ even
  // where a TEXT comes twice.
  const auto heads_file = [](const std::vector<std::string>& texts) {
    std::string bytes;
    for (std::size_t i = 0; i < texts.size(); ++i) {
      model_files::HeadsHeader h;
      h.kstp = static_cast<std::int32_t>(i + 1);
      h.text = texts[i];
      h.ncol = 2;
      h.nrow = 1;
      bytes += model_files::heads_pair(h, {1.0, 2.0});
    }
    return bytes;
  };
  struct Case {
    std::vector<std::string> texts;
    std::string message;
  };
  // The TEXTs are expected in the order they first appear, not sorted: SUBSIDENCE comes before
  // COMPACTION. Eight are named at most; with nine in the file the last one becomes "and others".
  const Case cases[] = {
      {{}, "--text: the heads file holds no array of TEXT \"Drawdown\"; it holds no array"},
      {{"            HEAD", "            HEAD"},
       "--text: the heads file holds no array of TEXT \"Drawdown\"; its arrays are of TEXT "
       "\"HEAD\""},
      {{"            HEAD", "      SUBSIDENCE", "            HEAD", "      COMPACTION"},
       "--text: the heads file holds no array of TEXT \"Drawdown\"; its arrays are of TEXT "
       "\"HEAD\", \"SUBSIDENCE\" and \"COMPACTION\""},
      {{"1", "2", "3", "4", "5", "6", "7", "8", "9"},
       "--text: the heads file holds no array of TEXT \"Drawdown\"; its arrays are of TEXT "
       "\"1\", \"2\", \"3\", \"4\", \"5\", \"6\", \"7\", \"8\" and others"},
  };
  const modflow::Grid grid = testing_support::grid_of(1, 1, 2);
  for (const Case& c : cases) {
    auto unit = testing_support::memory_unit(heads_file(c.texts), recio::Form::unformatted, 14);
    modflow::SavedTimeWalk walk(*unit, grid, modflow::SavedTimeWalk::OneLayer::header_after_read,
                                "Drawdown");
    modflow::SavedTime t;
    // The walk looks for "Drawdown", so its first call must pass over each array and report the
    // end. The refusal depends on that, as it can name only the TEXTs the walk has met.
    ASSERT_FALSE(walk.next(t)) << c.message;
    // The TEXT is given with blanks around it, and the message must quote it without them but with
    // its letters' case unchanged.
    EXPECT_EQ(missing_text_refusal("  Drawdown ", walk), c.message);
  }
}

// The same double, 0.1f widened, prints as 0.1 when it has to read back as a 4-byte real, but
// needs 17 digits to read back as an 8-byte one. For the smallest subnormals a single digit is
// enough, hence 1e-45 and 5e-324.
TEST(SavedTimeChoice, ShortestDecimalsReadBackInTheirOwnPrecision) {
  EXPECT_EQ(shortest_decimal(0.1, false), "0.1");
  EXPECT_EQ(shortest_decimal(static_cast<double>(0.1f), true), "0.1");
  EXPECT_EQ(shortest_decimal(static_cast<double>(0.1f), false), "0.10000000149011612");
  EXPECT_EQ(shortest_decimal(-1e30, false), "-1e+30");
  EXPECT_EQ(shortest_decimal(static_cast<double>(std::numeric_limits<float>::denorm_min()), true),
            "1e-45");
  EXPECT_EQ(shortest_decimal(std::numeric_limits<double>::denorm_min(), false), "5e-324");
  EXPECT_EQ(shortest_decimal(std::nan(""), false), "nan");
}

TEST(SavedTimeChoice, ShortestDecimalsWrittenInPlaceWithinTheirRoom) {
  struct Case {
    double value;
    bool four_byte;
    const char* text;
  };
  // The longest text here has 24 characters: a sign, 17 digits, a point and the five of e-308.
  // That leaves 8 of the 32 characters of room.
  const Case cases[] = {
      {-std::numeric_limits<double>::min(), false, "-2.2250738585072014e-308"},  // the longest
      {-static_cast<double>(std::numeric_limits<float>::min()), true, "-1.1754944e-38"},
      {static_cast<double>(std::numeric_limits<float>::max()), true, "3.4028235e+38"},
      {static_cast<double>(1092.9f), true, "1092.9"},
      {static_cast<double>(1092.9f), false, "1092.9000244140625"},
      {-std::numeric_limits<double>::infinity(), true, "-inf"},
      {0.0, false, "0"},
  };
  for (const Case& c : cases) {
    // One character more than the promised room, so that a write just past it would show as well.
    std::string room(kShortestDecimalRoom + 1, '#');
    const char* end = put_shortest_decimal(room.data(), c.value, c.four_byte);
    const std::string written(room.data(), static_cast<std::size_t>(end - room.data()));
    EXPECT_EQ(written, c.text) << c.value;
    EXPECT_EQ(written, shortest_decimal(c.value, c.four_byte));
    // What follows the returned end must be untouched, so no terminating null is written; a caller
    // has to take the length from the returned pointer.
    EXPECT_EQ(room.substr(written.size()), std::string(room.size() - written.size(), '#'));
  }
}

TEST(SavedTimeList, OneCsvLineASavedTimeWithTheCalendarsMonth) {
  EXPECT_EQ(saved_time_list_header(false), "index,KSTP,KPER,PERTIM,TOTIM,TEXT,layers");
  EXPECT_EQ(saved_time_list_header(true), "index,KSTP,KPER,PERTIM,TOTIM,TEXT,layers,month,year");
  modflow::SavedTime t = saved(1, 1, 1, 0.5, {1, 3, 14});
  EXPECT_EQ(saved_time_list_line(t, std::nullopt), "1,1,1,0.5,0.5,HEAD,1 3 14");
  const SavedTimeCalendar steady{true, 1999, 2000};
  EXPECT_EQ(saved_time_list_line(t, steady), "1,1,1,0.5,0.5,HEAD,1 3 14,steady,steady");
  // One is taken off for the steady-state solution, so 14 is month 13 from January 1999: month 1
  // of 2000. In the same way 25 is month 24, the last of the two years, and 26 falls past them.
  t.index = 14;
  EXPECT_EQ(saved_time_list_line(t, steady), "14,1,1,0.5,0.5,HEAD,1 3 14,1,2000");
  t.index = 25;
  EXPECT_EQ(saved_time_list_line(t, steady), "25,1,1,0.5,0.5,HEAD,1 3 14,12,2000");
  t.index = 26;
  EXPECT_EQ(saved_time_list_line(t, steady), "26,1,1,0.5,0.5,HEAD,1 3 14,,");
  t.index = 1;
  EXPECT_EQ(saved_time_list_line(t, SavedTimeCalendar{false, 1999, 1999}),
            "1,1,1,0.5,0.5,HEAD,1 3 14,1,1999");
  // A text with a comma or a quote is quoted, its quotes doubled.
  t.first.text = "HEAD, \"U\"      ";
  EXPECT_EQ(saved_time_list_line(t, std::nullopt), "1,1,1,0.5,0.5,\"HEAD, \"\"U\"\"\",1 3 14");
  // 4-byte times as their shortest 4-byte decimals.
  t.first.text = "HEAD";
  t.first.form.four_byte = true;
  t.first.pertim = static_cast<double>(0.1f);
  t.first.totim = static_cast<double>(3.3f);
  EXPECT_EQ(saved_time_list_line(t, std::nullopt), "1,1,1,0.1,3.3,HEAD,1 3 14");
}

}  // namespace
}  // namespace gridprobe
