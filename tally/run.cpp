#include "tally/run.h"

#include <memory>

#include "recio/command_line.h"
#include "recio/format_runner.h"
#include "recio/path_text.h"
#include "recio/same_file.h"
#include "recio/termination.h"
#include "recio/unit_table.h"
#include "recio/whole_line.h"
#include "tally/html_text.h"
#include "tally/hydmod.h"
#include "tally/impact_table.h"
#include "tally/params.h"
#include "utl/messages.h"
#include "utl/tokens.h"

namespace tally {
namespace {

constexpr int kHtmUnit = 3;
constexpr int kDatUnit = 4;

std::string_view trimmed(const std::string& text) {
  return std::string_view(text).substr(0, static_cast<std::size_t>(utl::length(text)));
}

// A path argument whole, without the quotes a desktop may have put around it,
// as a text of at least 256 characters.
std::string path_argument(int n) {
  return recio::padded_to_at_least(recio::unquoted_path(recio::whole_argument(n, kArgumentLength)),
                                   kArgumentLength);
}

// Opens both outputs before either is written. When the second cannot be
// opened, the first is left as it was: removed again if this run created it,
// untouched otherwise.
void open_outputs(const std::string& stem) {
  auto& units = recio::UnitTable::instance();
  bool htm_created = false;
  if (!units.open_output(kHtmUnit, stem + ".htm", "FORMATTED", &htm_created).ok()) {
    utl::error("Cannot open file " + stem + ".htm");
  }
  if (!units.open_output(kDatUnit, stem + ".dat").ok()) {
    if (htm_created) (void)units.close_and_remove(kHtmUnit);
    utl::error("Cannot open file " + stem + ".dat");
  }
}

// An output that is one of the inputs, however its path is spelled, stops the run
// before any file is opened, so that no input is written over.
void refuse_outputs_that_are_inputs(const std::string& stem) {
  const std::string par = path_argument(1);
  const std::string ref = path_argument(2);
  const std::string imp = path_argument(3);
  const recio::NamedPath inputs[] = {
      {"parameter file", par}, {"reference HYDMOD file", ref}, {"impact HYDMOD file", imp}};
  for (const char* extension : {".htm", ".dat"}) {
    if (auto refusal = recio::output_that_is_an_input(stem + extension, inputs)) {
      utl::error(*refusal);
    }
  }
}

void write_line(recio::FileUnit& unit, std::string_view text) {
  recio::FormattedWriter(unit, "(A)").item(text).finish_or_stop();
}

}  // namespace

void run() {
  if (recio::argument_count() != 5) utl::error("Usage: tally par ref imp ver root");
  const std::string root = path_argument(5);
  const std::string stem(trimmed(root));
  refuse_outputs_that_are_inputs(stem);
  const Parameters params = read_parameters(path_argument(1));

  // Both runs' volumes, reference first; the outputs are opened only once both files
  // have been read, so a run that stops on a HYDMOD error leaves them untouched.
  auto volm = std::make_unique<std::array<RunVolumes, 2>>();
  readsfi(path_argument(2), params, (*volm)[0]);
  readsfi(path_argument(3), params, (*volm)[1]);

  const std::string ver = recio::argument(4, kArgumentLength);
  const std::string_view title = trimmed(ver);

  open_outputs(stem);
  recio::FileUnit& htm = recio::UnitTable::instance().get(kHtmUnit);
  recio::FileUnit& dat = recio::UnitTable::instance().get(kDatUnit);

  write_line(dat, title);
  write_line(htm, "<html>");
  recio::FormattedWriter(htm, "(3A)")
      .item("<head><title>")
      .item(html_text(title))
      .item("</title></head>")
      .finish_or_stop();
  write_line(htm, "<body bgcolor=\"#FFFFFF\">");
  table(title, (*volm)[0], (*volm)[1], params, htm, dat);
  write_line(htm, "</body>");
  write_line(htm, "</html>");
  recio::UnitTable::instance().close_or_stop(kHtmUnit);
  write_line(dat, "END");
  recio::UnitTable::instance().close_or_stop(kDatUnit);
  recio::normal_end();
}

}  // namespace tally
