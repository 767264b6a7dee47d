#include "tally/hydmod.h"

#include "modflow/hydmod.h"
#include "recio/source_location.h"
#include "recio/termination.h"
#include "utl/messages.h"

namespace tally {
namespace {

constexpr int kHydmodUnit = 2;

// The time records of an open HYDMOD file as a source of series, one an item. A record
// of the years that cannot be read stops the run with the file's path; one passed over
// before them ends it with the run-time report of its failed read.
class HydmodSeries final : public SeriesSource {
 public:
  HydmodSeries(modflow::HydmodReader& reader, const std::string& path)
      : reader_(reader), path_(path) {}

  const std::vector<std::string>& names() const override { return reader_.labels(); }
  double days_per_time_unit() const override { return days_of_time_unit(reader_.time_unit()); }
  bool four_byte_times() const override { return reader_.layout().four_byte; }
  std::string description() const override {
    return path_.substr(0, path_.find_last_not_of(' ') + 1);
  }

  double pass_over() override {
    double time = 0.0;
    const recio::IoStatus status = reader_.pass_over(time);
    if (!status.ok()) {
      recio::fatal_io_error(status, &reader_.unit(), recio::source_location::current());
    }
    return time;
  }

  TimeRecord next() override {
    double time = 0.0;
    if (!reader_.next(time).ok()) utl::error2("Error reading file", path_);
    return {time, reader_.values()};
  }

 private:
  modflow::HydmodReader& reader_;
  const std::string& path_;
};

// The message that stops the run when the file cannot be begun.
const char* message_of(modflow::HydmodStep step) {
  switch (step) {
    case modflow::HydmodStep::open: return "Cannot open file";
    case modflow::HydmodStep::count: return "Cannot read count";
    case modflow::HydmodStep::directory: break;
  }
  return "Cannot read directory";
}

}  // namespace

void readsfi(const std::string& path, const Parameters& params, RunVolumes& volumes,
             const AccountingRules& rules) {
  modflow::HydmodReader reader;
  if (const auto error = reader.open(kHydmodUnit, path)) utl::error2(message_of(error->step), path);
  HydmodSeries series(reader, path);
  tally_volumes(series, params, volumes, rules);
  (void)reader.close();
}

void tally_hydmod(recio::FileUnit& unit, const std::string& path, const Parameters& params,
                  RunVolumes& volumes, const AccountingRules& rules) {
  modflow::HydmodReader reader;
  if (const auto error = reader.begin(unit)) utl::error2(message_of(error->step), path);
  HydmodSeries series(reader, path);
  tally_volumes(series, params, volumes, rules);
}

}  // namespace tally
