/*
 * Answers `--help` and `--version` from text fixed at compile time. The one function hands the
 * command line and both texts to program_help, which does the matching and the writing; when it
 * returns, so does this call, and the run goes on.
 */
#include "tally/help.h"

#include <string_view>

#include "program_help/help_option.h"

namespace tally {
namespace {

#if defined(_WIN32)
// Both branches define the same name, so the help table takes its last line from it without a
// condition of its own.
constexpr std::string_view kManualLine = "Manual page: tally.html, beside tally.exe";
#else
constexpr std::string_view kManualLine = "Manual page: man tally";
#endif

// One entry a line, with no line end in it; "" is a blank line. A comma left out joins two
// neighbouring literals into one entry and still compiles. The limits quoted here (16 labels, 24
// records, 360 to 366 days) are plain text, so a change to the code that applies them must be
// repeated by hand.
constexpr std::string_view kHelp[] = {
    "tally: yearly impacts of a MODFLOW model run, from the output of two runs",
    "",
    "Usage: tally par ref imp ver root",
    "       tally --per-year N par ref imp ver root",
    "       tally --help | --version",
    "",
    "  par   parameter file: SKIP, start year and end year on line 1, then one",
    "        accounting point a line: a name (\"*\" first for a mainstem point) and",
    "        up to 16 labels, each after \"+\" or \"-\"",
    "  ref   the reference run: a HYDMOD file; a MODFLOW 6 observation output",
    "        file, binary or CSV; or a folder holding a MODFLOW 6 simulation",
    "        (mfsim.nam), every continuous observation output of its models",
    "  imp   the impact run, of any of the same three kinds",
    "  ver   title of the tables",
    "  root  path stem of the outputs: root.htm (HTML table), root.dat (columns)",
    "  --per-year N   N time records make a year (1 to 100000; 24 without it)",
    "",
    "For each year, the time records of each run (rates in the model's length",
    "cubed per time unit) become volumes in acre-feet; the tables give the",
    "impact run minus the reference run at each point, the Mainstem Total, the",
    "Total and averages. Labels match MODFLOW 6 names in any case. Where the",
    "time unit is known (a HYDMOD count record, a simulation's TDIS file), each",
    "year must span 360 to 366 days, or the run stops and points to --per-year.",
    "A model in metres or centimetres (LENGTH_UNITS of its DIS file) is",
    "converted to acre-feet.",
    "",
    "Example: tally par.txt ref_run/ imp_run/ \"Scenario 3\" scen3",
    "",
    "Exit status: 0 tables written; 1 an input error (one line on standard output)",
    "or an operating-system error; 2 a run-time error (two lines on standard error).",
    "",
    kManualLine,
};

// MT_VERSION must be a macro for a string literal: the compiler joins it to the text before it.
constexpr std::string_view kVersion = "tally (modflow-tools) " MT_VERSION;

}  // namespace

void answer_help_or_version(int argc, char** argv) {
  // Without the qualifier the name would find this two-argument function, and the call would not
  // compile.
  program_help::answer_help_or_version(argc, argv, kHelp, kVersion);
}

}  // namespace tally
