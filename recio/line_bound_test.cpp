// Every reader of text lines takes a line of up to kMaxLineLength characters (a layer of
// a million values on one line reads), and refuses an input that never ends its line, a
// device of zeros, once a line passes that bound, rather than read until memory runs out.
#include <gtest/gtest.h>

#include <string>

#include "recio/free_form_reader.h"
#include "recio/io_status.h"
#include "recio/unit_table.h"
#include "recio/whole_line.h"
#include "tests/support/files.h"

namespace recio {
namespace {

using testing_support::TempDir;
using testing_support::write_file;

TEST(LineBound, ALineOfAMillionValuesReads) {
  TempDir dir;
  std::string line;
  for (int i = 0; i < 1000000; ++i) line += "1.2345678901E+02 ";
  write_file(dir.file("long.txt"), line + "\n" + "7\n");
  UnitTable table;
  ASSERT_TRUE(table.open_input(1, dir.file("long.txt")).ok());
  std::string read;
  ASSERT_TRUE(read_whole_line(*table.find(1), read, 10).ok());
  EXPECT_EQ(read, line);
  std::int32_t seven = 0;
  ASSERT_TRUE(FreeFormReader(*table.find(1)).item(seven).finish().ok());
  EXPECT_EQ(seven, 7);

  ASSERT_TRUE(table.close(1).ok());
  ASSERT_TRUE(table.open_input(1, dir.file("long.txt")).ok());
  double value = 0.0;
  FreeFormReader reader(*table.find(1));
  for (int i = 0; i < 1000000 && reader.ok(); ++i) reader.item(value);
  EXPECT_TRUE(reader.finish().ok());
  EXPECT_EQ(value, 123.45678901);
}

#if !defined(_WIN32)
TEST(LineBound, AnInputThatNeverEndsItsLineIsRefused) {
  UnitTable table;
  ASSERT_TRUE(table.open_input(1, "/dev/zero").ok());
  std::string line = "unchanged";
  const IoStatus whole = read_whole_line(*table.find(1), line, 10);
  EXPECT_EQ(whole.code(), code::line_too_long);
  EXPECT_EQ(whole.message(), "Line longer than 268435456 characters");
  EXPECT_EQ(line, "unchanged");

  std::string word(8, ' ');
  const IoStatus free_form = FreeFormReader(*table.find(1)).item(word).finish();
  EXPECT_EQ(free_form.code(), code::line_too_long);
}
#endif

}  // namespace
}  // namespace recio
