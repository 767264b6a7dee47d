#include "modflow/saved_time_walk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "recio/free_form_writer.h"
#include "recio/unit_table.h"
#include "tests/support/child_process.h"
#include "tests/support/files.h"
#include "tests/support/grids.h"
#include "tests/support/memory_files.h"
#include "tests/support/model_files.h"

namespace modflow {
namespace {

using model_files::heads_pair;
using model_files::HeadsHeader;
using recio::RecordLayout;
using testing_support::ChildResult;
using testing_support::run_in_child;
using testing_support::TempDir;
using testing_support::write_file;

// A walk over the saved times of a plain stream reads their headers and passes over
// their arrays by moves of the position. These tests hold a long walk to what reading
// every pair whole, one after the other, gives: the same saved times, the same heads of
// the last one read again, and on a damaged file the same message and exit status.
constexpr std::int32_t kCols = 3;
constexpr std::int32_t kRows = 2;
constexpr std::int32_t kLayers = 3;
constexpr int kTimes = 120;  // 360 pairs
constexpr int kHeadsUnit = 14;
constexpr RecordLayout kStream8{.framed = false, .four_byte = false};
constexpr RecordLayout kStream4{.framed = false, .four_byte = true};

constexpr std::int32_t kLowest = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kHighest = std::numeric_limits<std::int32_t>::max();

// Saved time t (1 up) holds one pair a layer; its KSTP and KPER tell it apart, and the
// first and last saved times take the extremes of a 4-byte integer. The heads are 1000 t
// + 10 layer + cell, but the last saved time's take a NaN, a subnormal and infinities.
HeadsHeader header_of(int t, std::int32_t layer) {
  HeadsHeader h;
  h.kstp = t == 1 ? kLowest : t == kTimes ? kHighest : t;
  h.kper = t == 1 ? kHighest : t == kTimes ? kLowest : t / 7 + 1;
  h.pertim = 0.5 * t;
  h.totim = 30.0 * t;
  h.text = "            HEAD";
  h.ncol = kCols;
  h.nrow = kRows;
  h.ilay = layer;
  return h;
}

std::vector<double> heads_of(int t, std::int32_t layer) {
  std::vector<double> heads;
  for (int cell = 1; cell <= kCols * kRows; ++cell)
    heads.push_back(1000.0 * t + 10.0 * layer + cell);
  if (t == kTimes) {
    heads[0] = std::numeric_limits<double>::quiet_NaN();
    heads[1] = std::numeric_limits<float>::denorm_min();  // a subnormal in both precisions
    heads[2] = std::numeric_limits<double>::infinity();
    heads[3] = -std::numeric_limits<double>::infinity();
  }
  return heads;
}

std::string pair_at(RecordLayout form, int t, std::int32_t layer) {
  return heads_pair(header_of(t, layer), heads_of(t, layer), form);
}

std::string stream(RecordLayout form) {
  std::string bytes;
  for (int t = 1; t <= kTimes; ++t) {
    for (std::int32_t layer = 1; layer <= kLayers; ++layer) bytes += pair_at(form, t, layer);
  }
  return bytes;
}

std::size_t pair_bytes(RecordLayout form) { return pair_at(form, 1, 1).size(); }

// One line a saved time (its index, KSTP, KPER and layers), then the header values and
// heads of every pair of the last one.
void report_time(recio::FileUnit& out, const SavedTime& time) {
  recio::FreeFormWriter line(out);
  line.item("time")
      .item(static_cast<std::int32_t>(time.index))
      .item(time.first.kstp)
      .item(time.first.kper);
  line.item(time.first.pertim).item(time.first.totim).item(time.first.text);
  for (const SavedTime::Pair& pair : time.pairs) line.item(pair.layer);
  line.finish_or_stop();
}

void report_pair(recio::FileUnit& out, const PairHeader& header, const CellTables& tables) {
  recio::FreeFormWriter line(out);
  line.item("pair")
      .item(static_cast<std::int32_t>(header.number))
      .item(header.ilay)
      .item(header.totim);
  for (double head : tables.heads.cells()) line.item(head);
  line.finish_or_stop();
}

using Traversal = std::function<void(recio::FileUnit& heads, recio::FileUnit& out)>;

// The walk under test: every saved time, then the pairs of the last read again.
void walk_every_time(recio::FileUnit& heads, recio::FileUnit& out) {
  const Grid grid = testing_support::grid_of(kLayers, kRows, kCols);
  CellTables tables(grid);
  SavedTimeWalk walk(heads, tables);
  SavedTime time;
  SavedTime last;
  while (walk.next(time)) {
    report_time(out, time);
    last = time;
  }
  for (const SavedTime::Pair& pair : last.pairs) {
    PairHeader header;
    walk.read_pair_of(pair, header);
    report_pair(out, header, tables);
  }
}

// What it stands for: every pair read whole, saved times told apart by KSTP and KPER.
void read_every_pair(recio::FileUnit& heads, recio::FileUnit& out) {
  const Grid grid = testing_support::grid_of(kLayers, kRows, kCols);
  CellTables tables(grid);
  PairHeader header;
  SavedTime time;
  std::vector<std::pair<PairHeader, std::vector<double>>> pairs;  // of the saved time in hand
  while (heads.peek() != recio::FileUnit::kEof) {
    read_pair(heads, header, tables);
    if (!time.pairs.empty() && (header.kstp != time.first.kstp || header.kper != time.first.kper)) {
      report_time(out, time);
      time.pairs.clear();
      pairs.clear();
    }
    if (time.pairs.empty()) {
      ++time.index;
      time.first = header;
    }
    time.pairs.push_back({header.ilay, 0, header.number});
    const auto cells = tables.heads.cells();
    pairs.emplace_back(header, std::vector<double>(cells.begin(), cells.end()));
  }
  if (time.pairs.empty()) return;
  report_time(out, time);
  for (const auto& [pair_header, heads_read] : pairs) {
    std::copy(heads_read.begin(), heads_read.end(), tables.heads.cells().begin());
    report_pair(out, pair_header, tables);
  }
}

enum class Backing { disk, memory };

ChildResult traverse(const std::string& bytes, const Traversal& traversal, Backing backing) {
  TempDir dir;
  const std::string path = dir.file("heads.hds");
  write_file(path, bytes);
  return run_in_child([&] {
    auto& units = recio::UnitTable::instance();
    if (backing == Backing::disk) {
      units.open_or_stop(kHeadsUnit, path, "OLD", "UNFORMATTED");
    } else {
      units.attach(testing_support::memory_unit(bytes, recio::Form::unformatted, kHeadsUnit, path));
    }
    traversal(units.get(kHeadsUnit), units.get(6));
  });
}

// The last line of a run's error report: its message.
std::string message_of(const std::string& err) {
  const std::size_t start = err.find("runtime error: ");
  return start == std::string::npos ? err : err.substr(start, err.find('\n', start) - start);
}

struct WalkCase {
  const char* name;
  std::string file;
  int exit_status;
  std::string message;  // part of the error message; empty for a clean end
};

std::vector<WalkCase> walk_cases(RecordLayout form) {
  const std::string whole = stream(form);
  const std::size_t pair = pair_bytes(form);
  const std::size_t header = pair - kCols * kRows * static_cast<std::size_t>(form.real_bytes());
  // Pair 300 (saved time 100, layer 3) says its grid has 4 columns.
  HeadsHeader wide = header_of(100, 3);
  wide.ncol = kCols + 1;
  const std::string misfit = whole.substr(0, 299 * pair) +
                             heads_pair(wide, heads_of(100, 3), form) + whole.substr(300 * pair);
  // Pair 350 says it is layer 4 of a grid of 3.
  const std::string layer_four = whole.substr(0, 349 * pair) +
                                 heads_pair(header_of(117, 4), heads_of(117, 4), form) +
                                 whole.substr(350 * pair);
  // Saved time 120 lacks its layer 2.
  const std::string layer_missing = whole.substr(0, 358 * pair) + whole.substr(359 * pair);
  return {
      {"an intact file", whole, 0, ""},
      {"a header that does not fit the grid", misfit, 2, "does not fit the grid: NCOL 4"},
      {"a layer beyond the grid", layer_four, 2, "ILAY 4"},
      {"a saved time without one layer", layer_missing, 0, ""},
      {"a file cut inside the last array", whole.substr(0, whole.size() - 5), 2, "End of file"},
      {"a file cut inside the last header", whole.substr(0, 359 * pair + header / 2), 2,
       "End of file"},
      {"a file cut after the last header", whole.substr(0, 359 * pair + header), 2, "End of file"},
      {"a file cut after pair 200", whole.substr(0, 200 * pair), 0, ""},
  };
}

TEST(SavedTimeWalk, AWalkOverManySavedTimesEndsAsReadingEveryPairWhole) {
  for (RecordLayout form : {kStream8, kStream4}) {
    for (Backing backing : {Backing::disk, Backing::memory}) {
      for (const WalkCase& c : walk_cases(form)) {
        const std::string trace = std::string(c.name) + (form.four_byte ? ", 4-byte" : ", 8-byte") +
                                  (backing == Backing::disk ? ", on disk" : ", in memory");
        const ChildResult walked = traverse(c.file, walk_every_time, backing);
        const ChildResult read = traverse(c.file, read_every_pair, backing);
        EXPECT_EQ(walked.exit_status, c.exit_status) << trace << "\n" << walked.err;
        EXPECT_EQ(read.exit_status, c.exit_status) << trace << "\n" << read.err;
        EXPECT_EQ(walked.out, read.out) << trace;
        EXPECT_EQ(message_of(walked.err), message_of(read.err)) << trace;
        if (c.exit_status == 0) {
          EXPECT_NE(walked.out.find(" time"), std::string::npos) << trace;
        } else {
          EXPECT_NE(walked.err.find(c.message), std::string::npos) << trace << "\n" << walked.err;
        }
      }
    }
  }
}

// The extremes of the header's integers and the heads' special values come through the
// walk as the file holds them.
TEST(SavedTimeWalk, TheLastSavedTimeOfALongWalkHoldsItsOwnValues) {
  const ChildResult walked = traverse(stream(kStream8), walk_every_time, Backing::disk);
  ASSERT_EQ(walked.exit_status, 0) << walked.err;
  EXPECT_EQ(walked.out.find(" time           1 -2147483648  2147483647  0.50000000000000000     "
                            "   30.000000000000000                  HEAD           1           2"
                            "           3\r\n"),
            0u)
      << walked.out.substr(0, 200);
  const std::size_t last = walked.out.find(" time         120  2147483647 -2147483648");
  ASSERT_NE(last, std::string::npos);
  const std::string pairs = walked.out.substr(walked.out.find("\r\n", last) + 2);
  // Pairs 358 to 360: TOTIM 3600, then NaN, 2^-149, the infinities and 120000 + 10 layer
  // + cell for cells 5 and 6.
  std::string expected;
  for (int layer = 1; layer <= kLayers; ++layer) {
    const std::string tens = std::to_string(layer);
    expected += " pair         " + std::to_string(357 + layer) + "           " + tens +
                "   3600.0000000000000                            NaN   1.4012984643248171E-045"
                "                  Infinity                 -Infinity   1200" +
                tens + "5.00000000000        1200" + tens + "6.00000000000     \r\n";
  }
  EXPECT_EQ(pairs, expected);
}

}  // namespace
}  // namespace modflow
