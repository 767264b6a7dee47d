#include "gridprobe/dbf_table.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "recio/file_unit.h"
#include "recio/free_form_fields.h"
#include "recio/free_form_writer.h"
#include "recio/os_process.h"
#include "recio/unit_table.h"
#include "tests/support/child_process.h"
#include "tests/support/fake_system_calls.h"
#include "tests/support/files.h"
#include "tests/support/memory_files.h"
#include "tests/support/run_time_error.h"

namespace gridprobe {
namespace {

using testing_support::run_in_child;

modflow::Grid grid_of(std::int32_t nrows, std::int32_t ncols) {
  modflow::Grid g;
  g.nlay = 1;
  g.nrows = nrows;
  g.ncols = ncols;
  g.nodes = nrows * ncols;
  return g;
}

// Tables whose values change from cell to cell: node numbers that run on by one through
// 0 and every new digit (..., -1, 0, 1, ..., 9, 10, ..., 9999, 10000) between stretches
// out of order, ibound flags
// 0, 1, -1 and 7, and heads of both forms of the real field, with the odd special value.
modflow::CellTables tables_of(const modflow::Grid& grid) {
  modflow::CellTables tables(grid);
  static const double kOdd[] = {0.0,
                                -0.0,
                                1e-5,
                                -1e20,
                                0.1,
                                99999999999999984.0,
                                std::numeric_limits<double>::quiet_NaN(),
                                -std::numeric_limits<double>::infinity()};
  for (std::int32_t row = 1; row <= grid.nrows; ++row) {
    for (std::int32_t column = 1; column <= grid.ncols; ++column) {
      const std::int32_t cell = (row - 1) * grid.ncols + column;
      const bool in_a_run = (cell / 200) % 3 != 2;
      tables.node.at(column, row) = in_a_run ? cell - 3 : cell % 3 == 0 ? -cell : cell * 1000;
      tables.ibound.at(column, row) = cell % 5 == 0    ? 0
                                      : cell % 5 == 1  ? -1
                                      : cell % 11 == 0 ? 7
                                                       : 1;
      tables.heads.at(column, row) =
          cell % 97 == 0 ? kOdd[(cell / 97) % 8] : 100.0 + 900.0 * std::sin(cell) * std::sin(cell);
    }
  }
  return tables;
}

// The table as free-form records of its cells, one write statement each.
std::string expected_table(const modflow::Grid& grid, modflow::CellTables& tables,
                           CellChoice choice, HeadBytes head_bytes = HeadBytes::eight) {
  auto unit = testing_support::memory_unit();
  recio::FreeFormWriter(*unit).item("node row col ibound  head").finish_or_stop();
  for (std::int32_t row = 1; row <= grid.nrows; ++row) {
    for (std::int32_t column = 1; column <= grid.ncols; ++column) {
      if (choice == CellChoice::active_only && tables.ibound.at(column, row) == 0) continue;
      recio::FreeFormWriter line(*unit);
      const std::uint64_t cell = static_cast<std::uint64_t>((row - 1) * grid.ncols + column - 1);
      line.item(tables.nodes_in_order ? static_cast<std::int32_t>(
                                            static_cast<std::uint32_t>(tables.first_node + cell))
                                      : tables.node.at(column, row))
          .item(row)
          .item(column)
          .item(tables.ibound.at(column, row));
      const double head = tables.heads.at(column, row);
      if (head_bytes == HeadBytes::four) {
        line.item(recio::ShortestFloat{static_cast<float>(head)});
      } else {
        line.item(head);
      }
      line.finish_or_stop();
    }
  }
  return testing_support::memory_contents(*unit);
}

TEST(DbfTable, TheSameBytesAsFreeFormRecordsOnAnyNumberOfThreads) {
  // Grids of one line, of less than one block, and of several blocks with rows that
  // cross their borders.
  // Node numbers from the table, and cell n as node n (from an ibound array).
  for (const modflow::Grid& grid :
       {grid_of(1, 1), grid_of(3, 5), grid_of(131, 97), grid_of(7, 2000)}) {
    modflow::CellTables tables = tables_of(grid);
    for (bool nodes_in_order : {false, true}) {
      tables.nodes_in_order = nodes_in_order;
      for (CellChoice choice : {CellChoice::every_cell, CellChoice::active_only}) {
        const std::string expected = expected_table(grid, tables, choice);
        for (unsigned threads : {0u, 1u, 2u, 5u}) {
          auto unit = testing_support::memory_unit();
          write_dbf_table(*unit, grid, tables, choice, threads);
          EXPECT_TRUE(testing_support::memory_contents(*unit) == expected)
              << grid.nrows << " x " << grid.ncols << " on " << threads << " threads"
              << (nodes_in_order ? ", nodes in order" : "");
        }
      }
    }
  }
}

// Nodes counted on from a layer's first node give the lines that the same numbers in the
// node table give, through the 4-byte extremes and the wrap of the count itself.
TEST(DbfTable, NodesCountedOnFromTheFirstAreTheNodeTablesNumbers) {
  const std::uint64_t firsts[] = {1,          13,         2147483640,
                                  2147483647, 2147483648, 4294967290,
                                  4294967296, 9999999990, 18446744073709551610ull};
  const modflow::Grid grid = grid_of(4, 3);
  for (const std::uint64_t first : firsts) {
    modflow::CellTables counted = tables_of(grid);
    counted.nodes_in_order = true;
    counted.first_node = first;
    modflow::CellTables listed = tables_of(grid);
    std::uint64_t node = first;
    for (std::int32_t& n : listed.node.cells()) {
      n = static_cast<std::int32_t>(static_cast<std::uint32_t>(node++));
    }
    listed.nodes_in_order = false;
    for (CellChoice choice : {CellChoice::every_cell, CellChoice::active_only}) {
      auto from_table = testing_support::memory_unit();
      write_dbf_table(*from_table, grid, listed, choice, 0);
      auto from_count = testing_support::memory_unit();
      write_dbf_table(*from_count, grid, counted, choice, 2);
      EXPECT_EQ(testing_support::memory_contents(*from_count),
                testing_support::memory_contents(*from_table))
          << "from " << first;
      EXPECT_EQ(testing_support::memory_contents(*from_count),
                expected_table(grid, counted, choice))
          << "from " << first;
    }
  }
}

// 4-byte heads, as read from a file of 4-byte reals (widened exactly), on the table's
// own path and as free-form records of their shortest decimals.
TEST(DbfTable, FourByteHeadsAreWrittenAsTheirShortestDecimals) {
  for (const modflow::Grid& grid : {grid_of(3, 5), grid_of(7, 2000)}) {
    modflow::CellTables tables = tables_of(grid);
    for (double& head : tables.heads.cells()) head = static_cast<float>(head);
    for (CellChoice choice : {CellChoice::every_cell, CellChoice::active_only}) {
      const std::string expected = expected_table(grid, tables, choice, HeadBytes::four);
      for (unsigned threads : {0u, 2u}) {
        auto unit = testing_support::memory_unit();
        write_dbf_table(*unit, grid, tables, choice, threads, HeadBytes::four);
        EXPECT_TRUE(testing_support::memory_contents(*unit) == expected)
            << grid.nrows << " x " << grid.ncols << " on " << threads << " threads";
      }
    }
  }
  const modflow::Grid grid = grid_of(1, 2);
  modflow::CellTables tables(grid);
  for (std::int32_t& flag : tables.ibound.cells()) flag = 1;
  tables.heads.at(1, 1) = 1092.9f;
  tables.heads.at(2, 1) = 1e30f;
  tables.nodes_in_order = true;
  auto unit = testing_support::memory_unit();
  write_dbf_table(*unit, grid, tables, CellChoice::every_cell, 0, HeadBytes::four);
  EXPECT_EQ(testing_support::memory_contents(*unit),
            " node row col ibound  head\r\n"
            "           1           1           1           1   1092.9000000000000     \r\n"
            "           2           1           2           1   1.0000000000000000E+030\r\n");
}

// The flags next to either end of those whose items are made once (-9 to 9), and the
// least of the type, on every line of a table and with inactive cells left out.
TEST(DbfTable, FlagsOnEitherSideOfTheListedOnes) {
  const std::int32_t flags[] = {-10, -9, -8, -1, 0, 1, 8, 9, 10, 11, -2147483647 - 1, -2147483647};
  const modflow::Grid grid = grid_of(1, static_cast<std::int32_t>(std::size(flags)));
  modflow::CellTables tables(grid);
  for (std::int32_t column = 1; column <= grid.ncols; ++column) {
    tables.ibound.at(column, 1) = flags[column - 1];
    tables.heads.at(column, 1) = column;
  }
  tables.nodes_in_order = true;
  for (CellChoice choice : {CellChoice::every_cell, CellChoice::active_only}) {
    auto unit = testing_support::memory_unit();
    write_dbf_table(*unit, grid, tables, choice, 0);
    EXPECT_EQ(testing_support::memory_contents(*unit), expected_table(grid, tables, choice));
  }
  auto unit = testing_support::memory_unit();
  write_dbf_table(*unit, grid, tables, CellChoice::every_cell, 0);
  const std::string table = testing_support::memory_contents(*unit);
  EXPECT_NE(table.find("\r\n           1           1           1         -10   1.0000000000000000"
                       "     \r\n"),
            std::string::npos);
  EXPECT_NE(table.find("\r\n           9           1           9          10   9.0000000000000000"
                       "     \r\n"),
            std::string::npos);
  EXPECT_NE(table.find("          11           1          11 -2147483648   11.000000000000000"),
            std::string::npos);
}

TEST(DbfTable, ExtremeFlagsNodesAndHeadsGiveTheBytesOfFreeFormRecords) {
  // Flags at both ends of the 4-byte range and at both ends of the listed ones; node
  // numbers that count up into the largest one, through -1 and 0, across new digits,
  // and from the largest to the smallest; heads at the ends of the double range.
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  const std::vector<std::int32_t> flags = {kMin, kMin + 1, -10, -9, -8, -1,       0,
                                           1,    8,        9,   10, 11, kMax - 1, kMax};
  const std::vector<std::int32_t> nodes = {kMin, kMin + 1, -2,       -1,   0,    1,  2,  8, 9, 10,
                                           11,   kMax - 2, kMax - 1, kMax, kMin, 99, 100};
  const std::vector<double> heads = {std::numeric_limits<double>::max(),
                                     -std::numeric_limits<double>::max(),
                                     std::numeric_limits<double>::min(),
                                     std::numeric_limits<double>::denorm_min(),
                                     -std::numeric_limits<double>::denorm_min(),
                                     std::numeric_limits<double>::quiet_NaN(),
                                     std::numeric_limits<double>::infinity(),
                                     -0.0,
                                     1.0e30};
  const std::size_t cells = flags.size() * nodes.size();
  const modflow::Grid grid =
      grid_of(static_cast<std::int32_t>(nodes.size()), static_cast<std::int32_t>(flags.size()));
  modflow::CellTables tables(grid);
  for (std::size_t i = 0; i < cells; ++i) {
    tables.ibound.cells()[i] = flags[i % flags.size()];
    tables.node.cells()[i] = nodes[(i / flags.size() + i) % nodes.size()];
    tables.heads.cells()[i] = heads[i % heads.size()];
  }
  for (bool nodes_in_order : {false, true}) {
    tables.nodes_in_order = nodes_in_order;
    for (CellChoice choice : {CellChoice::every_cell, CellChoice::active_only}) {
      const std::string expected = expected_table(grid, tables, choice);
      for (unsigned threads : {0u, 2u}) {
        auto unit = testing_support::memory_unit();
        write_dbf_table(*unit, grid, tables, choice, threads);
        EXPECT_EQ(testing_support::memory_contents(*unit), expected)
            << threads << " threads" << (nodes_in_order ? ", nodes in order" : "");
      }
    }
  }
}

TEST(DbfTable, ACellLineIsSeventySixCharacters) {
  // The table's blocks are sized by this length: every line must keep to it.
  const modflow::Grid grid = grid_of(1, 12);
  modflow::CellTables tables(grid);
  for (std::int32_t& flag : tables.ibound.cells()) flag = 1;
  for (double& head : tables.heads.cells()) head = 1234.5;
  tables.nodes_in_order = true;
  auto unit = testing_support::memory_unit();
  write_dbf_table(*unit, grid, tables, CellChoice::every_cell, 0);
  const std::string table = testing_support::memory_contents(*unit);
  const std::string last_line = table.substr(table.size() - kCellLineLength);
  EXPECT_EQ(last_line,
            "          12           1          12           1   1234.5000000000000     \r\n");
  EXPECT_EQ(table.size(),
            std::string(" node row col ibound  head\r\n").size() + 12 * kCellLineLength);
}

TEST(DbfTable, AllCellsInactiveLeaveTheHeadingAlone) {
  const modflow::Grid grid = grid_of(40, 300);
  modflow::CellTables tables(grid);
  for (std::int32_t& flag : tables.ibound.cells()) flag = 0;
  auto unit = testing_support::memory_unit();
  write_dbf_table(*unit, grid, tables, CellChoice::active_only, 2);
  EXPECT_EQ(testing_support::memory_contents(*unit), " node row col ibound  head\r\n");
}

TEST(DbfTable, AWriteThatFailsMidTableEndsTheRunAndKeepsWhatWasWritten) {
  // Writes go to the system 1000 bytes at a time, and the 300th is refused: the file
  // then holds the start of the table, the same whatever the number of threads.
  const modflow::Grid grid = grid_of(100, 1000);
  modflow::CellTables tables = tables_of(grid);
  const std::string whole = expected_table(grid, tables, CellChoice::every_cell);
  testing_support::TempDir dir;
  std::vector<std::string> kept;
  for (unsigned threads : {0u, 2u}) {
    const std::string path = dir.file("table" + std::to_string(threads) + ".txt");
    const auto result = run_in_child([&] {
      auto& units = recio::UnitTable::instance();
      units.open_or_stop(13, path);
      testing_support::FakeSystemCalls fake;
      fake.max_transfer = 1000;
      fake.writes_before_failure = 299;
      fake.write_failure = ENOSPC;
      write_dbf_table(units.get(13), grid, tables, CellChoice::every_cell, threads);
    });
    EXPECT_EQ(result.exit_status, 2) << threads;
    EXPECT_TRUE(testing_support::is_run_time_error(result.err, "dbf_table.cpp",
                                                   " (unit = 13, file = '" + path + "')",
                                                   recio::os_error_text(ENOSPC)))
        << result.err;
    kept.push_back(testing_support::read_file(path));
    EXPECT_GT(kept.back().size(), 290000u) << threads;
    EXPECT_LE(kept.back().size(), 299000u) << threads;
    EXPECT_TRUE(whole.starts_with(kept.back())) << threads;
  }
  EXPECT_EQ(kept[0].size(), kept[1].size());
}

}  // namespace
}  // namespace gridprobe
