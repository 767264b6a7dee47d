/*
 * Each test writes a small input file into a temporary directory, has the readers fill a set of
 * cell tables from it, and compares the cells with values worked out by hand. Readers end the
 * whole process on bad input, so runs that do so, or that would if the code went wrong, happen in
 * a child process whose exit status and output are then checked. The tests pin both the values
 * read and the exact error text, including whether an error is placed on the input file or on the
 * source file. Tables are compared row by row, with the column as the first index.
 */
#include "gridprobe/attributes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "recio/free_form_writer.h"
#include "recio/unit_table.h"
#include "tests/support/child_process.h"
#include "tests/support/files.h"
#include "tests/support/grids.h"
#include "tests/support/span_values.h"

namespace gridprobe {
namespace {

using testing_support::file_exists;
using testing_support::grid_of;
using testing_support::run_in_child;
using testing_support::TempDir;
using testing_support::values_of;
using testing_support::write_file;

// One attributes record: node, row, column, ibound, four zones and a state.
std::string record(int node, int row, int column, int ibound) {
  // The zones and the state are the same in every record, because no test here looks at them; they
  // are there to bring the record to its nine values. Without them a read would go on into the
  // next line for the rest.
  return std::to_string(node) + " " + std::to_string(row) + " " + std::to_string(column) + " " +
         std::to_string(ibound) + " 1 0 3 0 CO\n";
}

// The closing line end matters: the reader skips one line, so the first record must start on the
// second.
constexpr char kHeader[] = "node,row,col,ibound,zone_cty,zone,zone_bsn,zone_alluv,zone_state\n";

class AttributesTest : public ::testing::Test {
 protected:
  // Declared before path_, which is built from it: members are initialized in the order of their
  // declaration.
  TempDir dir_;
  std::string path_ = dir_.file("attributes.txt");
};

TEST_F(AttributesTest, AnIboundRowOfTwentyFiveCellsTakesThreeLinesOfTenFields) {
  // Row r holds r*100 + c at column c; each row's read starts on a new line.
  std::string text;
  for (int row = 1; row <= 2; ++row) {
    for (int column = 1; column <= 25; ++column) {
      // Three digits and the terminating zero. The values run from 101 to 225, so the remainder
      // below changes none of them and only bounds the width to the three columns of I3.
      char field[4];
      std::snprintf(field, sizeof field, "%3d", (row * 100 + column) % 1000);
      text += field;
      // Lines break after columns 10, 20 and 25, as the format of ten fields repeats. The third
      // line holds five fields and then a word, which must stay unread: if it were taken as a
      // sixth field, or if row 2 went on from the same line, the read would fail.
      if (column % 10 == 0 || column == 25) text += column == 25 ? " ignored\n" : "\n";
    }
  }
  write_file(path_, text);
  const modflow::Grid grid = grid_of(1, 2, 25);
  modflow::CellTables tables(grid);
  open_ibound_array(path_);
  read_ibound_array("(10I3)", grid, tables);
  for (int row = 1; row <= 2; ++row) {
    for (int column = 1; column <= 25; ++column) {
      EXPECT_EQ(tables.ibound.at(column, row), row * 100 + column) << row << "," << column;
    }
  }
  // An ibound array gives no node numbers: cell n is node n.
  EXPECT_TRUE(tables.nodes_in_order);
}

// An ibound file of every layer is read forward once, and each turn gets the array of its
// own layer, whatever the order of the turns: a file of as many arrays as the highest
// layer taken is enough (a read past its end would end the run).
TEST_F(AttributesTest, EachLayerTakesItsOwnArrayOfAnIboundFileOfEveryLayer) {
  // Only the grid always has four layers; the file is cut to the highest layer of each order.
  constexpr int kLayers = 4;
  const modflow::Grid grid = grid_of(kLayers, 2, 3);
  // Layer k holds 10 k plus the cell's place, 1 to 6; a row a line.
  const auto file_of = [](int layers) {
    std::string text;
    for (int k = 1; k <= layers; ++k) {
      for (int row = 0; row < 2; ++row) {
        // In layer 3 the second row is 34 35 36. Values have two digits and a blank before them,
        // so each fills one I3 field.
        for (int column = 1; column <= 3; ++column)
          text += " " + std::to_string(10 * k + 3 * row + column);
        text += "\n";
      }
    }
    return text;
  };
  // What a turn shows: its layer and the table's values.
  const auto shown = [](int layer, std::span<const std::int32_t> values) {
    std::string line = std::to_string(layer) + ":";
    for (std::int32_t v : values) line += " " + std::to_string(v);
    return line;
  };
  // The orders cover rising and falling turns, gaps and repeats. With 3 1 3 1 the first turn reads
  // past the arrays of layers 1 and 2; array 1 must be kept for turns two and four, and array 3
  // for turn three, since the file is not read again.
  const std::vector<std::vector<std::int32_t>> orders = {
      {1, 2, 3, 4}, {3, 2, 1}, {2}, {4}, {3, 1, 3, 1}, {2, 2}, {1, 3}, {4, 1, 2, 3}, {2, 4, 1, 3},
  };
  for (const std::vector<std::int32_t>& order : orders) {
    std::string expected;
    std::int32_t highest = 0;
    for (std::int32_t layer : order) {
      std::vector<std::int32_t> values;
      for (int cell = 1; cell <= 6; ++cell) values.push_back(10 * layer + cell);
      // The free-form writer puts a blank before the item and ends the record with a carriage
      // return and a line feed, so the expected text has both.
      expected += " " + shown(layer, values) + "\r\n";
      highest = std::max(highest, layer);
    }
    write_file(path_, file_of(highest));
    // The child gives each order its own unit table and lets its output on unit 6 be captured. A
    // read past the last array would end only the child, and show as a nonzero exit status.
    const auto result = run_in_child([&] {
      modflow::CellTables tables(grid);
      open_ibound_array(path_);
      IboundLayers ibound("(3I3)", grid, tables, order);
      for (std::int32_t layer : order) {
        // The table is written out right after its turn, because the next turn replaces its
        // values.
        ibound.take_next();
        recio::FreeFormWriter(recio::UnitTable::instance().get(6))
            .item(shown(layer, tables.ibound.cells()))
            .finish_or_stop();
      }
      close_ibound_array();
    });
    EXPECT_EQ(result.exit_status, 0) << expected << result.err;
    EXPECT_EQ(result.out, expected);
  }
}

TEST_F(AttributesTest, ShortLinesReadAsZerosAndCommasEndFields) {
  // Row 1 has two fields and two zeros for the missing ones. The empty line is a whole row of
  // zeros, not skipped. In the third line each comma ends its field before the three columns are
  // used up, giving 1 2 3 and a zero.
  write_file(path_, "  1 -1\n\n1,2,3\n  0  0  0  7\n");
  const modflow::Grid grid = grid_of(1, 4, 4);
  modflow::CellTables tables(grid);
  open_ibound_array(path_);
  read_ibound_array("(4I3)", grid, tables);
  const std::vector<std::int32_t> expected = {1, -1, 0, 0, 0, 0, 0, 0, 1, 2, 3, 0, 0, 0, 0, 7};
  EXPECT_EQ(values_of(tables.ibound.cells()), expected);
  // Node numbers run along the rows whatever the ibound values.
  EXPECT_TRUE(tables.nodes_in_order);
}

TEST_F(AttributesTest, IboundArrayFailuresEndTheRunWithTheFieldOrFormatError) {
  struct Case {
    const char* name;
    std::string format;
    std::string text;
    std::string message;  // what follows "runtime error: "
  };
  // The grid has two rows of three cells. One line therefore runs out at row 2, and 2147483648 is
  // one more than a 4-byte integer holds. In the format errors the caret stands under the place
  // where the format fails, and blanks typed after an unclosed format are kept in the message.
  const Case cases[] = {
      {"empty file", "(3I3)", "", "End of file"},
      {"too few rows", "(3I3)", "  1  1  1\n", "End of file"},
      {"letter in a field", "(3I3)", "  1  x  1\n  1  1  1\n", "Bad value during integer read"},
      {"value too large", "(3I12)", " 2147483648\n", "Value overflowed during integer read"},
      {"unclosed format", "(3I3                ", "  1  1  1\n  1  1  1\n",
       "Unexpected end of format string\n(3I3                \n                   ^"},
      {"no parenthesis", "3I3", "  1  1  1\n  1  1  1\n",
       "Missing initial left parenthesis in format\n3I3\n^"},
      {"real descriptor", "(3F3.0)", "  1  1  1\n  1  1  1\n",
       "Expected REAL for item 1 in formatted transfer, got INTEGER\n(3F3.0)\n     ^"},
      {"unknown descriptor", "(3Q3)", "  1  1  1\n  1  1  1\n",
       "Unexpected element 'Q' in format\n(3Q3)\n  ^"},
  };
  for (const Case& c : cases) {
    write_file(path_, c.text);
    auto result = run_in_child([&] {
      const modflow::Grid grid = grid_of(1, 2, 3);
      modflow::CellTables tables(grid);
      open_ibound_array(path_);
      read_ibound_array(c.format, grid, tables);
    });
    EXPECT_EQ(result.exit_status, 2) << c.name;
    // Only the end is compared, because the text before it places the error in the source and
    // would change with any edit there.
    EXPECT_TRUE(result.err.ends_with("(unit = 12, file = '" + path_ +
                                     "')\ntest runtime error: " + c.message + "\n"))
        << c.name << ":\n"
        << result.err;
  }
}

TEST_F(AttributesTest, RecordsInAnyOrderFillTheSameTables) {
  std::vector<std::string> records;
  for (int row = 1; row <= 2; ++row) {
    for (int column = 1; column <= 3; ++column) {
      // Node numbers such as 511 and 523 differ from the cells' places 1 to 6, so a table numbered
      // by position instead of from the records would show.
      records.push_back(record(500 + row * 10 + column, row, column, column == 2 ? 0 : row));
    }
  }
  std::string in_order = kHeader;
  std::string reversed = kHeader;
  for (std::size_t i = 0; i < records.size(); ++i) {
    in_order += records[i];
    reversed += records[records.size() - 1 - i];
  }
  const modflow::Grid grid = grid_of(1, 2, 3);
  std::vector<std::int32_t> ibound[2];
  std::vector<std::int32_t> node[2];
  const std::string* texts[] = {&in_order, &reversed};
  for (int i = 0; i < 2; ++i) {
    // The extra line follows the six records of the grid. Read as a record it would fail on its
    // first word, so the run passing shows that the reader stops at the count.
    write_file(path_, *texts[i] + "this record lies beyond the nodes and is not read\n");
    modflow::CellTables tables(grid);
    read_grid_attributes(path_, grid, tables);
    ibound[i] = values_of(tables.ibound.cells());
    node[i] = values_of(tables.node.cells());
  }
  EXPECT_EQ(ibound[0], (std::vector<std::int32_t>{1, 0, 1, 2, 0, 2}));
  EXPECT_EQ(node[0], (std::vector<std::int32_t>{511, 512, 513, 521, 522, 523}));
  // The first run is checked against values worked by hand, the second only against the first.
  EXPECT_EQ(ibound[1], ibound[0]);
  EXPECT_EQ(node[1], node[0]);
}

TEST_F(AttributesTest, AttributeRecordsTakeFreeFormAndTheLastRecordOfACellWins) {
  // A header longer than 60 characters, values split by commas and over lines, a quoted
  // state, a null keeping the value before.
  const std::string text = std::string(100, 'h') + "\n" +
                           "1,1,1,1,0,0,0,0,'CO'\n"
                           "7 1 1 -1 0 0 0 0 UT\n"
                           "8 1\n2 0 0 0 0 0 NM\n"
                           "9,,,5,0,0,0,0,AZ\n";
  const modflow::Grid grid = grid_of(1, 1, 4);
  modflow::CellTables tables(grid);
  write_file(path_, text);
  // Four records for four nodes. The second replaces the first in cell 1, leaving node 7 and
  // ibound -1. The third runs over two lines and names row 1, column 2. The fourth leaves row and
  // column null, so they stay 1 and 2 and cell 2 ends with node 9 and ibound 5. Cells 3 and 4 are
  // never named and hold zero.
  read_grid_attributes(path_, grid, tables);
  EXPECT_EQ(values_of(tables.ibound.cells()), (std::vector<std::int32_t>{-1, 5, 0, 0}));
  EXPECT_EQ(values_of(tables.node.cells()), (std::vector<std::int32_t>{7, 9, 0, 0}));
}

TEST_F(AttributesTest, AGridOfSeveralLayersReadsTheRecordsOfOneLayer) {
  // nlay 2 of 1 x 2: two records, whatever follows them.
  const std::string text =
      std::string(kHeader) + record(101, 1, 2, 1) + record(102, 1, 1, -1) + "not read\n";
  // The grid has four nodes in all but two in a layer; reading four records would run into the
  // last line and fail. The first record names column 2, so the tables hold the two in the
  // opposite order to the file.
  const modflow::Grid grid = grid_of(2, 1, 2);
  modflow::CellTables tables(grid);
  write_file(path_, text);
  read_grid_attributes(path_, grid, tables);
  EXPECT_EQ(values_of(tables.ibound.cells()), (std::vector<std::int32_t>{-1, 1}));
  EXPECT_EQ(values_of(tables.node.cells()), (std::vector<std::int32_t>{102, 101}));
}

// Each record is nine values, wherever its lines break: a state on a line of its own
// belongs to the record before it and is not taken for the next node number.
TEST_F(AttributesTest, AStateOnTheNextLineBelongsToItsRecord) {
  const modflow::Grid grid = grid_of(1, 1, 3);
  modflow::CellTables tables(grid);
  write_file(path_, std::string(kHeader) +
                        "1 1 1 1 0 0 0 0\nCO\n"
                        "2 1 2 -1 0 0 0 0\n'UT'\n"
                        "3 1 3 2 1 0 3 0 NM\n");
  read_grid_attributes(path_, grid, tables);
  EXPECT_EQ(values_of(tables.ibound.cells()), (std::vector<std::int32_t>{1, -1, 2}));
  EXPECT_EQ(values_of(tables.node.cells()), (std::vector<std::int32_t>{1, 2, 3}));
}

TEST_F(AttributesTest, ACellThatNoRecordNamesHoldsZero) {
  // Tables are made without clearing; cells left over from earlier use must not show.
  const modflow::Grid grid = grid_of(1, 1, 3);
  modflow::CellTables tables(grid);
  // A value that no record gives, so a cell the reader failed to clear would stand out.
  tables.ibound.fill(7);
  tables.node.fill(7);
  tables.nodes_in_order = true;  // as an ibound array read before would have left it
  // Three records satisfy the count of three nodes, yet cell 1 is named twice and cell 2 not at
  // all: the reader counts records, not cells covered.
  write_file(path_,
             std::string(kHeader) + record(1, 1, 1, 1) + record(3, 1, 3, -1) + record(1, 1, 1, 2));
  read_grid_attributes(path_, grid, tables);
  EXPECT_EQ(values_of(tables.ibound.cells()), (std::vector<std::int32_t>{2, 0, -1}));
  EXPECT_EQ(values_of(tables.node.cells()), (std::vector<std::int32_t>{1, 0, 3}));
  EXPECT_FALSE(tables.nodes_in_order);
}

// The nodes of layer k run on from (k - 1) nrows ncols + 1, counted without overflow; the
// table writes them wrapped to 4-byte integers (dbf_table_test).
TEST(LayerNodes, ALayersNodesRunOnFromItsFirst) {
  struct Case {
    std::int32_t layer;
    std::int32_t nrows;
    std::int32_t ncols;
    std::uint64_t first;
  };
  // Layer 3 of 2 by 3 starts at 2 * 6 + 1 = 13, and layer 20 of 500 by 500 at 19 * 250000 + 1 =
  // 4750001. The fourth case, 2147483646 * 6 + 1, is beyond 32 bits, and the last is beyond 64
  // bits, where the unsigned product wraps.
  const Case cases[] = {
      {1, 2, 3, 1},
      {3, 2, 3, 13},
      {20, 500, 500, 4750001},
      {2147483647, 2, 3, 12884901877ull},
      {2147483647, 2147483647, 2147483647, 10737418239ull},  // modulo 2^64
  };
  for (const Case& c : cases) {
    modflow::Grid grid;  // nodes is not looked at, and would not fit
    grid.nlay = c.layer;
    grid.nrows = c.nrows;
    grid.ncols = c.ncols;
    // The tables are sized for one cell, since tables for the largest grid could not be allocated;
    // only the flag and the first number are looked at.
    const modflow::Grid one_cell = grid_of(1, 1, 1);
    modflow::CellTables tables(one_cell);
    number_layer_nodes(grid, tables, c.layer);
    EXPECT_TRUE(tables.nodes_in_order) << c.layer;
    EXPECT_EQ(tables.first_node, c.first) << c.layer;
  }
}

TEST_F(AttributesTest, AttributeFailuresEndTheRun) {
  // Three of the four cells of a 2 by 2 layer, so that a case can add the fourth record or leave
  // it out.
  const std::string ok_records = record(1, 1, 1, 1) + record(2, 1, 2, 1) + record(3, 2, 1, 1);
  struct Case {
    const char* name;
    std::string text;
    bool placed_on_the_file;  // the placing line names the file (a read), or not (a check)
    std::string message;
  };
  // Dimension 1 is the column and dimension 2 the row. The last case has both outside and expects
  // the row to be reported, which fixes the order of the two checks.
  const Case cases[] = {
      {"empty file", "", true, "End of file"},
      {"header only", kHeader, true, "End of file"},
      {"three records for the four cells of a layer", std::string(kHeader) + ok_records, true,
       "End of file"},
      {"last record without a state", std::string(kHeader) + ok_records + "4 2 2 1 0 0 0 0\n", true,
       "End of file"},
      {"word for a row", std::string(kHeader) + "1 one 1 1 0 0 0 0 CO\n", true,
       "Bad integer for item 2 in list input"},
      {"real for a zone", std::string(kHeader) + "1 1 1 1 0.5 0 0 0 CO\n", true,
       "Bad integer for item 5 in list input"},
      {"row 0", std::string(kHeader) + record(1, 0, 1, 1), false,
       "Index '0' of dimension 2 of array 'ibound' below lower bound of 1"},
      {"row 3", std::string(kHeader) + ok_records + record(4, 3, 1, 1), false,
       "Index '3' of dimension 2 of array 'ibound' above upper bound of 2"},
      {"column 0", std::string(kHeader) + record(1, 1, 0, 1), false,
       "Index '0' of dimension 1 of array 'ibound' below lower bound of 1"},
      {"column 3", std::string(kHeader) + record(1, 2, 3, 1), false,
       "Index '3' of dimension 1 of array 'ibound' above upper bound of 2"},
      {"row and column outside", std::string(kHeader) + record(1, -4, 9, 1), false,
       "Index '-4' of dimension 2 of array 'ibound' below lower bound of 1"},
  };
  for (const Case& c : cases) {
    write_file(path_, c.text);
    auto result = run_in_child([&] {
      const modflow::Grid grid = grid_of(2, 2, 2);
      modflow::CellTables tables(grid);
      read_grid_attributes(path_, grid, tables);
    });
    EXPECT_EQ(result.exit_status, 2) << c.name;
    // The error text is two lines: where the run stopped, then the message. They are checked apart
    // because the first depends on the kind of failure.
    const std::size_t split = result.err.find('\n');
    ASSERT_NE(split, std::string::npos) << c.name;
    const std::string placing = result.err.substr(0, split);
    EXPECT_TRUE(placing.starts_with("At line ")) << c.name << ": " << placing;
    // A failed bounds check names the source file, a failed read the unit and the input file; the
    // two expectations together make sure it is one and not the other.
    EXPECT_EQ(placing.ends_with("of file attributes.cpp"), !c.placed_on_the_file)
        << c.name << ": " << placing;
    EXPECT_EQ(placing.ends_with("(unit = 12, file = '" + path_ + "')"), c.placed_on_the_file)
        << c.name << ": " << placing;
    EXPECT_EQ(result.err.substr(split + 1), "test runtime error: " + c.message + "\n") << c.name;
  }
}

TEST_F(AttributesTest, APathThatNamesNoFileEndsTheRunAtItsOpenAndCreatesNothing) {
  for (bool array : {true, false}) {
    const std::string path = dir_.file(array ? "ibound.txt" : "attributes.txt");
    auto result = run_in_child([&] {
      const modflow::Grid grid = grid_of(1, 1, 1);
      modflow::CellTables tables(grid);
      if (array) {
        // The run must end here. The read that follows would end it too, but not with the message
        // that the file does not exist.
        open_ibound_array(path);
        read_ibound_array("(I3)", grid, tables);
      } else {
        read_grid_attributes(path, grid, tables);
      }
    });
    EXPECT_EQ(result.exit_status, 2) << path;
    EXPECT_TRUE(result.err.ends_with("(unit = 12, file = '" + path +
                                     "')\ntest runtime error: File '" + path +
                                     "' does not exist\n"))
        << result.err;
    // Opening a file for reading must not leave an empty one behind under the mistyped name.
    EXPECT_FALSE(file_exists(path)) << path;
  }
}

}  // namespace
}  // namespace gridprobe
