/*
 * Finds the one saved time a request asks for, by pulling times from a source until one fits or
 * the source ends. choose_saved_time turns the request into one of three searches: by count, by
 * period and step, or by TOTIM. Each gives back either the saved time or the text of a refusal,
 * and ending the run is left to the caller. A search uses up the times it reads, and the counting
 * one takes the source to stand at the first saved time.
 */
#include "gridprobe/saved_time_choice.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <vector>

#include "modflow/calendar.h"
#include "recio/fixed_text.h"

namespace gridprobe {
namespace {

std::string steps_text(const modflow::SavedTime& t) {
  return "KPER " + std::to_string(t.first.kper) + ", KSTP " + std::to_string(t.first.kstp);
}

std::string time_text(const modflow::SavedTime& t) {
  return shortest_decimal(t.first.totim, t.first.form.four_byte) + " (" + steps_text(t) + ")";
}

// Counts from 1, so a wanted number of 0 or less matches nothing and the whole source is read
// before the refusal. The final count is the number of times held: wanted 5 of 3 gives "is saved
// time 5, and the heads file holds 3 saved times".
std::variant<modflow::SavedTime, std::string> nth(std::int64_t wanted, const SavedTimeSource& next,
                                                  const std::string& what) {
  modflow::SavedTime t;
  std::int64_t count = 0;
  while (next(t)) {
    if (++count == wanted) return t;
  }
  return what + " is saved time " + std::to_string(wanted) + ", and the heads file holds " +
         std::to_string(count) + " saved time" + (count == 1 ? "" : "s");
}

// Without a step the answer is the period's last saved time, known only when a later period or the
// end is reached. The steps passed on the way are collected for the refusal.
std::variant<modflow::SavedTime, std::string> by_period(const SavedTimeRequest& r,
                                                        const SavedTimeSource& next) {
  modflow::SavedTime t;
  std::optional<modflow::SavedTime> last;
  std::string steps;
  while (next(t)) {
    if (t.first.kper != r.period) {
      // Periods come in order: one past the wanted period ends the search.
      if (last && t.first.kper > r.period) break;
      continue;
    }
    if (r.step && t.first.kstp == *r.step) return t;
    steps += (steps.empty() ? "" : ", ") + std::to_string(t.first.kstp);
    last = t;
  }
  if (!r.step && last) return *last;
  const std::string period = "period " + std::to_string(r.period);
  if (steps.empty()) return "--period: the heads file holds no saved time of " + period;
  // A step was certainly given here: without one, a non-empty list means that last was set and
  // returned above.
  return "--step: step " + std::to_string(*r.step) + " of " + period +
         " is not saved; its saved steps are " + steps;
}

// Only a finite TOTIM is a time: an infinite or NaN one matches nothing and is no
// nearest time either. Of the times within the tolerance the nearest is taken, the first
// of equally near ones. TOTIM grows through a file, so that once a time is in hand the
// search ends at the first time past the tolerance (or at one equal to the time wanted).
std::variant<modflow::SavedTime, std::string> by_time(double wanted, const SavedTimeSource& next) {
  modflow::SavedTime t;
  std::optional<modflow::SavedTime> match;
  std::optional<modflow::SavedTime> before;
  std::optional<modflow::SavedTime> after;
  bool four_byte = false;
  while (next(t)) {
    // Kept for the refusal, which writes the wanted time in the file's precision.
    four_byte = t.first.form.four_byte;
    const double totim = t.first.totim;
    if (!std::isfinite(totim)) continue;
    if (same_time(totim, wanted)) {
      if (!match || std::abs(totim - wanted) < std::abs(match->first.totim - wanted)) match = t;
      if (totim == wanted) break;
      continue;
    }
    if (match && totim > wanted) break;
    // Among equal times before the wanted one the latest is kept, among equal times after it the
    // first, so the refusal names the two that enclose it.
    if (totim < wanted && (!before || totim >= before->first.totim)) before = t;
    if (totim > wanted && (!after || totim < after->first.totim)) after = t;
  }
  if (match) return *match;
  return "--time: no saved time at TOTIM " + shortest_decimal(wanted, four_byte) +
         "; the nearest before is " + (before ? time_text(*before) : std::string("none")) +
         ", after " + (after ? time_text(*after) : std::string("none"));
}

}  // namespace

std::string missing_text_refusal(std::string_view text, const modflow::SavedTimeWalk& walk) {
  std::string message = "--text: the heads file holds no array of TEXT \"" +
                        std::string(recio::trim_blanks(text)) + "\"";
  const std::vector<std::string>& texts = walk.other_texts();
  if (texts.empty()) return message + "; it holds no array";
  message += "; its arrays are of TEXT ";
  for (std::size_t i = 0; i < texts.size(); ++i) {
    // The word "and" goes before the last name only when the list is complete; otherwise "and
    // others" ends it, as in "A", "B" and others.
    if (i > 0) message += i + 1 == texts.size() && !walk.more_other_texts() ? " and " : ", ";
    message += "\"" + texts[i] + "\"";
  }
  return walk.more_other_texts() ? message + " and others" : message;
}

// The tolerance follows the larger magnitude, so the order of the arguments does not matter, and
// zero equals only zero. Without the finite tests an infinity would match any finite number, since
// infinity <= infinity holds.
bool same_time(double a, double b) {
  return std::isfinite(a) && std::isfinite(b) &&
         std::abs(a - b) <= 1e-6 * std::max(std::abs(a), std::abs(b));
}

std::string shortest_decimal(double value, bool four_byte) {
  char text[kShortestDecimalRoom];
  return std::string(text, put_shortest_decimal(text, value, four_byte));
}

// Writes no terminating null; the returned end gives the length. The room at the pointer must be
// kShortestDecimalRoom characters, and the error code of to_chars is not passed on.
char* put_shortest_decimal(char* at, double value, bool four_byte) {
  char* const end = at + kShortestDecimalRoom;
  return four_byte ? std::to_chars(at, end, static_cast<float>(value)).ptr
                   : std::to_chars(at, end, value).ptr;
}

std::variant<modflow::SavedTime, std::string> choose_saved_time(const SavedTimeRequest& request,
                                                                const SavedTimeCalendar& calendar,
                                                                const SavedTimeSource& next) {
  using Kind = SavedTimeRequest::Kind;
  switch (request.kind) {
    case Kind::steady:
      if (!calendar.steady) {
        return std::string("--steady: the first stress period is not steady state");
      }
      return nth(1, next, "the steady-state solution");
    case Kind::month: {
      const std::int64_t position = modflow::calendar_position(
          request.month, request.year, calendar.first_year, calendar.last_year);
      // A steady-state solution takes the first place in the file and moves each month by one:
      // position 3 is then saved time 4.
      return nth(position + (calendar.steady ? 1 : 0), next,
                 "month " + std::to_string(request.month) + " of " + std::to_string(request.year));
    }
    case Kind::period: return by_period(request, next);
    case Kind::time: return by_time(request.time, next);
    case Kind::saved: return nth(request.saved, next, "--saved " + std::to_string(request.saved));
  }
  // Reached only by a kind outside the cases above.
  return std::string("no saved time chosen");
}

}  // namespace gridprobe
