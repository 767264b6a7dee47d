// Micro-benchmarks of the hot paths: the 25-character real field, the record reader
// (one bulk call per array and one call per value), the free-form reader, the
// free-form writer of a dbf-style cell line, and the read of a 1000 x 1000 ibound array
// through (40I3) (the quick read, the general runner, and a plain parse of the same
// bytes). Units live in memory, so the figures show the library's own cost without the
// system's.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "bench/bench_inputs.h"
#include "recio/file_unit.h"
#include "recio/free_form_fields.h"
#include "recio/free_form_reader.h"
#include "recio/free_form_writer.h"
#include "recio/integer_row_read.h"
#include "recio/record_file.h"
#include "tests/support/general_integer_row.h"
#include "tests/support/memory_files.h"
#include "tests/support/model_files.h"

namespace {

using bench::mix;
using bench::unit_interval;

// Heads of a model: every value in [100, 1000), fixed-point form.
std::vector<double> heads(std::size_t count) {
  std::vector<double> values(count);
  for (std::size_t i = 0; i < count; ++i) values[i] = 100.0 + 900.0 * unit_interval(i);
  return values;
}

// Values of every magnitude and sign: both forms of the field.
std::vector<double> mixed_reals(std::size_t count) {
  std::vector<double> values(count);
  for (std::size_t i = 0; i < count; ++i) {
    const double mantissa = 1.0 + 9.0 * unit_interval(i);
    const int exponent = static_cast<int>(mix(i + 7) % 41) - 20;
    double value = mantissa;
    for (int e = 0; e < exponent; ++e) value *= 10.0;
    for (int e = 0; e > exponent; --e) value /= 10.0;
    values[i] = i % 2 ? -value : value;
  }
  return values;
}

void real_field(benchmark::State& state, const std::vector<double>& values) {
  std::string out;
  out.reserve(64);
  std::size_t i = 0;
  for (auto _ : state) {
    out.clear();
    recio::append_real_field(out, values[i]);
    benchmark::DoNotOptimize(out.data());
    if (++i == values.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_RealFieldHeads(benchmark::State& state) { real_field(state, heads(4096)); }
BENCHMARK(BM_RealFieldHeads);

void BM_RealFieldMixed(benchmark::State& state) { real_field(state, mixed_reals(4096)); }
BENCHMARK(BM_RealFieldMixed);

// Fields laid one after the other in a buffer, as the lines of a table are: no copy
// behind each field, which shows what a field costs in a table.
void real_fields_in_a_row(benchmark::State& state, const std::vector<double>& values) {
  std::string buffer(values.size() * recio::kDoubleFieldWidth, ' ');
  for (auto _ : state) {
    char* at = buffer.data();
    for (double value : values) at = recio::put_real_field(at, value);
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}

void BM_RealFieldsInARowHeads(benchmark::State& state) { real_fields_in_a_row(state, heads(4096)); }
BENCHMARK(BM_RealFieldsInARowHeads);

// A table's worth of heads into a block the size of one of the table's blocks, reused:
// what the fields cost when neither the heads nor the block stay in the nearest caches.
void BM_RealFieldsOfAMillionHeads(benchmark::State& state) {
  const std::vector<double> values = heads(1000000);
  std::string block(8192 * recio::kDoubleFieldWidth, ' ');
  for (auto _ : state) {
    for (std::size_t first = 0; first < values.size(); first += 8192) {
      char* at = block.data();
      const std::size_t last = std::min(values.size(), first + 8192);
      for (std::size_t i = first; i < last; ++i) at = recio::put_real_field(at, values[i]);
      benchmark::DoNotOptimize(block.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}
BENCHMARK(BM_RealFieldsOfAMillionHeads)->Unit(benchmark::kMillisecond);

// Heads read from a file of 4-byte reals: their shortest decimals.
void BM_RealFieldsInARowFourByteHeads(benchmark::State& state) {
  std::vector<float> values;
  for (double head : heads(4096)) values.push_back(static_cast<float>(head));
  std::string buffer(values.size() * recio::kDoubleFieldWidth, ' ');
  for (auto _ : state) {
    char* at = buffer.data();
    for (float value : values) at = recio::put_real_field(at, recio::ShortestFloat{value});
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}
BENCHMARK(BM_RealFieldsInARowFourByteHeads);

void BM_RealFieldsInARowMixed(benchmark::State& state) {
  real_fields_in_a_row(state, mixed_reals(4096));
}
BENCHMARK(BM_RealFieldsInARowMixed);

// A file of 16 records of `cells` 8-byte reals each.
std::string records_file(std::size_t cells) {
  std::string array;
  for (double value : heads(cells)) model_files::put_real(array, value);
  const std::string record = model_files::framed(array);
  std::string file;
  for (int r = 0; r < 16; ++r) file += record;
  return file;
}

void BM_RecordReaderBulk(benchmark::State& state) {
  const auto cells = static_cast<std::size_t>(state.range(0));
  auto unit = testing_support::memory_unit(records_file(cells), recio::Form::unformatted);
  std::vector<double> array(cells);
  for (auto _ : state) {
    (void)unit->seek(0);
    for (int r = 0; r < 16; ++r) {
      recio::RecordReader record(*unit);
      record.items(array);
      if (!record.finish().ok()) state.SkipWithError("read failed");
    }
    benchmark::DoNotOptimize(array.data());
  }
  state.SetBytesProcessed(state.iterations() * 16 * static_cast<std::int64_t>(cells * 8));
}
BENCHMARK(BM_RecordReaderBulk)->Arg(1000)->Arg(1000000);

void BM_RecordReaderItemByItem(benchmark::State& state) {
  const auto cells = static_cast<std::size_t>(state.range(0));
  auto unit = testing_support::memory_unit(records_file(cells), recio::Form::unformatted);
  std::vector<double> array(cells);
  for (auto _ : state) {
    (void)unit->seek(0);
    for (int r = 0; r < 16; ++r) {
      recio::RecordReader record(*unit);
      for (double& value : array) record.item(value);
      if (!record.finish().ok()) state.SkipWithError("read failed");
    }
    benchmark::DoNotOptimize(array.data());
  }
  state.SetBytesProcessed(state.iterations() * 16 * static_cast<std::int64_t>(cells * 8));
}
BENCHMARK(BM_RecordReaderItemByItem)->Arg(1000)->Arg(1000000);

// Records of a grid attributes file: eight integers and a 2-character text.
void BM_FreeFormReaderAttributeRecords(benchmark::State& state) {
  std::string text;
  for (int i = 1; i <= 10000; ++i) {
    text += std::to_string(i) + " " + std::to_string(1 + i / 100) + " " +
            std::to_string(1 + i % 100) + " 1 12 0 3 4 CO\r\n";
  }
  auto unit = testing_support::memory_unit(text);
  std::int32_t values[8];
  std::string state_code(2, ' ');
  for (auto _ : state) {
    (void)unit->seek(0);
    for (int i = 0; i < 10000; ++i) {
      recio::FreeFormReader record(*unit);
      for (std::int32_t& value : values) record.item(value);
      record.item(state_code);
      if (!record.finish().ok()) state.SkipWithError("read failed");
    }
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_FreeFormReaderAttributeRecords);

// Lines of reals in both forms, ten to a line, as the free-form writer lays them out.
void BM_FreeFormReaderReals(benchmark::State& state) {
  const std::vector<double> values = mixed_reals(10000);
  std::string text;
  std::string field;
  for (std::size_t i = 0; i < values.size(); ++i) {
    field = " ";
    recio::append_real_field(field, values[i]);
    text += field;
    if (i % 10 == 9) text += "\r\n";
  }
  auto unit = testing_support::memory_unit(text);
  double read[10];
  for (auto _ : state) {
    (void)unit->seek(0);
    for (int line = 0; line < 1000; ++line) {
      recio::FreeFormReader record(*unit);
      for (double& value : read) record.item(value);
      const recio::IoStatus status = record.finish();
      if (!status.ok()) state.SkipWithError(("read failed: " + status.message()).c_str());
    }
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_FreeFormReaderReals);

// One cell line of the dbf-style table: four integers and a head.
void BM_FreeFormWriterCellLine(benchmark::State& state) {
  const std::vector<double> values = heads(4096);
  auto unit = testing_support::memory_unit();
  std::int32_t cell = 0;
  for (auto _ : state) {
    if (cell % 4096 == 0) (void)unit->seek(0);
    recio::FreeFormWriter(*unit)
        .item(cell + 1)
        .item(1 + cell / 1000)
        .item(1 + cell % 1000)
        .item(1)
        .item(values[static_cast<std::size_t>(cell % 4096)])
        .finish_or_stop();
    ++cell;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FreeFormWriterCellLine);

// The ibound array of the benchmark's 1000 x 1000 grid: 40 I3 fields a line, mostly 1,
// some 0 and -1.
constexpr int kIboundSide = 1000;

std::string ibound_text() { return bench::ibound_file(kIboundSide, kIboundSide); }

template <typename Read>
void ibound_read(benchmark::State& state, Read read) {
  auto unit = testing_support::memory_unit(ibound_text());
  std::vector<std::int32_t> ibound(kIboundSide * kIboundSide);
  for (auto _ : state) {
    (void)unit->seek(0);
    for (int row = 0; row < kIboundSide; ++row) {
      const auto cells = std::span(ibound).subspan(row * kIboundSide, kIboundSide);
      if (!read(*unit, "(40I3)", cells).ok()) state.SkipWithError("read failed");
    }
    benchmark::DoNotOptimize(ibound.data());
  }
  state.SetItemsProcessed(state.iterations() * kIboundSide * kIboundSide);
}

void BM_IboundRead40I3(benchmark::State& state) { ibound_read(state, recio::read_integer_row); }
BENCHMARK(BM_IboundRead40I3)->Unit(benchmark::kMillisecond);

void BM_IboundRead40I3GeneralRunner(benchmark::State& state) {
  ibound_read(state, testing_support::read_integer_row_generally);
}
BENCHMARK(BM_IboundRead40I3GeneralRunner)->Unit(benchmark::kMillisecond);

// The floor: the same bytes parsed by a plain loop that knows the layout (3-character
// fields, a line end after every 40th) and checks nothing else.
void BM_IboundPlainParse(benchmark::State& state) {
  const std::string text = ibound_text();
  std::vector<std::int32_t> ibound(kIboundSide * kIboundSide);
  for (auto _ : state) {
    const char* at = text.data();
    for (std::size_t cell = 0; cell < ibound.size(); ++cell) {
      if (*at == '\n') ++at;
      const char* field_end = at + 3;
      while (*at == ' ') ++at;
      std::from_chars(at, field_end, ibound[cell]);
      at = field_end;
    }
    benchmark::DoNotOptimize(ibound.data());
  }
  state.SetItemsProcessed(state.iterations() * kIboundSide * kIboundSide);
}
BENCHMARK(BM_IboundPlainParse)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
