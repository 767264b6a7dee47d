#include "gridprobe/dialogue.h"
#include "recio/termination.h"

int main(int argc, char** argv) {
  recio::start_run("gridprobe", argc, argv);
  gridprobe::run();
}
