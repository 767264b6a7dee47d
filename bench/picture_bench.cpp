// The picture of one 1000 x 1000 layer (picture/heads_picture.h: drawing and PNG
// encoding, in memory) against the dbf-style table of the same layer, written to a file
// of the temporary folder as a run writes it; neither reads input files. The layer's
// heads are those of the benchmark's input file (bench/make_inputs: every head drawn at
// random, the hardest case for the picture's compression) and, for the picture, also a
// smooth mound with an inactive block, as a model's heads are. The deflate of the
// picture's rows is also timed alone, on one thread and on several.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_inputs.h"
#include "gridprobe/dbf_table.h"
#include "modflow/cell_tables.h"
#include "parallel/ordered_blocks.h"
#include "picture/encoder_memory.h"
#include "picture/heads_picture.h"
#include "picture/png_file.h"
#include "picture/zlib_stream.h"
#include "recio/unit_table.h"

namespace {

constexpr int kSide = 1000;

// An ibound flag as the benchmark's ibound file has it: mostly 1, some 0 and -1.
std::int32_t ibound_of(int row, int col) {
  const std::uint64_t pick = bench::mix(static_cast<std::uint64_t>(row) * 100003u + col) % 10;
  return pick == 0 ? 0 : pick == 1 ? -1 : 1;
}

double random_head(int row, int col) {
  return 100.0 + 900.0 * bench::unit_interval(static_cast<std::uint64_t>(row * kSide + col) * 1024);
}

double smooth_head(int row, int col) {
  const double dr = (row - 400) / 1000.0;
  const double dc = (col - 600) / 1000.0;
  return 500.0 - 300.0 * (dr * dr + dc * dc) + 20.0 * std::sin(col / 40.0);
}

picture::HeadsPictureInput picture_input(bool smooth, std::vector<double>& heads) {
  picture::HeadsPictureInput in;
  in.delr.assign(kSide, 100.0);
  in.delc.assign(kSide, 100.0);
  for (int row = 0; row < kSide; ++row) {
    for (int col = 0; col < kSide; ++col) {
      const bool active = smooth ? !(row < 250 && col < 300) : ibound_of(row, col) != 0;
      const double head = smooth ? smooth_head(row, col) : random_head(row, col);
      heads.push_back(head);
      in.has_head.push_back(picture::cell_has_head(head, active));
    }
  }
  in.heads = heads;
  in.kstp = 1;
  in.kper = 1;
  in.totim = 30;
  return in;
}

void BM_PictureOfAMillionCells(benchmark::State& state) {
  std::vector<double> heads;
  const picture::HeadsPictureInput in = picture_input(state.range(0) != 0, heads);
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string png = picture::png_bytes(picture::draw_heads_picture(in));
    bytes = png.size();
    benchmark::DoNotOptimize(png.data());
  }
  state.counters["png_bytes"] = static_cast<double>(bytes);
}
// 0: the benchmark file's random heads; 1: a smooth mound.
BENCHMARK(BM_PictureOfAMillionCells)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The zlib stream of the picture's filtered rows (a filter byte 0, then the row) alone, on
// one thread and on the dbf-style table's number (range(1): 0 the random layer, 1 the
// smooth one).
void BM_PictureRowsDeflated(benchmark::State& state) {
  std::vector<double> heads;
  const picture::HeadsPictureInput in = picture_input(state.range(1) != 0, heads);
  const picture::RgbaImage image = picture::draw_heads_picture(in);
  std::vector<unsigned char> rows;
  const auto* pixels = reinterpret_cast<const unsigned char*>(image.pixels().data());
  const std::size_t row_bytes = static_cast<std::size_t>(image.width()) * 4;
  for (int y = 0; y < image.height(); ++y) {
    rows.push_back(0);
    rows.insert(rows.end(), pixels + y * row_bytes, pixels + (y + 1) * row_bytes);
  }
  const unsigned threads = state.range(0) == 0 ? 0 : parallel::block_making_threads();
  std::size_t bytes = 0;
  for (auto _ : state) {
    unsigned char* stream = picture::zlib_stream(rows.data(), rows.size(), threads, &bytes);
    benchmark::DoNotOptimize(stream);
    picture::encoder_free(stream);
  }
  state.counters["threads"] = threads;
  state.counters["zlib_bytes"] = static_cast<double>(bytes);
}
// range(0): 0 one thread, 1 the table's threads.
BENCHMARK(BM_PictureRowsDeflated)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond);

constexpr int kTableUnit = 20;

// The table goes to a file of the system's temporary folder, as a run writes it: the
// write path of a unit in memory is no measure of a file's.
std::string table_path() {
  return (std::filesystem::temp_directory_path() / "picture_bench_table.txt").string();
}

void BM_DbfTableOfAMillionCells(benchmark::State& state) {
  modflow::Grid grid;
  grid.nlay = 1;
  grid.nrows = kSide;
  grid.ncols = kSide;
  modflow::count_structured_cells(grid);
  modflow::CellTables tables(grid);
  tables.nodes_in_order = true;
  for (int row = 1; row <= kSide; ++row) {
    for (int col = 1; col <= kSide; ++col) {
      tables.heads.at(col, row) = random_head(row - 1, col - 1);
      tables.ibound.at(col, row) = ibound_of(row - 1, col - 1);
    }
  }
  recio::UnitTable& units = recio::UnitTable::instance();
  units.open_output_or_stop(kTableUnit, table_path());
  recio::FileUnit& unit = units.get(kTableUnit);
  for (auto _ : state) {
    (void)unit.seek(0);
    gridprobe::write_dbf_table(unit, grid, tables, gridprobe::CellChoice::every_cell);
    (void)unit.flush();
  }
  units.close_and_remove(kTableUnit);
}
BENCHMARK(BM_DbfTableOfAMillionCells)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
