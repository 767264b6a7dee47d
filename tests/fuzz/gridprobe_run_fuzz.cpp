// Fuzz target: a whole gridprobe run on fuzzed answers, a fuzzed discretization file, a
// fuzzed heads file and a fuzzed ibound array or grid attributes file, so that the
// dbf-style table writer and its quick paths meet any flag, node number and head. The
// run must end with exit status 0, 1 (a refused answer) or 2 (a run-time error), never
// by a signal; it must leave every input file as it was; a run that fails leaves
// nothing behind but its run log; and every line of a dbf-style table it writes holds
// four integer fields as a free-form record lays them out.
//
// The run is in this process in a fuzz build and in a forked child otherwise
// (program_run.h), in a workspace that holds the four files as model.dis, model.hds,
// ibound.txt and attributes.txt (the last two the same bytes).
//
// Input: the answers typed at the console, the discretization file, the heads file and
// the ibound array or attributes file, separated by the line "@@@@" (LF before and
// after it). Answers that name a path outside the workspace (any slash or backslash)
// and discretization files that hold a number above 100 (a grid or a stress-period
// table too large for the fuzzer's memory) are passed over.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "gridprobe/dialogue.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/fuzz/program_run.h"

namespace {

const fuzz::Workspace& workspace() {
  static const fuzz::Workspace folder("gridprobe-fuzz");
  return folder;
}

constexpr char kLog[] = "gridprobe.log";

// Whether every run of digits in `text` stands for at most `limit`.
bool numbers_at_most(std::string_view text, long limit) {
  long value = 0;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      value = value * 10 + (c - '0');
      if (value > limit) return false;
    } else {
      value = 0;
    }
  }
  return true;
}

// Every file of the workspace but the console's capture, by name, with its bytes.
std::map<std::string, std::string> files_of(const fuzz::Workspace& ws) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(ws.folder())) {
    const std::string name = entry.path().filename().string();
    if (name == fuzz::kConsoleFolder) continue;
    files[name] = entry.is_regular_file() ? fuzz::read_bytes(entry.path().string()) : "";
  }
  return files;
}

// A cell line of the dbf-style table: a blank, four integer fields of 11 characters
// each followed by a blank, a real field of 25, CR LF.
void check_cell_line(std::string_view line) {
  fuzz::require(line.size() == 76 && line.substr(74) == "\r\n" && line[0] == ' ',
                "a cell line is 76 characters ending in CR LF");
  for (std::size_t field = 0; field < 4; ++field) {
    const std::string text(line.substr(1 + 12 * field, 11));
    fuzz::require(line[12 + 12 * field] == ' ', "each integer field is followed by a blank");
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    fuzz::require(*end == '\0' && value >= INT32_MIN && value <= INT32_MAX,
                  "an integer field holds a 4-byte integer");
    char expected[16];
    std::snprintf(expected, sizeof expected, "%11lld", value);
    fuzz::require(text == expected, "an integer field is right-aligned in 11 characters");
  }
}

void check_table(const std::string& table) {
  const std::string heading = " node row col ibound  head\r\n";
  if (table.compare(0, heading.size(), heading) != 0) return;  // a heads file
  for (std::size_t at = heading.size(); at < table.size(); at += 76) {
    check_cell_line(std::string_view(table).substr(at, 76));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput input(data, size);
  const std::string answers = input.part("\n@@@@\n");
  const std::string dis = input.part("\n@@@@\n");
  const std::string heads = input.part("\n@@@@\n");
  const std::string attributes = input.rest();
  if (answers.find_first_of("/\\") != std::string::npos) return 0;
  if (!numbers_at_most(dis, 100)) return 0;

  const fuzz::Workspace& ws = workspace();
  for (const auto& [name, bytes] : files_of(ws)) std::filesystem::remove_all(ws.file(name));
  const std::map<std::string, std::string> inputs = {{"model.dis", dis},
                                                     {"model.hds", heads},
                                                     {"ibound.txt", attributes},
                                                     {"attributes.txt", attributes}};
  for (const auto& [name, bytes] : inputs) fuzz::write_bytes(ws.file(name), bytes);

  const fuzz::Outcome outcome = fuzz::run_program(ws, {"gridprobe"}, answers, gridprobe::run);
  fuzz::require(outcome.signal == 0, "gridprobe never ends by a signal");
  fuzz::require(outcome.exit_status >= 0 && outcome.exit_status <= 2,
                "gridprobe ends with status 0, 1 or 2");

  std::map<std::string, std::string> after = files_of(ws);
  for (const auto& [name, bytes] : inputs) {
    fuzz::require(after[name] == bytes, "every input file is left as it was");
    after.erase(name);
  }
  after.erase(kLog);
  if (outcome.exit_status != 0) {
    fuzz::require(after.empty(), "a failed run leaves nothing behind but its run log");
    return 0;
  }
  fuzz::require(after.size() <= 1, "a run writes one output at most");
  for (const auto& [name, bytes] : after) check_table(bytes);
  return 0;
}
