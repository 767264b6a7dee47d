#pragma once
// The annual accounting: volumes at the accounting points, year by year, from named
// series of rates over time.
//
// A source gives the names of its series, then time records: a time and one rate a
// series. The first SKIP records only set the time that the first step starts from (the
// start of the simulation, time 0, when none is passed over); each year then takes the
// next records_per_year records. A record's rate counts over the step since the record
// before it: (rate - baseline) x (time - previous time) / volume unit, the volume unit
// being the cubic length units of an acre-foot in which the series' rates are given. The
// time carries over from one year to the next. A point's volume of a year is the signed
// sum of the year's volumes of the series that its gage fields name.
//
// When the source knows its time unit, every year must span 360 to 366 days, from the
// time that its first step starts from to the time of its last record: a source whose
// records are not records_per_year to a year would otherwise give each point the volume
// of some other span. Such a year stops the run.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tally/params.h"

namespace tally {

// Annual volumes of one run, by point and year.
using RunVolumes = std::array<std::array<double, kMaxYears>, kMaxPoints>;

// One time record of a source: its time and one value a series, in the order of the
// names. The values stay valid until the source's next call.
struct TimeRecord {
  double time = 0.0;
  std::span<const double> values;
};

// How the gage fields' labels are compared with a source's names.
enum class NameMatch {
  // The label, every character of the field after its sign, equals a name whole, blanks
  // included and case counting (HYDMOD labels of 20 characters).
  exact,
  // The label equals a name without regard to case (ASCII letters) or to trailing blanks
  // of either (MODFLOW 6 observation names).
  ignoring_case,
};

// A source of named series over time, read once from the start. A source that cannot
// give a record ends the run with its own report: the accounting sees only records.
class SeriesSource {
 public:
  virtual ~SeriesSource() = default;
  // The names of the series, as the gage fields' labels are matched against them.
  virtual const std::vector<std::string>& names() const = 0;
  // The time of the next record, whose values are not wanted.
  virtual double pass_over() = 0;
  // The next record whole.
  virtual TimeRecord next() = 0;

  virtual NameMatch name_match() const { return NameMatch::exact; }
  // The volume unit of each series, in the order of the names; empty when every series
  // takes the rules' volume unit.
  virtual std::span<const double> volume_units() const { return {}; }
  // The days of the source's time unit; 0 when the unit is not known, and the years are
  // then not checked.
  virtual double days_per_time_unit() const { return 0.0; }
  // Times held as 4-byte reals: a year's span is then known to their precision only.
  virtual bool four_byte_times() const { return false; }
  // The source as a message about its years names it (a path).
  virtual std::string description() const { return {}; }
};

// The cubic feet and the cubic metres of an acre-foot.
inline constexpr double kCubicFeetPerAcreFoot = 43560.0;
inline constexpr double kCubicMetresPerAcreFoot = 1233.48183754752;
inline constexpr double kCubicCentimetresPerAcreFoot = 1.23348183754752e9;
inline constexpr std::int32_t kMaxRecordsPerYear = 100000;
// The span of a year in days, at least and at most.
inline constexpr double kShortestYear = 360.0;
inline constexpr double kLongestYear = 366.0;

struct AccountingRules {
  std::int32_t records_per_year = 24;
  // The cubic feet of an acre-foot: rates in cubic feet per time unit give acre-feet.
  // A source that gives a volume unit for each series (volume_units) overrides it.
  double volume_unit = kCubicFeetPerAcreFoot;
  // A series whose name starts with "SO" counts above this baseline, as HYDMOD has it
  // (0 for a source without that convention); every other series above 0.
  double so_baseline = 1000000.0;
};

// The signed series number of every gage field: +i adds series i (i from 1), -i
// subtracts it, 0 is a field not in use.
using GageItems = std::array<std::array<std::int64_t, kGagesPerPoint>, kMaxPoints>;

// A gage field that cannot be matched: the message that stops the run, and the field.
struct GageError {
  std::string message;
  std::string field;
};

struct GageMatch {
  GageItems items{};
  std::optional<GageError> error;  // the first field of points 1 to npoint that fails
};

// Matches the gage fields of points 1 to npoint against `names`. A field's label, its
// characters after the sign, must equal a name whole as `match` compares them (exactly,
// a field longer than a sign and a name matches none); of several equal names the last is
// taken. The label is looked up before the sign is checked.
GageMatch match_gages(const Parameters& params, const std::vector<std::string>& names,
                      NameMatch match = NameMatch::exact);

// The days of a model time unit by its code: 1 seconds, 2 minutes, 3 hours, 4 days, 5
// years (of 365.25 days); 0 for any other code, a unit that is not known.
double days_of_time_unit(std::int32_t itmuni);

// The message that stops a run whose year `year` (a calendar year) spans `days` in
// `records` records.
std::string year_span_message(std::string_view source, std::int32_t year, double days,
                              std::int32_t records);

// Fills the entries of points 1 to npoint and years 1 to nyrs of `volumes` from `source`,
// whose names have been read; the other entries are left alone. A gage field that cannot
// be matched stops the run with its message, before any time record is read; a year that
// does not span a year stops it once its last record is read.
void tally_volumes(SeriesSource& source, const Parameters& params, RunVolumes& volumes,
                   const AccountingRules& rules = {});

}  // namespace tally
