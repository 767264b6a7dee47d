#include <new>
#include <string>
#include <vector>

#include "gridprobe/command_run.h"
#include "gridprobe/dialogue.h"
#include "gridprobe/help.h"
#include "modflow/checked_table.h"
#include "recio/command_line.h"
#include "recio/termination.h"

// No argument: the dialogue at the console. --help or --version alone: the text. Any
// other command line: a run from its options. Memory that cannot be had anywhere in the
// run ends it as the memory checks do, with one line and exit status 1.
int main(int argc, char** argv) {
  recio::start_run("gridprobe", argc, argv);
  try {
    gridprobe::answer_help_or_version(argc, argv);
    if (argc <= 1) gridprobe::run();
    // The arguments as the run took them at its start (UTF-8 on every system).
    std::vector<std::string> arguments;
    for (int n = 1; n <= recio::argument_count(); ++n) {
      arguments.push_back(recio::whole_argument(n, 0));
    }
    gridprobe::run_command(arguments);
  } catch (const std::bad_alloc&) {
    modflow::memory_shortage();
  }
}
