#include "tally/accounting.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>

#include "utl/messages.h"

namespace tally {
namespace {

bool is_all_blank(const std::string& field) {
  return field.find_first_not_of(' ') == std::string::npos;
}

// The text that a label or a name is looked up by, in `key` (kept for reuse).
std::string_view key_of(std::string_view text, NameMatch match, std::string& key) {
  if (match == NameMatch::exact) return text;
  const std::size_t last = text.find_last_not_of(' ');
  key.assign(text.substr(0, last == std::string_view::npos ? 0 : last + 1));
  for (char& c : key) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return key;
}

// The series that the gage fields name, each once, and what the accounting needs of them:
// only their volumes are summed, record by record. The different volume units among
// them are kept apart, so that a record's step is divided once a unit, as with a single
// one.
struct UsedSeries {
  std::vector<std::size_t> index;    // the series, in the order of the names
  std::vector<double> baseline;      // of each
  std::vector<std::uint32_t> which;  // of each: its unit's place in `units`
  std::vector<double> units;         // the different volume units, in the order first met
  GageItems items{};                 // the gage fields' signed places (from 1) among them
};

UsedSeries used_series(const SeriesSource& source, const GageMatch& match, const Parameters& params,
                       const AccountingRules& rules) {
  const std::vector<std::string>& names = source.names();
  const std::span<const double> given = source.volume_units();
  UsedSeries used;
  std::vector<std::int64_t> place(names.size(), 0);
  for (int p = 0; p < params.npoint; ++p) {
    for (std::int64_t item : match.items[p]) {
      if (item == 0) continue;
      const auto series = static_cast<std::size_t>(item > 0 ? item : -item) - 1;
      if (place[series] == 0) {
        used.index.push_back(series);
        place[series] = static_cast<std::int64_t>(used.index.size());
      }
    }
  }
  std::sort(used.index.begin(), used.index.end());
  for (std::size_t k = 0; k < used.index.size(); ++k) {
    const std::size_t series = used.index[k];
    place[series] = static_cast<std::int64_t>(k) + 1;
    used.baseline.push_back(names[series].compare(0, 2, "SO") == 0 ? rules.so_baseline : 0.0);
    const double unit = given.empty() ? rules.volume_unit : given[series];
    auto found = std::find(used.units.begin(), used.units.end(), unit);
    if (found == used.units.end()) found = used.units.insert(used.units.end(), unit);
    used.which.push_back(static_cast<std::uint32_t>(found - used.units.begin()));
  }
  if (used.units.empty()) used.units.push_back(rules.volume_unit);
  for (int p = 0; p < params.npoint; ++p) {
    for (int g = 0; g < kGagesPerPoint; ++g) {
      const std::int64_t item = match.items[p][g];
      if (item == 0) continue;
      const std::int64_t k = place[static_cast<std::size_t>(item > 0 ? item : -item) - 1];
      used.items[p][g] = item > 0 ? k : -k;
    }
  }
  return used;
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

// Adds a record's rates above their baselines times the step `elapsed` (in the source's
// time units), in acre-feet, to the year's volumes of the series in use.
void add_step(std::vector<double>& volume, std::span<const double> values, const UsedSeries& used,
              double elapsed, std::vector<double>& step) {
  for (std::size_t u = 0; u < step.size(); ++u) step[u] = elapsed / used.units[u];
  double* __restrict sum = volume.data();
  const double* __restrict rate = values.data();
  const std::size_t count = volume.size();
  if (step.size() == 1) {
    const double only = step[0];
    for (std::size_t k = 0; k < count; ++k) {
      sum[k] += (rate[used.index[k]] - used.baseline[k]) * only;
    }
    return;
  }
  for (std::size_t k = 0; k < count; ++k) {
    sum[k] += (rate[used.index[k]] - used.baseline[k]) * step[used.which[k]];
  }
}

}  // namespace

GageMatch match_gages(const Parameters& params, const std::vector<std::string>& names,
                      NameMatch match) {
  // Every label in use, then each name in turn: a label takes the last name equal to it.
  std::vector<std::string> labels;  // the keys of `found` point into these
  std::string key;
  for (int p = 0; p < params.npoint; ++p) {
    for (const std::string& field : params.gagefld[p]) {
      if (!is_all_blank(field))
        labels.emplace_back(key_of(std::string_view(field).substr(1), match, key));
    }
  }
  std::unordered_map<std::string_view, std::int64_t> found(2 * labels.size() + 1);
  for (const std::string& label : labels) found.emplace(label, 0);
  if (!found.empty()) {
    for (std::size_t i = 0; i < names.size(); ++i) {
      const auto at = found.find(key_of(names[i], match, key));
      if (at != found.end()) at->second = static_cast<std::int64_t>(i) + 1;
    }
  }

  GageMatch result;
  std::size_t label = 0;
  for (int p = 0; p < params.npoint; ++p) {
    for (int g = 0; g < kGagesPerPoint; ++g) {
      const std::string& field = params.gagefld[p][g];
      if (is_all_blank(field)) continue;
      const std::int64_t item = found.at(labels[label++]);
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
  const GageMatch match = match_gages(params, source.names(), source.name_match());
  if (match.error) utl::error2(match.error->message, match.error->field);
  const UsedSeries used = used_series(source, match, params, rules);

  double time = 0.0;
  for (std::int32_t r = 0; r < params.skip; ++r) time = source.pass_over();

  std::vector<double> volume(used.index.size());
  std::vector<double> step(used.units.size());
  for (std::int32_t year = 0; year < params.nyrs; ++year) {
    std::fill(volume.begin(), volume.end(), 0.0);
    const double start = time;
    for (std::int32_t r = 0; r < rules.records_per_year; ++r) {
      const double previous = time;
      const TimeRecord record = source.next();
      time = record.time;
      add_step(volume, record.values, used, time - previous, step);
    }
    check_year(source, params, rules, year, start, time);
    for (int p = 0; p < params.npoint; ++p) {
      double sum = 0.0;
      for (std::int64_t item : used.items[p]) {
        if (item > 0) sum += volume[static_cast<std::size_t>(item - 1)];
        if (item < 0) sum -= volume[static_cast<std::size_t>(-item - 1)];
      }
      volumes[p][year] = sum;
    }
  }
}

}  // namespace tally
