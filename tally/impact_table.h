#pragma once
// The impact table: per year and accounting point the impact run's volume minus the
// reference run's, with a "Mainstem Total" and a "Total" column and a row of averages,
// as HTML lines and as plain columns.

#include <cstdint>
#include <string_view>

#include "recio/file_unit.h"
#include "tally/hydmod.h"
#include "tally/params.h"

namespace tally {

// The whole number shown for an acre-feet value: 0 below 10 in magnitude, otherwise
// rounded half away from zero. Values beyond the 4-byte range saturate; a NaN shows as
// the most negative integer, which no I10 field can hold (it is shown as asterisks).
std::int32_t irep(double x);

// Writes the table rows: the HTML lines to `htm`, one line per year to `dat`. The
// title and the point names reach the HTML lines as html_text gives them.
void table(std::string_view title, const RunVolumes& reference, const RunVolumes& impact,
           const Parameters& params, recio::FileUnit& htm, recio::FileUnit& dat);

}  // namespace tally
