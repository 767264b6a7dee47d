#include "tally/hydmod.h"

#include <algorithm>
#include <vector>

#include "recio/layout_record.h"
#include "recio/record_layout.h"
#include "recio/source_location.h"
#include "recio/unit_table.h"
#include "tally/hydmod_form.h"
#include "utl/messages.h"

namespace tally {
namespace {

constexpr int kHydmodUnit = 2;
constexpr auto kLabelLength = static_cast<std::size_t>(kHydmodLabelBytes);
constexpr int kRecordsPerYear = 24;
constexpr double kCubicFeetPerAcreFoot = 43560.0;
constexpr double kSoBaseline = 1000000.0;
// Labels are read this many at a time, so that a count that the file does not back
// costs no more memory than the file holds.
constexpr std::size_t kLabelsAtOnce = 4096;

struct Directory {
  std::int64_t items = 0;  // the count's absolute value
  std::vector<std::string> labels;
  std::vector<double> baseline;
};

// Appends the labels of `block` (a whole number of labels) to the directory.
void add_labels(Directory& dir, const std::string& block) {
  for (std::size_t at = 0; at < block.size(); at += kLabelLength) {
    dir.labels.push_back(block.substr(at, kLabelLength));
  }
}

// The next block of labels to read: at most kLabelsAtOnce of those still missing.
std::string next_block(const Directory& dir) {
  const auto missing = static_cast<std::uint64_t>(dir.items) - dir.labels.size();
  return std::string(std::min<std::uint64_t>(missing, kLabelsAtOnce) * kLabelLength, ' ');
}

// The count record (the count and a second integer, not used) in the file's layout.
std::int32_t read_count(recio::FileUnit& unit, const recio::RecordLayout& form,
                        const std::string& path) {
  std::int32_t nitems = 0;
  std::int32_t unused = 0;
  recio::LayoutReader count(unit, form, kHydmodCountBytes);
  count.item(nitems).item(unused);
  if (!count.finish().ok()) utl::error2("Cannot read count", path);
  return nitems;
}

// The labels of the directory record, a block at a time.
bool read_labels(recio::FileUnit& unit, const recio::RecordLayout& form, Directory& dir) {
  std::int32_t unused = 0;
  recio::LayoutReader directory(unit, form, kHydmodDirectoryField + dir.items * kHydmodLabelBytes);
  directory.item(unused);
  while (directory.ok() && dir.labels.size() < static_cast<std::uint64_t>(dir.items)) {
    std::string block = next_block(dir);
    directory.item(block);
    if (directory.ok()) add_labels(dir, block);
  }
  return directory.finish().ok();
}

// The count and directory records; the layout's precision is settled here: a stream's by
// the count's sign, a framed file's by its first time record, which follows.
Directory read_directory(recio::FileUnit& unit, const std::string& path,
                         recio::RecordLayout& form) {
  Directory dir;
  const std::int32_t nitems = read_count(unit, form, path);
  dir.items = recio::magnitude(nitems);
  if (!form.framed) form.four_byte = nitems > 0;
  if (!read_labels(unit, form, dir)) utl::error2("Cannot read directory", path);
  if (form.framed) form.four_byte = has_four_byte_time_records(unit, dir.items);

  for (const std::string& label : dir.labels) {
    dir.baseline.push_back(label.compare(0, 2, "SO") == 0 ? kSoBaseline : 0.0);
  }
  return dir;
}

// The signed item number of every gage field in use (+i adds item i, -i subtracts it,
// 0 is a field not in use); the last label equal to a field's label is taken.
std::array<std::array<std::int64_t, kGagesPerPoint>, kMaxPoints> resolve_gages(
    const Parameters& params, const Directory& dir) {
  std::array<std::array<std::int64_t, kGagesPerPoint>, kMaxPoints> igage{};
  for (int p = 0; p < params.npoint; ++p) {
    for (int g = 0; g < kGagesPerPoint; ++g) {
      const std::string& field = params.gagefld[p][g];
      if (field.find_first_not_of(' ') == std::string::npos) continue;
      const std::string label = field.substr(1);  // a longer field matches no label
      std::int64_t item = 0;
      for (std::size_t i = 0; i < dir.labels.size(); ++i) {
        if (dir.labels[i] == label) item = static_cast<std::int64_t>(i) + 1;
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

// The time records, in the file's layout: each read gives the time and the values as
// 8-byte reals (4-byte ones widened exactly).
class TimeRecords {
 public:
  TimeRecords(recio::FileUnit& unit, recio::RecordLayout form, std::size_t items)
      : unit_(unit),
        form_(form),
        values_(items),
        bytes_(static_cast<std::int64_t>(items + 1) * form.real_bytes()) {}

  // Reads the next record whole; false when it cannot be read or holds too few values.
  bool read(double& time) {
    recio::LayoutReader record(unit_, form_, bytes_);
    record.item(time).items(values_);
    return record.finish().ok();
  }

  // Takes only the time of the next record and passes over its values; any failure
  // ends the run.
  void pass_over(double& time, recio::source_location where = recio::source_location::current()) {
    recio::LayoutReader skipped(unit_, form_, bytes_, where);
    skipped.item(time);
    skipped.finish_or_stop();
  }

  const std::vector<double>& values() const { return values_; }

 private:
  recio::FileUnit& unit_;
  recio::RecordLayout form_;
  std::vector<double> values_;
  std::int64_t bytes_;  // a record's size in a stream
};

}  // namespace

void readsfi(const std::string& path, const Parameters& params, RunVolumes& volumes) {
  auto& units = recio::UnitTable::instance();
  if (!units.open_input(kHydmodUnit, path, "UNFORMATTED").ok()) {
    utl::error2("Cannot open file", path);
  }
  recio::FileUnit& unit = units.get(kHydmodUnit);
  recio::RecordLayout form;
  form.framed = !is_hydmod_stream(unit);
  const Directory dir = read_directory(unit, path, form);
  const auto igage = resolve_gages(params, dir);

  TimeRecords records(unit, form, dir.labels.size());
  // The first time step of the first year starts at the last record passed over, or
  // at the start of the simulation when none is.
  double time = 0.0;
  for (std::int32_t r = 0; r < params.skip; ++r) records.pass_over(time);

  const std::vector<double>& values = records.values();
  std::vector<double> volume(dir.labels.size());
  for (std::int32_t year = 0; year < params.nyrs; ++year) {
    std::fill(volume.begin(), volume.end(), 0.0);
    for (int r = 0; r < kRecordsPerYear; ++r) {
      const double previous = time;
      if (!records.read(time)) utl::error2("Error reading file", path);
      const double step = (time - previous) / kCubicFeetPerAcreFoot;
      for (std::size_t i = 0; i < values.size(); ++i) {
        volume[i] += (values[i] - dir.baseline[i]) * step;
      }
    }
    for (int p = 0; p < params.npoint; ++p) {
      double sum = 0.0;
      for (std::int64_t item : igage[p]) {
        if (item > 0) sum += volume[static_cast<std::size_t>(item - 1)];
        if (item < 0) sum -= volume[static_cast<std::size_t>(-item - 1)];
      }
      volumes[p][year] = sum;
    }
  }
  units.close(kHydmodUnit);
}

}  // namespace tally
