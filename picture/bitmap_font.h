#pragma once
// A small pixel font for the words and numbers of a picture: every printable ASCII
// character (capital and small letters, digits, marks), each 5 pixels wide and 7 high,
// drawn at a whole multiple of that size. Any other character is drawn as "?", one for
// each character of UTF-8 text.

#include <string_view>

#include "picture/rgba_image.h"

namespace picture {

inline constexpr int kGlyphWidth = 5;
inline constexpr int kGlyphHeight = 7;
inline constexpr int kGlyphAdvance = kGlyphWidth + 1;  // a blank column between characters

// Whether the font has a glyph of its own for `c`: ' ' to '~'.
bool font_has(char c);

// The characters `text` is drawn as: its bytes, the later bytes of a UTF-8 sequence
// (0x80 to 0xBF after a byte of 0x80 or above) taken with the one before them.
int character_count(std::string_view text);

// The width in pixels of `text` drawn at `scale` (no trailing blank column).
int text_width(std::string_view text, int scale);

// Draws `text` with its top-left corner at (x, y), each font pixel a `scale` × `scale`
// square of `colour`; pixels outside the picture are left out.
void draw_text(RgbaImage& image, int x, int y, std::string_view text, int scale, Rgba colour);

}  // namespace picture
