#pragma once
// Pictures as PNG files: 8-bit red, green, blue and alpha, encoded by the single-header
// image writer of libstb-dev (stb_image_write) and written through recio's file layer,
// so that a path is opened as every other output's is.

#include <string>
#include <string_view>

#include "picture/rgba_image.h"
#include "recio/source_location.h"

namespace picture {

// The PNG file's bytes of `image`. Memory that cannot be had ends the run.
std::string png_bytes(const RgbaImage& image);

// Writes `bytes` to `path` on unit `unit`, created when absent and cut to them when
// longer; a file this creates is removed again if the run fails. A failure to open or
// write ends the run.
void write_png_file(int unit, const std::string& path, std::string_view bytes,
                    recio::source_location where = recio::source_location::current());

}  // namespace picture
