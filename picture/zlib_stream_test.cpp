#include "picture/zlib_stream.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "picture/encoder_memory.h"

namespace picture {
namespace {

using Bytes = std::vector<unsigned char>;

constexpr std::size_t kPart = kZlibPartBytes;

// Rows of a picture of flat-coloured cells: runs of one colour that repeat from row to
// row, with a period that does not divide a part, so that matches reach across the
// seams between parts.
Bytes picture_like(std::size_t length) {
  Bytes bytes(length);
  for (std::size_t i = 0; i < length; ++i) {
    const std::size_t row = i / 4001;
    const std::size_t x = i % 4001;
    bytes[i] = static_cast<unsigned char>(x == 0 ? 0 : (x / 36 + row / 17) * 37 + x % 4);
  }
  return bytes;
}

Bytes random_bytes(std::size_t length) {
  std::mt19937 random(20270104);
  Bytes bytes(length);
  for (unsigned char& b : bytes) b = static_cast<unsigned char>(random());
  return bytes;
}

Bytes stream_of(const Bytes& data, unsigned threads) {
  std::size_t length = 0;
  const std::unique_ptr<unsigned char, decltype(&encoder_free)> stream(
      zlib_stream(data.data(), data.size(), threads, &length), &encoder_free);
  EXPECT_NE(stream, nullptr);
  if (stream == nullptr) return {};
  return Bytes(stream.get(), stream.get() + length);
}

Bytes compress2_of(const Bytes& data) {
  uLongf length = compressBound(static_cast<uLong>(data.size()));
  Bytes out(length);
  EXPECT_EQ(
      compress2(out.data(), &length, data.data(), static_cast<uLong>(data.size()), Z_BEST_SPEED),
      Z_OK);
  out.resize(length);
  return out;
}

// zlib's own inflate of the whole stream, which checks the header and the Adler-32.
Bytes inflated(const Bytes& stream, std::size_t expected_length) {
  Bytes out(expected_length + 1);  // room for one byte too many
  uLongf length = static_cast<uLongf>(out.size());
  const int status =
      uncompress(out.data(), &length, stream.data(), static_cast<uLong>(stream.size()));
  EXPECT_EQ(status, Z_OK);
  out.resize(status == Z_OK ? length : 0);
  return out;
}

std::uint32_t adler_at_end(const Bytes& stream) {
  std::uint32_t adler = 0;
  for (std::size_t i = stream.size() - 4; i < stream.size(); ++i) adler = adler << 8 | stream[i];
  return adler;
}

TEST(ZlibStream, InflatesBackWithItsChecksumOnAnyNumberOfThreads) {
  const std::size_t lengths[] = {
      0, 1, kPart - 1, kPart, kPart + 1, 2 * kPart + 1, 5 * kPart + 12345};
  for (bool random : {false, true}) {
    for (std::size_t length : lengths) {
      const Bytes data = random ? random_bytes(length) : picture_like(length);
      const std::string which =
          (random ? "random bytes, " : "picture rows, ") + std::to_string(length) + " bytes";
      const Bytes stream = stream_of(data, 0);
      ASSERT_GE(stream.size(), 6u) << which;
      EXPECT_TRUE(inflated(stream, length) == data) << which;
      EXPECT_EQ(adler_at_end(stream), adler32(1, data.data(), static_cast<uInt>(data.size())))
          << which;
      // The header of compress2 at the fastest level, the parts' stream as well.
      EXPECT_EQ(stream[0], 0x78) << which;
      EXPECT_EQ(stream[1], 0x01) << which;
      if (length <= kPart) {
        EXPECT_TRUE(stream == compress2_of(data)) << which;
      }
      for (unsigned threads : {1u, 2u, 8u}) {
        EXPECT_TRUE(stream_of(data, threads) == stream) << which << ", " << threads << " threads";
      }
    }
  }
}

TEST(ZlibStream, EachPartMatchesTheDataBeforeIt) {
  // One block of 30000 random bytes over and over, closer than the window reaches: a
  // part primed with the data before it matches from its first byte on, where an
  // unprimed part would hold the block's bytes afresh.
  const Bytes block = random_bytes(30000);
  Bytes data;
  while (data.size() < 5 * kPart) data.insert(data.end(), block.begin(), block.end());
  const Bytes stream = stream_of(data, 8);
  EXPECT_TRUE(inflated(stream, data.size()) == data);
  // The whole as one stream: the block once, then matches of it (about 80 KB). Four
  // unprimed parts would add the block four times more.
  const std::size_t whole = compress2_of(data).size();
  EXPECT_LT(stream.size(), whole + block.size() / 2) << whole;
}

}  // namespace
}  // namespace picture
