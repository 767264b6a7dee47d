/*
 * Checks the PNG encoder in memory and the file writer on disk. Pictures go through png_bytes, and
 * the tests take the result apart with means of their own: a chunk walk, a plain bitwise CRC and
 * zlib's uncompress, so an encoder error cannot hide behind the same error here. write_png_file is
 * called inside a child process, because a failed write ends the run; the parent then judges the
 * exit status, the error text and what is left on disk.
 */
#include "picture/png_file.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "recio/os_process.h"
#include "tests/support/child_process.h"
#include "tests/support/fake_system_calls.h"
#include "tests/support/files.h"
#include "tests/support/run_time_error.h"

namespace picture {
namespace {

using testing_support::read_file;
using testing_support::run_in_child;

TEST(PngFile, BytesOfASmallPictureStartAsEveryPngDoes) {
  RgbaImage image(3, 2, {10, 20, 30, 255});
  image.at(2, 1) = {0, 0, 0, 0};
  const std::string png = png_bytes(image);
  // The signature, then the header chunk: 13 bytes, "IHDR", width 3, height 2, 8 bits
  // per channel, colour type 6 (red, green, blue, alpha).
  const std::string start("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x03\0\0\0\x02\x08\x06", 26);
  // The 26 bytes are 8 of signature, 4 of length, 4 of type, 4 each of width and height, then
  // depth and colour type. The count is given because the text holds zero bytes, where a plain C
  // string would end.
  EXPECT_EQ(png.substr(0, start.size()), start);
  EXPECT_TRUE(png.ends_with(std::string("IEND\xae\x42\x60\x82", 8)));
}

// Needs four bytes from `at` on. The cast to unsigned char keeps a byte of 0x80 or more from being
// sign-extended over the bytes already gathered; 00 00 01 02 gives 258.
std::uint32_t big_endian_at(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = at; i < at + 4; ++i)
    value = value << 8 | static_cast<unsigned char>(bytes[i]);
  return value;
}

// CRC-32 a bit at a time, as the PNG format defines it.
std::uint32_t bitwise_crc(std::string_view bytes) {
  std::uint32_t crc = 0xffffffffu;
  for (char c : bytes) {
    crc ^= static_cast<unsigned char>(c);
    // The subtraction makes a mask from the lowest bit: all ones when it is set, so the polynomial
    // is applied, and zero otherwise.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

TEST(PngFile, ChunksOfPicturesSmallAndLargeCheckAndTheirDataInflatesToTheRows) {
  // Pictures whose filtered rows (a filter byte and 4 bytes a pixel each) take less than
  // one part of the deflate (512 x 511: 1047039 bytes), just over one (512 x 512:
  // 1049088) and five; their chunks' CRCs are checked a bit at a time, and the image
  // data inflated by zlib is each row unfiltered (filter byte 0) in turn.
  struct Case {
    int width;
    int height;
  };
  const Case cases[] = {{1, 1}, {3, 2}, {512, 511}, {512, 512}, {1100, 1000}};
  for (const Case& c : cases) {
    RgbaImage image(c.width, c.height, {0, 0, 0, 0});
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        // Unsigned multiplication wraps, so each 7 x 5 cell gets a scattered value. Every third
        // row has alpha 0 over colours that are not all zero, which shows that transparent pixels
        // keep their colour.
        const auto v = static_cast<std::uint32_t>((x / 7 + y / 5) * 2654435761u);
        image.at(x, y) = {std::uint8_t(v >> 24), std::uint8_t(v >> 16), std::uint8_t(x),
                          std::uint8_t(y % 3 == 0 ? 0 : 255)};
      }
    }
    const std::string png = png_bytes(image);
    const std::string which = std::to_string(c.width) + " x " + std::to_string(c.height);
    std::size_t at = 8;
    std::vector<std::string> types;
    std::string idat;
    // A chunk without data still takes 12 bytes: length, type and CRC.
    while (at + 12 <= png.size()) {
      const std::uint32_t length = big_endian_at(png, at);
      ASSERT_LE(at + 12 + length, png.size()) << which;
      const std::string_view chunk(png.data() + at + 4, 4 + length);  // type and data
      types.emplace_back(chunk.substr(0, 4));
      EXPECT_EQ(big_endian_at(png, at + 8 + length), bitwise_crc(chunk))
          << which << " " << types.back();
      if (types.back() == "IDAT") idat += chunk.substr(4);
      at += 12 + length;
    }
    EXPECT_EQ(at, png.size()) << which;
    EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "IDAT", "IEND"})) << which;
    const std::size_t row_bytes = std::size_t(c.width) * 4;
    // The spare byte lets a stream that inflates to one byte too many show up as a wrong length.
    std::string rows((row_bytes + 1) * std::size_t(c.height) + 1, '?');
    uLongf length = static_cast<uLongf>(rows.size());
    ASSERT_EQ(uncompress(reinterpret_cast<unsigned char*>(rows.data()), &length,
                         reinterpret_cast<const unsigned char*>(idat.data()),
                         static_cast<uLong>(idat.size())),
              Z_OK)
        << which;
    ASSERT_EQ(length, rows.size() - 1) << which;
    for (int y = 0; y < c.height; ++y) {
      const std::size_t start = std::size_t(y) * (row_bytes + 1);
      EXPECT_EQ(rows[start], '\0') << which << " row " << y;
      EXPECT_EQ(std::memcmp(rows.data() + start + 1, &image.at(0, y), row_bytes), 0)
          << which << " row " << y;
    }
  }
}

TEST(PngFile, WritesTheBytesAndCutsALongerFileItReplaces) {
  testing_support::TempDir dir;
  const std::string fresh = dir.file("fresh.png");
  const std::string old = dir.file("old.png");
  // Longer than the 13 new bytes, so any tail left uncut would show in the comparison.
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
    // Made inside the child, before the write it is to make fail.
    testing_support::FakeSystemCalls fake;
    fake.writes_before_failure = 0;
    fake.write_failure = ENOSPC;
    write_png_file(21, path, std::string(100000, 'p'));
  });
  EXPECT_EQ(result.exit_status, 2);
  EXPECT_TRUE(testing_support::is_run_time_error(result.err, "png_file_test.cpp",
                                                 " (unit = 21, file = '" + path + "')",
                                                 recio::os_error_text(ENOSPC)))
      << result.err;
  EXPECT_FALSE(testing_support::file_exists(path));
}

}  // namespace
}  // namespace picture
