/*
 * Prepares the run, answers a help or version request, then tallies.
 */
#include "recio/termination.h"
#include "tally/help.h"
#include "tally/run.h"

int main(int argc, char** argv) {
  recio::start_run("tally", argc, argv);
  tally::answer_help_or_version(argc, argv);
  tally::run();
}
