#include "tally/run.h"

#include <memory>

#include "recio/command_line.h"
#include "recio/format_runner.h"
#include "recio/termination.h"
#include "recio/unit_table.h"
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

recio::FileUnit& open_output(int unit, const std::string& path) {
  auto& units = recio::UnitTable::instance();
  if (!units.open(unit, path, "UNKNOWN").ok()) utl::error("Cannot open file " + path);
  return units.get(unit);
}

void write_line(recio::FileUnit& unit, std::string_view text) {
  recio::FormattedWriter(unit, "(A)").item(text).finish_or_stop();
}

}  // namespace

void run() {
  if (recio::argument_count() != 5) utl::error("Usage: tally par ref imp ver root");
  const Parameters params = read_parameters(recio::argument(1, kArgumentLength));

  // Both runs' volumes, reference first; the outputs are opened only once both files
  // have been read, so a run that stops on a HYDMOD error leaves them untouched.
  auto volm = std::make_unique<std::array<RunVolumes, 2>>();
  readsfi(recio::argument(2, kArgumentLength), params, (*volm)[0]);
  readsfi(recio::argument(3, kArgumentLength), params, (*volm)[1]);

  const std::string ver = recio::argument(4, kArgumentLength);
  const std::string root = recio::argument(5, kArgumentLength);
  const std::string stem(trimmed(root));
  const std::string_view title = trimmed(ver);

  recio::FileUnit& htm = open_output(kHtmUnit, stem + ".htm");
  recio::FileUnit& dat = open_output(kDatUnit, stem + ".dat");

  write_line(dat, title);
  write_line(htm, "<html>");
  recio::FormattedWriter(htm, "(3A)")
      .item("<head><title>")
      .item(title)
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
