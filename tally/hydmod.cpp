#include "tally/hydmod.h"

#include <vector>

#include "recio/record_file.h"
#include "recio/unit_table.h"
#include "utl/messages.h"

namespace tally {
namespace {

constexpr int kHydmodUnit = 2;
constexpr std::size_t kLabelLength = 20;
constexpr int kRecordsPerYear = 24;
constexpr double kCubicFeetPerAcreFoot = 43560.0;
constexpr double kSoBaseline = 1000000.0;

struct Directory {
  std::int32_t nitems = 0;
  std::vector<std::string> labels;
  std::vector<double> baseline;
};

Directory read_directory(recio::FileUnit& unit, const std::string& path) {
  Directory dir;
  std::int32_t unused = 0;
  {
    recio::RecordReader count(unit);
    count.item(dir.nitems).item(unused);
    if (!count.finish().ok()) utl::error2("Cannot read count", path);
  }
  if (dir.nitems > kMaxItems) utl::errorint("Too many HYDMOD items", dir.nitems);

  const std::size_t items = dir.nitems > 0 ? static_cast<std::size_t>(dir.nitems) : 0;
  dir.labels.assign(items, std::string(kLabelLength, ' '));
  recio::RecordReader directory(unit);
  directory.item(unused);
  for (std::string& label : dir.labels) directory.item(label);
  if (!directory.finish().ok()) utl::error2("Cannot read directory", path);

  for (const std::string& label : dir.labels) {
    dir.baseline.push_back(label.compare(0, 2, "SO") == 0 ? kSoBaseline : 0.0);
  }
  return dir;
}

// The signed item number of every gage field in use (+i adds item i, -i subtracts it,
// 0 is a field not in use); the last label equal to a field's label is taken.
std::array<std::array<int, kGagesPerPoint>, kMaxPoints> resolve_gages(const Parameters& params,
                                                                      const Directory& dir) {
  std::array<std::array<int, kGagesPerPoint>, kMaxPoints> igage{};
  for (int p = 0; p < params.npoint; ++p) {
    for (int g = 0; g < kGagesPerPoint; ++g) {
      const std::string& field = params.gagefld[p][g];
      if (field.find_first_not_of(' ') == std::string::npos) continue;
      const std::string label = field.substr(1);  // a longer field matches no label
      int item = 0;
      for (std::size_t i = 0; i < dir.labels.size(); ++i) {
        if (dir.labels[i] == label) item = static_cast<int>(i) + 1;
      }
      if (item == 0) utl::error2("No match to gage", field);
      if (field[0] == '+') {
        igage[p][g] = item;
      } else if (field[0] == '-') {
        igage[p][g] = -item;
      } else {
        utl::error2("Invalid gage type", field);
      }
    }
  }
  return igage;
}

}  // namespace

void readsfi(const std::string& path, const Parameters& params, RunVolumes& volumes) {
  auto& units = recio::UnitTable::instance();
  if (!units.open_input(kHydmodUnit, path, "UNFORMATTED").ok()) {
    utl::error2("Cannot open file", path);
  }
  recio::FileUnit& unit = units.get(kHydmodUnit);
  const Directory dir = read_directory(unit, path);
  const auto igage = resolve_gages(params, dir);

  // The first time step of the first year starts at the last record passed over, or
  // at the start of the simulation when none is.
  double time = 0.0;
  for (std::int32_t r = 0; r < params.skip; ++r) {
    recio::RecordReader skipped(unit);
    skipped.item(time);
    skipped.finish_or_stop();
  }

  std::vector<double> values(dir.labels.size());
  std::vector<double> volume(dir.labels.size());
  for (std::int32_t year = 0; year < params.nyrs; ++year) {
    std::fill(volume.begin(), volume.end(), 0.0);
    for (int r = 0; r < kRecordsPerYear; ++r) {
      const double previous = time;
      recio::RecordReader record(unit);
      record.item(time).items(values);
      if (!record.finish().ok()) utl::error2("Error reading file", path);
      const double step = (time - previous) / kCubicFeetPerAcreFoot;
      for (std::size_t i = 0; i < values.size(); ++i) {
        volume[i] += (values[i] - dir.baseline[i]) * step;
      }
    }
    for (int p = 0; p < params.npoint; ++p) {
      double sum = 0.0;
      for (int item : igage[p]) {
        if (item > 0) sum += volume[static_cast<std::size_t>(item - 1)];
        if (item < 0) sum -= volume[static_cast<std::size_t>(-item - 1)];
      }
      volumes[p][year] = sum;
    }
  }
  units.close(kHydmodUnit);
}

}  // namespace tally
