#include "recio/format_cache.h"

#include <gtest/gtest.h>

#include <memory>

#include "tests/support/memory_files.h"

namespace recio {
namespace {

TEST(FormatCacheSlot, IsTheLowFourBitsOfTheExclusiveOrOfTheBytes) {
  EXPECT_EQ(format_cache_slot("(A)"), 0u);    // 0x28 ^ 0x41 ^ 0x29 = 0x40
  EXPECT_EQ(format_cache_slot("(I4)"), 12u);  // 0x28 ^ 0x49 ^ 0x34 ^ 0x29 = 0x7C
  EXPECT_EQ(format_cache_slot(""), 0u);
  EXPECT_EQ(format_cache_slot("\xff"), 15u);
}

TEST(CachedFormat, ReusesTheFormatCompiledForTheSameTextAndDirection) {
  auto unit = testing_support::memory_unit();
  IoStatus error = IoStatus::error(code::bad_value);
  auto first = cached_format(*unit, "(I4)", FormatDirection::input, error);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(error.ok());
  const CachedFormat& slot = format_cache_of(*unit).slot(12);
  EXPECT_EQ(slot.text, "(I4)");
  EXPECT_TRUE(slot.for_input);
  EXPECT_EQ(slot.format, first);

  error = IoStatus::error(code::bad_value);
  EXPECT_EQ(cached_format(*unit, "(I4)", FormatDirection::input, error), first);
  EXPECT_TRUE(error.ok());
}

TEST(CachedFormat, CompilesAgainForTheOtherDirection) {
  auto unit = testing_support::memory_unit();
  IoStatus error;
  // "(I0)" is a good output format but a bad input format: the cached output form must
  // not be handed to a read.
  auto for_output = cached_format(*unit, "(I0)", FormatDirection::output, error);
  ASSERT_NE(for_output, nullptr);
  EXPECT_EQ(cached_format(*unit, "(I0)", FormatDirection::input, error), nullptr);
  EXPECT_EQ(error.code(), code::format_error);
  EXPECT_EQ(cached_format(*unit, "(I0)", FormatDirection::output, error), for_output);
}

TEST(CachedFormat, ATextSharingASlotReplacesTheOneBefore) {
  auto unit = testing_support::memory_unit();
  ASSERT_EQ(format_cache_slot("(I4,I5)"), format_cache_slot("(I5,I4)"));
  IoStatus error;
  auto first = cached_format(*unit, "(I4,I5)", FormatDirection::input, error);
  auto other = cached_format(*unit, "(I5,I4)", FormatDirection::input, error);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(other, nullptr);
  EXPECT_NE(other, first);
  EXPECT_EQ(other->text(), "(I5,I4)");
  EXPECT_EQ(format_cache_of(*unit).slot(format_cache_slot("(I4,I5)")).text, "(I5,I4)");

  auto again = cached_format(*unit, "(I4,I5)", FormatDirection::input, error);
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again, first);  // compiled anew: the slot had been taken over
  EXPECT_EQ(again->text(), "(I4,I5)");
}

TEST(CachedFormat, DoesNotCacheAMalformedFormat) {
  auto unit = testing_support::memory_unit();
  ASSERT_EQ(format_cache_slot("(4I)"), format_cache_slot("(I4)"));
  IoStatus error;
  auto good = cached_format(*unit, "(I4)", FormatDirection::input, error);
  ASSERT_NE(good, nullptr);
  EXPECT_EQ(cached_format(*unit, "(4I)", FormatDirection::input, error), nullptr);
  EXPECT_EQ(error.code(), code::format_error);
  EXPECT_EQ(error.message(), "Positive width required in format\n(4I)\n   ^");
  EXPECT_EQ(format_cache_of(*unit).slot(12).text, "(I4)");
  EXPECT_EQ(cached_format(*unit, "(I4)", FormatDirection::input, error), good);
  EXPECT_TRUE(error.ok());
}

}  // namespace
}  // namespace recio
