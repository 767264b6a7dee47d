#include "modflow/calendar.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace modflow {
namespace {

TEST(Calendar, MonthsCountFromJanuaryOfTheFirstYear) {
  struct Case {
    std::int32_t month;
    std::int32_t year;
    std::int64_t position;
  };
  // bgnyr 1950, endyr 1952. With a steady-state pair first, position p is the
  // (p + 1)-th pair of the heads file: March 1951 is the 16th, and the 15th without.
  const Case cases[] = {
      {1, 1950, 1}, {12, 1950, 12}, {3, 1951, 15}, {12, 1952, 36},
      {0, 1951, 0}, {13, 1951, 0},  {1, 1949, 0},  {1, 1953, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(calendar_position(c.month, c.year, 1950, 1952), c.position)
        << c.month << "/" << c.year;
  }
  EXPECT_EQ(calendar_months(1950, 1952), 36);
  EXPECT_EQ(calendar_months(2000, 2000), 12);
  EXPECT_EQ(calendar_months(2001, 2000), 0);
  EXPECT_EQ(calendar_months(-2147483647 - 1, 2147483647), 4294967296LL * 12);
  // endyr below bgnyr: no month has a pair.
  EXPECT_EQ(calendar_position(1, 2000, 2001, 2000), 0);
}

}  // namespace
}  // namespace modflow
