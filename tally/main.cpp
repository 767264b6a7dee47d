#include "recio/command_line.h"
#include "recio/termination.h"

int main(int argc, char** argv) {
  recio::start_run("tally", argc, argv);
  recio::normal_end();
}
