#include "gridprobe/dialogue.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gridprobe/attributes.h"
#include "gridprobe/dbf_table.h"
#include "gridprobe/refusal.h"
#include "gridprobe/session.h"
#include "modflow/calendar.h"
#include "modflow/discretization.h"
#include "modflow/saved_time_walk.h"
#include "modflow/unit_numbers.h"
#include "recio/fixed_text.h"
#include "recio/format_runner.h"
#include "recio/free_form_reader.h"
#include "recio/free_form_writer.h"
#include "recio/path_text.h"
#include "recio/termination.h"
#include "recio/unit_table.h"
#include "recio/whole_line.h"

namespace gridprobe {
namespace {

recio::FileUnit& console_in() { return recio::UnitTable::instance().get(recio::kStdinUnit); }
recio::FileUnit& console_out() { return recio::UnitTable::instance().get(recio::kStdoutUnit); }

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

// The questions in their fixed order, and what each answer sets going.
class Dialogue {
 public:
  void ask_files();
  void open_log();
  [[noreturn]] void extract();

 private:
  void ask_output_form();
  void ask_attributes();
  void read_years();
  std::int32_t ask_layer(std::int32_t nlay);
  void check_month(std::int32_t month, std::int32_t year);
  struct Month {
    std::int32_t month;
    std::int32_t year;
  };
  void offer_steady_state();
  Month ask_month();
  void open_heads_file();
  void open_output_file();
  [[noreturn]] void refuse(const std::string& message);
  void take_layer_or_stop(const modflow::SavedTime& time);
  [[noreturn]] void write_saved_time(const modflow::SavedTime& time, CellChoice choice);

  const modflow::Grid& grid() const { return dis_->grid; }
  modflow::CellTables& tables() { return dis_->tables; }
  bool layers() const { return dis_->grid.nlay > 1; }

  Answers a_;
  Session session_;
  std::unique_ptr<modflow::Discretization> dis_;
  std::optional<modflow::SavedTimeWalk> walk_;
  modflow::PairHeader header_;  // of the pair taken as the walk passed it
};

// Ends the run on an answer that names no saved time: the message on the
// console, and in the run log once it is open, then exit status 1. No output
// file has been opened.
void Dialogue::refuse(const std::string& message) {
  say(console_out(), message);
  session_.log(message);
  recio::failure_stop();
}

void Dialogue::ask_files() {
  say(console_out(), "program gridprobe: Extract computed heads for a specified month and year.");
  a_.disfile = ask_path("Enter discretization file pathname: ", 128);
  session_.reads("discretization file", a_.disfile);
  // The grid line goes to the console as soon as line 1 is read.
  dis_ = read_or_stop(
      modflow::read_discretization(a_.disfile, {.on_grid_line = [](const modflow::Grid& grid) {
                                     modflow::write_grid_line(console_out(), grid);
                                   }}));
  session_.reads_files_of(*dis_);
  a_.headfile = ask_path("Enter unformatted heads file pathname: ", 200);
  session_.reads("heads file", a_.headfile);
  if (layers()) a_.layer = ask_layer(grid().nlay);
  read_years();
  a_.outfile = ask_path("Enter output filename: ", 128);
  ask_output_form();
  // An output file that is one of the files the run reads, however its path is spelled,
  // is refused before any file is opened, so that no input is written over.
  if (auto refusal = session_.output_refusal(a_.outfile)) refuse(*refusal);
}

void Dialogue::ask_output_form() {
  say(console_out(), "Write heads as unformatted file (U) or in dbf format(D)? ");
  say(console_out(), "Enter U or D: ");
  const char outopt = read_answer();
  a_.outopt = outopt == 'U' || outopt == 'u' ? 'U' : 'D';
  if (a_.outopt == 'D' && a_.layer == 0) {
    refuse("Layer 0 (all layers) cannot be written as a dbf-style table: the layer must be 1 to " +
           std::to_string(grid().nlay));
  }
  if (a_.outopt == 'D') ask_attributes();
}

void Dialogue::ask_attributes() {
  say(console_out(), "Read ibound array file (A) or dbf-style grid attributes file (D)?");
  say(console_out(), "Enter A or D: ");
  const char inopt = read_answer();
  a_.inopt = inopt == 'A' || inopt == 'a' ? 'A' : 'D';
  if (a_.inopt == 'A') {
    a_.ibfile = ask_path("Enter ibound array file pathname: ", 128);
    session_.reads("ibound array file", a_.ibfile);
    open_ibound_array(a_.ibfile);
    say(console_out(), "Enter ibound array input format: ");
    a_.ibfmt = read_line(20);
    read_ibound_array(a_.ibfmt, grid(), tables());
    if (a_.layer > 1) number_layer_nodes(grid(), tables(), a_.layer);
  } else {
    a_.attfile = ask_path("Enter grid attributes input file pathname: ", 128);
    session_.reads("grid attributes file", a_.attfile);
    read_grid_attributes(a_.attfile, grid(), tables());
  }
}

void Dialogue::read_years() {
  say_plain(" Enter first and last year of simulation (YYYY): ");
  recio::FreeFormReader(console_in()).item(a_.bgnyr).item(a_.endyr).finish_or_stop();
  if (a_.endyr < a_.bgnyr) {
    refuse("Last year " + std::to_string(a_.endyr) + " is before first year " +
           std::to_string(a_.bgnyr));
  }
  // The count is shown in the run log as a 4-byte integer: a span it cannot hold is
  // refused rather than wrapped around.
  const std::int64_t count = static_cast<std::int64_t>(a_.endyr) - a_.bgnyr + 1;
  if (count > std::numeric_limits<std::int32_t>::max()) {
    refuse("Years " + std::to_string(a_.bgnyr) + " to " + std::to_string(a_.endyr) +
           " are more than " + std::to_string(std::numeric_limits<std::int32_t>::max()) + " years");
  }
  a_.numyrs = static_cast<std::int32_t>(count);
}

// The layer of a grid of several layers: 0 (all layers) to nlay.
std::int32_t Dialogue::ask_layer(std::int32_t nlay) {
  say_plain(" Enter layer (1-" + std::to_string(nlay) + "): ");
  std::int32_t layer = 0;
  recio::FreeFormReader(console_in()).item(layer).finish_or_stop();
  if (layer < 0 || layer > nlay) {
    refuse("Layer " + std::to_string(layer) + " is outside 0 to " + std::to_string(nlay));
  }
  return layer;
}

void Dialogue::open_log() {
  // The log is written in place, so it must be no file the run reads (the heads file
  // named gridprobe.log, say).
  if (auto refusal = session_.output_refusal("gridprobe.log")) refuse(*refusal);
  say(console_out(), "Open log file gridprobe.log");
  session_.open_log("gridprobe.log");
  LogHead head;
  head.log_name = "gridprobe.log";
  head.disfile = a_.disfile;
  head.headfile = a_.headfile;
  head.layer = a_.layer;
  head.years = LogHead::Years{a_.bgnyr, a_.endyr, a_.numyrs};
  head.output = a_.outfile;
  head.output_option = std::string(1, a_.outopt);
  if (a_.outopt == 'D' && a_.inopt == 'A') {
    head.ibound = a_.ibfile;
    head.ibound_format = a_.ibfmt;
  }
  session_.write_log_head(head, grid());
  say(console_out(), "Continue? (y/n): ");
  if (!is_yes(read_answer(a_.answer))) recio::normal_end();
}

// A month that the calendar does not hold is refused before the heads file is
// scanned.
void Dialogue::check_month(std::int32_t month, std::int32_t year) {
  if (month < 1 || month > 12) refuse("Month " + std::to_string(month) + " is outside 1 to 12");
  if (year < a_.bgnyr || year > a_.endyr) {
    refuse("Year " + std::to_string(year) + " is outside " + std::to_string(a_.bgnyr) + " to " +
           std::to_string(a_.endyr));
  }
}

// The output file is announced here, but opened only once the time to extract
// is known, so that an answer that is refused leaves no file created or
// changed.
void Dialogue::open_heads_file() {
  recio::FreeFormWriter(console_out()).item("Open output file " + a_.outfile).finish_or_stop();
  session_.log(" ");
  session_.log("Open unformatted file for computed heads");
  recio::UnitTable::instance().open_input_or_stop(modflow::unit::kHeads, a_.headfile,
                                                  "UNFORMATTED");
  // The calendar counts pairs strictly forward: nothing past the month extracted is read.
  walk_.emplace(recio::UnitTable::instance().get(modflow::unit::kHeads), grid(),
                modflow::SavedTimeWalk::OneLayer::strictly_forward);
}

void Dialogue::open_output_file() {
  session_.open_output(std::string(recio::trim_trailing_blanks(a_.outfile)), a_.outopt == 'U');
}

// A saved time of a grid of several layers without the layer asked for ends the run
// before any output is opened.
void Dialogue::take_layer_or_stop(const modflow::SavedTime& time) {
  if (!layers() || a_.layer == 0 || time.pair_of_layer(a_.layer) != nullptr) return;
  const std::string message = "Saved time KSTP " + std::to_string(time.first.kstp) + ", KPER " +
                              std::to_string(time.first.kper) +
                              " of the heads file holds no array of layer " +
                              std::to_string(a_.layer);
  recio::fatal_io_error(recio::IoStatus::error(recio::code::bad_value, message),
                        &recio::UnitTable::instance().get(modflow::unit::kHeads),
                        recio::source_location::current());
}

// The saved time in hand: its pair of the layer, taken as the walk passed it, or every
// pair of it for layer 0 (U only); each pair's header is logged before it is written.
void Dialogue::write_saved_time(const modflow::SavedTime& time, CellChoice choice) {
  const PairForm form = a_.outopt == 'U' ? PairForm::heads : PairForm::table;
  session_.log_pairs_heading();
  if (a_.layer > 0) {
    session_.log_pair_values(header_);
    session_.write_pair(form, grid(), tables(), header_, choice);
  } else {
    session_.write_pairs(*walk_, time.pairs, form, grid(), tables(), choice);
  }
  recio::normal_end();
}

// The steady-state solution, read before the question; an answer of yes writes it and
// ends the run.
void Dialogue::offer_steady_state() {
  session_.log("First stress period is steady state.");
  modflow::SavedTime time;
  walk_->next_taking(time, a_.layer, header_, tables().heads.cells());
  take_layer_or_stop(time);
  say_plain(" Extract steady-state solution? (y/n)");
  if (!is_yes(read_answer(a_.answer))) return;
  open_output_file();
  session_.log("Write computed heads for steady-state solution");
  write_saved_time(time, CellChoice::active_only);
}

// The month, and its year when the calendar holds more than one.
Dialogue::Month Dialogue::ask_month() {
  Month m{0, a_.bgnyr};
  if (a_.numyrs > 1) {
    say_plain(" Enter month(1-12) and year(YYYY): ");
    recio::FreeFormReader(console_in()).item(m.month).item(m.year).finish_or_stop();
  } else {
    say_plain(" Enter month(1-12): ");
    recio::FreeFormReader(console_in()).item(m.month).finish_or_stop();
  }
  check_month(m.month, m.year);
  recio::FreeFormWriter(console_out())
      .item("Read computed heads for month")
      .item(m.month)
      .item(" year")
      .item(m.year)
      .finish_or_stop();
  return m;
}

void Dialogue::extract() {
  open_heads_file();
  if (grid().steady) offer_steady_state();
  const Month m = ask_month();
  // A grid of one layer has its output opened before the scan; one of several once the
  // saved time and its layer are in hand, so that a saved time without the layer leaves
  // no output created or changed.
  if (!layers()) open_output_file();
  // check_month kept out any month the calendar does not hold: the scan finds the
  // month, or the file ends before it, and the run with it.
  const modflow::SavedTime time =
      modflow::scan_for_month(*walk_, m.month, m.year, a_.bgnyr, a_.endyr, a_.layer, header_,
                              tables().heads.cells())
          .value();
  take_layer_or_stop(time);
  if (layers()) open_output_file();
  session_.log_line([&](auto& w) {
    w.item("Write computed heads for (month, year)").item(m.month).item(m.year);
  });
  write_saved_time(time, CellChoice::every_cell);
}

}  // namespace

void run() {
  Dialogue dialogue;
  dialogue.ask_files();
  dialogue.open_log();
  dialogue.extract();
}

}  // namespace gridprobe
