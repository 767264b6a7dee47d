/*
 * Ends the run on refused input, with one process-wide flag choosing the output stream.
 */
#include "gridprobe/refusal.h"

#include "recio/free_form_writer.h"
#include "recio/termination.h"
#include "recio/unit_table.h"

namespace gridprobe {

namespace {
// Nothing resets it, so it must be set before the first refusal.
bool to_standard_error = false;
}  // namespace

void send_refusals_to_standard_error() { to_standard_error = true; }

void refuse_input(const std::string& message) {
  if (to_standard_error) {
    recio::UnitTable::instance().get(recio::kStderrUnit).write("gridprobe: " + message + "\n");
    // This must not return, or the message would go to standard output too.
    recio::failure_stop();
  }
  recio::FreeFormWriter(recio::UnitTable::instance().get(recio::kStdoutUnit))
      .item(message)
      .finish_or_stop();
  recio::failure_stop();
}

void stop_on(const modflow::ReadError& error) { modflow::end_run(error, refuse_input); }

}  // namespace gridprobe
