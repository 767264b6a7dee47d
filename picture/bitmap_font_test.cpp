#include "picture/bitmap_font.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace picture {
namespace {

constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kBlack{0, 0, 0, 255};

// The ink of `text` drawn at scale 1 from (1, 1) on a picture one pixel larger than it
// on every side, a row a string ('#' ink, '.' none).
std::vector<std::string> ink_of(std::string_view text) {
  const int width = std::max(text_width(text, 1), 1) + 2;
  RgbaImage image(width, kGlyphHeight + 2, kWhite);
  draw_text(image, 1, 1, text, 1, kBlack);
  std::vector<std::string> rows;
  for (int y = 0; y < image.height(); ++y) {
    std::string row;
    for (int x = 0; x < width; ++x) row += image.at(x, y) == kBlack ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

bool row_has_ink(const std::vector<std::string>& ink, int glyph_row) {
  return ink[glyph_row + 1].find('#') != std::string::npos;
}

TEST(BitmapFont, EveryPrintableCharacterHasAGlyphOfItsOwnInsideItsCell) {
  std::vector<std::vector<std::string>> seen;
  for (char c = ' '; c <= '~'; ++c) {
    SCOPED_TRACE(std::string("character ") + c);
    EXPECT_TRUE(font_has(c));
    const std::vector<std::string> ink = ink_of(std::string(1, c));
    // Nothing outside the glyph's 5 x 7 cell (the picture's border rows and columns).
    EXPECT_EQ(ink.front(), ".......");
    EXPECT_EQ(ink.back(), ".......");
    for (const std::string& row : ink) {
      EXPECT_EQ(row.front(), '.');
      EXPECT_EQ(row.back(), '.');
    }
    bool any = false;
    for (const std::string& row : ink) any = any || row.find('#') != std::string::npos;
    EXPECT_EQ(any, c != ' ');
    for (std::size_t i = 0; i < seen.size(); ++i) {
      EXPECT_NE(ink, seen[i]) << "the same glyph as " << char(' ' + i);
    }
    seen.push_back(ink);
  }
  EXPECT_EQ(seen.size(), 95u);
  for (char c : {'\0', '\t', '\n', '\x1f', '\x7f', '\x80', '\xc3', '\xff'}) {
    EXPECT_FALSE(font_has(c)) << int(static_cast<unsigned char>(c));
  }
}

TEST(BitmapFont, SmallLettersStandOnTheLineOrHangBelowIt) {
  // Letters without an ascender leave the two top rows blank; those with a descender
  // reach the bottom row from a body raised above it; the others stand on the bottom
  // row as the capitals do.
  struct Case {
    std::string letters;
    bool top_blank;
    bool ascends;
  };
  const Case cases[] = {
      {"acemnorsuvwxz", true, false},
      {"gpqy", true, false},
      {"bdhklft", false, true},
      {"ij", false, false},  // a dot above
  };
  for (const Case& c : cases) {
    for (char letter : c.letters) {
      SCOPED_TRACE(std::string("letter ") + letter);
      const std::vector<std::string> ink = ink_of(std::string(1, letter));
      EXPECT_EQ(!row_has_ink(ink, 0) && !row_has_ink(ink, 1), c.top_blank);
      if (c.ascends) {
        EXPECT_TRUE(row_has_ink(ink, 0));
      }
      EXPECT_TRUE(row_has_ink(ink, kGlyphHeight - 1));
      if (c.ascends || c.top_blank) {
        EXPECT_TRUE(row_has_ink(ink, 2));
      }
    }
  }
  // The capitals and small letters of the same name differ.
  for (char c = 'a'; c <= 'z'; ++c) {
    EXPECT_NE(ink_of(std::string(1, c)), ink_of(std::string(1, char(c - 'a' + 'A')))) << c;
  }
}

TEST(BitmapFont, OtherCharactersAreOneQuestionMarkEach) {
  struct Case {
    std::string text;
    std::string drawn_as;
  };
  const Case cases[] = {
      {"\xc3\xa9", "?"},                  // é in UTF-8
      {"M\xc3\xa4rz 2001", "M?rz 2001"},  // ä
      {"\xe6\xb0\xb4.hds", "?.hds"},      // a three-byte character
      {"\xf0\x9f\x8c\x8a", "?"},          // four bytes
      {"\xe9t\xe9", "?t?"},               // single bytes of another code page
      {"\xe9\xe9", "??"},                 // two leading bytes
      {"\xa9x", "?x"},                    // a continuing byte with nothing before it
      {"a\tb\x7f", "a?b?"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(character_count(c.text), static_cast<int>(c.drawn_as.size())) << c.drawn_as;
    EXPECT_EQ(text_width(c.text, 3), text_width(c.drawn_as, 3)) << c.drawn_as;
    EXPECT_EQ(ink_of(c.text), ink_of(c.drawn_as)) << c.drawn_as;
  }
}

TEST(BitmapFont, WidthsAndScaledDrawing) {
  EXPECT_EQ(text_width("", 3), 0);
  EXPECT_EQ(text_width("A", 1), 5);
  EXPECT_EQ(text_width("AB", 2), 22);
  EXPECT_EQ(text_width("head (meters)", 1), 13 * 6 - 1);
  // At scale 3 each font pixel of "Hj" is a 3 x 3 square, the second glyph 18 pixels on.
  RgbaImage one(11, 7, kWhite);
  RgbaImage three(35, 23, kWhite);
  draw_text(one, 0, 0, "Hj", 1, kBlack);
  draw_text(three, 1, 1, "Hj", 3, kBlack);
  for (int y = 0; y < three.height(); ++y) {
    for (int x = 0; x < three.width(); ++x) {
      const bool inside = x >= 1 && y >= 1 && x < 34 && y < 22;
      const Rgba expected = inside ? one.at((x - 1) / 3, (y - 1) / 3) : kWhite;
      ASSERT_EQ(three.at(x, y), expected) << x << " " << y;
    }
  }
  // Pixels beyond the picture's edges are left out, those inside drawn as on a picture
  // with room for the whole text.
  RgbaImage edge(6, 6, kWhite);
  RgbaImage whole(30, 30, kWhite);
  draw_text(edge, -3, -5, "Wg", 2, kBlack);
  draw_text(whole, 7, 5, "Wg", 2, kBlack);
  int inked = 0;
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 6; ++x) {
      EXPECT_EQ(edge.at(x, y), whole.at(x + 10, y + 10)) << x << " " << y;
      inked += edge.at(x, y) == kBlack;
    }
  }
  EXPECT_GT(inked, 0);
}

}  // namespace
}  // namespace picture
