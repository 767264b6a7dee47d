#include "modflow/saved_time_walk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "recio/free_form_writer.h"
#include "recio/record_file.h"
#include "recio/record_file_form.h"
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
  SavedTimeWalk walk(heads, grid);
  SavedTime time;
  SavedTime last;
  while (walk.next(time)) {
    report_time(out, time);
    last = time;
  }
  for (const SavedTime::Pair& pair : last.pairs) {
    PairHeader header;
    walk.read_pair_of(pair, header, tables.heads.cells());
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

// --- how pairs group into saved times --------------------------------------------------

namespace grouping {

constexpr RecordLayout kFramed8{.framed = true, .four_byte = false};
constexpr RecordLayout kFramed4{.framed = true, .four_byte = true};
constexpr RecordLayout kForms[] = {kFramed8, kFramed4, kStream8, kStream4};

std::string name_of(RecordLayout form) {
  return std::string(form.framed ? "framed" : "stream") + (form.four_byte ? " 4-byte" : " 8-byte");
}

// A pair of the grid of 3 x 2 cells by its KSTP, KPER and ILAY; its heads tell the pairs
// apart: 100 times its place in the file plus the cell's.
struct Pair {
  std::int32_t kstp;
  std::int32_t kper;
  std::int32_t ilay;
};

HeadsHeader header_for(const Pair& p) {
  HeadsHeader h;
  h.kstp = p.kstp;
  h.kper = p.kper;
  h.pertim = 1.5 * p.kstp;
  h.totim = 10.0 * p.kper + p.kstp;
  h.ncol = kCols;
  h.nrow = kRows;
  h.ilay = p.ilay;
  return h;
}

std::vector<double> heads_for(int place) {
  std::vector<double> heads;
  for (int cell = 1; cell <= kCols * kRows; ++cell) heads.push_back(100.0 * place + cell);
  return heads;
}

// The pairs as a file in `form`, each framed record in subrecords of at most `limit` bytes;
// `starts` takes where each pair starts.
std::string file_of(const std::vector<Pair>& pairs, RecordLayout form,
                    std::vector<std::int64_t>* starts = nullptr,
                    std::int64_t limit = model_files::kMaxSubrecordBytes) {
  std::string bytes;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    if (starts != nullptr) starts->push_back(static_cast<std::int64_t>(bytes.size()));
    bytes += heads_pair(header_for(pairs[i]), heads_for(static_cast<int>(i) + 1), form, limit);
  }
  return bytes;
}

// A saved time as "KSTP,KPER: layers (pair numbers)".
std::string text_of(const SavedTime& time) {
  std::string text = std::to_string(time.first.kstp) + "," + std::to_string(time.first.kper) + ":";
  for (const SavedTime::Pair& pair : time.pairs) {
    text += " " + std::to_string(pair.layer) + " (" + std::to_string(pair.number) + ")";
  }
  return text;
}

struct GroupingCase {
  const char* name;
  std::int32_t nlay;
  std::vector<Pair> pairs;
  std::vector<std::string> times;
};

TEST(SavedTimeGrouping, ConsecutivePairsOfOneStepAndPeriodAreOneSavedTime) {
  const GroupingCase cases[] = {
      {"every layer of two saved times",
       3,
       {{1, 1, 1}, {1, 1, 2}, {1, 1, 3}, {2, 1, 1}, {2, 1, 2}, {2, 1, 3}},
       {"1,1: 1 (1) 2 (2) 3 (3)", "2,1: 1 (4) 2 (5) 3 (6)"}},
      {"some layers saved, the first time without layer 1",
       3,
       {{1, 1, 2}, {2, 1, 1}, {2, 1, 3}, {3, 1, 3}},
       {"1,1: 2 (1)", "2,1: 1 (2) 3 (3)", "3,1: 3 (4)"}},
      {"the same step of the next period", 2, {{1, 1, 1}, {1, 2, 1}}, {"1,1: 1 (1)", "1,2: 1 (2)"}},
      {"a step and period that come back after another are a saved time again",
       2,
       {{1, 1, 1}, {1, 1, 2}, {2, 1, 1}, {1, 1, 2}},
       {"1,1: 1 (1) 2 (2)", "2,1: 1 (3)", "1,1: 2 (4)"}},
      {"layers in the file's order, a layer twice",
       3,
       {{1, 1, 3}, {1, 1, 1}, {1, 1, 3}},
       {"1,1: 3 (1) 1 (2) 3 (3)"}},
      {"the extremes of KSTP and KPER",
       2,
       {{-2147483647 - 1, 2147483647, 1}, {-2147483647 - 1, 2147483647, 2}, {2147483647, 1, 1}},
       {"-2147483648,2147483647: 1 (1) 2 (2)", "2147483647,1: 1 (3)"}},
      {"one layer: every pair a saved time, of one step and period or not",
       1,
       {{1, 1, 1}, {1, 1, 1}, {1, 1, 0}, {2, 1, -1}},
       {"1,1: 1 (1)", "1,1: 1 (2)", "1,1: 0 (3)", "2,1: -1 (4)"}},
      {"an empty file", 2, {}, {}},
  };
  for (RecordLayout form : kForms) {
    for (SavedTimeWalk::OneLayer one_layer :
         {SavedTimeWalk::OneLayer::header_after_read, SavedTimeWalk::OneLayer::strictly_forward}) {
      for (const GroupingCase& c : cases) {
        const std::string trace = std::string(c.name) + ", " + name_of(form);
        std::vector<std::int64_t> starts;
        auto unit = testing_support::memory_unit(file_of(c.pairs, form, &starts),
                                                 recio::Form::unformatted, kHeadsUnit);
        const Grid grid = testing_support::grid_of(c.nlay, kRows, kCols);
        SavedTimeWalk walk(*unit, grid, one_layer);
        std::vector<std::string> times;
        SavedTime time;
        while (walk.next(time)) {
          EXPECT_EQ(time.index, static_cast<std::int64_t>(times.size()) + 1) << trace;
          EXPECT_EQ(time.first.form, form) << trace;
          EXPECT_EQ(time.first.number, time.pairs.front().number) << trace;
          EXPECT_EQ(time.first.ilay, time.pairs.front().layer) << trace;
          for (const SavedTime::Pair& pair : time.pairs) {
            const auto place = static_cast<std::size_t>(pair.number - 1);
            ASSERT_LT(place, starts.size()) << trace;
            EXPECT_EQ(pair.start, starts[place]) << trace;
            const std::int64_t header_bytes =
                heads_header_bytes(form) + (form.framed ? 2 * recio::kRecordMarkerBytes : 0);
            EXPECT_EQ(pair.array_start, starts[place] + header_bytes) << trace;
          }
          times.push_back(text_of(time));
        }
        EXPECT_EQ(times, c.times) << trace;
        EXPECT_FALSE(walk.next(time)) << trace;  // the end stays the end
      }
    }
  }
}

// A pair taken as the walk passes it is the pair read afterwards, header and heads; a
// saved time without the layer takes nothing; of one layer the pair is taken whatever its
// ILAY.
TEST(SavedTimeGrouping, APairTakenOnTheWayIsThePairReadAfterwards) {
  struct Case {
    const char* name;
    std::int32_t nlay;
    std::vector<Pair> pairs;
    std::int32_t layer;
    std::vector<int> taken;  // the place of the pair taken at each saved time; 0: none
  };
  const Case cases[] = {
      {"layer 2 of three", 3, {{1, 1, 1}, {1, 1, 2}, {1, 1, 3}, {2, 1, 1}, {2, 1, 2}}, 2, {2, 5}},
      {"layer 3, missing from the second saved time",
       3,
       {{1, 1, 1}, {1, 1, 3}, {2, 1, 1}, {2, 1, 2}, {3, 1, 3}},
       3,
       {2, 0, 5}},
      {"the first of a layer saved twice", 2, {{1, 1, 2}, {1, 1, 2}}, 2, {1}},
      // The first header of a file says layer 1, so that its form is told from it.
      {"one layer, ILAY 0 and -2147483648",
       1,
       {{1, 1, 1}, {2, 1, 0}, {3, 1, -2147483647 - 1}},
       1,
       {1, 2, 3}},
  };
  for (RecordLayout form : kForms) {
    for (const Case& c : cases) {
      const std::string trace = std::string(c.name) + ", " + name_of(form);
      auto unit = testing_support::memory_unit(file_of(c.pairs, form), recio::Form::unformatted,
                                               kHeadsUnit);
      const Grid grid = testing_support::grid_of(c.nlay, kRows, kCols);
      SavedTimeWalk walk(*unit, grid, SavedTimeWalk::OneLayer::strictly_forward);
      for (int expected : c.taken) {
        SavedTime time;
        PairHeader taken;
        std::vector<double> heads(kCols * kRows, -1.0);
        ASSERT_EQ(walk.next_taking(time, c.layer, taken, heads), expected != 0) << trace;
        if (expected == 0) {
          EXPECT_EQ(heads, std::vector<double>(kCols * kRows, -1.0)) << trace;
          EXPECT_EQ(time.pair_of_layer(c.layer), nullptr) << trace;
          continue;
        }
        EXPECT_EQ(heads, heads_for(expected)) << trace;
        EXPECT_EQ(taken.number, expected) << trace;
        const SavedTime::Pair& pair = time.pairs[static_cast<std::size_t>(
            std::find_if(time.pairs.begin(), time.pairs.end(),
                         [&](const SavedTime::Pair& p) { return p.number == expected; }) -
            time.pairs.begin())];
        PairHeader again;
        std::vector<double> heads_again(kCols * kRows);
        walk.read_pair_of(pair, again, heads_again);
        EXPECT_EQ(heads_again, heads) << trace;
        EXPECT_EQ(again.number, taken.number) << trace;
        EXPECT_EQ(again.kstp, taken.kstp) << trace;
        EXPECT_EQ(again.kper, taken.kper) << trace;
        EXPECT_EQ(again.ilay, taken.ilay) << trace;
        EXPECT_EQ(again.totim, taken.totim) << trace;
        EXPECT_EQ(again.text, taken.text) << trace;
        EXPECT_EQ(again.form, taken.form) << trace;
      }
      SavedTime end;
      EXPECT_FALSE(walk.next(end)) << trace;
    }
  }
}

// Of one layer, a walk strictly forward stops at the end of the saved time it gives; the
// other walk reads and checks the header after it first.
TEST(SavedTimeGrouping, StrictlyForwardNothingPastTheSavedTimeIsRead) {
  const std::string good = file_of({{1, 1, 1}, {2, 1, 1}}, kFramed8);
  HeadsHeader misfit = header_for({3, 1, 1});
  misfit.ncol = kCols + 1;
  const std::string damaged = good.substr(0, good.size() / 2) +
                              heads_pair(misfit, heads_for(3), kFramed8) +
                              good.substr(good.size() / 2);
  struct Case {
    const char* name;
    SavedTimeWalk::OneLayer one_layer;
    int exit_status;
    std::string out;
  };
  const Case cases[] = {
      {"strictly forward", SavedTimeWalk::OneLayer::strictly_forward, 0, " next           3\r\n"},
      {"the header after read", SavedTimeWalk::OneLayer::header_after_read, 2, ""},
  };
  for (const Case& c : cases) {
    const ChildResult result = run_in_child([&] {
      auto unit =
          testing_support::memory_unit(damaged, recio::Form::unformatted, kHeadsUnit, "model.hds");
      const Grid grid = testing_support::grid_of(1, kRows, kCols);
      SavedTimeWalk walk(*unit, grid, c.one_layer);
      SavedTime time;
      walk.next_or_stop(time);
      // What follows the first pair in the file: the KSTP of the next record.
      std::int32_t kstp = 0;
      recio::RecordReader(*unit).item(kstp).finish_or_stop();
      recio::FreeFormWriter(recio::UnitTable::instance().get(6))
          .item("next")
          .item(kstp)
          .finish_or_stop();
    });
    EXPECT_EQ(result.exit_status, c.exit_status) << c.name << "\n" << result.err;
    EXPECT_EQ(result.out, c.out) << c.name;
    if (c.exit_status != 0) {
      EXPECT_NE(result.err.find("Heads file pair 2 does not fit the grid: NCOL 4"),
                std::string::npos)
          << result.err;
    }
  }
}

// What ends a walk: a saved time that must come and does not, a header that does not
// fit, a file cut inside a pair, reported as reading the pairs whole reports them.
TEST(SavedTimeGrouping, AFileThatEndsOrDoesNotFitEndsTheRun) {
  const std::string two = file_of({{1, 1, 1}, {1, 1, 2}}, kStream8);
  HeadsHeader wide = header_for({2, 1, 2});
  wide.nrow = kRows + 5;
  struct Case {
    const char* name;
    std::string file;
    bool must;  // next_or_stop: a saved time must follow
    int times;  // saved times asked for
    std::string message;
  };
  const Case cases[] = {
      {"an empty file, a saved time required", "", true, 1, "End of file"},
      {"an empty file, a saved time if any", "", false, 1, ""},
      {"one saved time, a second required", two, true, 2, "End of file"},
      {"the second layer does not fit",
       file_of({{2, 1, 1}}, kStream8) + heads_pair(wide, heads_for(2), kStream8), false, 1,
       "Heads file pair 2 does not fit the grid: NCOL 3, NROW 7, ILAY 2 in the heads file; "
       "ncols 3, nrows 2 and 2 layers in the discretization file"},
      {"cut inside the array of layer 2", two.substr(0, two.size() - 8), false, 1, "End of file"},
      {"cut inside the header of layer 2", two.substr(0, two.size() / 2 + 20), false, 1,
       "End of file"},
  };
  for (const Case& c : cases) {
    const ChildResult result = run_in_child([&] {
      auto unit =
          testing_support::memory_unit(c.file, recio::Form::unformatted, kHeadsUnit, "model.hds");
      const Grid grid = testing_support::grid_of(2, kRows, kCols);
      SavedTimeWalk walk(*unit, grid);
      SavedTime time;
      for (int t = 0; t < c.times; ++t) {
        if (c.must) {
          walk.next_or_stop(time);
        } else if (!walk.next(time)) {
          break;
        }
      }
    });
    if (c.message.empty()) {
      EXPECT_EQ(result.exit_status, 0) << c.name << "\n" << result.err;
      continue;
    }
    EXPECT_EQ(result.exit_status, 2) << c.name;
    EXPECT_TRUE(
        result.err.ends_with(" of file heads_file.cpp (unit = 14, file = 'model.hds')\n"
                             "test runtime error: " +
                             c.message + "\n"))
        << c.name << "\n"
        << result.err;
  }
}

}  // namespace grouping

// --- the TEXT of the arrays -------------------------------------------------------------

// One file may hold arrays of several kinds, each named by its TEXT; the saved times are
// those of one TEXT, and every other array is passed over as if it were not there.
struct TextPair {
  std::int32_t kstp;
  std::int32_t kper;
  std::int32_t ilay;
  const char* text;
};

constexpr const char* kHead = "            HEAD";
constexpr const char* kDrawdown = "        DRAWDOWN";

std::string file_of_texts(const std::vector<TextPair>& pairs, RecordLayout form,
                          std::vector<std::int64_t>* starts = nullptr) {
  std::string bytes;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    if (starts != nullptr) starts->push_back(static_cast<std::int64_t>(bytes.size()));
    HeadsHeader h = grouping::header_for({pairs[i].kstp, pairs[i].kper, pairs[i].ilay});
    h.text = pairs[i].text;
    bytes += heads_pair(h, grouping::heads_for(static_cast<int>(i) + 1), form);
  }
  return bytes;
}

TEST(SavedTimeTexts, TheSavedTimesAreThoseOfOneText) {
  struct Case {
    const char* name;
    std::int32_t nlay;
    std::vector<TextPair> pairs;
    std::string text;  // given to the walk; empty: the first array's
    std::vector<std::string> times;
    std::vector<std::string> other_texts;
    bool more_other_texts = false;
  };
  const std::vector<TextPair> alternating = {{1, 1, 1, kHead}, {1, 1, 1, kDrawdown},
                                             {2, 1, 1, kHead}, {2, 1, 1, kDrawdown},
                                             {3, 1, 1, kHead}, {3, 1, 1, kDrawdown}};
  std::vector<TextPair> ten_texts;
  const char* const names[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"};
  for (std::int32_t i = 0; i < 10; ++i) ten_texts.push_back({i + 1, 1, 1, names[i]});
  const Case cases[] = {
      {"one layer, heads and drawdowns: the heads, the first array's",
       1,
       alternating,
       "",
       {"1,1: 1 (1)", "2,1: 1 (3)", "3,1: 1 (5)"},
       {"DRAWDOWN"}},
      {"the drawdowns, named in small letters",
       1,
       alternating,
       "drawdown",
       {"1,1: 1 (2)", "2,1: 1 (4)", "3,1: 1 (6)"},
       {"HEAD"}},
      {"a name with blanks around it and letters of both cases",
       1,
       alternating,
       "  DrawDown ",
       {"1,1: 1 (2)", "2,1: 1 (4)", "3,1: 1 (6)"},
       {"HEAD"}},
      {"a file whose first array is a drawdown gives its drawdowns",
       1,
       {{1, 1, 1, kDrawdown}, {1, 1, 1, kHead}, {2, 1, 1, kDrawdown}, {2, 1, 1, kHead}},
       "",
       {"1,1: 1 (1)", "2,1: 1 (3)"},
       {"HEAD"}},
      {"three layers, every layer's heads, then its drawdowns",
       3,
       {{1, 1, 1, kHead},
        {1, 1, 2, kHead},
        {1, 1, 3, kHead},
        {1, 1, 1, kDrawdown},
        {1, 1, 2, kDrawdown},
        {1, 1, 3, kDrawdown},
        {2, 1, 1, kHead},
        {2, 1, 2, kHead},
        {2, 1, 3, kHead},
        {2, 1, 1, kDrawdown},
        {2, 1, 2, kDrawdown},
        {2, 1, 3, kDrawdown}},
       "",
       {"1,1: 1 (1) 2 (2) 3 (3)", "2,1: 1 (7) 2 (8) 3 (9)"},
       {"DRAWDOWN"}},
      {"an array of another TEXT between two layers of one step does not split them",
       2,
       {{1, 1, 1, kHead}, {1, 1, 1, kDrawdown}, {1, 1, 2, kHead}, {2, 1, 1, kHead}},
       "HEAD",
       {"1,1: 1 (1) 2 (3)", "2,1: 1 (4)"},
       {"DRAWDOWN"}},
      {"a step saved only as drawdowns is no saved time",
       2,
       {{1, 1, 1, kHead}, {1, 1, 1, kDrawdown}, {2, 1, 1, kDrawdown}, {3, 1, 1, kHead}},
       "",
       {"1,1: 1 (1)", "3,1: 1 (4)"},
       {"DRAWDOWN"}},
      {"a TEXT the file does not hold",
       1,
       {{1, 1, 1, kHead}, {1, 1, 1, kDrawdown}, {2, 1, 1, "      SUBSIDENCE"}, {2, 1, 1, kHead}},
       "COMPACTION",
       {},
       {"HEAD", "DRAWDOWN", "SUBSIDENCE"}},
      {"ten other TEXTs: the first eight are kept",
       1,
       ten_texts,
       "J",
       {"10,1: 1 (10)"},
       {"A", "B", "C", "D", "E", "F", "G", "H"},
       true},
      {"a first TEXT of blanks alone is a TEXT too",
       1,
       {{1, 1, 1, "                "}, {2, 1, 1, kHead}, {3, 1, 1, "                "}},
       "",
       {"1,1: 1 (1)", "3,1: 1 (3)"},
       {"HEAD"}},
      {"an empty file", 2, {}, "HEAD", {}, {}},
  };
  for (RecordLayout form : grouping::kForms) {
    for (SavedTimeWalk::OneLayer one_layer :
         {SavedTimeWalk::OneLayer::header_after_read, SavedTimeWalk::OneLayer::strictly_forward}) {
      for (const Case& c : cases) {
        const std::string trace =
            std::string(c.name) + ", " + grouping::name_of(form) +
            (one_layer == SavedTimeWalk::OneLayer::strictly_forward ? ", strictly forward" : "");
        std::vector<std::int64_t> starts;
        const std::string bytes = file_of_texts(c.pairs, form, &starts);
        auto unit = testing_support::memory_unit(bytes, recio::Form::unformatted, kHeadsUnit);
        const Grid grid = testing_support::grid_of(c.nlay, kRows, kCols);
        SavedTimeWalk walk(*unit, grid, one_layer, c.text);
        std::vector<std::string> times;
        SavedTime time;
        while (walk.next(time)) {
          EXPECT_EQ(time.index, static_cast<std::int64_t>(times.size()) + 1) << trace;
          EXPECT_TRUE(
              same_heads_text(time.first.text, c.text.empty() ? c.pairs.at(0).text : c.text))
              << trace;
          times.push_back(grouping::text_of(time));
          // Strictly forward, nothing past the pair of a saved time of one layer is read.
          if (c.nlay == 1 && one_layer == SavedTimeWalk::OneLayer::strictly_forward) {
            const auto after = static_cast<std::size_t>(time.pairs.back().number);
            EXPECT_EQ(unit->position(), after < starts.size()
                                            ? starts[after]
                                            : static_cast<std::int64_t>(bytes.size()))
                << trace;
          }
        }
        EXPECT_EQ(times, c.times) << trace;
        EXPECT_EQ(walk.found_text(), !c.times.empty()) << trace;
        EXPECT_EQ(walk.other_texts(), c.other_texts) << trace;
        EXPECT_EQ(walk.more_other_texts(), c.more_other_texts) << trace;
      }
    }
  }
}

// A pair taken on the way is one of the walk's TEXT, though an array of another TEXT and
// of the same layer comes first.
TEST(SavedTimeTexts, APairTakenOnTheWayIsOfTheWalksText) {
  const std::vector<TextPair> pairs = {{1, 1, 1, kDrawdown}, {1, 1, 2, kDrawdown},
                                       {1, 1, 1, kHead},     {1, 1, 2, kHead},
                                       {2, 1, 2, kDrawdown}, {2, 1, 2, kHead}};
  for (RecordLayout form : grouping::kForms) {
    auto unit = testing_support::memory_unit(file_of_texts(pairs, form), recio::Form::unformatted,
                                             kHeadsUnit);
    const Grid grid = testing_support::grid_of(2, kRows, kCols);
    SavedTimeWalk walk(*unit, grid, SavedTimeWalk::OneLayer::strictly_forward, "head");
    for (int expected : {4, 6}) {
      SavedTime time;
      PairHeader taken;
      std::vector<double> heads(kCols * kRows);
      ASSERT_TRUE(walk.next_taking(time, 2, taken, heads)) << grouping::name_of(form);
      EXPECT_EQ(taken.number, expected) << grouping::name_of(form);
      EXPECT_EQ(taken.text, kHead) << grouping::name_of(form);
      EXPECT_EQ(heads, grouping::heads_for(expected)) << grouping::name_of(form);
    }
    SavedTime end;
    EXPECT_FALSE(walk.next(end)) << grouping::name_of(form);
  }
}

// An array of another TEXT is passed over as any array not asked for is: a header that does
// not fit the grid, or a file cut inside it, ends the run; and a saved time that must come
// ends the run when the file holds only arrays of another TEXT after the last one.
TEST(SavedTimeTexts, AnArrayOfAnotherTextIsCheckedAsItIsPassedOver) {
  const std::vector<TextPair> good = {{1, 1, 1, kHead}, {1, 1, 1, kDrawdown}, {2, 1, 1, kHead}};
  const std::string whole = file_of_texts(good, grouping::kFramed8);
  HeadsHeader wide = grouping::header_for({1, 1, 1});
  wide.text = kDrawdown;
  wide.ncol = kCols + 2;
  const std::string misfit = file_of_texts({good[0]}, grouping::kFramed8) +
                             heads_pair(wide, grouping::heads_for(2), grouping::kFramed8) +
                             file_of_texts({good[2]}, grouping::kFramed8);
  const std::string head_then_drawdown = file_of_texts({good[0], good[1]}, grouping::kFramed8);
  struct Case {
    const char* name;
    std::string file;
    bool must;  // next_or_stop: both saved times must come
    std::string message;
  };
  const Case cases[] = {
      {"a drawdown that does not fit the grid", misfit, false,
       "Heads file pair 2 does not fit the grid: NCOL 5, NROW 2, ILAY 1 in the heads file; "
       "ncols 3, nrows 2 and one layer in the discretization file"},
      {"a file cut inside the drawdown's array",
       head_then_drawdown.substr(0, head_then_drawdown.size() - 9), false,
       "Unformatted file structure has been corrupted"},
      {"only a drawdown after the first saved time, two required", head_then_drawdown, true,
       "End of file"},
      {"only a drawdown after the first saved time, two if any", head_then_drawdown, false, ""},
      {"the intact file, two required", whole, true, ""},
  };
  for (const Case& c : cases) {
    const ChildResult result = run_in_child([&] {
      auto unit =
          testing_support::memory_unit(c.file, recio::Form::unformatted, kHeadsUnit, "model.hds");
      const Grid grid = testing_support::grid_of(1, kRows, kCols);
      SavedTimeWalk walk(*unit, grid, SavedTimeWalk::OneLayer::strictly_forward);
      SavedTime time;
      for (int t = 0; t < 2; ++t) {
        if (c.must) {
          walk.next_or_stop(time);
        } else if (!walk.next(time)) {
          break;
        }
      }
    });
    if (c.message.empty()) {
      EXPECT_EQ(result.exit_status, 0) << c.name << "\n" << result.err;
      continue;
    }
    EXPECT_EQ(result.exit_status, 2) << c.name;
    EXPECT_NE(result.err.find("runtime error: " + c.message + "\n"), std::string::npos)
        << c.name << "\n"
        << result.err;
  }
}

// --- chosen cells of a pair --------------------------------------------------------

// The heads of chosen cells, read without the rest of the array, are those of the whole
// array read, for cells at both ends, in any order and repeated, in every form (framed
// arrays in one subrecord and in many), through the special values of a real.
TEST(SavedTimeCells, ChosenCellsAreTheWholeArraysHeads) {
  constexpr std::int32_t kWideCols = 7;
  constexpr std::int32_t kWideRows = 5;
  constexpr int kCells = kWideCols * kWideRows;
  std::vector<double> special(kCells);
  for (int i = 0; i < kCells; ++i) special[static_cast<std::size_t>(i)] = 0.25 * i - 3.0;
  special[0] = std::numeric_limits<double>::quiet_NaN();
  special[1] = std::numeric_limits<float>::denorm_min();  // a subnormal in both precisions
  special[2] = -std::numeric_limits<double>::infinity();
  special[3] = -0.0;
  special[4] = std::numeric_limits<float>::max();
  special[kCells - 1] = std::numeric_limits<float>::lowest();
  const std::vector<std::vector<std::int64_t>> choices = {
      {0},          {kCells - 1}, {kCells - 1, 0, 17, 3}, {5, 5, 0, 5, kCells - 1, kCells - 1},
      {1, 2, 3, 4}, {},
  };
  for (RecordLayout form : grouping::kForms) {
    for (std::int64_t limit : {model_files::kMaxSubrecordBytes, std::int64_t{12}}) {
      if (!form.framed && limit != model_files::kMaxSubrecordBytes) continue;
      const std::string trace =
          grouping::name_of(form) + ", subrecords of " + std::to_string(limit);
      HeadsHeader header;
      header.kstp = kLowest;
      header.kper = kHighest;
      header.ncol = kWideCols;
      header.nrow = kWideRows;
      std::vector<double> second = special;
      std::reverse(second.begin(), second.end());
      HeadsHeader next = header;
      next.kstp = kHighest;
      auto unit = testing_support::memory_unit(
          heads_pair(header, special, form, limit) + heads_pair(next, second, form, limit),
          recio::Form::unformatted, kHeadsUnit);
      const Grid grid = testing_support::grid_of(1, kWideRows, kWideCols);
      SavedTimeWalk walk(*unit, grid);
      SavedTime first;
      ASSERT_TRUE(walk.next(first)) << trace;
      PairHeader read_header;
      std::vector<double> whole(kCells);
      walk.read_pair_of(first.pairs.front(), read_header, whole);
      for (const std::vector<std::int64_t>& cells : choices) {
        std::vector<double> chosen(cells.size(), 12345.0);
        walk.read_cells_of(first.pairs.front(), cells, chosen);
        for (std::size_t i = 0; i < cells.size(); ++i) {
          const double expected = whole[static_cast<std::size_t>(cells[i])];
          EXPECT_EQ(std::bit_cast<std::uint64_t>(chosen[i]), std::bit_cast<std::uint64_t>(expected))
              << trace << ", cell " << cells[i];
        }
      }
      // The walk goes on from where it was.
      SavedTime after;
      ASSERT_TRUE(walk.next(after)) << trace;
      EXPECT_EQ(after.first.kstp, kHighest) << trace;
      std::vector<double> last(1);
      walk.read_cells_of(after.pairs.front(), std::vector<std::int64_t>{0}, last);
      EXPECT_EQ(last[0], whole[kCells - 1]) << trace;
      EXPECT_FALSE(walk.next(after)) << trace;
    }
  }
}

}  // namespace
}  // namespace modflow
