#include "gridprobe/png_file.h"

#include <zlib.h>

#include <cstdlib>

#include "gridprobe/checked_table.h"
#include "recio/failure_cleanup.h"
#include "recio/termination.h"
#include "recio/unit_table.h"

namespace gridprobe {
namespace {

// The picture's pixel data compressed by zlib at its fastest level, which the encoder
// below calls instead of its own deflate: that one takes three times as long for a
// larger file, longer for a large picture than the dbf-style table of the same layer.
// The block is the encoder's to free (with free); null when memory runs out.
unsigned char* zlib_compress(unsigned char* data, int length, int* compressed_length, int) {
  uLongf size = compressBound(static_cast<uLong>(length));
  auto* out = static_cast<unsigned char*>(std::malloc(size));
  if (out == nullptr) return nullptr;
  if (compress2(out, &size, data, static_cast<uLong>(length), Z_BEST_SPEED) != Z_OK) {
    std::free(out);
    return nullptr;
  }
  *compressed_length = static_cast<int>(size);
  return out;
}

}  // namespace
}  // namespace gridprobe

// The encoder is compiled here alone. Its header comes from a system include folder
// (gridprobe/CMakeLists.txt), so its own warnings are not taken for this project's. It
// writes to memory only (no C streams), and its functions stay private to this file.
#define STBIW_ZLIB_COMPRESS gridprobe::zlib_compress
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

namespace gridprobe {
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
    memory_shortage();  // the encoder's one way to fail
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

}  // namespace gridprobe
