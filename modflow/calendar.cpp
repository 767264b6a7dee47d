/*
 * Computes month positions and counts by arithmetic alone.
 */
#include "modflow/calendar.h"

namespace modflow {

std::int64_t calendar_position(std::int32_t month, std::int32_t year, std::int32_t bgnyr,
                               std::int32_t endyr) {
  if (month < 1 || month > 12 || year < bgnyr || year > endyr) return 0;
  // Widened before subtracting, as the span of years can exceed 32 bits; March 1951 from 1950
  // gives 12 + 3 = 15.
  return (static_cast<std::int64_t>(year) - bgnyr) * 12 + month;
}

std::int64_t calendar_months(std::int32_t bgnyr, std::int32_t endyr) {
  return endyr < bgnyr ? 0 : (static_cast<std::int64_t>(endyr) - bgnyr + 1) * 12;
}

}  // namespace modflow
