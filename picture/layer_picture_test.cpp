/*
 * Checks how a layer's picture input is put together and how units and months are worded. Tests of
 * the input start from a fresh TwoLayers, change the IDOMAIN, ibound or length unit a case is
 * about, and compare what layer_picture_input returns. The month test calls month_and_year
 * directly and needs no grid.
 */
#include "picture/layer_picture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/grids.h"

namespace picture {
namespace {

// A grid of 2 layers of 1 row and 4 columns, every head 10 but the no-flow one.
struct TwoLayers {
  modflow::Grid grid = testing_support::grid_of(2, 1, 4);
  modflow::GridGeometry geometry;
  modflow::CellTables tables{grid};
  modflow::PairHeader header;

  TwoLayers() {
    geometry.delr = {1, 2, 3, 4};
    geometry.delc = {5};
    tables.heads.fill(10.0);
    // Column first, then row: this is the last of the 4 cells, so the expected flags below end in
    // 0 whatever ibound and IDOMAIN say.
    tables.heads.at(4, 1) = 1.0e30;
    tables.ibound.fill(1);
    header.kstp = 7;
    header.kper = 3;
    header.totim = 99.5;
  }
};

TEST(LayerPicture, CellsWithoutAHeadFromEachSource) {
  struct Case {
    const char* what;
    std::vector<std::int32_t> idomain;  // of both layers
    std::vector<std::int32_t> ibound;   // none: no cell source read
    std::int32_t layer;
    std::vector<unsigned char> shown;
  };
  // Traced for "IDOMAIN layer 2": the layer starts at 1 * 4 = 4, so its flags are 0, 1, 1, 1. The
  // first cell is inactive and the last has the no-flow head, which leaves 0, 1, 1, 0.
  const Case cases[] = {
      {"heads alone", {}, {}, 1, {1, 1, 1, 0}},
      // An ibound flag of 0 hides a cell; -1 (a fixed head) is active.
      {"ibound", {}, {0, -1, 1, 1}, 1, {0, 1, 1, 0}},
      // IDOMAIN below 1 hides a cell (-1: a cell passed through); layer 2 takes its own.
      {"IDOMAIN layer 1", {1, 0, -1, 2, 0, 1, 1, 1}, {}, 1, {1, 0, 0, 0}},
      {"IDOMAIN layer 2", {1, 0, -1, 2, 0, 1, 1, 1}, {}, 2, {0, 1, 1, 0}},
      {"both", {1, 1, 0, 1, 1, 1, 1, 1}, {0, 1, 1, 1}, 1, {0, 1, 0, 0}},
      // IDOMAIN that does not cover the grid's layers is not taken.
      {"short IDOMAIN", {0, 0, 0, 0}, {}, 1, {1, 1, 1, 0}},
  };
  for (const Case& c : cases) {
    // Built anew for each case, so ibound flags set by one do not carry into the next.
    TwoLayers m;
    m.geometry.idomain = c.idomain;
    if (!c.ibound.empty()) {
      // Table columns count from 1, the vector's entries from 0.
      for (int col = 1; col <= 4; ++col) m.tables.ibound.at(col, 1) = c.ibound[col - 1];
    }
    const HeadsPictureInput in = layer_picture_input(m.grid, m.geometry, m.tables, c.layer,
                                                     m.header, !c.ibound.empty(), 256);
    EXPECT_EQ(in.has_head, c.shown) << c.what;
  }
}

TEST(LayerPicture, TakesTheWidthsHeadsAndHeaderOfTheLayer) {
  TwoLayers m;
  // The tables hold one layer's cells, so asking for layer 2 gives the same heads; here the number
  // shows only in the title.
  const HeadsPictureInput in =
      layer_picture_input(m.grid, m.geometry, m.tables, 2, m.header, false, 300);
  EXPECT_EQ(in.delr, (std::vector<double>{1, 2, 3, 4}));
  EXPECT_EQ(in.delc, std::vector<double>{5});
  EXPECT_EQ(std::vector<double>(in.heads.begin(), in.heads.end()),
            (std::vector<double>{10, 10, 10, 1.0e30}));
  EXPECT_EQ(picture_title(in), "LAYER 2  KSTP 7  KPER 3  TOTIM 99.5");
  EXPECT_EQ(in.size, 300);
  // layer_picture_input does not set the quantity, the file name or the month, so these are the
  // values a new HeadsPictureInput starts with.
  EXPECT_EQ(in.quantity, "head");
  EXPECT_EQ(in.length_unit, "");
  EXPECT_EQ(in.heads_file, "");
  EXPECT_EQ(in.month, "");
}

TEST(LayerPicture, TheLengthUnitOfTheGrid) {
  struct Case {
    std::int32_t lenuni;
    std::string unit;
  };
  // Both ends of the 32-bit range must fall to the empty name too. The lowest is written as a
  // subtraction because 2147483648 does not fit an int.
  const Case cases[] = {{0, ""}, {1, "feet"}, {2, "meters"},    {3, "centimeters"},
                        {4, ""}, {-1, ""},    {2147483647, ""}, {-2147483647 - 1, ""}};
  for (const Case& c : cases) {
    TwoLayers m;
    m.grid.lenuni = c.lenuni;
    EXPECT_EQ(length_unit_name(c.lenuni), c.unit) << c.lenuni;
    const HeadsPictureInput in =
        layer_picture_input(m.grid, m.geometry, m.tables, 1, m.header, false, 300);
    EXPECT_EQ(in.length_unit, c.unit) << c.lenuni;
    // An empty unit must leave the bare quantity, with no empty brackets after it.
    EXPECT_EQ(bar_word(in.quantity, in.length_unit),
              c.unit.empty() ? "head" : "head (" + c.unit + ")");
  }
}

TEST(LayerPicture, MonthsAndYears) {
  struct Case {
    std::int32_t month;
    std::int32_t year;
    std::string text;
  };
  // Every month is named once, then 0 and 13 test the two edges. The lowest month would overflow
  // in month - 1 if the range were not tested first. Years have no range: -45 and the largest int
  // are printed as they are.
  const Case cases[] = {
      {1, 2000, "January 2000"},
      {2, 2000, "February 2000"},
      {3, 2001, "March 2001"},
      {4, 1, "April 1"},
      {5, 1999, "May 1999"},
      {6, 1999, "June 1999"},
      {7, 1999, "July 1999"},
      {8, 1999, "August 1999"},
      {9, 1999, "September 1999"},
      {10, 1999, "October 1999"},
      {11, 1999, "November 1999"},
      {12, -45, "December -45"},
      {0, 2000, ""},
      {13, 2000, ""},
      {-2147483647 - 1, 2000, ""},
      {2147483647, 2000, ""},
      {12, 2147483647, "December 2147483647"},
  };
  for (const Case& c : cases) EXPECT_EQ(month_and_year(c.month, c.year), c.text) << c.month;
}

}  // namespace
}  // namespace picture
