// Fuzz target: gridprobe runs on a model that the target builds itself from the input, so
// that what a run writes is checked value by value against what the target put in.
//
// The target builds
//   - the model: a MODFLOW-2005 discretization file of one layer or of several, or a
//     MODFLOW 6 simulation (mfsim.nam, its TDIS file, the model's name file, the DIS
//     file in blocks, with or without IDOMAIN, and an STO file or none), of up to 100000
//     cells and 1000 stress periods, its widths constant, inline or in another file;
//   - the heads file: saved times of increasing KPER and KSTP and TOTIM, each of some
//     layers of the grid in some order, framed or a plain stream, of 8-byte or 4-byte
//     reals, among them reals taken whole from the input (NaN, infinities, subnormals,
//     negative zero, the largest values);
//   - the cells' flags: none, an ibound array file of every layer read with a format
//     (nIw), or a grid attributes file whose records come in any order, some cells named
//     twice and some not at all, node numbers and flags from -2147483648 to 2147483647;
//   - the output's old self: none, a file, or a symbolic link to a file, and for a run
//     from the command line perhaps a run log named as well;
// and runs the dialogue or the command line, which asks for one saved time (the
// steady-state solution, a month of the calendar, a period and step, a TOTIM, or a place
// in the file) and one layer or all of them, as a heads file, the dbf-style table or a
// CSV table.
//
// It works out on its own what the run must do: end well, be refused (exit status 1) or
// end with a run-time error (status 2), and checks that the run did that, never ending by
// a signal. A run that ends well must have written exactly the chosen arrays: the heads
// file read back record by record, each header and array the very bytes of the pair the
// target wrote; the table byte for byte, every line as the free-form writer lays out its
// node, row, column, flag and head (tests/support/library_reals.h for the real field);
// the CSV read back field by field, each number the value put in (the cell centre from
// the widths, the head the same real). Every input file is left as it was. An output
// that existed keeps its bytes after a run that fails or writes nothing, a link to it
// stays a link, and no file is left under a name that begins with a dot.
//
// Not built, while others repair them (inputs that show them are kept in
// tests/fuzz/pending/): infinite TOTIMs (they match every --time); arrays of another TEXT
// than HEAD (they are taken for heads); for a CSV of every layer with an ibound file,
// saved times whose layers come out of order (the flags of the first layer read are taken
// for the others); and in a file of one layer, inline widths over several lines (a file
// with four lines of them or more is read as if its lines of values were the lines of
// its other arrays and periods).
//
// Input: bytes read one after the other as the choices (an input used up reads as
// zeros: the smallest model and run).

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "recio/record_layout.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/fuzz/gridprobe_runs.h"
#include "tests/fuzz/program_run.h"
#include "tests/support/library_reals.h"
#include "tests/support/model_files.h"

namespace {

using fuzz::FuzzInput;
using fuzz::require;

constexpr std::int64_t kMaxCells = 100000;
constexpr std::int32_t kMaxPeriods = 1000;
constexpr std::int64_t kMaxHeads = 400000;  // reals of the heads file's arrays
constexpr std::int32_t kMaxSavedTimes = 40;

const fuzz::Workspace& workspace() {
  static const fuzz::Workspace folder("gridprobe-values-fuzz");
  return folder;
}

std::uint16_t two_bytes(FuzzInput& in) {
  const std::uint16_t low = in.byte();
  return static_cast<std::uint16_t>(low | in.byte() << 8);
}

// A count of rows or columns: small mostly, up to 256 or 4096 when the byte's top bits
// ask for it (large grids are slow to run, and only some runs need one).
std::int32_t grid_count(FuzzInput& in) {
  const std::uint8_t b = in.byte();
  if (b < 0xe0) return 1 + (b & 7);
  if (b < 0xf8) return 1 + in.byte();
  return 1 + two_bytes(in) % 4096;
}

// ---- the model ---------------------------------------------------------------------

enum class ModelKind { mf2005_one_layer, mf2005_layers, mf6 };
enum class Widths { constant, internal, other_file };

struct Pair {
  std::int32_t layer = 1;
  std::vector<double> heads;  // 4-byte reals widened (recio::widen)
};

struct SavedTime {
  model_files::HeadsHeader header;  // of its pairs but for ILAY
  std::vector<Pair> pairs;

  const Pair* pair_of_layer(std::int32_t layer) const {
    for (const Pair& pair : pairs) {
      if (pair.layer == layer) return &pair;
    }
    return nullptr;
  }
};

struct Model {
  ModelKind kind = ModelKind::mf2005_one_layer;
  std::int32_t nlay = 1;
  std::int32_t nrows = 1;
  std::int32_t ncols = 1;
  std::int32_t nper = 1;
  std::string first_period_word = "SS";  // MODFLOW-2005: SS or TR, in some case
  int sto = 0;  // MODFLOW 6: no STO file, period 1 steady, transient, or no period 1 block
  bool steady = true;
  Widths widths = Widths::constant;
  std::vector<double> delr;  // whole numbers, so that every sum of them is exact
  std::vector<double> delc;
  double xorigin = 0.0;
  double yorigin = 0.0;
  std::vector<std::int32_t> idomain;  // MODFLOW 6, every cell of every layer; none: empty
  recio::RecordLayout layout;
  std::vector<SavedTime> times;

  std::int64_t cells() const { return static_cast<std::int64_t>(nrows) * ncols; }
  bool has_centres() const { return widths != Widths::other_file; }
};

// The real of the layout from the raw bytes of the input: a 4-byte one widened.
double real_from(const std::string& bytes, recio::RecordLayout layout) {
  if (layout.four_byte) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, bytes.data(), std::min<std::size_t>(4, bytes.size()));
    return recio::widen(std::bit_cast<float>(bits));
  }
  std::uint64_t bits = 0;
  std::memcpy(&bits, bytes.data(), std::min<std::size_t>(8, bytes.size()));
  return std::bit_cast<double>(bits);
}

// The reals of the input, put into the first and last cells of every array; the other
// cells hold values of their own, distinct within an array and between arrays, which
// 4-byte reals hold exactly too.
struct HeadValues {
  std::vector<double> pool;
  double at(std::int64_t pair, std::int64_t cell, std::int64_t cells) const {
    const auto k = static_cast<std::int64_t>(pool.size());
    if (k > 0 && cell < k) return pool[static_cast<std::size_t>((cell + pair) % k)];
    if (k > 0 && cell >= cells - k)
      return pool[static_cast<std::size_t>((cells - 1 - cell + 2 * pair) % k)];
    return static_cast<double>((pair + 1) * 1024) + 0.5 * static_cast<double>(cell);
  }
};

void read_widths(FuzzInput& in, Model& m) {
  m.widths = static_cast<Widths>(in.byte() % 3);
  const std::string bytes = in.bytes(in.byte() % 9);
  const auto width = [&](std::int64_t i, int salt) {
    if (bytes.empty()) return static_cast<double>(1 + (i + salt) % 7);
    return static_cast<double>(
        1 + static_cast<std::uint8_t>(bytes[static_cast<std::size_t>((i + salt) % bytes.size())]));
  };
  const bool constant = m.widths == Widths::constant;
  for (std::int32_t c = 0; c < m.ncols; ++c) m.delr.push_back(constant ? width(0, 0) : width(c, 0));
  for (std::int32_t r = 0; r < m.nrows; ++r) m.delc.push_back(constant ? width(0, 3) : width(r, 3));
}

void read_saved_times(FuzzInput& in, Model& m) {
  const std::uint8_t extremes = in.byte();
  std::int32_t kper = extremes & 1 ? 2147483647 - 100 : 1;
  const std::int32_t first_kstp = extremes & 2 ? 2147483647 - 200 : 1;
  std::int32_t kstp = first_kstp;
  double totim = 0.5 * (extremes >> 2);
  std::int64_t count = 1 + in.byte() % kMaxSavedTimes;
  const std::int64_t per_time = m.nlay * m.cells();
  count = std::max<std::int64_t>(1, std::min(count, kMaxHeads / per_time));
  HeadValues values;
  const std::size_t real_bytes = m.layout.four_byte ? 4 : 8;
  for (int n = in.byte() % 17; n > 0; --n)
    values.pool.push_back(real_from(in.bytes(real_bytes), m.layout));
  std::int64_t pair_number = 0;
  for (std::int64_t t = 0; t < count; ++t) {
    const std::uint8_t step = in.byte();
    if (t > 0) {
      if (step & 1) {
        kper += 1 + ((step >> 1) & 1);
        kstp = first_kstp;
      } else {
        kstp += 1 + ((step >> 2) & 3);
      }
      totim += 0.25 * (1 + in.byte());
    }
    SavedTime time;
    time.header.kstp = kstp;
    time.header.kper = kper;
    time.header.pertim = totim / 2;
    time.header.totim = totim;
    time.header.ncol = m.ncols;
    time.header.nrow = m.nrows;
    // The layers saved: those of a mask (all when it names none), in order, reversed or
    // turned about.
    std::vector<std::int32_t> layers;
    const std::uint8_t mask = m.nlay > 1 ? in.byte() : 0;
    for (std::int32_t layer = 1; layer <= m.nlay; ++layer) {
      if ((mask & ((1 << m.nlay) - 1)) == 0 || (mask >> (layer - 1) & 1)) layers.push_back(layer);
    }
    if (mask & 0x20) std::reverse(layers.begin(), layers.end());
    if (mask & 0x40) std::rotate(layers.begin(), layers.begin() + layers.size() / 2, layers.end());
    for (std::int32_t layer : layers) {
      Pair pair;
      pair.layer = layer;
      pair.heads.resize(static_cast<std::size_t>(m.cells()));
      for (std::int64_t cell = 0; cell < m.cells(); ++cell) {
        pair.heads[static_cast<std::size_t>(cell)] = values.at(pair_number, cell, m.cells());
      }
      ++pair_number;
      time.pairs.push_back(std::move(pair));
    }
    m.times.push_back(std::move(time));
  }
}

Model read_model(FuzzInput& in) {
  Model m;
  const std::uint8_t kind = in.byte();
  m.kind = static_cast<ModelKind>((kind & 3) % 3);
  if (m.kind == ModelKind::mf2005_layers) m.nlay = 2 + (kind >> 2) % 3;
  if (m.kind == ModelKind::mf6) m.nlay = 1 + (kind >> 2) % 4;
  m.nrows = grid_count(in);
  m.ncols = grid_count(in);
  m.ncols = static_cast<std::int32_t>(std::min<std::int64_t>(m.ncols, kMaxCells / m.nlay));
  m.nrows = static_cast<std::int32_t>(
      std::min<std::int64_t>(m.nrows, kMaxCells / (static_cast<std::int64_t>(m.nlay) * m.ncols)));
  const std::uint8_t periods = in.byte();
  m.nper = periods < 0xc0 ? 1 + periods % 4 : 1 + two_bytes(in) % kMaxPeriods;
  const std::uint8_t steady = in.byte();
  if (m.kind == ModelKind::mf6) {
    m.sto = steady % 4;
    m.steady = m.sto <= 1;
  } else {
    const char* words[] = {"SS", "TR", "ss", "Ss"};
    m.first_period_word = words[steady % 4];
    // One layer: exactly SS; several: SS in any case.
    m.steady = m.kind == ModelKind::mf2005_one_layer ? m.first_period_word == "SS"
                                                     : m.first_period_word != "TR";
  }
  read_widths(in, m);
  const std::uint8_t place = in.byte();
  if (m.kind == ModelKind::mf6) {
    m.xorigin = 1000.0 * static_cast<std::int8_t>(place);
    m.yorigin = -250.0 * (place >> 4);
    const std::uint8_t idomain = in.byte();
    if (idomain & 1) {
      const std::int64_t all = m.nlay * m.cells();
      for (std::int64_t i = 0; i < all; ++i) {
        m.idomain.push_back(static_cast<std::int32_t>((i * (idomain >> 1) + i / 3) % 4) - 1);
      }
    }
  }
  const std::uint8_t layout = in.byte();
  m.layout = recio::RecordLayout{.framed = (layout & 1) == 0, .four_byte = (layout & 2) != 0};
  read_saved_times(in, m);
  return m;
}

// ---- the model's files -------------------------------------------------------------

// `values` in free form, `per_line` a line.
std::string value_lines(const std::vector<double>& values, std::size_t per_line = 10) {
  std::string text;
  for (std::size_t i = 0; i < values.size(); ++i) {
    text += std::to_string(static_cast<std::int64_t>(values[i]));
    text += (i % per_line == per_line - 1 || i + 1 == values.size()) ? "\n" : " ";
  }
  return text;
}

std::string integer_lines(const std::vector<std::int32_t>& values) {
  std::string text;
  for (std::size_t i = 0; i < values.size(); ++i) {
    text += std::to_string(values[i]);
    text += (i % 10 == 9 || i + 1 == values.size()) ? "\n" : " ";
  }
  return text;
}

std::string mf2005_array(const Model& m, const std::vector<double>& widths, const char* name) {
  switch (m.widths) {
    case Widths::constant:
      return "CONSTANT " + std::to_string(static_cast<std::int64_t>(widths[0])) + " " + name + "\n";
    case Widths::internal:
      // A file of one layer has the values of each array on one line.
      return std::string("INTERNAL 1.0 (FREE) 0 ") + name + "\n" +
             value_lines(widths, m.nlay == 1 ? widths.size() : 10);
    case Widths::other_file: break;
  }
  return std::string("OPEN/CLOSE widths.txt 1.0 (FREE) 0 ") + name + "\n";
}

std::string mf2005_dis(const Model& m) {
  std::string text = "# made by the values fuzz target\n";
  text += std::to_string(m.nlay) + " " + std::to_string(m.nrows) + " " + std::to_string(m.ncols) +
          " " + std::to_string(m.nper) + " 4 2\n";
  if (m.nlay == 1) {
    text += "0\n";
  } else {
    for (std::int32_t layer = 0; layer < m.nlay; ++layer) text += "0 ";
    text += "\n";
  }
  text += mf2005_array(m, m.delr, "DELR");
  text += mf2005_array(m, m.delc, "DELC");
  text += "CONSTANT 50.0 TOP\n";
  for (std::int32_t layer = 1; layer <= m.nlay; ++layer) {
    text += "CONSTANT " + std::to_string(-10 * layer) + ".0 BOTM\n";
  }
  for (std::int32_t period = 1; period <= m.nper; ++period) {
    text += "30.0 1 1.0 " + (period == 1 ? m.first_period_word : std::string("TR")) + "\n";
  }
  return text;
}

std::string mf6_array(const Model& m, const std::vector<double>& widths) {
  switch (m.widths) {
    case Widths::constant:
      return "    CONSTANT " + std::to_string(static_cast<std::int64_t>(widths[0])) + "\n";
    case Widths::internal: return "    INTERNAL FACTOR 1.0\n" + value_lines(widths);
    case Widths::other_file: break;
  }
  return "    OPEN/CLOSE widths.txt\n";
}

std::string mf6_dis(const Model& m) {
  std::string text = "# made by the values fuzz target\nBEGIN OPTIONS\n  LENGTH_UNITS meters\n";
  text += "  XORIGIN " + std::to_string(static_cast<std::int64_t>(m.xorigin)) + "\n";
  text += "  YORIGIN " + std::to_string(static_cast<std::int64_t>(m.yorigin)) + "\n";
  text += "END OPTIONS\n\nBEGIN DIMENSIONS\n";
  text += "  NLAY " + std::to_string(m.nlay) + "\n  NROW " + std::to_string(m.nrows) + "\n  NCOL " +
          std::to_string(m.ncols) + "\nEND DIMENSIONS\n\nBEGIN GRIDDATA\n";
  text += "  DELR\n" + mf6_array(m, m.delr);
  text += "  DELC\n" + mf6_array(m, m.delc);
  text += "  TOP\n    CONSTANT 50.0\n  BOTM\n    CONSTANT -10.0\n";
  if (!m.idomain.empty()) text += "  IDOMAIN\n    INTERNAL\n" + integer_lines(m.idomain);
  text += "END GRIDDATA\n";
  return text;
}

std::string mf6_tdis(const Model& m) {
  std::string text = "BEGIN OPTIONS\n  TIME_UNITS days\nEND OPTIONS\n\nBEGIN DIMENSIONS\n  NPER ";
  text += std::to_string(m.nper) + "\nEND DIMENSIONS\n\nBEGIN PERIODDATA\n";
  for (std::int32_t period = 0; period < m.nper; ++period) text += "  30.0 1 1.0\n";
  return text + "END PERIODDATA\n";
}

constexpr char kMfsim[] =
    "BEGIN OPTIONS\nEND OPTIONS\n\nBEGIN TIMING\n  TDIS6 sim.tdis\nEND TIMING\n\n"
    "BEGIN MODELS\n  GWF6 flow.nam flow\nEND MODELS\n\nBEGIN EXCHANGES\nEND EXCHANGES\n\n"
    "BEGIN SOLUTIONGROUP 1\n  IMS6 flow.ims flow\nEND SOLUTIONGROUP\n";

std::string mf6_name_file(const Model& m) {
  std::string text = "BEGIN OPTIONS\nEND OPTIONS\n\nBEGIN PACKAGES\n  DIS6 model.dis\n";
  if (m.sto != 0) text += "  STO6 flow.sto\n";
  return text + "  OC6 flow.oc\nEND PACKAGES\n";
}

std::string mf6_sto(const Model& m) {
  std::string text = "BEGIN OPTIONS\nEND OPTIONS\n\nBEGIN GRIDDATA\n  ICONVERT\n    CONSTANT 1\n";
  text += "END GRIDDATA\n\n";
  if (m.sto == 1) text += "BEGIN PERIOD 1\n  TRANSIENT\n  STEADY-STATE\nEND PERIOD\n";
  if (m.sto == 2) text += "BEGIN PERIOD 1\n  STEADY-STATE\n  TRANSIENT\nEND PERIOD\n";
  if (m.sto == 3) text += "BEGIN PERIOD 2\n  STEADY-STATE\nEND PERIOD\n";
  return text;
}

std::string heads_file(const Model& m) {
  std::string bytes;
  for (const SavedTime& time : m.times) {
    for (const Pair& pair : time.pairs) {
      modflow::HeadsHeader header = time.header;
      header.ilay = pair.layer;
      bytes += model_files::heads_pair(header, pair.heads, m.layout);
    }
  }
  return bytes;
}

// ---- the cells' flags --------------------------------------------------------------

enum class Flags { none, ibound_file, attributes };

struct CellFlags {
  Flags kind = Flags::none;
  // ibound file: its format (nIw) and an array a layer, each row from a new line.
  std::int32_t per_line = 1;
  std::int32_t width = 2;
  bool lower_case = false;
  std::vector<std::vector<std::int32_t>> arrays;
  // attributes file: the tables its records fill (cells no record names hold 0).
  std::vector<std::int32_t> nodes;
  std::vector<std::int32_t> ibound;
  std::string attributes_text;

  std::string format() const {
    return "(" + std::to_string(per_line) + (lower_case ? "i" : "I") + std::to_string(width) + ")";
  }
};

constexpr std::int32_t kInterestingIntegers[] = {0, 1, -1, 2147483647, -2147483648, 12, -7, 99999};

std::string ibound_text(const CellFlags& f, const Model& m) {
  std::string text;
  for (const auto& array : f.arrays) {
    for (std::int32_t row = 0; row < m.nrows; ++row) {
      for (std::int32_t column = 0; column < m.ncols; ++column) {
        const std::string value =
            std::to_string(array[static_cast<std::size_t>(row) * m.ncols + column]);
        text += std::string(static_cast<std::size_t>(f.width) - value.size(), ' ') + value;
        if ((column + 1) % f.per_line == 0 || column + 1 == m.ncols) text += "\n";
      }
    }
  }
  return text;
}

// The dialogue's table needs flags: it takes an attributes file where the input names
// none.
CellFlags read_flags(FuzzInput& in, const Model& m, bool dialogue) {
  CellFlags f;
  const std::uint8_t kind = in.byte();
  f.kind = static_cast<Flags>((kind & 3) % 3);
  if (dialogue && f.kind == Flags::none) f.kind = Flags::attributes;
  const std::string bytes = in.bytes(in.byte() % 9);
  const auto pick = [&](std::int64_t i) -> std::uint8_t {
    return bytes.empty()
               ? static_cast<std::uint8_t>(i % 5)
               : static_cast<std::uint8_t>(bytes[static_cast<std::size_t>(i % bytes.size())]);
  };
  const std::int64_t cells = m.cells();
  if (f.kind == Flags::ibound_file) {
    f.per_line = 1 + in.byte() % 40;
    f.width = 2 + in.byte() % 7;
    f.lower_case = (kind & 0x80) != 0;
    std::int64_t largest = 9;
    for (std::int32_t w = 2; w < f.width; ++w) largest = largest * 10 + 9;  // width - 1 digits
    for (std::int32_t layer = 0; layer < m.nlay; ++layer) {
      std::vector<std::int32_t> array(static_cast<std::size_t>(cells));
      for (std::int64_t cell = 0; cell < cells; ++cell) {
        const std::uint8_t b = pick(cell + 3 * layer);
        std::int64_t value = static_cast<std::int8_t>(b) % 4;
        if (b == 0x7f) value = largest;
        if (b == 0x80) value = -largest;
        array[static_cast<std::size_t>(cell)] = static_cast<std::int32_t>(value);
      }
      f.arrays.push_back(std::move(array));
    }
  }
  if (f.kind == Flags::attributes) {
    // Record j names the cell (j * step + offset) modulo the cells, step prime to them;
    // with `twice`, every seventh record names the cell of the record before again.
    std::int64_t step = 1 + two_bytes(in) % cells;
    while (std::gcd(step, cells) != 1) step = step % cells + 1;
    const std::int64_t offset = in.byte() % cells;
    const bool twice = (kind & 0x40) != 0;
    const char separator = kind & 0x20 ? ' ' : ',';
    f.nodes.assign(static_cast<std::size_t>(cells), 0);
    f.ibound.assign(static_cast<std::size_t>(cells), 0);
    f.attributes_text = "node,row,col,ibound,zone_cty,zone,zone_bsn,zone_alluv,zone_state\n";
    std::int64_t cell = 0;
    for (std::int64_t j = 0; j < cells; ++j) {
      if (!(twice && j % 7 == 6)) cell = (j * step + offset) % cells;
      const std::int32_t node =
          j % 3 == 0 ? kInterestingIntegers[pick(j) % 8] : static_cast<std::int32_t>(j + 1);
      const std::int32_t ibound = kInterestingIntegers[pick(j + 1) % 8];
      f.nodes[static_cast<std::size_t>(cell)] = node;
      f.ibound[static_cast<std::size_t>(cell)] = ibound;
      std::string line;
      for (const std::string& field :
           {std::to_string(node), std::to_string(cell / m.ncols + 1),
            std::to_string(cell % m.ncols + 1), std::to_string(ibound), std::string("1"),
            std::string("0"), std::string("3"), std::string("0"), std::string("CO")}) {
        line += (line.empty() ? "" : std::string(1, separator)) + field;
      }
      f.attributes_text += line + "\n";
    }
  }
  return f;
}

// ---- the run -----------------------------------------------------------------------

enum class Form { heads, table, csv };
enum class OldOutput { none, file, link };

constexpr char kOutputLinkTarget[] = "old-output.bin";
constexpr char kCommandLog[] = "run.log";
constexpr char kDialogueLog[] = "gridprobe.log";

// What the run must do, and for a run that ends well what it writes.
struct Expected {
  int status = 0;
  bool writes = true;  // false: ends well with nothing written (Continue? n)
  const SavedTime* time = nullptr;
  std::vector<const Pair*> pairs;  // in the order written
  bool all_layers = false;         // --layer all
  bool active_only = false;        // the table of the steady-state solution
  std::int32_t table_layer = 1;    // the layer whose node numbers the table shows
};

struct Run {
  bool command_line = false;
  Form form = Form::heads;
  std::string output;
  OldOutput old = OldOutput::none;
  std::string old_bytes;
  bool log = false;  // the command line names a run log, which may be there already
  std::string old_log;
  std::vector<std::string> arguments;
  std::string answers;
  Expected expected;
};

void option(const std::string& name, const std::string& value, bool joined,
            std::vector<std::string>& into) {
  if (joined) {
    into.push_back(name + "=" + value);
  } else {
    into.push_back(name);
    into.push_back(value);
  }
}

std::string shortest(double value) {
  char text[64];
  return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

// The saved time of the calendar's month, one a month from January of `first`, after
// the steady-state solution when there is one; none past the file's end.
const SavedTime* month_of(const Model& m, std::int32_t month, std::int32_t year,
                          std::int32_t first) {
  const std::int64_t index =
      (m.steady ? 1 : 0) + static_cast<std::int64_t>(year - first) * 12 + month;
  if (index > static_cast<std::int64_t>(m.times.size())) return nullptr;
  return &m.times[static_cast<std::size_t>(index - 1)];
}

// The pairs of `time` that a run of `layer` (0: every layer) takes: of a grid of one
// layer, its pair whatever its ILAY.
void take_pairs(const Model& m, const SavedTime& time, std::int32_t layer, Expected& e) {
  e.time = &time;
  if (layer == 0 || m.nlay == 1) {
    for (const Pair& pair : time.pairs) e.pairs.push_back(&pair);
    return;
  }
  if (const Pair* pair = time.pair_of_layer(layer)) e.pairs.push_back(pair);
}

void plan_command_line(FuzzInput& in, Model& m, const CellFlags& flags, Run& run) {
  Expected& e = run.expected;
  std::vector<std::vector<std::string>> groups;
  const std::uint8_t spelling = in.byte();
  std::size_t option_count = 0;
  const auto add = [&](const std::string& name, const std::string& value) {
    std::vector<std::string> group;
    option(name, value, (spelling >> (option_count++ % 8) & 1) != 0, group);
    groups.push_back(group);
  };
  add("--dis", "model.dis");
  add("--heads", "model.hds");
  // The saved time.
  const std::uint8_t request = in.byte();
  const bool miss = (request & 0x80) != 0;  // one that the file does not hold
  const auto count = static_cast<std::int64_t>(m.times.size());
  const std::int64_t j = in.byte() % count;
  const SavedTime& wanted = m.times[static_cast<std::size_t>(j)];
  const SavedTime* chosen = nullptr;
  switch ((request & 7) % 5) {
    case 0:
      groups.push_back({"--steady"});
      if (m.steady) chosen = &m.times.front();
      break;
    case 1: {
      const std::int32_t first = 1900 + in.byte();
      const std::int32_t last = first + in.byte() % 3;
      const std::int32_t year = first + in.byte() % (last - first + 1);
      const std::int32_t month = 1 + in.byte() % 12;
      add("--month", std::to_string(month));
      add("--year", std::to_string(year));
      add("--first-year", std::to_string(first));
      add("--last-year", std::to_string(last));
      chosen = month_of(m, month, year, first);
      break;
    }
    case 2: {
      const bool with_step = (request & 0x40) != 0;
      std::int32_t period = wanted.header.kper;
      if (miss && !with_step) period = m.times.back().header.kper + 1;
      add("--period", std::to_string(period));
      if (with_step) {
        std::int32_t step = wanted.header.kstp;
        if (miss) {
          for (const SavedTime& t : m.times) {
            if (t.header.kper == period) step = std::max(step, t.header.kstp);
          }
          ++step;
        }
        add("--step", std::to_string(step));
        if (!miss) chosen = &wanted;
      } else if (!miss) {
        for (const SavedTime& t : m.times) {
          if (t.header.kper == period) chosen = &t;
        }
      }
      break;
    }
    case 3: {
      // The TOTIM itself, one within the tolerance, or one between saved times.
      double time = wanted.header.totim;
      if (request & 0x40) time *= 1 + 5e-7;
      if (miss) time += 0.125;
      add("--time", shortest(time));
      if (!miss) chosen = &wanted;
      break;
    }
    default:
      add("--saved", std::to_string(miss ? count + 1 : j + 1));
      if (!miss) chosen = &wanted;
      break;
  }
  // The layer.
  const std::uint8_t layer_byte = in.byte();
  std::optional<std::int32_t> layer;
  bool all = false;
  if (layer_byte & 0x80) {
    add("--layer", "all");
    all = true;
  } else if (m.nlay > 1 || (layer_byte & 0x40)) {
    layer = 1 + (layer_byte & 0x0f) % (m.nlay + ((layer_byte & 0x20) ? 1 : 0));
    add("--layer", std::to_string(*layer));
  }
  // The output, and the flags of the table and the CSV.
  run.form = static_cast<Form>(in.byte() % 3);
  const char* forms[] = {"heads", "table", "csv"};
  const char* names[] = {"out.hds", "out.txt", "out.csv"};
  run.output = names[static_cast<int>(run.form)];
  add("--output", run.output);
  add("--as", forms[static_cast<int>(run.form)]);
  const Flags used = run.form == Form::heads ? Flags::none : flags.kind;
  if (used == Flags::ibound_file) {
    add("--ibound", "ibound.txt");
    add("--ibound-format", flags.format());
  }
  if (used == Flags::attributes) add("--attributes", "attributes.txt");
  run.log = (layer_byte & 0x10) != 0;
  if (run.log) add("--log", kCommandLog);
  std::rotate(groups.begin(), groups.begin() + spelling % groups.size(), groups.end());
  for (const auto& group : groups)
    run.arguments.insert(run.arguments.end(), group.begin(), group.end());

  if (all && run.form == Form::csv && used == Flags::ibound_file) {
    for (SavedTime& t : m.times) {
      std::sort(t.pairs.begin(), t.pairs.end(),
                [](const Pair& a, const Pair& b) { return a.layer < b.layer; });
    }
  }
  e.all_layers = all;

  // What the run must do: the refusals in the order the run meets them.
  e.status = 1;
  if (run.form == Form::table && used == Flags::none) return;  // a table needs its flags
  if (all && (run.form == Form::table || used == Flags::attributes)) return;  // one layer only
  if (!all && !layer && m.nlay > 1) return;                                   // --layer required
  if (layer && *layer > m.nlay) return;
  if (chosen == nullptr) return;
  take_pairs(m, *chosen, all ? 0 : layer.value_or(1), e);
  if (e.pairs.empty()) return;  // the saved time holds no array of the layer
  e.status = 0;
  e.active_only = m.steady && chosen == &m.times.front();
  e.table_layer = e.pairs.front()->layer;
}

void plan_dialogue(FuzzInput& in, const Model& m, CellFlags& flags, Run& run) {
  Expected& e = run.expected;
  std::string& a = run.answers;
  run.output = "out.hds";  // the old output stands there also when no answer names it
  a += "model.dis\nmodel.hds\n";
  std::int32_t layer = 1;
  if (m.nlay > 1) {
    const std::uint8_t b = in.byte();
    layer = b & 0x80 ? 0 : 1 + (b & 0x3f) % m.nlay;
    if ((b & 0x40) && layer > 0) layer = m.nlay + 1;
    a += std::to_string(layer) + "\n";
    if (layer > m.nlay) {
      e.status = 1;
      return;
    }
  }
  const std::int32_t first = 1900 + in.byte();
  const std::int32_t last = first + in.byte() % 3;
  a += std::to_string(first) + " " + std::to_string(last) + "\n";
  run.form = in.byte() & 1 ? Form::heads : Form::table;
  run.output = run.form == Form::heads ? "out.hds" : "out.txt";
  a += run.output + "\n" + (run.form == Form::heads ? "u" : "D") + "\n";
  if (run.form == Form::table) {
    if (layer == 0) {
      e.status = 1;  // all layers cannot make a table
      return;
    }
    if (flags.kind == Flags::ibound_file) {
      a += "a\nibound.txt\n" + flags.format() + "\n";
    } else {
      a += "D\nattributes.txt\n";
    }
  } else {
    flags.kind = Flags::none;
  }
  const std::uint8_t answers = in.byte();
  if (answers & 1) {
    a += "n\n";  // no to Continue?: the run ends with nothing written
    e.writes = false;
    return;
  }
  a += "y\n";
  const auto lacks_layer = [&](const SavedTime& t) {
    return m.nlay > 1 && layer > 0 && t.pair_of_layer(layer) == nullptr;
  };
  if (m.steady) {
    // The steady-state solution is read before it is offered.
    if (lacks_layer(m.times.front())) {
      e.status = 2;
      return;
    }
    // A null answer keeps the y given to Continue?.
    const char* replies[] = {"y\n", "n\n", ",\n", "N\n"};
    const int reply = (answers >> 1) % 4;
    a += replies[reply];
    if (reply == 0 || reply == 2) {
      take_pairs(m, m.times.front(), layer, e);
      e.active_only = true;
      e.table_layer = layer;
      return;
    }
  }
  std::int32_t month = 1 + in.byte() % 12;
  const std::int32_t year = first + in.byte() % (last - first + 1);
  if (answers & 0x80) month = answers & 0x40 ? 13 : 0;
  a += std::to_string(month) + (last > first ? " " + std::to_string(year) : "") + "\n";
  if (month < 1 || month > 12) {
    e.status = 1;
    return;
  }
  const SavedTime* time = month_of(m, month, year, first);
  if (time == nullptr || lacks_layer(*time)) {
    e.status = 2;  // the file ends before the month, or the month has no such array
    return;
  }
  take_pairs(m, *time, layer, e);
  e.table_layer = layer;
}

// ---- reading the outputs back ------------------------------------------------------

// The heads-file output read back: record by record, framed or back to back, each
// header and array as the pairs of the run's choice were written into the heads file.
void check_heads_output(const std::string& bytes, const Model& m, const Expected& e) {
  std::size_t at = 0;
  const auto record = [&](std::size_t stream_size) {
    if (!m.layout.framed) {
      require(bytes.size() - at >= stream_size, "the heads output holds the whole array");
      at += stream_size;
      return std::string_view(bytes).substr(at - stream_size, stream_size);
    }
    std::int32_t leading = 0;
    std::int32_t trailing = 0;
    require(bytes.size() - at >= 8, "a record of the heads output has its markers");
    std::memcpy(&leading, bytes.data() + at, 4);
    require(leading >= 0 && bytes.size() - at - 8 >= static_cast<std::size_t>(leading),
            "a record of the heads output lies within it");
    std::memcpy(&trailing, bytes.data() + at + 4 + leading, 4);
    require(trailing == leading, "a record of the heads output ends with its length");
    const std::string_view data =
        std::string_view(bytes).substr(at + 4, static_cast<std::size_t>(leading));
    at += 8 + static_cast<std::size_t>(leading);
    return data;
  };
  for (const Pair* pair : e.pairs) {
    modflow::HeadsHeader header = e.time->header;
    header.ilay = pair->layer;
    const std::string head = model_files::heads_header_data(header, m.layout);
    const std::string array = model_files::heads_array_data(pair->heads, m.layout);
    require(record(head.size()) == head, "the heads output holds each header as it was read");
    require(record(array.size()) == array, "the heads output holds each array bit for bit");
  }
  require(at == bytes.size(), "the heads output holds the chosen pairs and nothing more");
}

// The 25-character free-form field of a head.
std::string head_field(double head, bool four_byte) {
  const auto right = [](const std::string& text, std::size_t width) {
    return std::string(width - text.size(), ' ') + text;
  };
  if (std::isnan(head)) return right("NaN", 25);
  if (std::isinf(head)) return right(head < 0 ? "-Infinity" : "Infinity", 25);
  if (head == 0.0)
    return right(std::signbit(head) ? "-0.0000000000000000" : "0.0000000000000000", 20) + "     ";
  return four_byte ? testing_support::library_shortest_field(recio::narrow(head))
                   : testing_support::library_field(head);
}

std::string integer_field(std::int64_t value) {
  char text[32];
  std::snprintf(text, sizeof text, "%11lld", static_cast<long long>(value));
  return text;
}

void check_table_output(const std::string& bytes, const Model& m, const CellFlags& flags,
                        const Expected& e) {
  require(e.pairs.size() == 1, "a table of one array");
  const Pair& pair = *e.pairs.front();
  std::string expected = " node row col ibound  head\r\n";
  const std::int64_t first_node = static_cast<std::int64_t>(e.table_layer - 1) * m.cells() + 1;
  for (std::int64_t cell = 0; cell < m.cells(); ++cell) {
    const auto c = static_cast<std::size_t>(cell);
    const bool attributes = flags.kind == Flags::attributes;
    const std::int32_t ibound = attributes ? flags.ibound[c] : flags.arrays.front()[c];
    if (e.active_only && ibound == 0) continue;
    // Node numbers past the 4-byte range wrap around as the field holds them.
    const std::int32_t node = attributes ? flags.nodes[c]
                                         : static_cast<std::int32_t>(static_cast<std::uint32_t>(
                                               static_cast<std::uint64_t>(first_node + cell)));
    expected += " " + integer_field(node) + " " + integer_field(cell / m.ncols + 1) + " " +
                integer_field(cell % m.ncols + 1) + " " + integer_field(ibound) + " " +
                head_field(pair.heads[c], m.layout.four_byte) + "\r\n";
  }
  require(bytes == expected, "the table holds every cell's line as its values lay it out");
}

// A CSV field read back as a real of 8 or 4 bytes: the whole field, nothing else.
bool read_real(std::string_view field, bool four_byte, double& value) {
  if (four_byte) {
    float narrow = 0.0f;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), narrow);
    value = narrow;
    return error == std::errc() && end == field.data() + field.size();
  }
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
  return error == std::errc() && end == field.data() + field.size();
}

bool same_head(double read, double put, bool four_byte) {
  if (std::isnan(put)) return std::isnan(read);
  if (four_byte) {
    return std::bit_cast<std::uint32_t>(static_cast<float>(read)) ==
           std::bit_cast<std::uint32_t>(recio::narrow(put));
  }
  return std::bit_cast<std::uint64_t>(read) == std::bit_cast<std::uint64_t>(put);
}

void check_csv_output(const std::string& bytes, const Model& m, const CellFlags& flags,
                      const Expected& e) {
  const std::string header = "layer,row,column,node,ibound,x,y,head\r\n";
  require(bytes.starts_with(header), "the CSV begins with its header line");
  // The cell centres: from the lower-left corner, row 1 at the top.
  std::vector<double> x(static_cast<std::size_t>(m.ncols));
  std::vector<double> y(static_cast<std::size_t>(m.nrows));
  double sum = m.xorigin;
  for (std::int32_t c = 0; c < m.ncols; ++c) {
    x[static_cast<std::size_t>(c)] = sum + m.delr[static_cast<std::size_t>(c)] / 2;
    sum += m.delr[static_cast<std::size_t>(c)];
  }
  sum = m.yorigin;
  for (std::int32_t r = m.nrows - 1; r >= 0; --r) {
    y[static_cast<std::size_t>(r)] = sum + m.delc[static_cast<std::size_t>(r)] / 2;
    sum += m.delc[static_cast<std::size_t>(r)];
  }
  std::size_t at = header.size();
  std::int32_t ibound_array = 0;
  for (const Pair* pair : e.pairs) {
    const std::int32_t layer = pair->layer;
    // An ibound file of every layer gives each layer its own array; of one layer, its first.
    if (flags.kind == Flags::ibound_file) ibound_array = e.all_layers ? layer - 1 : 0;
    for (std::int64_t cell = 0; cell < m.cells(); ++cell) {
      const auto c = static_cast<std::size_t>(cell);
      const std::size_t end = bytes.find("\r\n", at);
      require(end != std::string::npos, "the CSV holds a line for every cell");
      const std::string_view line = std::string_view(bytes).substr(at, end - at);
      at = end + 2;
      std::vector<std::string_view> fields;
      for (std::size_t from = 0;;) {
        const std::size_t comma = line.find(',', from);
        fields.push_back(
            line.substr(from, comma == std::string_view::npos ? line.npos : comma - from));
        if (comma == std::string_view::npos) break;
        from = comma + 1;
      }
      require(fields.size() == 8, "a CSV line holds eight fields");
      const std::int64_t cells_before = static_cast<std::int64_t>(layer - 1) * m.cells();
      std::string ibound;
      if (flags.kind == Flags::ibound_file)
        ibound = std::to_string(flags.arrays[static_cast<std::size_t>(ibound_array)][c]);
      if (flags.kind == Flags::attributes) ibound = std::to_string(flags.ibound[c]);
      if (flags.kind == Flags::none && !m.idomain.empty())
        ibound = std::to_string(m.idomain[static_cast<std::size_t>(cells_before + cell)]);
      const std::string node = flags.kind == Flags::attributes
                                   ? std::to_string(flags.nodes[c])
                                   : std::to_string(cells_before + cell + 1);
      require(fields[0] == std::to_string(layer), "the CSV's layer is the array's");
      require(fields[1] == std::to_string(cell / m.ncols + 1) &&
                  fields[2] == std::to_string(cell % m.ncols + 1),
              "the CSV's lines go row by row, the column running fastest");
      require(fields[3] == node, "the CSV's node is MODFLOW's or the attributes file's");
      require(fields[4] == ibound, "the CSV's ibound is the flag of the file or IDOMAIN");
      if (m.has_centres()) {
        double read_x = 0.0;
        double read_y = 0.0;
        require(read_real(fields[5], false, read_x) &&
                    read_x == x[c % static_cast<std::size_t>(m.ncols)] &&
                    read_real(fields[6], false, read_y) &&
                    read_y == y[c / static_cast<std::size_t>(m.ncols)],
                "the CSV's x and y are the cell's centre");
      } else {
        require(fields[5].empty() && fields[6].empty(), "no centre without the widths");
      }
      double head = 0.0;
      require(read_real(fields[7], m.layout.four_byte, head) &&
                  same_head(head, pair->heads[c], m.layout.four_byte),
              "the CSV's head reads back as the array's value");
    }
  }
  require(at == bytes.size(), "the CSV holds the chosen arrays and nothing more");
}

// ---- the files before and after ----------------------------------------------------

void check_files(const std::map<std::string, fuzz::FileState>& before,
                 const std::map<std::string, fuzz::FileState>& after, const Run& run,
                 const std::string& log, const fuzz::Outcome& outcome, const Model& m,
                 const CellFlags& flags) {
  fuzz::require_no_staged_file(after);
  const bool written = outcome.exit_status == 0 && run.expected.writes;
  for (const auto& [name, state] : after) {
    if (name == log || (written && (name == run.output || name == kOutputLinkTarget))) continue;
    require(before.contains(name), "a run creates no file but its output and its log");
  }
  for (const auto& [name, state] : before) {
    if (name == log || (written && (name == run.output || name == kOutputLinkTarget))) continue;
    require(after.contains(name) && after.at(name) == state,
            "every input, and an old output the run did not write, is left as it was");
  }
  if (!written) return;
  require(after.contains(run.output), "a run that ends well leaves its output");
  require(log.empty() || after.contains(log), "a run that ends well leaves its log");
  const fuzz::FileState& output = after.at(run.output);
  if (run.old == OldOutput::link) {
    require(output.link == kOutputLinkTarget, "an output that is a link stays the link");
    require(after.at(kOutputLinkTarget).bytes == output.bytes, "the link's target is replaced");
  } else {
    require(output.link.empty(), "an output that was no link is none");
  }
  switch (run.form) {
    case Form::heads: check_heads_output(output.bytes, m, run.expected); break;
    case Form::table: check_table_output(output.bytes, m, flags, run.expected); break;
    case Form::csv: check_csv_output(output.bytes, m, flags, run.expected); break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  const std::uint8_t front = in.byte();
  Model m = read_model(in);
  CellFlags flags = read_flags(in, m, (front & 1) == 0);
  Run run;
  run.command_line = (front & 1) != 0;
  if (run.command_line) {
    plan_command_line(in, m, flags, run);
  } else {
    plan_dialogue(in, m, flags, run);
  }
  // The output's old self: its bytes "old output" over and over, perhaps longer than
  // the new one.
  run.old = static_cast<OldOutput>((front >> 1) % 3);
  for (int n = (front >> 3) * 97 + 1; n > 0; --n) run.old_bytes += "old output\n";
  if (run.log && (front & 0x80)) run.old_log = "old log\n";

  const fuzz::Workspace& ws = workspace();
  fuzz::clear_workspace(ws);
  const auto put = [&](const std::string& name, const std::string& bytes) {
    fuzz::write_bytes(ws.file(name), bytes);
  };
  if (m.kind == ModelKind::mf6) {
    put("model.dis", mf6_dis(m));
    put("mfsim.nam", kMfsim);
    put("sim.tdis", mf6_tdis(m));
    put("flow.nam", mf6_name_file(m));
    if (m.sto != 0) put("flow.sto", mf6_sto(m));
  } else {
    put("model.dis", mf2005_dis(m));
  }
  put("model.hds", heads_file(m));
  if (flags.kind == Flags::ibound_file) put("ibound.txt", ibound_text(flags, m));
  if (flags.kind == Flags::attributes) put("attributes.txt", flags.attributes_text);
  if (run.old == OldOutput::file) put(run.output, run.old_bytes);
  if (run.old == OldOutput::link) {
    put(kOutputLinkTarget, run.old_bytes);
    std::filesystem::create_symlink(kOutputLinkTarget, ws.file(run.output));
  }
  if (!run.old_log.empty()) put(kCommandLog, run.old_log);
  const std::map<std::string, fuzz::FileState> before = fuzz::files_of(ws);

  const fuzz::Outcome outcome = run.command_line ? fuzz::run_gridprobe_command(ws, run.arguments)
                                                 : fuzz::run_gridprobe_dialogue(ws, run.answers);
  require(outcome.signal == 0, "gridprobe never ends by a signal");
  require(outcome.exit_status == run.expected.status,
          "gridprobe ends well, refuses or fails as the model and the request have it");
  if (run.command_line) {
    fuzz::require_command_line_stderr(outcome);
  } else {
    fuzz::require_only_runtime_errors_on_stderr(outcome);
  }
  const std::string log = !run.command_line ? kDialogueLog : run.log ? kCommandLog : "";
  check_files(before, fuzz::files_of(ws), run, log, outcome, m, flags);
  return 0;
}
