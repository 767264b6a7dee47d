/*
 * Joins one or more observation outputs into a single SeriesSource and hands it to tally_volumes.
 * Each output is begun before it is added, because its names decide how large a slice it gets of
 * the shared value array; names, units and values stay parallel that way. From then on one read
 * moves every reader on by one record and checks that their times agree. A reader's error is
 * turned into a message that stops the run.
 */
#include "tally/mf6_obs.h"

#include <charconv>
#include <cmath>
#include <memory>

#include "modflow/mf6_obs_file.h"
#include "recio/io_status.h"
#include "utl/messages.h"

namespace tally {
namespace {

// The units of the outputs of a run read side by side: one after another from here.
constexpr int kFirstObsUnit = 100;

// Times of two outputs that differ by no more than this part of the larger one are the
// same time written to different precisions (a text output holds 13 digits, a binary one
// of 4-byte reals some 7).
constexpr double kTimeAgreement = 1e-6;

// Without a precision, to_chars gives the fewest digits that read back as the same double, so two
// unequal times never print alike in a message. That takes at most 24 characters, so the buffer
// cannot run out and the result's error code needs no check.
std::string shortest(double value) {
  char text[40];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

// The cases have no break because utl::error and utl::error2 do not return; only the names step
// leaves the switch, for the message at the end.
[[noreturn]] void stop_on_begin(const std::string& path, const modflow::ObsBeginError& error) {
  using Step = modflow::ObsBeginError::Step;
  switch (error.step) {
    case Step::open: utl::error2("Cannot open file", path);
    case Step::header: utl::error("Cannot read header " + path + ": " + error.reason);
    case Step::count: utl::error("Cannot read count " + path + ": " + error.reason);
    case Step::names: break;
  }
  utl::error("Cannot read directory " + path + ": " + error.reason);
}

[[noreturn]] void stop_on_record(const std::string& path, const modflow::ObsReader& reader,
                                 const modflow::ObsRecordError& error) {
  using Kind = modflow::ObsRecordError::Kind;
  std::string why;
  switch (error.kind) {
    // The error carries the number of the record that was wanted: if record 25 is missing, the
    // file ends after record 24.
    case Kind::end: why = "it ends after record " + std::to_string(error.record - 1); break;
    case Kind::cut_short: why = "record " + std::to_string(error.record) + " is cut short"; break;
    case Kind::read_failed: why = error.status.message(); break;
    case Kind::wrong_count:
      // The time stands beside the values, hence one number more than there are names: 3 names
      // want 4 numbers.
      why = "line " + std::to_string(error.line) + " holds " + std::to_string(error.count) +
            " numbers where " + std::to_string(reader.names().size() + 1) + " are wanted";
      break;
    case Kind::not_a_number:
      why = "field " + std::to_string(error.field) + " of line " + std::to_string(error.line) +
            " is not a number: '" + error.text + "'";
      break;
    case Kind::too_long:
      why = "line " + std::to_string(error.line) + " is longer than " +
            std::to_string(recio::kMaxLineLength) + " characters";
      break;
  }
  utl::error("Error reading file " + path + ": " + why);
}

// The outputs of one run as one source: their names one after the other, and records
// read from every output at once.
class ObsSeries final : public SeriesSource {
 public:
  ObsSeries(std::string description, std::int32_t itmuni)
      : description_(std::move(description)), days_(days_of_time_unit(itmuni)) {}

  // Takes an output begun on its unit.
  void add(std::unique_ptr<modflow::ObsReader> reader, const ObsOutput& output) {
    // One unit is stored per name, not per output, since the outputs of a run may differ in their
    // volume unit.
    for (const std::string& name : reader->names()) {
      names_.push_back(name);
      units_.push_back(output.volume_unit);
    }
    // The offset must be taken before the array grows: outputs with 3 and 2 names get offsets 0
    // and 3 in an array of 5.
    offsets_.push_back(values_.size());
    values_.resize(values_.size() + reader->names().size());
    paths_.push_back(output.path);
    readers_.push_back(std::move(reader));
  }

  const std::vector<std::string>& names() const override { return names_; }
  double pass_over() override { return read(); }
  // Braces evaluate from left to right, so values_ already holds the new record when the second
  // member is made from it.
  TimeRecord next() override { return {read(), values_}; }

  NameMatch name_match() const override { return NameMatch::ignoring_case; }
  std::span<const double> volume_units() const override { return units_; }
  double days_per_time_unit() const override { return days_; }
  // The first output alone is asked, since its times are the ones read() returns.
  bool four_byte_times() const override {
    return !readers_.empty() && readers_.front()->four_byte();
  }
  std::string description() const override { return description_; }

 private:
  double read() {
    double first = 0.0;
    for (std::size_t k = 0; k < readers_.size(); ++k) {
      modflow::ObsReader& reader = *readers_[k];
      double time = 0.0;
      if (const auto error = reader.next(time)) stop_on_record(paths_[k], reader, *error);
      // Each output is compared with the first, not with its neighbour, so small differences
      // cannot add up. Near day 365 about 0.000365 is allowed: 365.2501 agrees with 365.25, 365.26
      // does not. The negated comparison also makes a NaN time stop the run.
      if (k == 0) {
        first = time;
      } else if (!(std::fabs(time - first) <=
                   kTimeAgreement * std::max(std::fabs(time), std::fabs(first)))) {
        utl::error("Times differ: record " + std::to_string(reader.records()) + " of " + paths_[0] +
                   " is at " + shortest(first) + ", of " + paths_[k] + " at " + shortest(time));
      }
      const std::span<const double> values = reader.values();
      std::copy(values.begin(), values.end(), values_.begin() + offsets_[k]);
    }
    return first;
  }

  std::string description_;
  double days_ = 0.0;
  std::vector<std::unique_ptr<modflow::ObsReader>> readers_;
  std::vector<std::string> paths_;
  std::vector<std::size_t> offsets_;
  std::vector<std::string> names_;
  std::vector<double> units_;
  std::vector<double> values_;
};

// Changes a copy, so the caller's rules keep their baseline and the other rules pass through.
AccountingRules obs_rules(const AccountingRules& rules) {
  AccountingRules out = rules;
  out.so_baseline = 0.0;
  return out;
}

}  // namespace

void tally_obs_file(recio::FileUnit& unit, const ObsOutput& output, std::int32_t itmuni,
                    const Parameters& params, RunVolumes& volumes, const AccountingRules& rules) {
  auto reader = std::make_unique<modflow::ObsReader>();
  if (const auto error = reader->begin(unit)) stop_on_begin(output.path, *error);
  ObsSeries series(output.path, itmuni);
  series.add(std::move(reader), output);
  tally_volumes(series, params, volumes, obs_rules(rules));
}

void tally_obs_run(const ObsRun& run, const Parameters& params, RunVolumes& volumes,
                   const AccountingRules& rules) {
  ObsSeries series(run.description, run.itmuni);
  int unit = kFirstObsUnit;
  // All outputs are opened, on units 100, 101 and so on, before any record is read, so a bad
  // header in the last one stops the run before tallying begins.
  for (const ObsOutput& output : run.outputs) {
    auto reader = std::make_unique<modflow::ObsReader>();
    if (const auto error = reader->open(unit++, output.path)) stop_on_begin(output.path, *error);
    series.add(std::move(reader), output);
  }
  tally_volumes(series, params, volumes, obs_rules(rules));
}

}  // namespace tally
