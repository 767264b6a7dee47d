#pragma once
// The saved time that the command line asks for, found among the saved times of a heads
// file as they come (saved_time_walk.h), taking no more of them than it needs:
//   steady        the first, when the first stress period is steady state
//   month, year   the calendar's month: one saved time a month from January of the first
//                 year, after the steady-state solution when there is one
//   period, step  the saved time of that KPER and KSTP; without a step, the last saved
//                 step of the period
//   time          the saved time whose TOTIM equals the time to within a relative 1e-6,
//                 the nearest when several do; an infinite or NaN TOTIM equals no time
//   saved         the N-th
// A request that no saved time answers is refused with a message that says what the
// file holds instead.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>

#include "gridprobe/command_options.h"
#include "modflow/saved_time_walk.h"

namespace gridprobe {

struct SavedTimeCalendar {
  bool steady = false;  // the first stress period is steady state
  std::int32_t first_year = 0;
  std::int32_t last_year = 0;
};

// The next saved time of the file into its argument; false at its end.
using SavedTimeSource = std::function<bool(modflow::SavedTime&)>;

// The saved time, or the refusal's message (without the program's prefix).
std::variant<modflow::SavedTime, std::string> choose_saved_time(const SavedTimeRequest& request,
                                                                const SavedTimeCalendar& calendar,
                                                                const SavedTimeSource& next);

// The refusal of `--text text` once `walk` has read the whole file without finding an
// array of that TEXT: it names the TEXTs the file holds.
std::string missing_text_refusal(std::string_view text, const modflow::SavedTimeWalk& walk);

// TOTIM `a` equals `b` to within a relative 1e-6; a time that is not finite equals none.
bool same_time(double a, double b);

// The shortest decimal that reads back as `value` (as a 4-byte real when `four_byte`).
std::string shortest_decimal(double value, bool four_byte);
// The same decimal written at `at`, which has room for kShortestDecimalRoom characters;
// returns its end.
inline constexpr std::size_t kShortestDecimalRoom = 32;
char* put_shortest_decimal(char* at, double value, bool four_byte);

}  // namespace gridprobe
