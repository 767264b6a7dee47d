#include <cerrno>
#include <new>

#include "recio/termination.h"
#include "tally/help.h"
#include "tally/run.h"

// Memory that cannot be had anywhere in the run ends it with one line and exit status 1.
int main(int argc, char** argv) {
  recio::start_run("tally", argc, argv);
  try {
    tally::answer_help_or_version(argc, argv);
    tally::run();
  } catch (const std::bad_alloc&) {
    recio::os_error(ENOMEM, "Allocation would exceed memory limit");
  }
}
