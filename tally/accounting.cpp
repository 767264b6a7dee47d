#include "tally/accounting.h"

#include <algorithm>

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

}  // namespace

GageMatch match_gages(const Parameters& params, const std::vector<std::string>& names) {
  GageMatch match;
  for (int p = 0; p < params.npoint; ++p) {
    for (int g = 0; g < kGagesPerPoint; ++g) {
      const std::string& field = params.gagefld[p][g];
      if (field.find_first_not_of(' ') == std::string::npos) continue;
      const std::string label = field.substr(1);
      std::int64_t item = 0;
      for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == label) item = static_cast<std::int64_t>(i) + 1;
      }
      if (item == 0) {
        match.error = GageError{"No match to gage", field};
        return match;
      }
      if (field[0] == '+') {
        match.items[p][g] = item;
      } else if (field[0] == '-') {
        match.items[p][g] = -item;
      } else {
        match.error = GageError{"Invalid gage type", field};
        return match;
      }
    }
  }
  return match;
}

void tally_volumes(SeriesSource& source, const Parameters& params, RunVolumes& volumes,
                   const AccountingRules& rules) {
  const std::vector<std::string>& names = source.names();
  const GageMatch match = match_gages(params, names);
  if (match.error) utl::error2(match.error->message, match.error->field);
  const std::vector<double> baseline = baselines(names, rules.so_baseline);

  double time = 0.0;
  for (std::int32_t r = 0; r < params.skip; ++r) time = source.pass_over();

  std::vector<double> volume(names.size());
  for (std::int32_t year = 0; year < params.nyrs; ++year) {
    std::fill(volume.begin(), volume.end(), 0.0);
    for (std::int32_t r = 0; r < rules.records_per_year; ++r) {
      const double previous = time;
      const TimeRecord record = source.next();
      time = record.time;
      const double step = (time - previous) / rules.volume_unit;
      for (std::size_t i = 0; i < volume.size(); ++i) {
        volume[i] += (record.values[i] - baseline[i]) * step;
      }
    }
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
