/*
 * Writes one line to standard output and stops the run. The four public routines differ only in
 * the second item they hand to write_and_stop, which trims the message, writes the items, finishes
 * the line and then stops. Nothing after a call to them is reached.
 */
#include "utl/messages.h"

#include "recio/free_form_writer.h"
#include "recio/source_location.h"
#include "recio/termination.h"
#include "recio/unit_table.h"
#include "utl/tokens.h"

namespace utl {
namespace {

std::string_view trimmed(std::string_view text) {
  return text.substr(0, static_cast<std::size_t>(length(text)));
}

// The blank of one character that every text is trimmed to at least.
std::string_view at_least_one(std::string_view text) {
  // Cutting an empty text gives an empty text whatever the length, so the single blank has to be
  // supplied here.
  return text.empty() ? std::string_view(" ") : trimmed(text);
}

template <typename Item>
[[noreturn]] void write_and_stop(std::string_view message, const Item* second,
                                 recio::source_location where = recio::source_location::current()) {
  recio::FreeFormWriter line(recio::UnitTable::instance().get(recio::kStdoutUnit), where);
  line.item(at_least_one(message));
  if (second != nullptr) {
    // This blank sets a text item off from the message. A number's field follows it with a blank
    // of its own, hence the two blanks before numbers.
    line.item(std::string_view(" "));
    line.item(*second);
  }
  line.finish_or_stop();
  recio::stop();
}

}  // namespace

// The template argument is spelled out because a null pointer gives no type to deduce.
void error(std::string_view message) { write_and_stop<std::string_view>(message, nullptr); }

void error2(std::string_view message, std::string_view item) {
  std::string_view text = at_least_one(item);
  // Passing the address of a local is sound since write_and_stop never returns.
  write_and_stop(message, &text);
}

void errorint(std::string_view message, std::int32_t value) { write_and_stop(message, &value); }

void errordbl(std::string_view message, double value) { write_and_stop(message, &value); }

}  // namespace utl
