#include "tally/accounting.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>

#include "utl/messages.h"

namespace tally {
namespace {

// The baseline of every series: the "SO" baseline where its name starts with "SO"
// (upper case), else 0.
std::vector<double> baselines(const std::vector<std::string>& names, double so_baseline) {
  std::vector<double> baseline;
  baseline.reserve(names.size());
  for (const std::string& name : names) {
    baseline.push_back(name.compare(0, 2, "SO") == 0 ? so_baseline : 0.0);
  }
  return baseline;
}

bool is_all_blank(const std::string& field) {
  return field.find_first_not_of(' ') == std::string::npos;
}

// The text that a label or a name is looked up by.
std::string key_of(std::string_view text, NameMatch match) {
  if (match == NameMatch::exact) return std::string(text);
  const std::size_t last = text.find_last_not_of(' ');
  std::string key(text.substr(0, last == std::string_view::npos ? 0 : last + 1));
  for (char& c : key) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return key;
}

// The volume unit of every series, and for each the place of its unit among the
// different ones, so that a record's step is divided once a unit, as with a single one.
struct SeriesUnits {
  std::vector<double> units;         // the different units, in the order first met
  std::vector<std::uint32_t> which;  // per series: its unit's place in `units`
};

SeriesUnits series_units(const SeriesSource& source, std::size_t series, double volume_unit) {
  SeriesUnits out;
  const std::span<const double> given = source.volume_units();
  out.which.assign(series, 0);
  if (given.empty()) {
    out.units.push_back(volume_unit);
    return out;
  }
  for (std::size_t i = 0; i < series; ++i) {
    const double unit = given[i];
    auto found = std::find(out.units.begin(), out.units.end(), unit);
    if (found == out.units.end()) found = out.units.insert(out.units.end(), unit);
    out.which[i] = static_cast<std::uint32_t>(found - out.units.begin());
  }
  return out;
}

// The gap between `time` and the next real away from zero, in the precision of the times.
double spacing(double time, bool four_byte) {
  if (four_byte) {
    const auto narrow = static_cast<float>(std::fabs(time));
    return static_cast<double>(std::nextafter(narrow, INFINITY) - narrow);
  }
  const double magnitude = std::fabs(time);
  return std::nextafter(magnitude, INFINITY) - magnitude;
}

// Stops the run when the year from `start` to `end` (times of the source) does not span
// 360 to 366 days, give or take the rounding of the two times.
void check_year(const SeriesSource& source, const Parameters& params, const AccountingRules& rules,
                std::int32_t year, double start, double end) {
  const double days_per_unit = source.days_per_time_unit();
  if (days_per_unit <= 0.0) return;
  const double days = (end - start) * days_per_unit;
  const double slack =
      (spacing(start, source.four_byte_times()) + spacing(end, source.four_byte_times())) *
      days_per_unit;
  if (days >= kShortestYear - slack && days <= kLongestYear + slack) return;
  utl::error(year_span_message(source.description(), params.iyr0 + year + 1, days,
                               rules.records_per_year));
}

}  // namespace

GageMatch match_gages(const Parameters& params, const std::vector<std::string>& names,
                      NameMatch match) {
  // Every label in use, then each name in turn: a label takes the last name equal to it.
  std::unordered_map<std::string, std::int64_t> found;
  for (int p = 0; p < params.npoint; ++p) {
    for (const std::string& field : params.gagefld[p]) {
      if (!is_all_blank(field)) found.emplace(key_of(std::string_view(field).substr(1), match), 0);
    }
  }
  if (!found.empty()) {
    for (std::size_t i = 0; i < names.size(); ++i) {
      const auto at = found.find(key_of(names[i], match));
      if (at != found.end()) at->second = static_cast<std::int64_t>(i) + 1;
    }
  }

  GageMatch result;
  for (int p = 0; p < params.npoint; ++p) {
    for (int g = 0; g < kGagesPerPoint; ++g) {
      const std::string& field = params.gagefld[p][g];
      if (is_all_blank(field)) continue;
      const std::int64_t item = found.at(key_of(std::string_view(field).substr(1), match));
      if (item == 0) {
        result.error = GageError{"No match to gage", field};
        return result;
      }
      if (field[0] == '+') {
        result.items[p][g] = item;
      } else if (field[0] == '-') {
        result.items[p][g] = -item;
      } else {
        result.error = GageError{"Invalid gage type", field};
        return result;
      }
    }
  }
  return result;
}

double days_of_time_unit(std::int32_t itmuni) {
  switch (itmuni) {
    case 1: return 1.0 / 86400.0;
    case 2: return 1.0 / 1440.0;
    case 3: return 1.0 / 24.0;
    case 4: return 1.0;
    case 5: return 365.25;
    default: return 0.0;
  }
}

std::string year_span_message(std::string_view source, std::int32_t year, double days,
                              std::int32_t records) {
  char span[64];
  std::snprintf(span, sizeof span, "%.2f", days);
  return "Year " + std::to_string(year) + " of " + std::string(source) + " spans " + span +
         " days in " + std::to_string(records) + " records, not 360 to 366 days: give the " +
         "records of a year with --per-year N";
}

void tally_volumes(SeriesSource& source, const Parameters& params, RunVolumes& volumes,
                   const AccountingRules& rules) {
  const std::vector<std::string>& names = source.names();
  const GageMatch match = match_gages(params, names, source.name_match());
  if (match.error) utl::error2(match.error->message, match.error->field);
  const std::vector<double> baseline = baselines(names, rules.so_baseline);
  const SeriesUnits units = series_units(source, names.size(), rules.volume_unit);

  double time = 0.0;
  for (std::int32_t r = 0; r < params.skip; ++r) time = source.pass_over();

  std::vector<double> volume(names.size());
  std::vector<double> step(units.units.size());
  for (std::int32_t year = 0; year < params.nyrs; ++year) {
    std::fill(volume.begin(), volume.end(), 0.0);
    const double start = time;
    for (std::int32_t r = 0; r < rules.records_per_year; ++r) {
      const double previous = time;
      const TimeRecord record = source.next();
      time = record.time;
      if (step.size() == 1) {
        const double only = (time - previous) / units.units[0];
        for (std::size_t i = 0; i < volume.size(); ++i) {
          volume[i] += (record.values[i] - baseline[i]) * only;
        }
      } else {
        for (std::size_t u = 0; u < step.size(); ++u) step[u] = (time - previous) / units.units[u];
        for (std::size_t i = 0; i < volume.size(); ++i) {
          volume[i] += (record.values[i] - baseline[i]) * step[units.which[i]];
        }
      }
    }
    check_year(source, params, rules, year, start, time);
    for (int p = 0; p < params.npoint; ++p) {
      double sum = 0.0;
      for (std::int64_t item : match.items[p]) {
        if (item > 0) sum += volume[static_cast<std::size_t>(item - 1)];
        if (item < 0) sum -= volume[static_cast<std::size_t>(-item - 1)];
      }
      volumes[p][year] = sum;
    }
  }
}

}  // namespace tally
