#include "tally/run.h"

#include <memory>
#include <vector>

#include "recio/command_line.h"
#include "recio/format_runner.h"
#include "recio/path_text.h"
#include "recio/same_file.h"
#include "recio/termination.h"
#include "recio/unit_table.h"
#include "recio/whole_line.h"
#include "tally/html_text.h"
#include "tally/impact_table.h"
#include "tally/params.h"
#include "tally/run_input.h"
#include "utl/messages.h"
#include "utl/tokens.h"

namespace tally {
namespace {

constexpr int kHtmUnit = 3;
constexpr int kDatUnit = 4;

std::string_view trimmed(const std::string& text) {
  return std::string_view(text).substr(0, static_cast<std::size_t>(utl::length(text)));
}

// The options before the five arguments: `--per-year N` or `--per-year=N`.
struct Options {
  int first = 1;  // the argument that is `par`
  std::int32_t records_per_year = 24;
};

// The records of a year as the option gives them: a whole number from 1 to 100000.
std::int32_t records_per_year(const std::string& text) {
  std::int32_t value = 0;
  bool whole = !text.empty();
  for (char c : text) {
    whole = whole && c >= '0' && c <= '9' && value <= kMaxRecordsPerYear;
    if (whole) value = value * 10 + (c - '0');
  }
  if (!whole || value < 1 || value > kMaxRecordsPerYear) {
    utl::error("Invalid --per-year (1 to 100000) " + text);
  }
  return value;
}

// Reads the options; a command line without five arguments after them gives the usage.
Options read_options() {
  constexpr std::string_view kPerYear = "--per-year";
  Options options;
  const int count = recio::argument_count();
  std::string value;
  bool given = false;
  if (count >= 1) {
    const std::string first = recio::whole_argument(1, 0);
    if (first == kPerYear && count >= 2) {
      value = recio::whole_argument(2, 0);
      options.first = 3;
      given = true;
    } else if (first.starts_with(std::string(kPerYear) + "=")) {
      value = first.substr(kPerYear.size() + 1);
      options.first = 2;
      given = true;
    }
  }
  if (count - (options.first - 1) != 5) utl::error("Usage: tally par ref imp ver root");
  if (given) options.records_per_year = records_per_year(value);
  return options;
}

// The paths of the inputs, as argument texts.
struct Arguments {
  std::string par;
  std::string ref;
  std::string imp;
};

// Opens both outputs before either is written. When the second cannot be
// opened, the first is left as it was: removed again if this run created it,
// untouched otherwise.
void open_outputs(const std::string& stem) {
  auto& units = recio::UnitTable::instance();
  bool htm_created = false;
  if (!units.open_output(kHtmUnit, stem + ".htm", "FORMATTED", &htm_created).ok()) {
    utl::error("Cannot open file " + stem + ".htm");
  }
  if (!units.open_output(kDatUnit, stem + ".dat").ok()) {
    if (htm_created) (void)units.close_and_remove(kHtmUnit);
    utl::error("Cannot open file " + stem + ".dat");
  }
}

// An output that is one of the inputs, however its path is spelled, stops the run
// before any file is opened, so that no input is written over.
void refuse_outputs_that_are_inputs(const std::string& stem, const Arguments& args) {
  const RunFiles ref = run_files(args.ref);
  const RunFiles imp = run_files(args.imp);
  const std::string ref_what = std::string("reference ") + ref.what;
  const std::string imp_what = std::string("impact ") + imp.what;
  std::vector<recio::NamedPath> inputs = {{"parameter file", args.par}};
  for (const std::string& path : ref.paths) inputs.push_back({ref_what, path});
  for (const std::string& path : imp.paths) inputs.push_back({imp_what, path});
  for (const char* extension : {".htm", ".dat"}) {
    if (auto refusal = recio::output_that_is_an_input(stem + extension, inputs)) {
      utl::error(*refusal);
    }
  }
}

// A path argument whole, without the quotes a desktop may have put around it,
// as a text of at least 256 characters.
std::string path_argument(int n) {
  return recio::padded_to_at_least(recio::unquoted_path(recio::whole_argument(n, kArgumentLength)),
                                   kArgumentLength);
}

void write_line(recio::FileUnit& unit, std::string_view text) {
  recio::FormattedWriter(unit, "(A)").item(text).finish_or_stop();
}

}  // namespace

void run() {
  const Options options = read_options();
  const Arguments args{path_argument(options.first), path_argument(options.first + 1),
                       path_argument(options.first + 2)};
  const std::string root = path_argument(options.first + 4);
  const std::string stem(trimmed(root));
  refuse_outputs_that_are_inputs(stem, args);
  const Parameters params = read_parameters(args.par);

  // Both runs' volumes, reference first; the outputs are opened only once both runs
  // have been read, so a run that stops on an error in them leaves the outputs untouched.
  AccountingRules rules;
  rules.records_per_year = options.records_per_year;
  auto volm = std::make_unique<std::array<RunVolumes, 2>>();
  read_run(args.ref, params, (*volm)[0], rules);
  read_run(args.imp, params, (*volm)[1], rules);

  const std::string ver = recio::argument(options.first + 3, kArgumentLength);
  const std::string_view title = trimmed(ver);

  open_outputs(stem);
  recio::FileUnit& htm = recio::UnitTable::instance().get(kHtmUnit);
  recio::FileUnit& dat = recio::UnitTable::instance().get(kDatUnit);

  write_line(dat, title);
  write_line(htm, "<html>");
  recio::FormattedWriter(htm, "(3A)")
      .item("<head><title>")
      .item(html_text(title))
      .item("</title></head>")
      .finish_or_stop();
  write_line(htm, "<body bgcolor=\"#FFFFFF\">");
  table(title, (*volm)[0], (*volm)[1], params, htm, dat);
  write_line(htm, "</body>");
  write_line(htm, "</html>");
  recio::UnitTable::instance().close_or_stop(kHtmUnit);
  write_line(dat, "END");
  recio::UnitTable::instance().close_or_stop(kDatUnit);
  recio::normal_end();
}

}  // namespace tally
