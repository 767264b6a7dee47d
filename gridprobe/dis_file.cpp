#include "gridprobe/dis_file.h"

#include <new>

#include "recio/free_form_reader.h"
#include "recio/free_form_writer.h"
#include "recio/unit_table.h"

namespace gridprobe {
namespace {

constexpr int kDisUnit = 10;

// Products of 4-byte integers wrap around as the machine's integers do.
std::int32_t wrapped_product(std::int32_t a, std::int32_t b, std::int32_t c) {
  const auto product = static_cast<std::uint64_t>(static_cast<std::int64_t>(a)) *
                       static_cast<std::uint64_t>(static_cast<std::int64_t>(b)) *
                       static_cast<std::uint64_t>(static_cast<std::int64_t>(c));
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(product));
}

// Bytes of one entry of the stress-period table: tstep, nstep, cmpy, chsstr, chdate.
constexpr std::int64_t kPeriodEntryBytes = 8 + 4 + 8 + 2 + 8;

// The per-cell tables, sized by line 1. The stress-period table is sized and checked
// with them, though only the flag of period 1 is kept from it.
std::unique_ptr<CellTables> create_tables(const Grid& grid) {
  const std::int64_t cells =
      grid.ncols > 0 && grid.nrows > 0 ? static_cast<std::int64_t>(grid.ncols) * grid.nrows : 0;
  const std::int64_t periods = grid.nper > 0 ? grid.nper : 0;
  // heads holds 8 bytes a cell; ibound and node, at 4 bytes, fit whenever heads does.
  check_table_size(cells, sizeof(double));
  check_table_size(periods, sizeof(double));
  check_memory(cells * (8 + 4 + 4) + periods * kPeriodEntryBytes);
  try {
    return std::make_unique<CellTables>(grid.ncols, grid.nrows);
  } catch (const std::bad_alloc&) {
    memory_shortage();
  }
}

void read_grid_line(recio::FileUnit& dis, Grid& grid) {
  recio::FreeFormReader line(dis);
  line.item(grid.nlay)
      .item(grid.nrows)
      .item(grid.ncols)
      .item(grid.nper)
      .item(grid.itmuni)
      .item(grid.lenuni);
  line.finish_or_stop();
}

}  // namespace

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

void read_layer_lines(recio::FileUnit& dis) {
  double confining = 0.0;
  recio::FreeFormReader(dis).item(confining).finish_or_stop();
  for (int widths = 0; widths < 2; ++widths) {
    std::string control(16, ' ');
    double value = 0.0;
    recio::FreeFormReader(dis).item(control).item(value).finish_or_stop();
  }
  for (int elevations = 0; elevations < 2; ++elevations) {
    recio::FreeFormReader(dis).finish_or_stop();
  }
}

// Reads every stress-period line and gives the steady-state flag of period 1 (blank
// when there is no period).
std::string read_periods(recio::FileUnit& dis, std::int32_t nper) {
  std::string first_chsstr;
  for (std::int32_t p = 1; p <= nper; ++p) {
    double tstep = 0.0;
    std::int32_t nstep = 0;
    double cmpy = 0.0;
    std::string chsstr(2, ' ');
    std::string chdate(8, ' ');
    recio::FreeFormReader(dis)
        .item(tstep)
        .item(nstep)
        .item(cmpy)
        .item(chsstr)
        .item(chdate)
        .finish_or_stop();
    if (p == 1) first_chsstr = chsstr;
  }
  return first_chsstr;
}

}  // namespace

Discretization read_discretization(const std::string& disfile) {
  auto& units = recio::UnitTable::instance();
  units.open_or_stop(kDisUnit, disfile);
  recio::FileUnit& dis = units.get(kDisUnit);

  Discretization result;
  Grid& grid = result.grid;
  read_grid_line(dis, grid);
  write_grid_line(recio::UnitTable::instance().get(recio::kStdoutUnit), grid);
  result.tables = create_tables(grid);
  read_layer_lines(dis);
  const std::string chsstr = read_periods(dis, grid.nper);
  units.close(kDisUnit);

  grid.nodes = wrapped_product(grid.nlay, grid.nrows, grid.ncols);
  // The table of periods has nper entries: period 1 must be one of them.
  if (grid.nper < 1) {
    index_out_of_bounds("chsstr", 1, 1, grid.nper, recio::source_location::current());
  }
  grid.steady = chsstr == "SS";
  return result;
}

std::int64_t calendar_position(std::int32_t month, std::int32_t year, std::int32_t bgnyr,
                               std::int32_t endyr) {
  if (month < 1 || month > 12 || year < bgnyr || year > endyr) return 0;
  return (static_cast<std::int64_t>(year) - bgnyr) * 12 + month;
}

std::int64_t calendar_months(std::int32_t bgnyr, std::int32_t endyr) {
  return endyr < bgnyr ? 0 : (static_cast<std::int64_t>(endyr) - bgnyr + 1) * 12;
}

}  // namespace gridprobe
