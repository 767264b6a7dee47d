#include "gridprobe/dialogue.h"
#include "gridprobe/help.h"
#include "recio/termination.h"

int main(int argc, char** argv) {
  recio::start_run("gridprobe", argc, argv);
  gridprobe::answer_help_or_version(argc, argv);
  gridprobe::run();
}
