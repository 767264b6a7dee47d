#include "recio/format_cache.h"

#include <gtest/gtest.h>

#include <memory>

#include "tests/support/memory_files.h"

namespace recio {
namespace {

// Texts whose bytes differ only above the low four bits of their exclusive-or take each
// other's slot; the others keep theirs.
TEST(CachedFormat, ASlotIsTheLowFourBitsOfTheExclusiveOrOfTheBytes) {
  auto unit = testing_support::memory_unit();
  IoStatus error;
  const auto in = FormatDirection::input;
  auto i4 = cached_format(*unit, "(I4)", in, error);  // 0x28 ^ 0x49 ^ 0x34 ^ 0x29 = 0x7C
  auto a = cached_format(*unit, "(A)", in, error);    // 0x40
  auto i5 = cached_format(*unit, "(I5)", in, error);  // 0x7D
  ASSERT_TRUE(i4 && a && i5);
  EXPECT_EQ(cached_format(*unit, "(I4)", in, error), i4);
  EXPECT_EQ(cached_format(*unit, "(A)", in, error), a);
  ASSERT_NE(cached_format(*unit, "(I4 )", in, error), nullptr);  // 0x5C: slot 12 again
  EXPECT_NE(cached_format(*unit, "(I4)", in, error), i4);
  EXPECT_EQ(cached_format(*unit, "(I5)", in, error), i5);
  EXPECT_EQ(cached_format(*unit, "(A)", in, error), a);
}

TEST(CachedFormat, ReusesTheFormatCompiledForTheSameTextAndDirection) {
  auto unit = testing_support::memory_unit();
  IoStatus error = IoStatus::error(code::bad_value);
  auto first = cached_format(*unit, "(I4)", FormatDirection::input, error);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(error.ok());
  EXPECT_EQ(first->text(), "(I4)");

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
  IoStatus error;  // the same bytes in another order: the same slot
  auto first = cached_format(*unit, "(I4,I5)", FormatDirection::input, error);
  auto other = cached_format(*unit, "(I5,I4)", FormatDirection::input, error);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(other, nullptr);
  EXPECT_NE(other, first);
  EXPECT_EQ(other->text(), "(I5,I4)");

  auto again = cached_format(*unit, "(I4,I5)", FormatDirection::input, error);
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again, first);  // compiled anew: the slot had been taken over
  EXPECT_EQ(again->text(), "(I4,I5)");
}

TEST(CachedFormat, DoesNotCacheAMalformedFormat) {
  auto unit = testing_support::memory_unit();
  IoStatus error;  // "(4I)" has the bytes of "(I4)": the same slot
  auto good = cached_format(*unit, "(I4)", FormatDirection::input, error);
  ASSERT_NE(good, nullptr);
  EXPECT_EQ(cached_format(*unit, "(4I)", FormatDirection::input, error), nullptr);
  EXPECT_EQ(error.code(), code::format_error);
  EXPECT_EQ(error.message(), "Positive width required in format\n(4I)\n   ^");
  EXPECT_EQ(cached_format(*unit, "(I4)", FormatDirection::input, error), good);
  EXPECT_TRUE(error.ok());
}

}  // namespace
}  // namespace recio
