// Fuzz target: gridprobe's command line read into its options (command_options.h). Any
// argument list gives either options that hold together or one refusal line that names
// an option or an argument; the reading never ends the run.
//
// Input: the arguments, one a line (LF); at most 64 of them.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "gridprobe/command_options.h"
#include "picture/heads_picture.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

using gridprobe::CommandOptions;
using gridprobe::OutputForm;
using Kind = gridprobe::SavedTimeRequest::Kind;

void check_options(const CommandOptions& o) {
  fuzz::require(!o.heads.empty() || o.list, "a heads file");
  if (o.list) {
    fuzz::require(!o.time, "no saved time with --list");
    fuzz::require(o.output.empty() && o.log.empty(), "no output with --list");
    fuzz::require(!o.first_year || !o.dis.empty(), "a calendar with its grid");
    return;
  }
  fuzz::require(o.time.has_value(), "a saved time");
  fuzz::require(!(o.all_layers && o.layer), "one layer or all");
  fuzz::require(!o.layer || *o.layer >= 1, "a layer from 1");
  fuzz::require(o.ibound.empty() == o.ibound_format.empty(), "an ibound file with its format");
  fuzz::require(o.ibound.empty() || o.attributes.empty(), "one source of ibound flags");
  // --output may be left out only beside --png, a picture of one layer whose cells the
  // flags may mark, with a heads file or alone.
  fuzz::require(!o.output.empty() || !o.png.empty(), "an output or a picture");
  if (!o.png.empty()) {
    fuzz::require(!o.all_layers, "a picture of one layer");
    fuzz::require(o.png_size >= picture::kMinPictureSize && o.png_size <= picture::kMaxPictureSize,
                  "a picture size the picture draws");
  }
  if (o.writes(OutputForm::table)) {
    fuzz::require(!o.all_layers, "a table of one layer");
    fuzz::require(!o.ibound.empty() || !o.attributes.empty(), "a table with its flags");
  }
  if (o.writes(OutputForm::heads) && o.png.empty()) {
    fuzz::require(o.ibound.empty() && o.attributes.empty(), "no flags for heads");
  }
  const gridprobe::SavedTimeRequest& t = *o.time;
  fuzz::require((t.kind == Kind::month) == o.first_year.has_value(), "the calendar of a month");
  if (t.kind == Kind::month) {
    fuzz::require(t.month >= 1 && t.month <= 12, "a month of the year");
    fuzz::require(*o.first_year <= t.year && t.year <= *o.last_year, "a year of the calendar");
  }
  if (t.kind == Kind::period) fuzz::require(t.period >= 1, "a period from 1");
  if (t.kind != Kind::period) fuzz::require(!t.step, "a step only with its period");
  if (t.kind == Kind::saved) fuzz::require(t.saved >= 1, "a saved time from 1");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> args;
  std::size_t at = 0;
  while (at <= input.size() && args.size() < 64) {
    std::size_t end = input.find('\n', at);
    if (end == std::string::npos) end = input.size();
    args.push_back(input.substr(at, end - at));
    at = end + 1;
  }
  const auto parsed = gridprobe::parse_command_options(args);
  if (const auto* refusal = std::get_if<gridprobe::OptionRefusal>(&parsed)) {
    fuzz::require(!refusal->message.empty(), "a refusal says why");
    // No argument holds a line end, so neither does the message that quotes one.
    fuzz::require(refusal->message.find('\n') == std::string::npos, "one line");
    return 0;
  }
  check_options(std::get<CommandOptions>(parsed));
  return 0;
}
