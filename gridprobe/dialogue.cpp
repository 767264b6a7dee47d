#include "gridprobe/dialogue.h"

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "gridprobe/attributes.h"
#include "gridprobe/dbf_table.h"
#include "gridprobe/log_values.h"
#include "gridprobe/refusal.h"
#include "modflow/calendar.h"
#include "modflow/discretization.h"
#include "modflow/heads_file.h"
#include "modflow/saved_times.h"
#include "recio/failure_cleanup.h"
#include "recio/fixed_text.h"
#include "recio/format_runner.h"
#include "recio/free_form_reader.h"
#include "recio/free_form_writer.h"
#include "recio/path_text.h"
#include "recio/same_file.h"
#include "recio/termination.h"
#include "recio/unit_table.h"
#include "recio/whole_line.h"

namespace gridprobe {
namespace {

constexpr int kLogUnit = 11;
constexpr int kOutputUnit = 13;
constexpr int kHeadsUnit = 14;

recio::FileUnit& console_in() { return recio::UnitTable::instance().get(recio::kStdinUnit); }
recio::FileUnit& console_out() { return recio::UnitTable::instance().get(recio::kStdoutUnit); }
recio::FileUnit& log_file() { return recio::UnitTable::instance().get(kLogUnit); }

// A free-form record of one text.
void say(recio::FileUnit& unit, std::string_view text) {
  recio::FreeFormWriter(unit).item(text).finish_or_stop();
}

// A text written unchanged as one record; it carries its own leading blank.
void say_plain(std::string_view text) {
  recio::FormattedWriter(console_out(), "(a)").item(text).finish_or_stop();
}

// One console line whole, padded to at least `length` characters: a line that
// fits reads as a buffer of that length would hold it.
std::string read_line(std::size_t length) {
  std::string text;
  recio::read_whole_line_or_stop(console_in(), text, length);
  return text;
}

// A path answer whole, without the quotes a desktop may have put around it.
std::string ask_path(std::string_view prompt, std::size_t length) {
  say(console_out(), prompt);
  return recio::padded_to_at_least(recio::unquoted_path(read_line(length)), length);
}

// A one-character free-form answer; a null answer (a lone comma or slash) leaves
// `answer` as it was.
char read_answer(std::string& answer) {
  recio::FreeFormReader(console_in()).item(answer).finish_or_stop();
  return answer[0];
}

// A fresh one-character answer: blank until a value is typed.
char read_answer() {
  std::string answer(1, ' ');
  return read_answer(answer);
}

bool is_yes(char answer) { return answer == 'Y' || answer == 'y'; }

struct Answers {
  std::string disfile;
  std::string headfile;
  std::string outfile;
  std::int32_t bgnyr = 0;
  std::int32_t endyr = 0;
  std::int32_t numyrs = 0;
  char outopt = 'D';
  char inopt = 'D';
  std::string ibfile;
  std::string ibfmt;
  std::int32_t layer = 1;  // asked only of a grid of several layers; 0: all layers
  std::string attfile;
  // The reply to both (y/n) questions: a null reply to the second keeps the first.
  std::string answer = std::string(1, ' ');
};

void write_log_head(const Answers& a, const modflow::Grid& grid) {
  recio::FileUnit& log = log_file();
  say(log, "Log file gridprobe.log");
  say(log, "Discretization file: " + a.disfile);
  modflow::write_grid_line(log, grid);
  recio::FreeFormWriter(log)
      .item("nlay*nrows*ncols = ")
      .item(grid.nodes)
      .item(" nodes")
      .finish_or_stop();
  say(log, "Computed heads input file: " + a.headfile);
  if (grid.nlay > 1) {
    recio::FreeFormWriter(log).item(a.layer).item("[layer; 0: all layers]").finish_or_stop();
  }
  say(log, "(bgnyr,endyr): first and last year of simulation;");
  recio::FreeFormWriter(log)
      .item(a.bgnyr)
      .item(a.endyr)
      .item(a.numyrs)
      .item(" [bgnyr, endyr,numyrs]")
      .finish_or_stop();
  say(log, "output file: " + a.outfile);
  say(log, std::string("output option (unformatted or dbf-style): ") + a.outopt);
  if (a.outopt == 'D' && a.inopt == 'A') {
    say(log, "ibound array input file: " + a.ibfile);
    say(log, "ibound array input file format: " + a.ibfmt);
  }
}

void write_log_values(const modflow::PairHeader& h) {
  recio::FreeFormWriter line(log_file());
  put_header_values(line, h);
  line.finish_or_stop();
}

void write_log_extraction(const modflow::PairHeader& h) {
  say(log_file(), "[KSTP,KPER,PERTIM,TOTIM,TEXT,NCOL,NROW,ILAY]");
  write_log_values(h);
}

void write_output(const Answers& a, const modflow::Grid& grid, modflow::CellTables& tables,
                  const modflow::PairHeader& header, CellChoice choice) {
  recio::FileUnit& output = recio::UnitTable::instance().get(kOutputUnit);
  if (a.outopt == 'U') {
    modflow::write_pair(output, header, tables);
  } else {
    write_dbf_table(output, grid, tables, choice,
                    header.form.four_byte ? HeadBytes::four : HeadBytes::eight);
  }
}

void ask_attributes(Answers& a, const modflow::Grid& grid, modflow::CellTables& tables) {
  say(console_out(), "Read ibound array file (A) or dbf-style grid attributes file (D)?");
  say(console_out(), "Enter A or D: ");
  const char inopt = read_answer();
  a.inopt = inopt == 'A' || inopt == 'a' ? 'A' : 'D';
  if (a.inopt == 'A') {
    a.ibfile = ask_path("Enter ibound array file pathname: ", 128);
    open_ibound_array(a.ibfile);
    say(console_out(), "Enter ibound array input format: ");
    a.ibfmt = read_line(20);
    read_ibound_array(a.ibfmt, grid, tables);
    if (a.layer > 1) number_layer_nodes(grid, tables, a.layer);
  } else {
    a.attfile = ask_path("Enter grid attributes input file pathname: ", 128);
    read_grid_attributes(a.attfile, grid, tables);
  }
}

// Ends the run on an answer that names no saved time: the message on the
// console, and in the run log once it is open, then exit status 1. No output
// file has been opened.
[[noreturn]] void refuse(const std::string& message) {
  say(console_out(), message);
  if (recio::UnitTable::instance().find(kLogUnit) != nullptr) say(log_file(), message);
  recio::failure_stop();
}

void read_years(Answers& a) {
  say_plain(" Enter first and last year of simulation (YYYY): ");
  recio::FreeFormReader(console_in()).item(a.bgnyr).item(a.endyr).finish_or_stop();
  if (a.endyr < a.bgnyr) {
    refuse("Last year " + std::to_string(a.endyr) + " is before first year " +
           std::to_string(a.bgnyr));
  }
  // The count is shown in the run log as a 4-byte integer: a span it cannot hold is
  // refused rather than wrapped around.
  const std::int64_t count = static_cast<std::int64_t>(a.endyr) - a.bgnyr + 1;
  if (count > std::numeric_limits<std::int32_t>::max()) {
    refuse("Years " + std::to_string(a.bgnyr) + " to " + std::to_string(a.endyr) +
           " are more than " + std::to_string(std::numeric_limits<std::int32_t>::max()) + " years");
  }
  a.numyrs = static_cast<std::int32_t>(count);
}

// An output file that is one of the files the run reads, however its path is
// spelled, is refused before any file is opened, so that no input is written over.
void refuse_output_that_is_an_input(const Answers& a) {
  std::vector<recio::NamedPath> inputs = {{"discretization file", a.disfile},
                                          {"heads file", a.headfile}};
  if (a.outopt == 'D' && a.inopt == 'A') inputs.push_back({"ibound array file", a.ibfile});
  if (a.outopt == 'D' && a.inopt == 'D') inputs.push_back({"grid attributes file", a.attfile});
  if (auto refusal = recio::output_that_is_an_input(a.outfile, inputs)) refuse(*refusal);
}

// The layer of a grid of several layers: 0 (all layers) to nlay.
std::int32_t ask_layer(std::int32_t nlay) {
  say_plain(" Enter layer (1-" + std::to_string(nlay) + "): ");
  std::int32_t layer = 0;
  recio::FreeFormReader(console_in()).item(layer).finish_or_stop();
  if (layer < 0 || layer > nlay) {
    refuse("Layer " + std::to_string(layer) + " is outside 0 to " + std::to_string(nlay));
  }
  return layer;
}

// A month that the calendar does not hold is refused before the heads file is
// scanned.
void check_month(std::int32_t month, std::int32_t year, const Answers& a) {
  if (month < 1 || month > 12) refuse("Month " + std::to_string(month) + " is outside 1 to 12");
  if (year < a.bgnyr || year > a.endyr) {
    refuse("Year " + std::to_string(year) + " is outside " + std::to_string(a.bgnyr) + " to " +
           std::to_string(a.endyr));
  }
}

// The output file is announced here, but opened only once the time to extract
// is known, so that an answer that is refused leaves no file created or
// changed.
void open_heads_file(const Answers& a) {
  recio::FreeFormWriter(console_out()).item("Open output file " + a.outfile).finish_or_stop();
  say(log_file(), " ");
  say(log_file(), "Open unformatted file for computed heads");
  recio::UnitTable::instance().open_input_or_stop(kHeadsUnit, a.headfile, "UNFORMATTED");
}

// An output file that this open creates is removed again when the run fails, so that
// a failed run leaves no empty or partial output behind; one that was there keeps
// its old content.
void open_output_file(const Answers& a,
                      recio::source_location where = recio::source_location::current()) {
  const std::string path(recio::trim_trailing_blanks(a.outfile));
  bool created = false;
  const recio::IoStatus opened = recio::UnitTable::instance().open_output(
      kOutputUnit, path, a.outopt == 'U' ? "UNFORMATTED" : "FORMATTED", &created);
  if (!opened.ok()) recio::fatal_io_error(opened, kOutputUnit, path, where);
  if (created) recio::remove_if_run_fails(path);
}

// The saved time in hand of a grid of several layers: its layer, or every pair of it
// for layer 0 (U only), each pair's header logged.
void write_saved_time(const Answers& a, const modflow::Grid& grid, modflow::CellTables& tables,
                      modflow::SavedTimes& times, const modflow::PairHeader& header,
                      CellChoice choice) {
  if (a.layer > 0) {
    write_log_extraction(header);
    write_output(a, grid, tables, header, choice);
    return;
  }
  say(log_file(), "[KSTP,KPER,PERTIM,TOTIM,TEXT,NCOL,NROW,ILAY]");
  times.write_all(recio::UnitTable::instance().get(kOutputUnit),
                  [](const modflow::PairHeader& h) { write_log_values(h); });
}

}  // namespace

void run() {
  Answers a;
  say(console_out(), "program gridprobe: Extract computed heads for a specified month and year.");
  a.disfile = ask_path("Enter discretization file pathname: ", 128);
  // The grid line goes to the console as soon as line 1 is read.
  const std::unique_ptr<modflow::Discretization> dis = read_or_stop(
      modflow::read_discretization(a.disfile, {.on_grid_line = [](const modflow::Grid& grid) {
                                     modflow::write_grid_line(console_out(), grid);
                                   }}));
  const modflow::Grid& grid = dis->grid;
  modflow::CellTables& tables = dis->tables;

  a.headfile = ask_path("Enter unformatted heads file pathname: ", 200);
  if (grid.nlay > 1) a.layer = ask_layer(grid.nlay);
  read_years(a);
  a.outfile = ask_path("Enter output filename: ", 128);

  say(console_out(), "Write heads as unformatted file (U) or in dbf format(D)? ");
  say(console_out(), "Enter U or D: ");
  const char outopt = read_answer();
  a.outopt = outopt == 'U' || outopt == 'u' ? 'U' : 'D';
  if (a.outopt == 'D' && a.layer == 0) {
    refuse("Layer 0 (all layers) cannot be written as a dbf-style table: the layer must be 1 to " +
           std::to_string(grid.nlay));
  }
  if (a.outopt == 'D') ask_attributes(a, grid, tables);
  refuse_output_that_is_an_input(a);

  say(console_out(), "Open log file gridprobe.log");
  recio::UnitTable::instance().open_output_or_stop(kLogUnit, "gridprobe.log");
  write_log_head(a, grid);

  say(console_out(), "Continue? (y/n): ");
  if (!is_yes(read_answer(a.answer))) recio::normal_end();

  open_heads_file(a);
  recio::FileUnit& heads_file = recio::UnitTable::instance().get(kHeadsUnit);
  modflow::PairHeader header;
  // A grid of several layers is read saved time by saved time (saved_times.h).
  modflow::SavedTimes times(heads_file, tables);
  const bool layers = grid.nlay > 1;

  if (grid.steady) {
    say(log_file(), "First stress period is steady state.");
    if (layers) {
      times.read(a.layer, header);
    } else {
      modflow::read_pair(heads_file, header, tables);
    }
    say_plain(" Extract steady-state solution? (y/n)");
    if (is_yes(read_answer(a.answer))) {
      open_output_file(a);
      say(log_file(), "Write computed heads for steady-state solution");
      if (layers) {
        write_saved_time(a, grid, tables, times, header, CellChoice::active_only);
        recio::normal_end();
      }
      write_log_extraction(header);
      write_output(a, grid, tables, header, CellChoice::active_only);
      recio::normal_end();
    }
  }

  std::int32_t month = 0;
  std::int32_t year = a.bgnyr;
  if (a.numyrs > 1) {
    say_plain(" Enter month(1-12) and year(YYYY): ");
    recio::FreeFormReader(console_in()).item(month).item(year).finish_or_stop();
  } else {
    say_plain(" Enter month(1-12): ");
    recio::FreeFormReader(console_in()).item(month).finish_or_stop();
  }
  check_month(month, year, a);
  recio::FreeFormWriter(console_out())
      .item("Read computed heads for month")
      .item(month)
      .item(" year")
      .item(year)
      .finish_or_stop();

  if (layers) {
    // The output is opened once the saved time and its layer are in hand, so that a
    // saved time without the layer leaves no output created or changed.
    const std::int64_t wanted = modflow::calendar_position(month, year, a.bgnyr, a.endyr);
    for (std::int64_t position = 1; position < wanted; ++position) times.pass_over();
    times.read(a.layer, header);
    open_output_file(a);
    recio::FreeFormWriter(log_file())
        .item("Write computed heads for (month, year)")
        .item(month)
        .item(year)
        .finish_or_stop();
    write_saved_time(a, grid, tables, times, header, CellChoice::every_cell);
    recio::normal_end();
  }
  open_output_file(a);
  if (modflow::scan_for_month(heads_file, month, year, a.bgnyr, a.endyr, header, tables)) {
    recio::FreeFormWriter(log_file())
        .item("Write computed heads for (month, year)")
        .item(month)
        .item(year)
        .finish_or_stop();
    write_log_extraction(header);
    write_output(a, grid, tables, header, CellChoice::every_cell);
  }
  recio::normal_end();
}

}  // namespace gridprobe
