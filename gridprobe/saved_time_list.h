#pragma once
// `gridprobe --list`: the saved times of a heads file as a CSV table, a header line and
// one line a saved time, lines ended by CR LF:
//   index,KSTP,KPER,PERTIM,TOTIM,TEXT,layers[,month,year]
// `layers` holds the layers of the saved time, separated by blanks; TEXT is trimmed of
// blanks and quoted when it holds a comma or a quote. With a calendar, `month` and
// `year` are those the calendar gives the saved time, "steady" for the steady-state
// solution, both empty past the last year.

#include <cstdint>
#include <optional>
#include <string>

#include "gridprobe/saved_time_choice.h"
#include "modflow/saved_time_walk.h"

namespace gridprobe {

// The header line, without its line end.
std::string saved_time_list_header(bool calendar);
// The line of one saved time, without its line end.
std::string saved_time_list_line(const modflow::SavedTime& time,
                                 const std::optional<SavedTimeCalendar>& calendar);

}  // namespace gridprobe
