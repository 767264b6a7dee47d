/*
 * Tests the encoder through the bytes it returns and the file writer through what it leaves on
 * disk. The writer runs in a child process, because a failure in it ends the process; the parent
 * then checks the exit status, the error text and the files.
 */
#include "gridprobe/png_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "recio/os_process.h"
#include "tests/support/child_process.h"
#include "tests/support/fake_system_calls.h"
#include "tests/support/files.h"
#include "tests/support/run_time_error.h"

namespace gridprobe {
namespace {

using testing_support::read_file;
using testing_support::run_in_child;

TEST(PngFile, BytesOfASmallPictureStartAsEveryPngDoes) {
  RgbaImage image(3, 2, {10, 20, 30, 255});
  image.at(2, 1) = {0, 0, 0, 0};
  // Both expected strings are given with their length, since they hold zero bytes or are compared
  // to the byte. The 26 are 8 of signature, 4 of length, 4 of type, 4 each for width and height,
  // and 1 each for depth and colour type.
  const std::string png = png_bytes(image);
  // The signature, then the header chunk: 13 bytes, "IHDR", width 3, height 2, 8 bits
  // per channel, colour type 6 (red, green, blue, alpha).
  const std::string start("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x03\0\0\0\x02\x08\x06", 26);
  EXPECT_EQ(png.substr(0, start.size()), start);
  EXPECT_TRUE(png.ends_with(std::string("IEND\xae\x42\x60\x82", 8)));
}

TEST(PngFile, WritesTheBytesAndCutsALongerFileItReplaces) {
  testing_support::TempDir dir;
  const std::string fresh = dir.file("fresh.png");
  const std::string old = dir.file("old.png");
  // Longer than the 13 bytes written over it, so any x left behind would show in the comparison.
  testing_support::write_file(old, std::string(1000, 'x'));
  const std::string bytes("\x89PNG\r\n\x1a\n\0rest", 13);
  const auto result = run_in_child([&] {
    write_png_file(21, fresh, bytes);
    write_png_file(21, old, bytes);
  });
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(read_file(fresh), bytes);
  EXPECT_EQ(read_file(old), bytes);
}

TEST(PngFile, AFailedWriteEndsTheRunAndRemovesTheFileItCreated) {
  testing_support::TempDir dir;
  const std::string path = dir.file("picture.png");
  const auto result = run_in_child([&] {
    testing_support::FakeSystemCalls fake;
    // The very first write fails, after the open has created the file, which is the case where
    // there is something to remove.
    fake.writes_before_failure = 0;
    fake.write_failure = ENOSPC;
    write_png_file(21, path, std::string(100000, 'p'));
  });
  EXPECT_EQ(result.exit_status, 2);
  // The message names this test file because the writer's default location is taken where it is
  // called.
  EXPECT_TRUE(testing_support::is_run_time_error(result.err, "png_file_test.cpp",
                                                 " (unit = 21, file = '" + path + "')",
                                                 recio::os_error_text(ENOSPC)))
      << result.err;
  EXPECT_FALSE(testing_support::file_exists(path));
}

}  // namespace
}  // namespace gridprobe
