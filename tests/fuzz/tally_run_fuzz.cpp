// Fuzz target: a whole tally run on a fuzzed parameter file, two fuzzed HYDMOD files and a
// fuzzed title, with or without the outputs of an earlier run in the folder. The run must
// end with exit status 0 (complete), 1 (a message) or 2 (a run-time error), never by a
// signal, and
//   - a complete run leaves both outputs whole, put in place of any earlier ones;
//   - a run that stops leaves both outputs exactly as they were (absent, or with their
//     old bytes), since neither is put in place before both are complete;
//   - nothing is left under a name that begins with a dot, and the inputs are unchanged;
//   - a parameter file with a line of more than 16 gage fields never gives a table;
//   - a byte-order mark before the parameter file's first line changes nothing: with the
//     twin run asked for, the run is made again with the mark put before the file (or
//     taken away, when the file has one but not two), and both runs must end alike and
//     write the same bytes.
//
// The run is in this process in a fuzz build and in a forked child otherwise
// (program_run.h).
//
// Input: one byte, then the parameter file, the reference HYDMOD file, the impact HYDMOD
// file and the title, separated by the line "@@@@" (LF before and after it). The byte:
// bit 0, outputs of an earlier run are there (out.htm and out.dat, "old page" and "old
// data" over and over, (byte >> 2) * 41 + 1 times); bit 1, the twin run.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "tally/run.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/fuzz/program_run.h"

namespace {

using fuzz::require;

constexpr char kByteOrderMark[] = "\xef\xbb\xbf";

const fuzz::Workspace& workspace() {
  static const fuzz::Workspace folder("tally-fuzz");
  return folder;
}

// The lines of a parameter file as tally reads them: the mark passed over, lines ended by
// LF, CR LF or a lone CR, each cut to its first 1024 characters.
std::vector<std::string_view> parameter_lines(std::string_view text) {
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(3);
  std::vector<std::string_view> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find_first_of("\r\n", at);
    if (end == std::string_view::npos) end = text.size();
    lines.push_back(text.substr(at, std::min<std::size_t>(end - at, 1024)));
    at = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  return lines;
}

// The tokens of a line, as the token reader takes them one after the other: blank
// separated, or between double quotes; an opening quote without its closing one ends
// them.
std::size_t token_count(std::string_view line) {
  std::size_t count = 0;
  std::size_t at = 0;
  for (;;) {
    while (at < line.size() && line[at] == ' ') ++at;
    if (at >= line.size()) return count;
    if (line[at] == '"') {
      const std::size_t close = line.find('"', at + 1);
      if (close == std::string_view::npos) return count;
      at = close + 1;
    } else {
      while (at < line.size() && line[at] != ' ') ++at;
    }
    ++count;
  }
}

// Whether a line after the first holds a name and more than 16 gage fields.
bool too_many_gage_fields(std::string_view parameters) {
  const std::vector<std::string_view> lines = parameter_lines(parameters);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    if (token_count(lines[i]) > 17) return true;
  }
  return false;
}

struct Run {
  fuzz::Outcome outcome;
  std::map<std::string, fuzz::FileState> before;
  std::map<std::string, fuzz::FileState> after;
};

Run run_tally(const std::string& parameters, const std::string& reference,
              const std::string& impact, const std::string& title, std::uint8_t mode) {
  const fuzz::Workspace& ws = workspace();
  fuzz::clear_workspace(ws);
  fuzz::write_bytes(ws.file("par.txt"), parameters);
  fuzz::write_bytes(ws.file("ref.hyd"), reference);
  fuzz::write_bytes(ws.file("imp.hyd"), impact);
  if (mode & 1) {
    std::string page;
    std::string data;
    for (int n = (mode >> 2) * 41 + 1; n > 0; --n) {
      page += "old page\n";
      data += "old data\n";
    }
    fuzz::write_bytes(ws.file("out.htm"), page);
    fuzz::write_bytes(ws.file("out.dat"), data);
  }
  Run run;
  run.before = fuzz::files_of(ws);
  run.outcome = fuzz::run_program(
      ws,
      {"tally", ws.file("par.txt"), ws.file("ref.hyd"), ws.file("imp.hyd"), title, ws.file("out")},
      "", tally::run);
  run.after = fuzz::files_of(ws);
  return run;
}

void check_run(const Run& run, const std::string& parameters) {
  const fuzz::Outcome& outcome = run.outcome;
  require(outcome.signal == 0, "tally never ends by a signal");
  require(outcome.exit_status >= 0 && outcome.exit_status <= 2, "tally ends with status 0, 1 or 2");
  fuzz::require_only_runtime_errors_on_stderr(outcome);
  fuzz::require_no_staged_file(run.after);
  require((outcome.exit_status == 0) == outcome.out.empty() || outcome.exit_status == 2,
          "a message comes with exit status 1, a complete run with 0");
  for (const char* input : {"par.txt", "ref.hyd", "imp.hyd"}) {
    require(run.after.contains(input) && run.after.at(input) == run.before.at(input),
            "the inputs are left as they were");
  }
  if (too_many_gage_fields(parameters)) {
    require(outcome.exit_status != 0, "a line of more than 16 gage fields gives no table");
  }
  if (outcome.exit_status == 0) {
    require(run.after.size() == 5, "a complete run writes its two outputs and nothing else");
    const std::string& page = run.after.at("out.htm").bytes;
    const std::string& data = run.after.at("out.dat").bytes;
    require(page.starts_with("<html>\r\n") && page.ends_with("</body>\r\n</html>\r\n"),
            "a complete run leaves the whole page");
    require(data.ends_with("\r\nEND\r\n"), "a complete run leaves the whole data file");
    return;
  }
  if (outcome.exit_status == 1) {
    const std::string& message = outcome.out;
    require(message.size() >= 3 && message[0] == ' ' && message.find("\r\n") == message.size() - 2,
            "a stop writes one line that begins with a blank");
  }
  require(run.after == run.before, "a run that stops leaves the outputs as they were");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput input(data, size);
  const std::uint8_t mode = input.byte();
  const std::string parameters = input.part("\n@@@@\n");
  const std::string reference = input.part("\n@@@@\n");
  const std::string impact = input.part("\n@@@@\n");
  const std::string title = input.rest();

  const Run run = run_tally(parameters, reference, impact, title, mode);
  check_run(run, parameters);
  // The file without a mark, and with one; a file that begins with two keeps the second.
  const bool marked = parameters.starts_with(kByteOrderMark);
  const std::string bare = marked ? parameters.substr(3) : parameters;
  if ((mode & 2) == 0 || bare.starts_with(kByteOrderMark)) return 0;
  const std::string twin = marked ? bare : kByteOrderMark + parameters;
  const Run twin_run = run_tally(twin, reference, impact, title, mode);
  check_run(twin_run, twin);
  require(twin_run.outcome.exit_status == run.outcome.exit_status &&
              twin_run.outcome.out == run.outcome.out,
          "a byte-order mark before the parameter file changes nothing");
  for (const char* output : {"out.htm", "out.dat"}) {
    require(twin_run.after.contains(output) == run.after.contains(output) &&
                (!run.after.contains(output) || twin_run.after.at(output) == run.after.at(output)),
            "a byte-order mark before the parameter file changes no output");
  }
  return 0;
}
