/*
 * Holds the help and version texts as compile-time constants and hands them, with the command
 * line, to the shared program_help function. One line of the help depends on the platform.
 */
#include "tally/help.h"

#include <string_view>

#include "program_help/help_option.h"

namespace tally {
namespace {

#if defined(_WIN32)
constexpr std::string_view kManualLine = "Manual page: tally.html, beside tally.exe";
#else
constexpr std::string_view kManualLine = "Manual page: man tally";
#endif

// The text repeats facts that the code sets elsewhere, such as the 24 records a year of
// kRecordsPerYear, so a change there needs one here.
constexpr std::string_view kHelp[] = {
    "tally: yearly impacts of a MODFLOW model run, from the HYDMOD files of two runs",
    "",
    "Usage: tally par ref imp ver root",
    "       tally --help | --version",
    "",
    "  par   parameter file: SKIP, start year and end year on line 1, then one",
    "        accounting point a line: a name (\"*\" first for a mainstem point) and",
    "        up to 16 HYDMOD labels, each after \"+\" or \"-\"",
    "  ref   HYDMOD file of the reference run",
    "  imp   HYDMOD file of the impact run",
    "  ver   title of the tables",
    "  root  path stem of the outputs: root.htm (HTML table), root.dat (columns)",
    "",
    "For each year, 24 time records of each HYDMOD file (rates in cubic feet per",
    "time unit) become volumes in acre-feet; the tables give the impact run minus",
    "the reference run at each point, the Mainstem Total, the Total and averages.",
    "",
    "Exit status: 0 tables written; 1 an input error (one line on standard output)",
    "or an operating-system error; 2 a run-time error (two lines on standard error).",
    "",
    kManualLine,
};

// MT_VERSION must expand to a string literal, since it is joined to the text before it at compile
// time.
constexpr std::string_view kVersion = "tally (modflow-tools) " MT_VERSION;

}  // namespace

void answer_help_or_version(int argc, char** argv) {
  // The qualifier is needed, as the plain name would find this two-argument function instead.
  program_help::answer_help_or_version(argc, argv, kHelp, kVersion);
}

}  // namespace tally
