#pragma once
// The annual accounting: volumes at the accounting points, year by year, from named
// series of rates over time.
//
// A source gives the names of its series, then time records: a time and one rate a
// series. The first SKIP records only set the time that the first step starts from (the
// start of the simulation, time 0, when none is passed over); each year then takes the
// next records_per_year records. A record's rate counts over the step since the record
// before it: (rate - baseline) x (time - previous time) / volume_unit. The time carries
// over from one year to the next. A point's volume of a year is the signed sum of the
// year's volumes of the series that its gage fields name.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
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
};

struct AccountingRules {
  std::int32_t records_per_year = 24;
  // The cubic feet of an acre-foot: rates in cubic feet per time unit give acre-feet.
  double volume_unit = 43560.0;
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
// characters after the sign, must equal a name whole, blanks included (so a field longer
// than a sign and a name matches none); of several equal names the last is taken. The
// label is looked up before the sign is checked.
GageMatch match_gages(const Parameters& params, const std::vector<std::string>& names);

// Fills the entries of points 1 to npoint and years 1 to nyrs of `volumes` from `source`,
// whose names have been read; the other entries are left alone. A gage field that cannot
// be matched stops the run with its message, before any time record is read.
void tally_volumes(SeriesSource& source, const Parameters& params, RunVolumes& volumes,
                   const AccountingRules& rules = {});

}  // namespace tally
