/*
 * Turns the command line into one set of options, or into a one-line refusal that names the option
 * at fault. The CLI library only gathers the typed text of each option; the numbers, the choices
 * and the rules on which options go together are worked out afterwards from that text. The readers
 * run in a fixed order, as later ones test what earlier ones stored, and the first rule broken is
 * thrown as a refusal, caught at the end and returned. So one problem is reported at a time, and
 * no partly filled options reach the caller.
 */
#include "gridprobe/command_options.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <vector>

#include "modflow/heads_header.h"
#include "picture/heads_picture.h"
#include "recio/fixed_text.h"

namespace gridprobe {
namespace {

// Every option, as the library collects it: its values as typed (one per time it was
// given), or how often a flag was given. The meaning is read from them afterwards, so
// that each refusal is worded here.
struct Collected {
  // Holds an entry for every value option from before the parse; an empty list means the option
  // was not given.
  std::map<std::string, std::vector<std::string>> values;
  // The options belong to the library's App, which must outlive these pointers.
  std::map<std::string, CLI::Option*> flags;

  // A name in neither map makes flags.at throw an exception that nothing here catches, so a new
  // option must be listed in one of the two tables below before it is asked about.
  bool has(const std::string& name) const {
    if (auto v = values.find(name); v != values.end()) return !v->second.empty();
    return flags.at(name)->count() > 0;
  }
  // Needs has(name) to be true, since the front of an empty list is undefined. Repeats are refused
  // before the readers run, so the front is the only value.
  const std::string& value(const std::string& name) const { return values.at(name).front(); }
};

constexpr const char* kValueOptions[] = {
    "--dis",        "--heads",  "--month", "--year",     "--first-year",
    "--last-year",  "--period", "--step",  "--time",     "--saved",
    "--layer",      "--output", "--as",    "--ibound",   "--ibound-format",
    "--attributes", "--log",    "--png",   "--png-size", "--text"};
constexpr const char* kFlagOptions[] = {"--steady", "--list"};

// Thrown from any depth of the readers and caught in parse_command_options; it never leaves this
// file.
struct Refused {
  std::string message;
};

// The whole text must be used up: "12x" and "1.5" stop early and are refused, as are a leading
// blank or plus sign. A number too large for 64 bits comes back as an error, not as a wrapped
// value.
std::int64_t whole_number(const std::string& name, const std::string& text, std::int64_t low,
                          std::int64_t high) {
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end || value < low || value > high) {
    throw Refused{name + ": \"" + text + "\" is not a whole number from " + std::to_string(low) +
                  " to " + std::to_string(high)};
  }
  return value;
}

// The upper limit keeps the cast from losing anything.
std::int32_t int32_value(const Collected& c, const std::string& name, std::int32_t low) {
  return static_cast<std::int32_t>(whole_number(name, c.value(name), low, INT32_MAX));
}

// from_chars also accepts "inf" and "nan", hence the check for a finite value. Exponents are
// accepted, so "1e3" is 1000.
double real_value(const Collected& c, const std::string& name) {
  const std::string& text = c.value(name);
  double value = 0.0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end || !std::isfinite(value)) {
    throw Refused{name + ": \"" + text + "\" is not a number"};
  }
  return value;
}

// The first option of `others` that was given is the one named, whatever the order typed; `why`
// finishes the sentence.
void refuse_with(const Collected& c, std::span<const char* const> others, const std::string& why) {
  for (const char* other : others) {
    if (c.has(other)) throw Refused{std::string(other) + " cannot be given " + why};
  }
}

void require(const Collected& c, const std::string& name, const std::string& why) {
  if (!c.has(name)) throw Refused{name + " is required " + why};
}

// A saved-time option needs its companions and no other way of choosing.
SavedTimeRequest read_saved_time(const Collected& c) {
  // This order, not the typed one, decides the wording: --time 5 --month 3 is refused as "--month
  // and --time choose two saved times".
  const char* ways[] = {"--steady", "--month", "--period", "--time", "--saved"};
  std::string chosen;
  for (const char* way : ways) {
    if (!c.has(way)) continue;
    if (!chosen.empty()) throw Refused{chosen + " and " + way + " choose two saved times"};
    chosen = way;
  }
  // Said before the general refusal below, because a lone --year shows what was meant and what is
  // missing.
  if (chosen.empty() && c.has("--year")) throw Refused{"--year needs --month"};
  if (chosen.empty()) {
    throw Refused{
        "no saved time chosen: give --steady, --month and --year, --period, --time or "
        "--saved"};
  }
  if (chosen != "--month") {
    // The range of years is refused here too, so outside a listing read_years finds one only
    // together with --month.
    for (const char* name : {"--year", "--first-year", "--last-year"}) {
      if (c.has(name)) throw Refused{std::string(name) + " needs --month"};
    }
  }
  if (chosen != "--period" && c.has("--step")) throw Refused{"--step needs --period"};
  SavedTimeRequest request;
  if (chosen == "--steady") {
    request.kind = SavedTimeRequest::Kind::steady;
  } else if (chosen == "--month") {
    request.kind = SavedTimeRequest::Kind::month;
    request.month = static_cast<std::int32_t>(whole_number("--month", c.value("--month"), 1, 12));
    // The three checks come before any of the years is read, as value() may not be called for an
    // option left out.
    require(c, "--year", "with --month");
    require(c, "--first-year", "with --month");
    require(c, "--last-year", "with --month");
    request.year = int32_value(c, "--year", INT32_MIN);
  } else if (chosen == "--period") {
    request.kind = SavedTimeRequest::Kind::period;
    request.period = int32_value(c, "--period", 1);
    // Without --step the request keeps its initial step.
    if (c.has("--step")) request.step = int32_value(c, "--step", 1);
  } else if (chosen == "--time") {
    request.kind = SavedTimeRequest::Kind::time;
    request.time = real_value(c, "--time");
  } else {
    request.kind = SavedTimeRequest::Kind::saved;
    request.saved = whole_number("--saved", c.value("--saved"), 1, INT64_MAX);
  }
  return request;
}

// Both ends or neither: on return the two years are either both set or both unset, which callers
// rely on when they test only one. Equal years are a range of one. The length is computed in 64
// bits because the difference of two 4-byte years can overflow 4 bytes.
void read_years(const Collected& c, CommandOptions& o) {
  if (c.has("--first-year") != c.has("--last-year")) {
    throw Refused{c.has("--first-year") ? "--first-year needs --last-year"
                                        : "--last-year needs --first-year"};
  }
  if (!c.has("--first-year")) return;
  o.first_year = int32_value(c, "--first-year", INT32_MIN);
  o.last_year = int32_value(c, "--last-year", INT32_MIN);
  if (*o.last_year < *o.first_year) {
    throw Refused{"--last-year " + std::to_string(*o.last_year) + " is before --first-year " +
                  std::to_string(*o.first_year)};
  }
  // The run log shows the number of years as a 4-byte integer.
  if (static_cast<std::int64_t>(*o.last_year) - *o.first_year + 1 > INT32_MAX) {
    throw Refused{"--first-year to --last-year is more than " + std::to_string(INT32_MAX) +
                  " years"};
  }
}

// A TEXT names the arrays of one kind: one to 16 characters, blanks around them aside.
void read_text(const Collected& c, CommandOptions& o) {
  if (!c.has("--text")) return;
  const std::string& typed = c.value("--text");
  // Trimmed before it is measured, so blanks around a TEXT of 16 characters do not make it too
  // long.
  o.text = recio::trim_blanks(typed);
  if (o.text.empty()) throw Refused{"--text: \"" + typed + "\" names no TEXT"};
  if (o.text.size() > modflow::kHeadsTextLength) {
    throw Refused{"--text: \"" + o.text + "\" is longer than the " +
                  std::to_string(modflow::kHeadsTextLength) + " characters of a TEXT"};
  }
}

void read_list(const Collected& c, CommandOptions& o) {
  // Every option that a listing has no use for; the rest are --dis, --heads, --text and the two
  // years. An option added to the tables above but not here would be silently ignored with --list.
  const char* outputs[] = {"--output",     "--as",     "--ibound", "--ibound-format",
                           "--attributes", "--log",    "--steady", "--month",
                           "--year",       "--period", "--step",   "--time",
                           "--saved",      "--layer",  "--png",    "--png-size"};
  refuse_with(c, outputs, "with --list");
  require(c, "--heads", "with --list");
  o.heads = c.value("--heads");
  read_text(c, o);
  if (c.has("--dis")) o.dis = c.value("--dis");
  read_years(c, o);
  // The pair is known to be complete by now, so testing the first year covers both.
  if (o.first_year && o.dis.empty()) throw Refused{"--first-year needs --dis with --list"};
}

void read_layer(const Collected& c, CommandOptions& o) {
  if (!c.has("--layer")) return;
  // Only this exact word means all layers; "All" goes on to the number reader and is refused.
  // Without --layer neither field is touched.
  if (c.value("--layer") == "all") {
    o.all_layers = true;
  } else {
    o.layer = int32_value(c, "--layer", 1);
  }
}

// The picture shows one layer, at a size the picture module draws.
void read_picture(const Collected& c, CommandOptions& o) {
  if (!c.has("--png")) {
    if (c.has("--png-size")) throw Refused{"--png-size needs --png"};
    return;
  }
  o.png = c.value("--png");
  if (c.has("--png-size")) {
    o.png_size = static_cast<std::int32_t>(whole_number(
        "--png-size", c.value("--png-size"), picture::kMinPictureSize, picture::kMaxPictureSize));
  }
  // Relies on read_layer having run before.
  if (o.all_layers)
    throw Refused{"--png cannot be given with --layer all: a picture shows one layer"};
}

// The table or heads file of --output; with --png it may be left out, and a cell source
// then serves the picture alone.
void read_output_form(const Collected& c, CommandOptions& o) {
  // A picture alone is enough output, so the path and the form are left untouched. Tests o.png,
  // which read_picture must have set by now.
  if (!o.png.empty() && !c.has("--output")) {
    if (c.has("--as")) throw Refused{"--as needs --output"};
    return;
  }
  require(c, "--output", "(the file to write)");
  require(c, "--as", "(heads, table or csv)");
  o.output = c.value("--output");
  const std::string& form = c.value("--as");
  if (form == "heads") {
    o.form = OutputForm::heads;
  } else if (form == "table") {
    o.form = OutputForm::table;
  } else if (form == "csv") {
    o.form = OutputForm::csv;
  } else {
    throw Refused{"--as: \"" + form + "\" is not heads, table or csv"};
  }
}

// The picture comes first because the output form depends on it, and the form comes before the
// rules below, which ask what is written. The cell source is stored last, once no rule refuses it.
void read_outputs(const Collected& c, CommandOptions& o) {
  read_picture(c, o);
  read_output_form(c, o);
  if (c.has("--ibound") != c.has("--ibound-format")) {
    throw Refused{c.has("--ibound") ? "--ibound needs --ibound-format"
                                    : "--ibound-format needs --ibound"};
  }
  if (c.has("--ibound") && c.has("--attributes")) {
    throw Refused{"--ibound and --attributes cannot both be given"};
  }
  const bool cells = c.has("--ibound") || c.has("--attributes");
  // A picture takes the ibound flags of a cell source; a heads file has no use for them.
  if (o.writes(OutputForm::heads) && cells && o.png.empty()) {
    throw Refused{std::string(c.has("--ibound") ? "--ibound" : "--attributes") +
                  " cannot be given with --as heads"};
  }
  if (o.writes(OutputForm::table) && !cells) {
    throw Refused{"--as table needs --ibound and --ibound-format, or --attributes"};
  }
  // CSV and heads output pass with all layers; only the table form is held to one.
  if (o.all_layers && o.writes(OutputForm::table)) {
    throw Refused{"--layer all cannot be written --as table: the table holds one layer"};
  }
  if (o.all_layers && c.has("--attributes")) {
    throw Refused{
        "--layer all cannot be given with --attributes: an attributes file serves "
        "one layer"};
  }
  if (c.has("--ibound")) {
    o.ibound = c.value("--ibound");
    o.ibound_format = c.value("--ibound-format");
  }
  if (c.has("--attributes")) o.attributes = c.value("--attributes");
}

// An empty argument names no file: refused as a path option given no value is.
void refuse_empty_paths(const Collected& c) {
  // An empty argument counts as given, so --dis "" would satisfy the check for a required option
  // and leave an empty path. Other code here takes an empty path to mean that the option was left
  // out, so this has to run before the other readers.
  for (const char* name :
       {"--dis", "--heads", "--output", "--png", "--log", "--ibound", "--attributes"}) {
    const auto v = c.values.find(name);
    if (v == c.values.end()) continue;
    for (const std::string& value : v->second) {
      if (value.empty()) throw Refused{std::string(name) + " needs a value (a file name)"};
    }
  }
}

CommandOptions read_options(const Collected& c) {
  refuse_empty_paths(c);
  CommandOptions o;
  // A listing has rules of its own and returns early; o.time stays unset.
  if (c.has("--list")) {
    o.list = true;
    read_list(c, o);
    return o;
  }
  require(c, "--dis", "(the discretization file)");
  require(c, "--heads", "(the heads file)");
  o.dis = c.value("--dis");
  o.heads = c.value("--heads");
  read_text(c, o);
  o.time = read_saved_time(c);
  read_years(c, o);
  // With --month the saved-time reader has required both ends of the range and read_years has
  // stored them, so they can be dereferenced. The ends themselves are allowed: 2000 to 2010 takes
  // --year 2010 but not 2011.
  if (o.time->kind == SavedTimeRequest::Kind::month &&
      (o.time->year < *o.first_year || o.time->year > *o.last_year)) {
    throw Refused{"--year " + std::to_string(o.time->year) + " is outside --first-year " +
                  std::to_string(*o.first_year) + " to --last-year " +
                  std::to_string(*o.last_year)};
  }
  read_layer(c, o);
  read_outputs(c, o);
  if (c.has("--log")) o.log = c.value("--log");
  return o;
}

// The library's refusals, reworded as one line that names the option.
std::string reworded(const CLI::ParseError& error, const CLI::App& app) {
  // Text left over after the parse. A typed --foo=3 is reported as --foo, without its value.
  if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr && !app.remaining().empty()) {
    const std::string extra = app.remaining().front();
    if (extra.starts_with("-")) return "unknown option " + extra.substr(0, extra.find('='));
    return "unexpected argument \"" + extra + "\": every value follows its option";
  }
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr) {
    const std::string what = error.what();
    // The library's message starts with the option's name and a colon; only the name is kept.
    return what.substr(0, what.find(':')) + " needs a value";
  }
  return error.what();
}

}  // namespace

std::variant<CommandOptions, OptionRefusal> parse_command_options(
    std::span<const std::string> arguments) {
  CLI::App app("gridprobe");
  // Called without a name, this removes the library's own help option, so --help is refused like
  // any unknown option.
  app.set_help_flag();
  app.allow_windows_style_options(false);
  Collected collected;
  for (const char* name : kValueOptions) {
    // The library writes through a reference to the list inside the map, whose entries stay in
    // place as others are added. Taking all values, one for each time the option is given, keeps
    // the repeats, so that they can be counted and refused below.
    app.add_option(name, collected.values[name])
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->expected(1)
        ->allow_extra_args(false);
  }
  for (const char* name : kFlagOptions) collected.flags[name] = app.add_flag(name);

  // The library takes its arguments last first.
  std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
  // Kept, not returned at once, because a better explanation may be found below. For --dis --heads
  // h.bin the library takes "--heads" as the file and complains of h.bin, while the real fault is
  // the missing value of --dis.
  std::optional<std::string> parse_refusal;
  try {
    app.parse(reversed);
  } catch (const CLI::ParseError& error) {
    parse_refusal = reworded(error, app);
  }
  for (const auto& [name, values] : collected.values) {
    // The library takes the next argument as the value even when it is an option; the
    // value of that option is then left over. This is said first.
    for (const std::string& value : values) {
      // This also rules out file names that begin with two dashes; a single dash, as in a negative
      // number, passes.
      if (value.starts_with("--")) {
        return OptionRefusal{name + " needs a value (\"" + value + "\" follows it)"};
      }
    }
  }
  if (parse_refusal) return OptionRefusal{*parse_refusal};
  for (const auto& [name, values] : collected.values) {
    if (values.size() > 1) return OptionRefusal{name + " is given more than once"};
  }
  for (const auto& [name, flag] : collected.flags) {
    if (flag->count() > 1) return OptionRefusal{name + " is given more than once"};
  }
  // Reached only when each option was given at most once and the library had no complaint.
  try {
    return read_options(collected);
  } catch (const Refused& refused) {
    return OptionRefusal{refused.message};
  }
}

}  // namespace gridprobe
