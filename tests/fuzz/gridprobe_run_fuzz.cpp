// Fuzz target: a whole gridprobe run, from the dialogue or from the command line, on
// fuzzed model files: a discretization file of either kind, the files of a MODFLOW 6
// simulation beside it (mfsim.nam, a TDIS file, the model's name file, an STO file), a
// MODFLOW-2005 name file, a heads file and an ibound array or grid attributes file; with
// or without outputs of an earlier run in the folder. The run must end with exit status 0,
// 1 (a refusal) or 2 (a run-time error), never by a signal, and
//   - no file it is told to read (the discretization and heads files, the ibound array
//     and attributes files named on the command line, mfsim.nam of a MODFLOW 6 model that
//     was read) is ever written;
//   - a run that fails leaves every file as it was, creating none, but for its run log
//     (written as the run goes);
//   - a run that ends well writes no file but its outputs and its log, the outputs it
//     names are there, and no two of them (the log among them) are one file;
//   - nothing is left under a name that begins with a dot (an output written beside its
//     place);
//   - every line of a dbf-style table holds four integer fields as a free-form record
//     lays them out, a CSV table holds eight fields a line, a picture is a PNG file.
// The run is in this process in a fuzz build and in a forked child otherwise
// (program_run.h), in a workspace that holds the files under fixed names.
//
// Input: one byte, then parts separated by the line "@@@@" (LF before and after it): the
// answers typed at the console or the command line, model.dis, model.hds, the flags file
// (ibound.txt and attributes.txt, the same bytes), mfsim.nam, sim.tdis, flow.nam,
// flow.sto and model.nam. A part that is exactly "-", or that the input ends before,
// leaves its file out.
//   - byte: bit 0, the command line rather than the dialogue; bit 1, outputs of an
//     earlier run are there (out.txt, out.csv, out.hds, out.png, run.log, gridprobe.log,
//     each "old NAME" over and over, (byte >> 3) * 37 + 1 times); bit 2, out.csv is then a
//     symbolic link to old-csv.txt;
//   - command line: one argument a line, its first byte choosing an option of
//     kGridprobeOptions by its low five bits (1 for the first, 'a' or 'A'), the rest of the
//     line the option's value (as the next argument when the byte has bit 5, 'a'; joined
//     by "=" otherwise, 'A'); any other first byte makes the rest of the line an argument
//     as it stands.
// Inputs that name a path outside the workspace (an answer or argument with a slash or
// backslash), ask for a picture larger than 1024 pixels, or give a grid of more than
// 100000 cells (as plain numbers of the discretization file show it) or more than 1000
// stress periods are passed over, so that a run keeps to the fuzzer's memory and time.

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tests/fuzz/fuzz_input.h"
#include "tests/fuzz/gridprobe_runs.h"
#include "tests/fuzz/program_run.h"

namespace {

using fuzz::require;

constexpr std::int64_t kMaxCells = 100000;
constexpr std::int64_t kMaxPeriods = 1000;
constexpr std::int64_t kMaxPictureSize = 1024;
constexpr char kSeparator[] = "\n@@@@\n";
constexpr char kDialogueLog[] = "gridprobe.log";

const fuzz::Workspace& workspace() {
  static const fuzz::Workspace folder("gridprobe-fuzz");
  return folder;
}

// ---- the bounds of a run -------------------------------------------------------------

bool is_separator(char c) { return c == ' ' || c == '\t' || c == ',' || c == '\r' || c == '\n'; }

// The words of `text`: runs of characters other than blanks, tabs, commas and line ends.
std::vector<std::string_view> words_of(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && is_separator(text[at])) ++at;
    const std::size_t start = at;
    while (at < text.size() && !is_separator(text[at])) ++at;
    if (at > start) words.push_back(text.substr(start, at - start));
  }
  return words;
}

// A plain whole number (a sign, at most 12 digits).
std::optional<std::int64_t> plain_integer(std::string_view word) {
  std::int64_t value = 0;
  const char* first = word.data() + (word.starts_with('+') ? 1 : 0);
  const char* last = word.data() + word.size();
  if (last - first > 13) return std::nullopt;
  const auto [end, error] = std::from_chars(first, last, value);
  if (error != std::errc() || end != last) return std::nullopt;
  return value;
}

bool has_digit(std::string_view word) {
  return std::any_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool same_word(std::string_view word, std::string_view keyword) {
  return word.size() == keyword.size() &&
         std::equal(word.begin(), word.end(), keyword.begin(), [](char a, char b) {
           return std::toupper(static_cast<unsigned char>(a)) == b;
         });
}

// The lines of `text` that are not comments (beginning with `marks`) or blank.
std::string without_comments(std::string_view text, std::string_view marks) {
  std::string kept;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(at, end - at);
    const std::size_t first = line.find_first_not_of(" \t\r");
    if (first != std::string_view::npos && marks.find(line[first]) == std::string_view::npos) {
      kept.append(line);
      kept.push_back('\n');
    }
    at = end + 1;
  }
  return kept;
}

bool is_mf6_text(std::string_view dis) {
  const std::string text = without_comments(dis, "#!");
  const std::vector<std::string_view> words = words_of(text);
  return !words.empty() && same_word(words.front(), "BEGIN");
}

// Whether the sizes that a MODFLOW 6 file gives after each of `keywords` are plain
// numbers within the bounds: at most kMaxCells each and, for those that multiply into the
// cells, at most kMaxCells together; NPER at most kMaxPeriods.
bool mf6_sizes_within_bounds(std::string_view text) {
  const std::vector<std::string_view> words = words_of(text);
  std::int64_t cells = 1;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const bool grid = same_word(words[i], "NLAY") || same_word(words[i], "NROW") ||
                      same_word(words[i], "NCOL") || same_word(words[i], "NCPL") ||
                      same_word(words[i], "NODES");
    const bool periods = same_word(words[i], "NPER");
    if (!grid && !periods) continue;
    if (i + 1 == words.size()) break;
    const std::optional<std::int64_t> value = plain_integer(words[i + 1]);
    if (!value) {
      if (has_digit(words[i + 1])) return false;
      continue;
    }
    if (periods && *value > kMaxPeriods) return false;
    if (grid && *value > kMaxCells) return false;
    if (grid && *value > 1) cells *= *value;
    if (cells > kMaxCells) return false;
  }
  return true;
}

// Whether the first four values of a MODFLOW-2005 file, NLAY, NROW, NCOL and NPER, are
// plain numbers within the bounds (or words without a digit, which do not read).
bool mf2005_sizes_within_bounds(std::string_view dis) {
  const std::string text = without_comments(dis, "#");
  const std::vector<std::string_view> words = words_of(text);
  std::int64_t cells = 1;
  for (std::size_t i = 0; i < 4 && i < words.size(); ++i) {
    const std::optional<std::int64_t> value = plain_integer(words[i]);
    if (!value) {
      if (has_digit(words[i]) || words[i].find_first_of("*/'\"") != std::string_view::npos)
        return false;
      return true;  // the reading stops at this word
    }
    if (i == 3) return *value <= kMaxPeriods;
    if (*value > kMaxCells) return false;
    cells *= std::max<std::int64_t>(1, *value);
    if (cells > kMaxCells) return false;
  }
  return true;
}

bool sizes_within_bounds(const std::string& dis, const std::string& tdis) {
  if (!mf6_sizes_within_bounds(tdis)) return false;
  return is_mf6_text(dis) ? mf6_sizes_within_bounds(dis) : mf2005_sizes_within_bounds(dis);
}

// The files of a MODFLOW 6 simulation that a run which ended well on its discretization
// file has read: mfsim.nam, the TDIS file it names, and where it names one model only,
// that model's name file and the STO file the name file names.
template <typename BytesOf>
std::vector<std::string> simulation_files(const std::string& mfsim, const BytesOf& bytes_of) {
  std::vector<std::string> files = {"mfsim.nam"};
  const auto after = [](std::string_view text, std::string_view keyword) {
    std::vector<std::string> found;
    const std::vector<std::string_view> words = words_of(text);
    for (std::size_t i = 0; i + 1 < words.size(); ++i) {
      if (same_word(words[i], keyword)) found.emplace_back(words[i + 1]);
    }
    return found;
  };
  for (const std::string& tdis : after(mfsim, "TDIS6")) files.push_back(tdis);
  const std::vector<std::string> models = after(mfsim, "GWF6");
  if (models.size() == 1) {
    files.push_back(models.front());
    for (const std::string& sto : after(bytes_of(models.front()), "STO6")) files.push_back(sto);
  }
  return files;
}

// ---- the command line ------------------------------------------------------------------

// The arguments of the command line part, each cut at a zero byte as a command line
// holds it.
std::vector<std::string> arguments_of(const std::string& part) {
  std::vector<std::string> arguments;
  std::size_t at = 0;
  while (at < part.size() && arguments.size() < 64) {
    std::size_t end = part.find('\n', at);
    if (end == std::string::npos) end = part.size();
    const std::string_view line = std::string_view(part).substr(at, end - at);
    at = end + 1;
    if (line.empty()) continue;
    const auto selector = static_cast<unsigned char>(line[0]);
    const std::string value(line.substr(1));
    const std::size_t index = (selector & 0x1f) - 1;
    if ((selector & 0x1f) == 0 || index >= std::size(fuzz::kGridprobeOptions) ||
        (selector & 0xc0) != 0x40) {
      arguments.push_back(value);
      continue;
    }
    const fuzz::GridprobeOption& option = fuzz::kGridprobeOptions[index];
    const std::string name(option.name);
    const bool separate = (selector & 0x20) != 0;
    if (!option.takes_value) {
      arguments.push_back(separate || value.empty() ? name : name + "=" + value);
    } else if (separate) {
      arguments.push_back(name);
      arguments.push_back(value);
    } else {
      arguments.push_back(name + "=" + value);
    }
  }
  for (std::string& a : arguments) a = a.substr(0, a.find('\0'));
  return arguments;
}

// The values the arguments give an option, in either spelling.
std::vector<std::string> values_of(const std::vector<std::string>& arguments,
                                   std::string_view name) {
  std::vector<std::string> values;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    if (a == name && i + 1 < arguments.size()) values.push_back(arguments[i + 1]);
    if (a.size() > name.size() && a.starts_with(name) && a[name.size()] == '=')
      values.push_back(a.substr(name.size() + 1));
  }
  return values;
}

// ---- the dialogue ------------------------------------------------------------------------

// A path answer as the dialogue takes it: the line without its trailing blanks, and
// without one pair of quotes around it; the system takes it up to a zero byte.
std::string path_answer(std::string_view line) {
  line = line.substr(0, line.find('\0'));
  const std::size_t last = line.find_last_not_of(' ');
  line = last == std::string_view::npos ? std::string_view() : line.substr(0, last + 1);
  if (line.size() >= 2 && (line.front() == '"' || line.front() == '\'') &&
      line.back() == line.front()) {
    line = line.substr(1, line.size() - 2);
  }
  return std::string(line);
}

// The lines of the answers as the console gives them: ended by LF, CR LF or a lone CR.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find_first_of("\r\n", at);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
    at = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  return lines;
}

// The output the dialogue announced on the console ("Open output file NAME"), if any.
std::optional<std::string> announced_output(const std::string& console) {
  const std::string said = " Open output file ";
  const std::size_t at = console.find(said);
  if (at == std::string::npos) return std::nullopt;
  const std::size_t end = console.find("\r\n", at);
  std::string name = console.substr(at + said.size(), end - at - said.size());
  name.erase(name.find_last_not_of(' ') + 1);
  name = name.substr(0, name.find('\0'));
  return name;
}

// ---- the outputs -------------------------------------------------------------------------

// A cell line of the dbf-style table: a blank, four integer fields of 11 characters
// each followed by a blank, a real field of 25, CR LF.
void check_cell_line(std::string_view line) {
  require(line.size() == 76 && line.substr(74) == "\r\n" && line[0] == ' ',
          "a cell line is 76 characters ending in CR LF");
  for (std::size_t field = 0; field < 4; ++field) {
    const std::string text(line.substr(1 + 12 * field, 11));
    require(line[12 + 12 * field] == ' ', "each integer field is followed by a blank");
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    require(*end == '\0' && value >= INT32_MIN && value <= INT32_MAX,
            "an integer field holds a 4-byte integer");
    char expected[16];
    std::snprintf(expected, sizeof expected, "%11lld", value);
    require(text == expected, "an integer field is right-aligned in 11 characters");
  }
}

// What the run wrote, by its first bytes: a table, a CSV or a picture have their layout.
void check_output(const std::string& bytes) {
  const std::string heading = " node row col ibound  head\r\n";
  const std::string csv_header = "layer,row,column,node,ibound,x,y,head\r\n";
  if (bytes.starts_with(heading)) {
    require((bytes.size() - heading.size()) % 76 == 0, "a table holds whole cell lines");
    for (std::size_t at = heading.size(); at < bytes.size(); at += 76) {
      check_cell_line(std::string_view(bytes).substr(at, 76));
    }
  } else if (bytes.starts_with(csv_header)) {
    require(bytes.ends_with("\r\n"), "a CSV ends with a whole line");
    for (std::size_t at = 0; at < bytes.size();) {
      const std::size_t end = bytes.find("\r\n", at);
      require(std::count(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                         bytes.begin() + static_cast<std::ptrdiff_t>(end), ',') == 7,
              "a CSV line holds eight fields");
      at = end + 2;
    }
  } else if (bytes.starts_with("\x89PNG")) {
    require(bytes.starts_with("\x89PNG\r\n\x1a\n") &&
                bytes.ends_with(std::string("IEND\xae\x42\x60\x82")),
            "a picture is a whole PNG file");
  }
}

struct Names {
  std::set<std::string> inputs;   // files the run is told to read
  std::set<std::string> outputs;  // files it may write when it ends well
  std::set<std::string> logs;     // files it may write whatever its end
  std::set<std::string> named;    // outputs that a run that ends well leaves
  std::vector<std::string> each;  // every output and log named, as often as named
};

void check_files(const std::map<std::string, fuzz::FileState>& before,
                 const std::map<std::string, fuzz::FileState>& after, Names names,
                 int exit_status) {
  fuzz::require_no_staged_file(after);
  for (const std::string& name : names.inputs) {
    if (!before.contains(name)) continue;
    require(after.contains(name) && after.at(name) == before.at(name),
            "no file the run reads is ever written");
  }
  // An output that is a symbolic link replaces the file it points to, and stays a link.
  for (const std::string& name : names.outputs) {
    const auto found = before.find(name);
    if (found == before.end() || found->second.link.empty()) continue;
    names.outputs.insert(found->second.link);
    require(after.contains(name) && after.at(name).link == found->second.link,
            "an output that is a link stays the link");
  }
  const auto may_change = [&](const std::string& name) {
    if (names.inputs.contains(name)) return false;
    return names.logs.contains(name) || (exit_status == 0 && names.outputs.contains(name));
  };
  for (const auto& [name, state] : before) {
    if (may_change(name)) continue;
    require(after.contains(name) && after.at(name) == state,
            exit_status == 0 ? "a run writes no file but its outputs and its log"
                             : "a failed run leaves every file as it was but its run log");
  }
  for (const auto& [name, state] : after) {
    if (before.contains(name) && before.at(name) == state) continue;
    require(may_change(name), exit_status == 0 ? "a run creates no file but its outputs and log"
                                               : "a failed run creates nothing but its run log");
    if (!names.logs.contains(name)) check_output(state.bytes);
  }
  if (exit_status != 0) return;
  for (const std::string& name : names.named) {
    require(after.contains(name), "a run that ends well leaves the outputs it names");
  }
  // Two outputs of one run are two files, also where one is a link to the other.
  std::set<std::string> files;
  for (const std::string& name : names.each) {
    const auto found = before.find(name);
    const bool link = found != before.end() && !found->second.link.empty();
    require(files.insert(link ? found->second.link : name).second,
            "a run that ends well wrote no two outputs into one file");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput input(data, size);
  const std::uint8_t mode = input.byte();
  const bool command_line = (mode & 1) != 0;
  const std::string run_part = input.part(kSeparator);
  const char* file_names[] = {"model.dis", "model.hds", "ibound.txt", "mfsim.nam",
                              "sim.tdis",  "flow.nam",  "flow.sto",   "model.nam"};
  std::map<std::string, std::string> inputs;
  for (const char* name : file_names) {
    if (input.empty()) break;
    const std::string bytes = input.part(kSeparator);
    if (bytes != "-") inputs[name] = bytes;
  }
  if (inputs.contains("ibound.txt")) inputs["attributes.txt"] = inputs["ibound.txt"];
  if (run_part.find_first_of("/\\") != std::string::npos) return 0;
  const auto bytes_of = [&](const std::string& name) {
    const auto found = inputs.find(name);
    return found == inputs.end() ? std::string() : found->second;
  };
  if (!sizes_within_bounds(bytes_of("model.dis"), bytes_of("sim.tdis"))) return 0;
  const std::vector<std::string> arguments = arguments_of(run_part);
  Names names;
  std::string dis_name;  // the discretization file the run is told to read
  if (command_line) {
    const std::vector<std::string> dis = values_of(arguments, "--dis");
    if (dis.size() == 1) dis_name = dis.front();
    for (const std::string& a : arguments) {
      if (a.find_first_of("/\\") != std::string::npos) return 0;
    }
    for (const std::string& value : values_of(arguments, "--png-size")) {
      const std::optional<std::int64_t> pixels = plain_integer(value);
      if (!pixels || *pixels > kMaxPictureSize) return 0;
    }
    for (const char* option : {"--dis", "--heads", "--ibound", "--attributes"}) {
      for (const std::string& value : values_of(arguments, option)) names.inputs.insert(value);
    }
    for (const char* option : {"--output", "--png", "--log"}) {
      for (const std::string& value : values_of(arguments, option)) {
        (std::string_view(option) == "--log" ? names.logs : names.outputs).insert(value);
        names.each.push_back(value);
      }
    }
  } else {
    const std::vector<std::string> answers = lines_of(run_part);
    for (std::size_t i = 0; i < 2 && i < answers.size(); ++i) {
      names.inputs.insert(path_answer(answers[i]));
    }
    if (!answers.empty()) dis_name = path_answer(answers.front());
    names.logs.insert(kDialogueLog);
  }

  const fuzz::Workspace& ws = workspace();
  fuzz::clear_workspace(ws);
  for (const auto& [name, bytes] : inputs) fuzz::write_bytes(ws.file(name), bytes);
  if (mode & 2) {
    const int repeats = (mode >> 3) * 37 + 1;
    for (const char* name : {"out.txt", "out.csv", "out.hds", "out.png", "run.log", kDialogueLog}) {
      std::string old;
      for (int n = 0; n < repeats; ++n) old += std::string("old ") + name + "\n";
      const bool link = (mode & 4) && std::string_view(name) == "out.csv";
      fuzz::write_bytes(ws.file(link ? "old-csv.txt" : name), old);
      if (link) std::filesystem::create_symlink("old-csv.txt", ws.file(name));
    }
  }
  const std::map<std::string, fuzz::FileState> before = fuzz::files_of(ws);

  const fuzz::Outcome outcome = command_line ? fuzz::run_gridprobe_command(ws, arguments)
                                             : fuzz::run_gridprobe_dialogue(ws, run_part);
  require(outcome.signal == 0, "gridprobe never ends by a signal");
  require(outcome.exit_status >= 0 && outcome.exit_status <= 2,
          "gridprobe ends with status 0, 1 or 2");
  if (command_line) {
    fuzz::require_command_line_stderr(outcome);
  } else {
    fuzz::require_only_runtime_errors_on_stderr(outcome);
    if (const std::optional<std::string> output = announced_output(outcome.out)) {
      names.outputs.insert(*output);
      names.each = {*output, kDialogueLog};
      if (outcome.exit_status == 0) names.named.insert(*output);
    }
  }
  const bool listing =
      command_line && std::any_of(arguments.begin(), arguments.end(), [](const std::string& a) {
        return a == "--list" || a.starts_with("--list=");
      });
  if (command_line && !listing) names.named = names.outputs;
  if (listing) names.each.clear();
  if (outcome.exit_status == 0 && dis_name == "model.dis" && is_mf6_text(bytes_of("model.dis"))) {
    for (const std::string& name : simulation_files(bytes_of("mfsim.nam"), bytes_of)) {
      names.inputs.insert(name);
    }
  }
  if (listing && outcome.exit_status == 0) {
    require(outcome.out.starts_with("index,KSTP,KPER,PERTIM,TOTIM,TEXT,layers"),
            "a list begins with its header line");
  }
  std::map<std::string, fuzz::FileState> after = fuzz::files_of(ws);
  check_files(before, after, names, outcome.exit_status);
  return 0;
}
