#pragma once
// The calendar of saved heads: the pairs of the heads file after the steady-state pair
// (all pairs when there is none) are consecutive months, one a pair, from January of the
// first year bgnyr to December of the last year endyr.

#include <cstdint>

namespace modflow {

// The position (1 for the first) of the record pair of `month` of `year` among the
// pairs that follow the steady-state pair (all pairs when there is none); 0 when the
// month or the year lies outside the calendar.
std::int64_t calendar_position(std::int32_t month, std::int32_t year, std::int32_t bgnyr,
                               std::int32_t endyr);
// The number of months, one record pair each, from January of bgnyr to December of
// endyr; 0 when endyr is below bgnyr.
std::int64_t calendar_months(std::int32_t bgnyr, std::int32_t endyr);

}  // namespace modflow
