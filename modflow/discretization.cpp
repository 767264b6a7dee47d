#include "modflow/discretization.h"

#include <new>

#include "modflow/checked_table.h"
#include "modflow/files_read.h"
#include "modflow/mf2005_dis.h"
#include "modflow/mf6_dis.h"
#include "modflow/mf6_simulation.h"
#include "modflow/unit_numbers.h"
#include "recio/fixed_text.h"
#include "recio/free_form_writer.h"

namespace modflow {
namespace {

constexpr int kDisUnit = unit::kDiscretization;

// Bytes of one entry of the stress-period table: tstep, nstep, cmpy, chsstr, chdate.
constexpr std::int64_t kPeriodEntryBytes = 8 + 4 + 8 + 2 + 8;

}  // namespace

bool tables_can_be_counted(Grid grid) {
  count_structured_cells(grid);
  const std::int64_t cells = grid.cells_per_layer;
  const std::int64_t periods = grid.nper > 0 ? grid.nper : 0;
  // heads holds 8 bytes a cell; ibound and node, at 4 bytes, fit whenever heads does.
  return table_size_fits(cells, sizeof(double)) && table_size_fits(periods, sizeof(double)) &&
         memory_suffices(cells * (8 + 4 + 4) + periods * kPeriodEntryBytes);
}

Result<std::unique_ptr<Discretization>> make_discretization(Grid grid) {
  count_structured_cells(grid);
  const std::int64_t cells = grid.cells_per_layer;
  const std::int64_t periods = grid.nper > 0 ? grid.nper : 0;
  // heads holds 8 bytes a cell; ibound and node, at 4 bytes, fit whenever heads does.
  if (!table_size_fits(cells, sizeof(double)) || !table_size_fits(periods, sizeof(double))) {
    return size_overflow_error();
  }
  if (!memory_suffices(cells * (8 + 4 + 4) + periods * kPeriodEntryBytes)) {
    return memory_shortage_error();
  }
  try {
    return std::make_unique<Discretization>(std::move(grid));
  } catch (const std::bad_alloc&) {
    return memory_shortage_error();
  }
}

void write_grid_line(recio::FileUnit& unit, const Grid& grid, recio::source_location where) {
  recio::FreeFormWriter(unit, where)
      .item(grid.nlay)
      .item(grid.nrows)
      .item(grid.ncols)
      .item(grid.nper)
      .item(grid.itmuni)
      .item(grid.lenuni)
      .item("[nlay,nrows,ncols,nper,itmuni,lenuni]")
      .finish_or_stop();
}

namespace {

// A MODFLOW 6 model: the grid from its discretization file, the periods from its
// simulation; the grid line is shown once both are known.
Result<std::unique_ptr<Discretization>> read_mf6(ModelFile& dis, const std::string& disfile,
                                                 const DiscretizationOptions& options,
                                                 FilesRead& files) {
  Result<Grid> grid = read_mf6_dis(dis.unit(), options.keep_idomain, &files, options.check_grid);
  if (!grid) return std::move(grid).error();
  dis.close();
  Result<Mf6Periods> periods = read_mf6_periods(disfile, files);
  if (!periods) return std::move(periods).error();
  grid->nper = periods->nper;
  grid->itmuni = periods->itmuni;
  grid->steady = periods->steady;
  if (options.on_grid_line) options.on_grid_line(*grid);
  if (options.check_grid) {
    if (std::optional<ReadError> refusal = options.check_grid(*grid)) return *refusal;
  }
  return make_discretization(std::move(grid).value());
}

}  // namespace

Result<std::unique_ptr<Discretization>> read_discretization(const std::string& disfile,
                                                            const DiscretizationOptions& options) {
  FilesRead files;
  ModelFile file(kDisUnit, disfile, files);
  if (!file.status().ok()) {
    return ReadError::io_error(file.status(), kDisUnit,
                               std::string(recio::trim_trailing_blanks(disfile)));
  }
  recio::FileUnit& dis = file.unit();

  Result<std::unique_ptr<Discretization>> result =
      is_mf6_file(dis) ? read_mf6(file, disfile, options, files)
                       : read_mf2005_dis(dis, disfile, options, files);
  if (result) (*result)->files_read = files.paths();
  return result;
}

}  // namespace modflow
