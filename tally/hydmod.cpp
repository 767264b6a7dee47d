#include "tally/hydmod.h"

#include <algorithm>
#include <bit>
#include <span>
#include <vector>

#include "recio/record_file.h"
#include "recio/source_location.h"
#include "recio/termination.h"
#include "recio/unit_table.h"
#include "tally/hydmod_form.h"
#include "utl/messages.h"

namespace tally {
namespace {

constexpr int kHydmodUnit = 2;
constexpr std::size_t kLabelLength = 20;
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

struct Form {
  bool framed = true;
  bool four_byte = false;
  std::size_t real_bytes() const { return four_byte ? 4 : 8; }
};

std::int64_t magnitude(std::int32_t count) {
  return count < 0 ? -static_cast<std::int64_t>(count) : count;
}

// Takes `count` bytes of a stream; false when the file ends first or refuses the read.
bool read_stream(recio::FileUnit& unit, void* destination, std::size_t count) {
  return unit.read(destination, count) == count;
}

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

bool read_framed_directory(recio::FileUnit& unit, Directory& dir) {
  std::int32_t unused = 0;
  recio::RecordReader directory(unit);
  directory.item(unused);
  while (directory.ok() && dir.labels.size() < static_cast<std::uint64_t>(dir.items)) {
    std::string block = next_block(dir);
    directory.item(block);
    if (directory.ok()) add_labels(dir, block);
  }
  return directory.finish().ok();
}

bool read_stream_directory(recio::FileUnit& unit, Directory& dir) {
  std::int32_t unused = 0;
  if (!read_stream(unit, &unused, sizeof unused)) return false;
  while (dir.labels.size() < static_cast<std::uint64_t>(dir.items)) {
    std::string block = next_block(dir);
    if (!read_stream(unit, block.data(), block.size())) return false;
    add_labels(dir, block);
  }
  return true;
}

// The count and directory records; the form's precision is settled here, where a
// framed file's first time record follows.
Directory read_directory(recio::FileUnit& unit, const std::string& path, Form& form) {
  Directory dir;
  std::int32_t nitems = 0;
  std::int32_t unused = 0;
  if (form.framed) {
    recio::RecordReader count(unit);
    count.item(nitems).item(unused);
    if (!count.finish().ok()) utl::error2("Cannot read count", path);
  } else if (!read_stream(unit, &nitems, sizeof nitems) ||
             !read_stream(unit, &unused, sizeof unused)) {
    utl::error2("Cannot read count", path);
  }
  dir.items = magnitude(nitems);
  if (!form.framed) form.four_byte = nitems > 0;

  const bool read =
      form.framed ? read_framed_directory(unit, dir) : read_stream_directory(unit, dir);
  if (!read) utl::error2("Cannot read directory", path);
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
      const std::string label = field.substr(1, kLabelLength);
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

// The time records, in the file's form: each read gives the time and the values as
// 8-byte reals (4-byte ones widened exactly).
class TimeRecords {
 public:
  TimeRecords(recio::FileUnit& unit, Form form, std::size_t items)
      : unit_(unit), form_(form), values_(items), raw_(form.four_byte ? items : 0) {}

  // Reads the next record whole; false when it cannot be read or holds too few values.
  bool read(double& time) {
    if (form_.framed) {
      recio::RecordReader record(unit_);
      if (form_.four_byte) {
        float time4 = 0.0f;
        record.item(time4).items(raw_);
        time = time4;
      } else {
        record.item(time).items(values_);
      }
      widen();
      return record.finish().ok();
    }
    if (form_.four_byte) {
      float time4 = 0.0f;
      const bool read = read_stream(unit_, &time4, sizeof time4) &&
                        read_stream(unit_, raw_.data(), raw_.size() * sizeof(float));
      time = time4;
      widen();
      return read;
    }
    return read_stream(unit_, &time, sizeof time) &&
           read_stream(unit_, values_.data(), values_.size() * sizeof(double));
  }

  // Takes only the time of the next record and passes over its values; any failure
  // ends the run.
  void pass_over(double& time, recio::source_location where = recio::source_location::current()) {
    if (form_.framed) {
      recio::RecordReader skipped(unit_, where);
      if (form_.four_byte) {
        float time4 = 0.0f;
        skipped.item(time4);
        time = time4;
      } else {
        skipped.item(time);
      }
      skipped.finish_or_stop();
      return;
    }
    float time4 = 0.0f;
    const bool read = form_.four_byte ? read_stream(unit_, &time4, sizeof time4)
                                      : read_stream(unit_, &time, sizeof time);
    if (form_.four_byte) time = time4;
    const int err = unit_.read_error();
    if (!read) {
      recio::fatal_io_error(
          err != 0 ? recio::IoStatus::system(err) : recio::IoStatus::end_of_file(), &unit_, where);
    }
    // As in a framed file, moving beyond the end is no error here: the next read meets it.
    recio::stop_unless_ok(
        unit_.skip(static_cast<std::int64_t>(values_.size() * form_.real_bytes())), &unit_, where);
  }

  const std::vector<double>& values() const { return values_; }

 private:
  void widen() {
    for (std::size_t i = 0; i < raw_.size(); ++i) {
      values_[i] = std::bit_cast<float>(raw_[i]);
    }
  }

  recio::FileUnit& unit_;
  Form form_;
  std::vector<double> values_;
  std::vector<std::int32_t> raw_;  // the 4-byte values as read
};

}  // namespace

void readsfi(const std::string& path, const Parameters& params, RunVolumes& volumes) {
  auto& units = recio::UnitTable::instance();
  if (!units.open(kHydmodUnit, path, "OLD", "UNFORMATTED").ok()) {
    utl::error2("Cannot open file", path);
  }
  recio::FileUnit& unit = units.get(kHydmodUnit);
  Form form;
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
