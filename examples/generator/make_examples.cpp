// Writes the binary example inputs: two HYDMOD files for tally and a heads file for
// gridprobe. Usage: make_examples <examples folder>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "tests/support/model_files.h"

namespace {

void write(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    std::cerr << "cannot write " << path << "\n";
    std::exit(1);
  }
}

// Four gages over one record passed over and three years of 24 records, every 15 days.
// The impact run draws more from the river and the tributary than the reference run.
model_files::Hydmod hydmod(double impact) {
  model_files::Hydmod h;
  h.labels = {"SO_RIVER_IN", "FLOW_A", "FLOW_B", "DRAIN_1"};
  for (int r = 0; r <= 72; ++r) {
    h.times.push_back(15.0 * r);
    // A triangle wave over the year: exact in binary, the same on every machine.
    const int phase = r % 24;
    const double season = (phase < 12 ? phase : 24 - phase) / 6.0 - 1.0;
    h.values.push_back({1000000.0 + 400000.0 * (1.0 + season) * (1.0 - impact),
                        300000.0 + 50000.0 * season - 80000.0 * impact, 120000.0 + 25000.0 * season,
                        4000.0 + 20000.0 * impact * r / 72.0});
  }
  return h;
}

// A 4 x 5 grid: a steady-state pair, then 24 monthly pairs of 2000 and 2001.
std::string heads() {
  std::string out;
  model_files::HeadsHeader header;
  header.ncol = 5;
  header.nrow = 4;
  auto layer = [](int month) {
    std::vector<double> cells;
    for (int row = 1; row <= 4; ++row) {
      for (int col = 1; col <= 5; ++col) {
        const bool inactive = row == 1 && col == 5;
        cells.push_back(inactive ? 1e30 : 100.0 - 2.5 * col - 0.75 * row + 0.125 * month);
      }
    }
    return cells;
  };
  header.kper = 1;
  header.pertim = header.totim = 1.0;
  out += model_files::heads_pair(header, layer(0));
  for (int month = 1; month <= 24; ++month) {
    header.kper = month + 1;
    header.pertim = 30.0;
    header.totim = 1.0 + 30.0 * month;
    out += model_files::heads_pair(header, layer(month));
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_examples <examples folder>\n";
    return 1;
  }
  const std::string dir = argv[1];
  write(dir + "/tally/reference.hyd", model_files::hydmod_file(hydmod(0.0)));
  write(dir + "/tally/impact.hyd", model_files::hydmod_file(hydmod(0.1)));
  write(dir + "/gridprobe/model.hds", heads());
  return 0;
}
