#pragma once
// What the two front-ends of gridprobe, the dialogue and the command line, share in a
// run, so that each keeps only its own questions and options:
//   - the files the run reads, each registered as it is named or opened (the model
//     readers hand back every file they opened); an output is checked against all of
//     them at once, and refused when it is any of them, before any output is opened;
//   - the run log, its head and its lines;
//   - the opening of an output, which is removed again when the run fails if the open
//     created it;
//   - the writing of the chosen pairs of a saved time, as a heads file or as the
//     dbf-style table, each pair's header logged before the pair is written.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gridprobe/dbf_table.h"
#include "modflow/discretization.h"
#include "modflow/heads_file.h"
#include "modflow/saved_time_walk.h"
#include "recio/file_unit.h"
#include "recio/free_form_writer.h"
#include "recio/same_file.h"
#include "recio/source_location.h"

namespace gridprobe {

// How the chosen pairs are written: as the pairs of a heads file, in the layout and
// precision of the file read (the dialogue's U), or as the dbf-style table (its D).
enum class PairForm { heads, table };

// The first lines of the run log, as far as the run has them.
struct LogHead {
  std::string log_name;
  std::string disfile;
  std::string headfile;
  std::int32_t layer = 1;  // shown for a grid of several layers; 0: all layers
  struct Years {
    std::int32_t first = 0;
    std::int32_t last = 0;
    std::int32_t count = 0;
  };
  std::optional<Years> years;
  std::string output;         // none when empty
  std::string output_option;  // "U", "D" or "CSV"
  std::string picture;        // none when empty
  std::string ibound;         // none when empty
  std::string ibound_format;
};

class Session {
 public:
  // --- the files read ------------------------------------------------------------
  // Registers a file the run reads: what it is for ("heads file") and its path as given.
  void reads(std::string what, std::string path);
  // Registers every file that the reading of the discretization opened (the model's
  // files: a MODFLOW 6 simulation's, a name file, the files of its arrays).
  void reads_files_of(const modflow::Discretization& dis);
  // The message that refuses `output` when it is the same file as any file registered
  // (the first such) or as one of `others` (outputs that it must not be either), naming
  // both; none when it is none of them.
  std::optional<std::string> output_refusal(std::string_view output,
                                            std::span<const recio::NamedPath> others = {}) const;

  // --- the run log -----------------------------------------------------------------
  // Opens the run log, written in place: a failing run keeps what it wrote to it. Until
  // then (and without it) the log calls write nothing.
  void open_log(const std::string& path,
                recio::source_location where = recio::source_location::current());
  bool log_open() const { return log_ != nullptr; }
  void log(std::string_view text) const;
  // One free-form line whose items `fill` gives.
  template <typename Fill>
  void log_line(Fill fill) const {
    if (log_ == nullptr) return;
    recio::FreeFormWriter line(*log_);
    fill(line);
    line.finish_or_stop();
  }
  void write_log_head(const LogHead& head, const modflow::Grid& grid) const;
  // The heading of the extracted pairs' values, and the values of one.
  void log_pairs_heading() const;
  void log_pair_values(const modflow::PairHeader& header) const;

  // --- the outputs ---------------------------------------------------------------------
  // Opens the output (its unit in modflow/unit_numbers.h) in the form it is written in; an
  // output that this open creates is removed again when the run fails, one that was there
  // keeps its old content (recio::UnitTable::open_output). A failure to open ends the
  // run, reported at `where`.
  recio::FileUnit& open_output(const std::string& path, bool unformatted,
                               recio::source_location where = recio::source_location::current());
  // Writes the pair in hand, its header `header` and its heads in the heads table, to the
  // output in `form`.
  void write_pair(PairForm form, const modflow::Grid& grid, modflow::CellTables& tables,
                  const modflow::PairHeader& header, CellChoice choice) const;
  // Reads each of `pairs` of the walk in turn into the heads table, logs its header and
  // writes it.
  void write_pairs(modflow::SavedTimeWalk& walk, std::span<const modflow::SavedTime::Pair> pairs,
                   PairForm form, const modflow::Grid& grid, modflow::CellTables& tables,
                   CellChoice choice) const;

 private:
  struct ReadFile {
    std::string what;
    std::string path;
  };
  std::vector<ReadFile> inputs_;
  recio::FileUnit* log_ = nullptr;
  recio::FileUnit* output_ = nullptr;
};

}  // namespace gridprobe
