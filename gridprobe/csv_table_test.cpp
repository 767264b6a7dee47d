/*
 * Checks the CSV output byte for byte against files held in memory, and the cell centres against
 * values worked out by hand. Most cases write one layer through a shared helper and compare its
 * text, often after cutting off the 39-byte header. The last case instead compares output made on
 * worker threads with output made on the calling thread, over a layer large enough to need several
 * blocks.
 */
#include "gridprobe/csv_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "tests/support/grids.h"
#include "tests/support/memory_files.h"

namespace gridprobe {
namespace {

using testing_support::grid_of;

std::string table(const modflow::Grid& grid, const modflow::GridGeometry& geometry,
                  modflow::CellTables& tables, std::int32_t layer, CellColumns columns,
                  bool four_byte = false) {
  auto unit = testing_support::memory_unit();
  CsvTable csv(*unit, grid, geometry, four_byte);
  csv.begin();
  csv.layer(layer, tables, columns);
  csv.finish();
  return testing_support::memory_contents(*unit);
}

TEST(CsvTable, CellsRowByRowWithNodesCentresAndTheHeadsAsTheFileHoldsThem) {
  // Three layers of two rows and two columns, so layer 2 starts at node (2-1)*4+1 = 5 and takes
  // its flags from IDOMAIN elements 4 to 7, counted from 0.
  const modflow::Grid grid = grid_of(3, 2, 2);
  modflow::GridGeometry g;
  g.delr = {10.0, 30.0};
  // Rows run away from the top: row 1 is centred at 1 + 5/2 = 3.5 and row 2 at 1/2 = 0.5.
  g.delc = {5.0, 1.0};
  g.idomain = {1, 1, 1, 1, 1, 0, -1, 2147483647, 1, 1, 1, 1};
  modflow::CellTables tables(grid);
  const double heads[] = {-1e30, 0.1, std::numeric_limits<double>::denorm_min(), 1e-300};
  std::copy(std::begin(heads), std::end(heads), tables.heads.cells().begin());
  EXPECT_EQ(table(grid, g, tables, 2, CellColumns::computed),
            "layer,row,column,node,ibound,x,y,head\r\n"
            "2,1,1,5,1,5,3.5,-1e+30\r\n"
            "2,1,2,6,0,25,3.5,0.1\r\n"
            "2,2,1,7,-1,5,0.5,5e-324\r\n"
            "2,2,2,8,2147483647,25,0.5,1e-300\r\n");
  // Without widths or IDOMAIN those fields are empty; NaN and infinities as they are.
  tables.heads.cells()[0] = std::numeric_limits<double>::quiet_NaN();
  tables.heads.cells()[1] = -std::numeric_limits<double>::infinity();
  // 39 skips the header and 33 spans the first two lines, of 16 and 17 bytes.
  EXPECT_EQ(table(grid, modflow::GridGeometry{}, tables, 1, CellColumns::computed).substr(39, 33),
            "1,1,1,1,,,,nan\r\n1,1,2,2,,,,-inf\r\n");
}

TEST(CsvTable, FourByteHeadsAreTheirShortestFourByteDecimals) {
  const modflow::Grid grid = grid_of(1, 1, 3);
  modflow::CellTables tables(grid);
  // Widened to 8 bytes, 0.1f is no longer the double nearest to 0.1; only the 4-byte form gives
  // the short text back.
  tables.heads.cells()[0] = static_cast<double>(0.1f);
  tables.heads.cells()[1] = static_cast<double>(std::numeric_limits<float>::denorm_min());
  tables.heads.cells()[2] = static_cast<double>(std::numeric_limits<float>::max());
  EXPECT_EQ(table(grid, modflow::GridGeometry{}, tables, 1, CellColumns::computed, true),
            "layer,row,column,node,ibound,x,y,head\r\n"
            "1,1,1,1,,,,0.1\r\n1,1,2,2,,,,1e-45\r\n1,1,3,3,,,,3.4028235e+38\r\n");
}

TEST(CsvTable, NodesAndFlagsOfAnAttributesFileOrFlagsOfAnIboundFile) {
  const modflow::Grid grid = grid_of(2, 1, 2);
  modflow::CellTables tables(grid);
  tables.heads.fill(7.0);
  tables.node.cells()[0] = -2147483648;
  tables.node.cells()[1] = 2147483647;
  tables.ibound.cells()[0] = 0;
  tables.ibound.cells()[1] = -1;
  modflow::GridGeometry g;
  // IDOMAIN fits the grid here, yet its ones must not appear: both column choices below take their
  // flags from the ibound table.
  g.idomain = {1, 1, 1, 1};
  EXPECT_EQ(table(grid, g, tables, 2, CellColumns::attributes).substr(39),
            "2,1,1,-2147483648,0,,,7\r\n2,1,2,2147483647,-1,,,7\r\n");
  // The node table is still filled but is now passed over: the nodes are computed, (2-1)*2+1 = 3
  // and then 4.
  EXPECT_EQ(table(grid, g, tables, 2, CellColumns::ibound_file).substr(39),
            "2,1,1,3,0,,,7\r\n2,1,2,4,-1,,,7\r\n");
}

TEST(CsvTable, NodeNumbersOfALargeGridAreNotWrapped) {
  const modflow::Grid grid = grid_of(3, 1, 1);
  // With no IDOMAIN the layer number enters only the node arithmetic, so it may go far beyond the
  // grid's three layers.
  modflow::GridGeometry none;
  modflow::CellTables tables(grid);
  tables.heads.fill(1.0);
  // Layer 2147483647 of a grid of one cell a layer: the node is the layer.
  EXPECT_EQ(table(grid, none, tables, 2147483647, CellColumns::computed).substr(39),
            "2147483647,1,1,2147483647,,,,1\r\n");
}

TEST(GridGeometry, CentresTurnCounterClockwiseAboutTheOrigin) {
  modflow::GridGeometry g;
  g.delr = {2.0, 4.0};
  g.delc = {6.0, 2.0};
  g.xorigin = 100.0;
  g.yorigin = -50.0;
  const modflow::CellCentres plain(g);
  EXPECT_EQ(plain.x(1, 1), 101.0);
  // Row 1 lies beyond row 2 as seen from the origin: the whole width 2 of row 2, then half of its
  // own 6.
  EXPECT_EQ(plain.y(1, 1), -50.0 + 2.0 + 3.0);
  EXPECT_EQ(plain.x(2, 2), 104.0);
  EXPECT_EQ(plain.y(2, 2), -49.0);
  g.angrot = 90.0;
  const modflow::CellCentres turned(g);
  // A quarter turn: local (4, 1) goes to (-1, 4).
  EXPECT_NEAR(turned.x(2, 2), 99.0, 1e-12);
  // The turn is done in floating point, so the results are compared within a tolerance and not
  // exactly.
  EXPECT_NEAR(turned.y(2, 2), -46.0, 1e-12);
}

}  // namespace
}  // namespace gridprobe

namespace gridprobe {
namespace {

// Lines made on worker threads, block by block, against the same lines made on this
// thread: a layer of several blocks, with the extremes of each field.
TEST(CsvTable, WorkerThreadsWriteTheSameBytesAsOneThread) {
  // 17500 cells a layer make three blocks. The second starts inside a row, at cell 8192, which is
  // row 4, column 693, so row and column must come right from the cell number alone.
  const modflow::Grid grid = grid_of(2, 7, 2500);
  modflow::GridGeometry g;
  for (int c = 0; c < 2500; ++c) g.delr.push_back(c % 3 == 0 ? 0.1 : 1e6 / (c + 1));
  g.delc.assign(7, 2.5);
  g.xorigin = -1e15;
  // A turn leaves the ready-made coordinate texts empty, so x and y are worked out for each cell
  // on the worker threads.
  g.angrot = 33.3;
  modflow::CellTables tables(grid);
  const double specials[] = {std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::denorm_min(),
                             -std::numeric_limits<double>::max(),
                             -1e30,
                             0.0,
                             -0.0};
  std::size_t i = 0;
  for (double& h : tables.heads.cells()) {
    // The first six of every 97 cells take the special values, which spreads them over all the
    // blocks.
    h = i % 97 < 6 ? specials[i % 97] : 100.0 + static_cast<double>(i) / 7.0;
    ++i;
  }
  i = 0;
  for (std::int32_t& n : tables.node.cells()) {
    // Alternates between numbers near both ends of the 4-byte range, so that neighbouring lines
    // differ in length.
    n = i % 2 == 0 ? std::numeric_limits<std::int32_t>::min() + static_cast<std::int32_t>(i)
                   : std::numeric_limits<std::int32_t>::max() - static_cast<std::int32_t>(i);
    ++i;
  }
  // Used by the attributes runs only; the computed runs leave the flag empty, as there is no
  // IDOMAIN.
  tables.ibound.fill(-1);
  for (const CellColumns columns : {CellColumns::computed, CellColumns::attributes}) {
    for (const bool four_byte : {false, true}) {
      std::string made[2];
      for (const unsigned threads : {0u, 3u}) {
        auto unit = testing_support::memory_unit();
        CsvTable csv(*unit, grid, g, four_byte, threads);
        csv.begin();
        // Layer 2 goes before layer 1: layers are written in the order of the calls, and nothing
        // carries over from one to the next.
        csv.layer(2, tables, columns);
        csv.layer(1, tables, columns);
        csv.finish();
        made[threads == 0 ? 0 : 1] = testing_support::memory_contents(*unit);
      }
      EXPECT_EQ(made[0], made[1]);
      // Equal bytes alone would not show lines lost by both runs; the count expects the header and
      // 35000 cells.
      EXPECT_EQ(std::count(made[0].begin(), made[0].end(), '\n'), 1 + 2 * 7 * 2500);
    }
  }
}

}  // namespace
}  // namespace gridprobe
