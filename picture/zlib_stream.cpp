#include "picture/zlib_stream.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "parallel/worker_threads.h"
#include "picture/encoder_memory.h"

namespace picture {
namespace {

// The most a deflate window reaches back, and so the most of a dictionary that counts.
constexpr std::size_t kWindowBytes = 32768;

// The header compress2 writes at level 1: a 32 KiB window, deflate, the lowest level
// flag, no dictionary.
constexpr unsigned char kHeader[2] = {0x78, 0x01};

unsigned char* one_part_stream(const unsigned char* data, std::size_t length,
                               std::size_t* stream_length) {
  uLongf size = compressBound(static_cast<uLong>(length));
  auto* out = static_cast<unsigned char*>(encoder_allocate(size));
  if (out == nullptr) return nullptr;
  if (compress2(out, &size, data, static_cast<uLong>(length), Z_BEST_SPEED) != Z_OK) {
    encoder_free(out);
    return nullptr;
  }
  *stream_length = size;
  return out;
}

struct Part {
  std::size_t start = 0;  // of its input in the data
  std::size_t input = 0;  // bytes of input
  // Its raw deflate data: `length` bytes of `capacity`. Not cleared when made: only the
  // bytes written are touched.
  std::unique_ptr<unsigned char[]> bytes;
  std::size_t capacity = 0;
  std::size_t length = 0;
  uLong adler = 1;  // of its input
  bool made = false;
};

// Gives `part` room for `capacity` bytes, its bytes kept; false when memory runs out.
bool make_room(Part& part, std::size_t capacity) {
  std::unique_ptr<unsigned char[]> bytes(new (std::nothrow) unsigned char[capacity]);
  if (bytes == nullptr) return false;
  if (part.length > 0) std::memcpy(bytes.get(), part.bytes.get(), part.length);
  part.bytes = std::move(bytes);
  part.capacity = capacity;
  return true;
}

// Deflates `length` bytes at `data`, primed with the `primed` bytes before them, into
// `part`; `last`: the part ends the stream. Leaves part.made false when memory runs out.
void deflate_part(const unsigned char* data, std::size_t length, std::size_t primed, bool last,
                  Part& part) {
  z_stream z{};
  // A raw deflate (no header or checksum) with compress2's window and memory level.
  if (deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    return;
  }
  // The bound holds a finished part; a flushed one adds its empty stored block.
  bool ok =
      (primed == 0 || deflateSetDictionary(&z, data - primed, static_cast<uInt>(primed)) == Z_OK) &&
      make_room(part, deflateBound(&z, static_cast<uLong>(length)) + 16);
  z.next_in = const_cast<unsigned char*>(data);
  z.avail_in = static_cast<uInt>(length);
  while (ok) {
    z.next_out = part.bytes.get() + part.length;
    z.avail_out = static_cast<uInt>(part.capacity - part.length);
    const int status = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
    part.length = part.capacity - z.avail_out;
    if (status == Z_STREAM_END) break;
    if (status != Z_OK && status != Z_BUF_ERROR) {
      ok = false;
    } else if (z.avail_out > 0 && !last) {
      break;  // flushed: deflate stops short of a full buffer only when it is done
    } else {
      ok = make_room(part, 2 * part.capacity);
    }
  }
  deflateEnd(&z);
  if (!ok) return;
  part.adler = adler32(1, data, static_cast<uInt>(length));
  part.made = true;
}

void put_big_endian(unsigned char* at, uLong value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(value >> (24 - 8 * i));
}

unsigned char* parted_stream(const unsigned char* data, std::size_t length, unsigned threads,
                             std::size_t* stream_length) {
  const std::size_t count = (length + kZlibPartBytes - 1) / kZlibPartBytes;
  std::vector<Part> parts(count);
  for (std::size_t i = 0; i < count; ++i) {
    parts[i].start = i * kZlibPartBytes;
    parts[i].input = std::min(kZlibPartBytes, length - parts[i].start);
  }
  parallel::run_pieces(count, threads, [&](std::size_t i) {
    Part& part = parts[i];
    deflate_part(data + part.start, part.input, std::min(part.start, kWindowBytes), i + 1 == count,
                 part);
  });
  std::size_t total = sizeof kHeader + 4;
  for (const Part& part : parts) {
    if (!part.made) return nullptr;
    total += part.length;
  }
  auto* out = static_cast<unsigned char*>(encoder_allocate(total));
  if (out == nullptr) return nullptr;
  unsigned char* at = out;
  std::memcpy(at, kHeader, sizeof kHeader);
  at += sizeof kHeader;
  uLong adler = parts[0].adler;
  for (std::size_t i = 0; i < count; ++i) {
    std::memcpy(at, parts[i].bytes.get(), parts[i].length);
    at += parts[i].length;
    if (i > 0) adler = adler32_combine(adler, parts[i].adler, static_cast<z_off_t>(parts[i].input));
  }
  put_big_endian(at, adler);
  *stream_length = total;
  return out;
}

}  // namespace

unsigned char* zlib_stream(const unsigned char* data, std::size_t length, unsigned threads,
                           std::size_t* stream_length) {
  if (length <= kZlibPartBytes) return one_part_stream(data, length, stream_length);
  try {
    return parted_stream(data, length, threads, stream_length);
  } catch (const std::bad_alloc&) {
    return nullptr;  // the parts' table, or the threads' own
  }
}

}  // namespace picture
