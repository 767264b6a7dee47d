// Makes the large inputs of the benchmarks in one folder:
//   grid1000/  model.dis, ibound.txt (40 I3 fields a line), heads.hds: 1000 x 1000 cells,
//              a steady-state pair and 120 monthly pairs (1990 to 1999), about 1 GB
//   grid2000/  the same for 2000 x 2000 cells with a steady-state pair and 3 months of 1990
//   hydmod/    reference.hyd and impact.hyd (256 items, 1 record passed over and 128
//              years of 24 records) and params.txt (32 points of 8 gages each)
//   with --layers, only (kept apart: about 4.8 GB, made only when asked for):
//   layers20/  model.dis, ibound.txt, heads.hds: 20 layers of 500 x 500 cells, 120
//              monthly saved times (1990 to 1999) of one array a layer, a plain stream of
//              8-byte reals as MODFLOW 6 writes it
// Heads lie in [100, 1000) so that every head takes 3 integer digits. The values come
// from a fixed integer hash, so every machine makes the same bytes. A folder whose
// stamp file says it is complete is left as it is.
//
//   make_inputs FOLDER
//   make_inputs FOLDER --layers

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "bench/bench_inputs.h"
#include "tests/support/model_files.h"

namespace {

namespace fs = std::filesystem;

// Raise when the files below change, so that old folders are made again.
constexpr const char* kStamp = "inputs version 2\n";
constexpr const char* kLayersStamp = "layers version 1\n";

using bench::ibound_file;
using bench::unit_interval;

void write_text(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

void write_bytes(std::FILE* file, const void* data, std::size_t count) {
  if (std::fwrite(data, 1, count, file) != count) {
    std::perror("make_inputs: write");
    std::exit(1);
  }
}

std::string dis_file(int nrows, int ncols, int months) {
  return "1 " + std::to_string(nrows) + " " + std::to_string(ncols) +
         " 2 4 2\n"
         "0\n"
         "CONSTANT 100.0  DELR\n"
         "CONSTANT 100.0  DELC\n"
         "CONSTANT 50.0 top\n"
         "CONSTANT 0.0 bottom\n"
         "1.0 1 1.0 SS steady\n" +
         std::to_string(months * 30) + ".0 " + std::to_string(months) + " 1.0 TR months\n";
}

// One pair streamed to `file`: the header record, then the array record written from
// a buffer of one row at a time.
void write_pair(std::FILE* file, int nrows, int ncols, int pair, int kper, int kstp) {
  model_files::HeadsHeader header;
  header.kstp = kstp;
  header.kper = kper;
  header.pertim = 30.0 * kstp;
  header.totim = 30.0 * pair;
  header.text = "            HEAD";
  header.ncol = ncols;
  header.nrow = nrows;
  const std::string framed =
      model_files::framed(model_files::heads_header_data(header, recio::RecordLayout{}));
  write_bytes(file, framed.data(), framed.size());

  const auto bytes = static_cast<std::int32_t>(static_cast<std::int64_t>(nrows) * ncols * 8);
  write_bytes(file, &bytes, sizeof bytes);
  std::vector<double> row(static_cast<std::size_t>(ncols));
  for (int r = 0; r < nrows; ++r) {
    for (int c = 0; c < ncols; ++c) {
      const auto cell = static_cast<std::uint64_t>(r) * static_cast<std::uint64_t>(ncols) +
                        static_cast<std::uint64_t>(c);
      row[static_cast<std::size_t>(c)] = 100.0 + 900.0 * unit_interval(cell * 1024 + pair);
    }
    write_bytes(file, row.data(), row.size() * sizeof(double));
  }
  write_bytes(file, &bytes, sizeof bytes);
}

void make_grid(const fs::path& folder, int size, int months) {
  fs::create_directories(folder);
  write_text(folder / "model.dis", dis_file(size, size, months));
  write_text(folder / "ibound.txt", ibound_file(size, size));
  std::FILE* file = std::fopen((folder / "heads.hds").c_str(), "wb");
  if (file == nullptr) {
    std::perror("make_inputs: heads.hds");
    std::exit(1);
  }
  write_pair(file, size, size, 0, 1, 1);
  for (int month = 1; month <= months; ++month) write_pair(file, size, size, month, 2, month);
  std::fclose(file);
}

// A discretization file of `nlay` layers, all periods transient: one a month.
std::string layered_dis_file(int nlay, int nrows, int ncols, int months) {
  std::string text = std::to_string(nlay) + " " + std::to_string(nrows) + " " +
                     std::to_string(ncols) + " " + std::to_string(months) + " 4 2\n";
  for (int k = 0; k < nlay; ++k) text += "0 ";
  text += "\nCONSTANT 100.0  DELR\nCONSTANT 100.0  DELC\nCONSTANT 1000.0 top\n";
  for (int k = 1; k <= nlay; ++k) {
    text += "CONSTANT " + std::to_string(1000 - 10 * k) + ".0 bottom of layer " +
            std::to_string(k) + "\n";
  }
  for (int m = 0; m < months; ++m) text += "30.0 1 1.0 TR\n";
  return text;
}

// Every layer of saved time `month` as a plain stream: a header of 52 bytes, then the
// array, written from a buffer of one row at a time.
void write_stream_time(std::FILE* file, int nlay, int nrows, int ncols, int month) {
  std::vector<double> row(static_cast<std::size_t>(ncols));
  for (int layer = 1; layer <= nlay; ++layer) {
    model_files::HeadsHeader h;
    h.kstp = 1;
    h.kper = month;
    h.pertim = 30.0;
    h.totim = 30.0 * month;
    h.text = "HEAD";
    h.ncol = ncols;
    h.nrow = nrows;
    h.ilay = layer;
    const std::string header =
        model_files::heads_header_data(h, recio::RecordLayout{.framed = false, .four_byte = false});
    write_bytes(file, header.data(), header.size());
    for (int r = 0; r < nrows; ++r) {
      for (int c = 0; c < ncols; ++c) {
        const auto cell = (static_cast<std::uint64_t>(layer) * static_cast<std::uint64_t>(nrows) +
                           static_cast<std::uint64_t>(r)) *
                              static_cast<std::uint64_t>(ncols) +
                          static_cast<std::uint64_t>(c);
        row[static_cast<std::size_t>(c)] = 100.0 + 900.0 * unit_interval(cell * 1024 + month);
      }
      write_bytes(file, row.data(), row.size() * sizeof(double));
    }
  }
}

void make_layers(const fs::path& folder, int nlay, int size, int months) {
  fs::create_directories(folder);
  write_text(folder / "model.dis", layered_dis_file(nlay, size, size, months));
  write_text(folder / "ibound.txt", ibound_file(size, size));
  std::FILE* file = std::fopen((folder / "heads.hds").c_str(), "wb");
  if (file == nullptr) {
    std::perror("make_inputs: heads.hds");
    std::exit(1);
  }
  for (int month = 1; month <= months; ++month) write_stream_time(file, nlay, size, size, month);
  std::fclose(file);
}

std::string label(int item) {
  // Every eighth item is a stream stage with its 1000000 baseline.
  const std::string number = std::to_string(1000 + item).substr(1);
  return (item % 8 == 0 ? "SO_REACH_" : "FLOW_") + number;
}

model_files::Hydmod hydmod(int items, int records, std::uint64_t run) {
  model_files::Hydmod file;
  for (int i = 0; i < items; ++i) file.labels.push_back(label(i));
  for (int t = 0; t < records; ++t) {
    file.times.push_back(15.0 * t);
    std::vector<double> values;
    for (int i = 0; i < items; ++i) {
      const double base = i % 8 == 0 ? 1000000.0 : 0.0;
      const std::uint64_t key = (run * 1000003u + t) * 4096u + i;
      values.push_back(base + 43560.0 * unit_interval(key));
    }
    file.values.push_back(values);
  }
  return file;
}

void make_hydmod(const fs::path& folder) {
  fs::create_directories(folder);
  constexpr int kItems = 256;
  constexpr int kYears = 128;
  constexpr int kRecords = 1 + kYears * 24;
  write_text(folder / "reference.hyd", model_files::hydmod_file(hydmod(kItems, kRecords, 1)));
  write_text(folder / "impact.hyd", model_files::hydmod_file(hydmod(kItems, kRecords, 2)));
  std::string params = "1 1900 2027\n";
  for (int p = 0; p < 32; ++p) {
    params += (p % 4 == 0 ? "*Point_" : "Point_") + std::to_string(p);
    for (int g = 0; g < 8; ++g) {
      params += (g % 3 == 2 ? " -" : " +") + label((p * 8 + g * 5) % kItems);
    }
    params += '\n';
  }
  write_text(folder / "params.txt", params);
}

}  // namespace

int main(int argc, char** argv) {
  const bool layers = argc == 3 && std::string(argv[2]) == "--layers";
  if (argc != 2 && !layers) {
    std::cerr << "usage: make_inputs FOLDER [--layers]\n";
    return 2;
  }
  const fs::path folder = argv[1];
  if (layers) {
    const fs::path layers_stamp = folder / "layers-complete";
    std::ifstream made(layers_stamp);
    std::string made_line;
    if (std::getline(made, made_line) && made_line + "\n" == kLayersStamp) return 0;
    fs::remove(layers_stamp);
    make_layers(folder / "layers20", 20, 500, 120);
    write_text(layers_stamp, kLayersStamp);
    return 0;
  }
  const fs::path stamp = folder / "complete";
  std::ifstream existing(stamp);
  std::string line;
  if (std::getline(existing, line) && line + "\n" == kStamp) return 0;
  fs::create_directories(folder);
  fs::remove(stamp);
  make_grid(folder / "grid1000", 1000, 120);
  make_grid(folder / "grid2000", 2000, 3);
  make_hydmod(folder / "hydmod");
  write_text(stamp, kStamp);
  return 0;
}
