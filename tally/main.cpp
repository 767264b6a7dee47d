#include "recio/termination.h"
#include "tally/run.h"

int main(int argc, char** argv) {
  recio::start_run("tally", argc, argv);
  tally::run();
}
