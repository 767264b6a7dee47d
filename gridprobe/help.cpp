/*
 * Holds the help text and the version line of gridprobe, and passes both with the command line to
 * the shared answerer in program_help. main calls this step first, before it tests argc, so the
 * answerer has to return for a command line it does not take; main then goes on to the dialogue or
 * to the options. The texts are compile-time constants private to this file. The one variation,
 * the line naming the manual, is settled by the preprocessor and closes the help on either kind of
 * system.
 */
#include "gridprobe/help.h"

#include <string_view>

#include "program_help/help_option.h"

namespace gridprobe {
namespace {

#if defined(_WIN32)
// _WIN32 is defined for 32-bit and 64-bit Windows targets alike, so both name the HTML page.
constexpr std::string_view kManualLine = "Manual page: gridprobe.html, beside gridprobe.exe";
#else
// The constant has the same name and type in both branches, so the table below can end with it and
// needs no condition of its own.
constexpr std::string_view kManualLine = "Manual page: man gridprobe";
#endif

// One element is one line of the help. The array takes its size from the initialiser, so lines can
// be added without changing a count, but a comma left out between two literals joins them into one
// line and still compiles. The text repeats rules kept in code elsewhere and must change with
// them: the relative 1e-6 of --time is the one in same_time, by which --time 730 accepts a TOTIM
// up to about 0.00073 away, and --saved counts from 1 as nth does.
constexpr std::string_view kHelp[] = {
    "gridprobe: the heads of one saved time of a MODFLOW heads file, written as a",
    "heads file of its arrays, a dbf-style text table, a CSV table or a PNG picture",
    "",
    "Usage: gridprobe        then answer its questions at the console",
    "       gridprobe --dis FILE --heads FILE TIME [--layer K|all]",
    "                 --output FILE --as heads|table|csv [CELLS] [PICTURE]",
    "                 [--log FILE]",
    "       gridprobe --dis FILE --heads FILE TIME [--layer K] PICTURE [CELLS]",
    "       gridprobe --list --heads FILE",
    "                 [--dis FILE [--first-year FIRST --last-year LAST]]",
    "       gridprobe --help | --version",
    "",
    "Its questions, in order:",
    "  Enter discretization file pathname",
    "  Enter unformatted heads file pathname",
    "  Enter layer (1-N)                        grids of N > 1 layers: 0 for every",
    "                                           layer of a saved time (U only)",
    "  Enter first and last year of simulation (YYYY)",
    "  Enter output filename",
    "  Enter U or D      U: a heads file of one array; D: a table of node, row,",
    "                    column, ibound flag and head for each cell",
    "  Enter A or D      (D only) A: ibound array file; D: grid attributes file",
    "  Enter ibound array file pathname, then its input format, such as (20I4),",
    "    or Enter grid attributes input file pathname",
    "  Continue? (y/n)",
    "  Extract steady-state solution? (y/n)     when the first period is SS",
    "  Enter month(1-12) and year(YYYY)         the month alone for one year",
    "",
    "The discretization file: MODFLOW-2005 DIS of one or several layers, or a",
    "MODFLOW 6 DIS (structured grids only; DISV and DISU are refused). A MODFLOW 6",
    "model's periods come from mfsim.nam beside it, its TDIS file and its name",
    "file: the first period is steady state without an STO package, or when a",
    "BEGIN PERIOD 1 block of the STO file says STEADY-STATE; else transient.",
    "With several layers, consecutive arrays of one KSTP and KPER are one saved",
    "time, one month each after the steady-state solution. Arrays of another TEXT",
    "than the first array's (drawdowns saved beside heads) are passed over.",
    "",
    "Every run of the dialogue keeps its log in gridprobe.log, in the working",
    "folder.",
    "",
    "Options: no question asked, standard input not read; --name VALUE or",
    "--name=VALUE:",
    "  --dis FILE, --heads FILE          the discretization and heads files",
    "  TIME, one of:",
    "    --steady                        the steady-state solution",
    "    --month M --year Y --first-year FIRST --last-year LAST",
    "                                    a month of the dialogue's calendar",
    "    --period P [--step S]           KPER P and KSTP S (by default the last",
    "                                    saved step of period P)",
    "    --time T                        the saved time of finite TOTIM nearest T",
    "                                    (within a relative 1e-6)",
    "    --saved N                       the N-th saved time of the file, from 1",
    "  --text NAME                       the arrays of TEXT NAME, such as DRAWDOWN",
    "                                    (default: the first array's TEXT; also",
    "                                    with --list)",
    "  --layer K|all                     required for a grid of several layers",
    "  --output FILE --as heads|table|csv",
    "                                    heads: as U; table: as D; csv: layer, row,",
    "                                    column, node, ibound, x, y, head a cell",
    "  CELLS: --ibound FILE --ibound-format FMT | --attributes FILE",
    "                                    for table (required) and csv (optional)",
    "  PICTURE: --png FILE [--png-size N]",
    "                                    a PNG picture of the layer, the grid N",
    "                                    pixels along its longer side (16 to 8192,",
    "                                    default 1024); CELLS mark inactive cells",
    "  --log FILE                        the run log (none without it)",
    "  --list                            the saved times of --heads as CSV lines",
    "",
    "Exit status: 0 heads written, or an answer other than y to Continue; 1 a month,",
    "year or layer outside the simulation, a refused option or value, a saved time",
    "not in the file (one line on standard error from options), a refused grid or",
    "missing simulation file, an output file that is one of the input files, or an",
    "operating-system",
    "error; 2 a run-time error, such as a file that cannot be opened or read (two",
    "lines on standard error). An output file that a failed run created is removed.",
    "",
    kManualLine,
};

// MT_VERSION has to be a macro that expands to a string literal, because the compiler joins it to
// the literal before it; a bare number or a variable there would not compile.
constexpr std::string_view kVersion = "gridprobe (modflow-tools) " MT_VERSION;

}  // namespace

void answer_help_or_version(int argc, char** argv) {
  // The namespace must be spelled out: this function has the same name, and an unqualified call
  // would find it and fail to compile with four arguments.
  program_help::answer_help_or_version(argc, argv, kHelp, kVersion);
}

}  // namespace gridprobe
