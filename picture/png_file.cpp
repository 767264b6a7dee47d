#include "picture/png_file.h"

#include <zlib.h>

#include <cstddef>
#include <limits>

#include "modflow/checked_table.h"
#include "parallel/ordered_blocks.h"
#include "picture/encoder_memory.h"
#include "picture/zlib_stream.h"
#include "recio/failure_cleanup.h"
#include "recio/termination.h"
#include "recio/unit_table.h"

namespace picture {
namespace {

// The picture's filtered rows compressed by zlib at its fastest level, which the encoder
// below calls instead of its own deflate: that one takes three times as long for a
// larger file. A large picture's rows are deflated in parts on as many threads as the
// dbf-style table is made on (zlib_stream.h). The block is the encoder's to free; null
// when memory runs out.
unsigned char* zlib_compress(unsigned char* data, int length, int* compressed_length, int) {
  std::size_t size = 0;
  unsigned char* out =
      zlib_stream(data, static_cast<std::size_t>(length), parallel::block_making_threads(), &size);
  if (out == nullptr) return nullptr;
  if (size > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    encoder_free(out);
    return nullptr;
  }
  *compressed_length = static_cast<int>(size);
  return out;
}

// The chunks' CRC-32 by zlib, a word at a time, where the encoder's own takes a byte.
unsigned int chunk_crc(const unsigned char* bytes, int length) {
  return static_cast<unsigned int>(crc32(0, bytes, static_cast<uInt>(length)));
}

}  // namespace
}  // namespace picture

// The encoder is compiled here alone. Its header comes from a system include folder
// (gridprobe/CMakeLists.txt), so its own warnings are not taken for this project's. It
// writes to memory only (no C streams), and its functions stay private to this file.
// Its buffers (megabytes for a large picture) are encoder_memory.h's, on large pages.
#define STBIW_ZLIB_COMPRESS picture::zlib_compress
#define STBIW_CRC32 picture::chunk_crc
#define STBIW_MALLOC(bytes) picture::encoder_allocate(bytes)
#define STBIW_REALLOC(block, bytes) picture::encoder_reallocate(block, bytes)
#define STBIW_FREE(block) picture::encoder_free(block)
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

namespace picture {
namespace {

void append(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                             static_cast<std::size_t>(size));
}

}  // namespace

std::string png_bytes(const RgbaImage& image) {
  // A picture of flat-coloured rectangles compresses best unfiltered: deflate finds the
  // repeats along a row and from the row above by itself. Letting the encoder choose a
  // filter for each row costs five trial encodings of every row, and a larger file.
  stbi_write_force_png_filter = 0;
  std::string bytes;
  const int stride = image.width() * static_cast<int>(sizeof(Rgba));
  if (stbi_write_png_to_func(append, &bytes, image.width(), image.height(), 4,
                             image.pixels().data(), stride) == 0) {
    modflow::memory_shortage();  // the encoder's one way to fail
  }
  return bytes;
}

void write_png_file(int unit, const std::string& path, std::string_view bytes,
                    recio::source_location where) {
  recio::UnitTable& units = recio::UnitTable::instance();
  bool created = false;
  const recio::IoStatus opened = units.open_output(unit, path, "UNFORMATTED", &created);
  if (!opened.ok()) recio::fatal_io_error(opened, unit, path, where);
  if (created) recio::remove_if_run_fails(path);
  recio::FileUnit& file = units.get(unit, where);
  recio::IoStatus status = file.write(bytes);
  if (status.ok()) status = file.end_write_statement();
  recio::stop_unless_ok(status, &file, where);
  units.close_or_stop(unit, where);
}

}  // namespace picture
