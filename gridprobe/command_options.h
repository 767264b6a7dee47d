#pragma once
// gridprobe's command line, for runs from scripts: the options, read into a plain
// structure before any file is opened, or refused with one message that names the
// option and the reason. Only the checks that need no file are made here; a layer or a
// saved time that the files do not hold is refused by the run (command_run.h).
//
// Adding an output: a member below; its option in command_options.cpp (named in
// kValueOptions or kFlagOptions, read and checked in read_outputs); the files it must
// not be, refused with the others in command_run.cpp before any output is opened; and its
// writer, called from Extraction::write_outputs in command_run.cpp.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>

#include "picture/heads_picture.h"

namespace gridprobe {

enum class OutputForm {
  heads,  // --as heads: a heads file of the chosen arrays, as the dialogue's U
  table,  // --as table: the dbf-style table, as the dialogue's D
  csv,    // --as csv: a CSV table with coordinates
};

// Which saved time of the heads file: exactly one of these ways.
struct SavedTimeRequest {
  enum class Kind { steady, month, period, time, saved };
  Kind kind = Kind::saved;
  std::int32_t month = 0;  // month: 1 to 12, of `year` in the calendar of the options
  std::int32_t year = 0;
  std::int32_t period = 0;           // period: KPER, and KSTP when `step` is given
  std::optional<std::int32_t> step;  // without it, the last saved step of the period
  double time = 0.0;                 // time: TOTIM
  std::int64_t saved = 0;            // saved: the N-th saved time of the file, from 1
};

struct CommandOptions {
  bool list = false;  // --list: the saved times of the heads file on standard output
  std::string dis;    // empty only with --list
  std::string heads;
  // --text: the TEXT of the arrays that are the saved times, without leading and trailing
  // blanks; empty: that of the file's first array.
  std::string text;
  std::optional<SavedTimeRequest> time;  // none with --list
  // The calendar: the first and last year of the simulation (both or neither).
  std::optional<std::int32_t> first_year;
  std::optional<std::int32_t> last_year;
  std::optional<std::int32_t> layer;  // 1 to nlay; none: not given
  bool all_layers = false;            // --layer all
  std::string output;
  OutputForm form = OutputForm::heads;
  std::string ibound;  // with ibound_format
  std::string ibound_format;
  std::string attributes;
  std::string log;  // empty: no run log
  // --png: a picture of the chosen layer (heads_picture.h), alone or beside --output
  // (which is then empty when not given); --png-size: the grid's longer side in pixels.
  std::string png;
  std::int32_t png_size = picture::kDefaultPictureSize;

  // --output names a file, to be written in the form `as`.
  bool writes(OutputForm as) const { return !output.empty() && form == as; }
};

// A refused command line: the message, without the program's prefix.
struct OptionRefusal {
  std::string message;
};

// Reads the arguments after the program's name.
std::variant<CommandOptions, OptionRefusal> parse_command_options(
    std::span<const std::string> arguments);

}  // namespace gridprobe
