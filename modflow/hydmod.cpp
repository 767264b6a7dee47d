/*
 * Reads a HYDMOD file in a fixed order: the form of its start, the count record, the labels, then
 * one time record a call. open() connects a unit and hands it to begin(), which settles layout_
 * and sizes values_. next() and pass_over() depend on both, so neither may be called before
 * begin() has succeeded or after close(). opened_ is set only for a unit that open() connected,
 * which is how close() tells it from a unit lent to begin().
 */
#include "modflow/hydmod.h"

#include <algorithm>

#include "modflow/hydmod_form.h"
#include "recio/layout_record.h"
#include "recio/unit_table.h"

namespace modflow {
namespace {

constexpr auto kLabelLength = static_cast<std::size_t>(kHydmodLabelBytes);
// Labels are read this many at a time, so that a count that the file does not back
// costs no more memory than the file holds.
constexpr std::size_t kLabelsAtOnce = 4096;

// The count record: the count, and the time unit.
recio::IoStatus read_count(recio::FileUnit& unit, const recio::RecordLayout& layout,
                           std::int32_t& nitems, std::int32_t& time_unit) {
  recio::LayoutReader count(unit, layout, kHydmodCountBytes);
  count.item(nitems).item(time_unit);
  return count.finish();
}

// The directory record: its leading field, then `items` labels, a block at a time.
recio::IoStatus read_labels(recio::FileUnit& unit, const recio::RecordLayout& layout,
                            std::int64_t items, std::vector<std::string>& labels) {
  const auto wanted = static_cast<std::uint64_t>(items);
  std::int32_t unused = 0;
  recio::LayoutReader directory(unit, layout, kHydmodDirectoryField + items * kHydmodLabelBytes);
  directory.item(unused);
  while (directory.ok() && labels.size() < wanted) {
    // The last block is cut to what is left: 5000 labels are read as 4096 and then 904, that is
    // 81920 and 18080 bytes.
    std::string block(std::min<std::uint64_t>(wanted - labels.size(), kLabelsAtOnce) * kLabelLength,
                      ' ');
    directory.item(block);
    if (!directory.ok()) break;
    for (std::size_t at = 0; at < block.size(); at += kLabelLength) {
      labels.push_back(block.substr(at, kLabelLength));
    }
  }
  return directory.finish();
}

}  // namespace

HydmodReader::~HydmodReader() { (void)close(); }

std::optional<HydmodError> HydmodReader::open(int unit, std::string_view path) {
  (void)close();
  auto& units = recio::UnitTable::instance();
  const recio::IoStatus status = units.open_input(unit, path, "UNFORMATTED");
  if (!status.ok()) {
    // For a path of blanks alone find_last_not_of gives npos, and npos + 1 wraps to 0, so the name
    // is empty.
    const std::string_view name = path.substr(0, path.find_last_not_of(' ') + 1);
    return HydmodError{HydmodStep::open, status, unit, std::string(name)};
  }
  // Set before begin(), so that a file whose start cannot be read is still closed later.
  opened_ = unit;
  return begin(units.get(unit));
}

std::optional<HydmodError> HydmodReader::begin(recio::FileUnit& unit) {
  unit_ = &unit;
  labels_.clear();
  values_.clear();
  // The form must be known before the first read; the precision can wait, as the count record
  // holds integers alone.
  layout_ = recio::RecordLayout{.framed = !is_hydmod_stream(unit), .four_byte = false};
  const auto failed = [&unit](HydmodStep step, const recio::IoStatus& status) {
    return HydmodError{step, status, unit.number(), unit.path()};
  };

  std::int32_t nitems = 0;
  time_unit_ = 0;
  const recio::IoStatus count = read_count(unit, layout_, nitems, time_unit_);
  if (!count.ok()) return failed(HydmodStep::count, count);
  const std::int64_t items = recio::magnitude(nitems);
  // A stream count of 2 means 4-byte reals and -2 means 8-byte reals, with two items either way.
  if (!layout_.framed) layout_.four_byte = nitems > 0;

  const recio::IoStatus directory = read_labels(unit, layout_, items, labels_);
  if (!directory.ok()) return failed(HydmodStep::directory, directory);
  // Only now, with the directory read, does the unit stand at the first time record, whose length
  // decides.
  if (layout_.framed) layout_.four_byte = has_four_byte_time_records(unit, items);
  values_.assign(labels_.size(), 0.0);
  return std::nullopt;
}

std::int64_t HydmodReader::time_record_bytes() const {
  return static_cast<std::int64_t>(values_.size() + 1) * layout_.real_bytes();
}

recio::IoStatus HydmodReader::next(double& time) {
  recio::LayoutReader record(*unit_, layout_, time_record_bytes());
  record.item(time).items(values_);
  return record.finish();
}

recio::IoStatus HydmodReader::pass_over(double& time) {
  // values_ is not touched, so values() still shows the record that next() read last.
  recio::LayoutReader record(*unit_, layout_, time_record_bytes());
  record.item(time);
  return record.finish();
}

recio::IoStatus HydmodReader::close() {
  // By its number: the end of a run may have closed the unit already.
  recio::IoStatus status;
  if (opened_) status = recio::UnitTable::instance().close(*opened_);
  opened_.reset();
  unit_ = nullptr;
  return status;
}

}  // namespace modflow
