// Fuzz target: a whole tally run on a fuzzed parameter file, two fuzzed HYDMOD
// files and a fuzzed title. The run must end with exit status 0 (complete), 1
// (a message) or 2 (a run-time error), never by a signal; a complete run leaves
// both outputs complete, and a run that stops creates no output, since the
// outputs are opened only after both HYDMOD files have been read.
//
// The run is in this process in a fuzz build and in a forked child otherwise
// (program_run.h).
//
// Input: the parameter file, the reference HYDMOD file, the impact HYDMOD file and the
// title, separated by the line "@@@@" (LF before and after it).

#include <cstdint>
#include <filesystem>
#include <string>

#include "tally/run.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/fuzz/program_run.h"

namespace {

const fuzz::Workspace& workspace() {
  static const fuzz::Workspace folder("tally-fuzz");
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput input(data, size);
  const fuzz::Workspace& ws = workspace();
  fuzz::write_bytes(ws.file("par.txt"), input.part("\n@@@@\n"));
  fuzz::write_bytes(ws.file("ref.hyd"), input.part("\n@@@@\n"));
  fuzz::write_bytes(ws.file("imp.hyd"), input.part("\n@@@@\n"));
  const std::string title = input.rest();
  std::filesystem::remove(ws.file("out.htm"));
  std::filesystem::remove(ws.file("out.dat"));

  const fuzz::Outcome outcome = fuzz::run_program(
      ws,
      {"tally", ws.file("par.txt"), ws.file("ref.hyd"), ws.file("imp.hyd"), title, ws.file("out")},
      "", tally::run);
  fuzz::require(outcome.signal == 0, "tally never ends by a signal");
  fuzz::require(outcome.exit_status >= 0 && outcome.exit_status <= 2,
                "tally ends with status 0, 1 or 2");

  const bool htm = std::filesystem::exists(ws.file("out.htm"));
  const bool dat = std::filesystem::exists(ws.file("out.dat"));
  fuzz::require((outcome.exit_status == 0) == outcome.out.empty() || outcome.exit_status == 2,
                "a message comes with exit status 1, a complete run with 0");
  if (outcome.exit_status == 0) {
    fuzz::require(
        htm && fuzz::ends_with(fuzz::read_bytes(ws.file("out.htm")), "</body>\r\n</html>\r\n"),
        "a complete run leaves the whole page");
    fuzz::require(dat && fuzz::ends_with(fuzz::read_bytes(ws.file("out.dat")), "\r\nEND\r\n"),
                  "a complete run leaves the whole data file");
    return 0;
  }
  if (outcome.exit_status == 1) {
    const std::string& message = outcome.out;
    fuzz::require(
        message.size() >= 3 && message[0] == ' ' && message.find("\r\n") == message.size() - 2,
        "a stop writes one line that begins with a blank");
  }
  fuzz::require(!htm && !dat, "a run that stops creates no output");
  return 0;
}
