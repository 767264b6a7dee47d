#include "modflow/heads_file.h"

#include <optional>
#include <string>
#include <type_traits>

#include "recio/layout_record.h"
#include "recio/source_location.h"
#include "recio/termination.h"

namespace modflow {
namespace {

using Where = recio::source_location;

void read_header(recio::FileUnit& heads_file, PairHeader& header, Where where) {
  recio::LayoutReader record(heads_file, header.form, heads_header_bytes(header.form), where);
  for_each_heads_field(header, [&record](auto& field) {
    if constexpr (std::is_same_v<std::remove_reference_t<decltype(field)>, std::string>) {
      field.resize(kHeadsTextLength);
    }
    record.item(field);
  });
  record.finish_or_stop();
}

// A header that does not describe one layer of this grid ends the run: its array would
// be read with the wrong shape, or a second layer taken for the next month.
void check_header(recio::FileUnit& heads_file, const PairHeader& header, const Grid& grid,
                  Where where = Where::current()) {
  const bool layer_fits =
      grid.nlay > 1 ? header.ilay >= 1 && header.ilay <= grid.nlay : header.ilay <= 1;
  if (header.ncol == grid.ncols && header.nrow == grid.nrows && layer_fits) return;
  const std::string layers =
      grid.nlay > 1 ? std::to_string(grid.nlay) + " layers" : std::string("one layer");
  const std::string message =
      "Heads file pair " + std::to_string(header.number) + " does not fit the grid: NCOL " +
      std::to_string(header.ncol) + ", NROW " + std::to_string(header.nrow) + ", ILAY " +
      std::to_string(header.ilay) + " in the heads file; ncols " + std::to_string(grid.ncols) +
      ", nrows " + std::to_string(grid.nrows) + " and " + layers + " in the discretization file";
  recio::fatal_io_error(recio::IoStatus::error(recio::code::bad_value, message), &heads_file,
                        where);
}

// Reads the array into `heads`, or passes over the `cells` heads it holds when there is
// nowhere to read them to. Either way the same bytes are accounted for and the same
// statement reports a failure.
void read_array(recio::FileUnit& heads_file, const recio::RecordLayout& form, std::int64_t cells,
                std::optional<std::span<double>> heads) {
  const std::int64_t bytes = cells * form.real_bytes();
  recio::LayoutReader record(heads_file, form, bytes);
  if (heads) {
    record.items(*heads);
  } else {
    record.pass_over(bytes);
  }
  record.finish_or_stop();
}

}  // namespace

void read_pair_header(recio::FileUnit& heads_file, PairHeader& header, const Grid& grid) {
  read_header(heads_file, header, Where::current());
  check_header(heads_file, header, grid);
}

void read_pair_array(recio::FileUnit& heads_file, const PairHeader& header,
                     std::span<double> heads) {
  read_array(heads_file, header.form, static_cast<std::int64_t>(heads.size()), heads);
}

void pass_over_pair_array(recio::FileUnit& heads_file, const PairHeader& header,
                          std::int64_t cells) {
  read_array(heads_file, header.form, cells, std::nullopt);
}

void pass_over_stream_array(recio::FileUnit& heads_file, const PairHeader& header,
                            std::int64_t cells, std::int64_t& stream_size) {
  if (stream_size < 0) {
    recio::stop_unless_ok(heads_file.size(stream_size), &heads_file,
                          recio::source_location::current());
  }
  const std::int64_t bytes = cells * header.form.real_bytes();
  const recio::IoStatus status = heads_file.position() + bytes > stream_size
                                     ? recio::IoStatus::end_of_file()
                                     : heads_file.skip(bytes);
  recio::stop_unless_ok(status, &heads_file, recio::source_location::current());
  // What is read next is the next header alone, before another jump: reading just its
  // bytes costs a third less than the 4 KiB of an ordinary first fill (2.7 against
  // 3.5 us a header on the benchmark's machine, over the 2399 headers of a last month).
  heads_file.fill_next_with(static_cast<std::size_t>(heads_header_bytes(header.form)));
}

void read_pair(recio::FileUnit& heads_file, PairHeader& header, CellTables& tables) {
  if (header.number == 0)
    header.form =
        detect_heads_form(heads_file, tables.grid.ncols, tables.grid.nrows, tables.grid.nlay);
  ++header.number;
  read_pair_header(heads_file, header, tables.grid);
  read_pair_array(heads_file, header, tables.heads.cells());
}

void write_pair(recio::FileUnit& output, const PairHeader& header, std::span<const double> heads) {
  recio::LayoutWriter head(output, header.form);
  for_each_heads_field(header, [&head](const auto& field) { head.item(field); });
  head.finish_or_stop();
  recio::LayoutWriter array(output, header.form);
  array.items(heads);
  array.finish_or_stop();
}

}  // namespace modflow
