#include "modflow/checked_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/child_process.h"

namespace modflow {
namespace {

using testing_support::run_in_child;

TEST(CheckedTable, CellsLieRowByRowWithTheColumnRunningFastest) {
  CheckedTable<std::int32_t> table("node", 4, 3);
  ASSERT_EQ(table.cells().size(), 12u);
  for (std::int32_t row = 1; row <= 3; ++row) {
    for (std::int32_t column = 1; column <= 4; ++column) {
      table.at(column, row) = row * 100 + column;
    }
  }
  EXPECT_EQ(table.cells()[0], 101);
  EXPECT_EQ(table.cells()[3], 104);
  EXPECT_EQ(table.cells()[4], 201);
  EXPECT_EQ(table.cells()[11], 304);
}

TEST(CheckedTable, ARowIsItsCellsAndAnOutsideRowEndsTheRun) {
  CheckedTable<std::int32_t> table("ibound", 4, 3);
  for (std::int32_t i = 0; i < 12; ++i) table.cells()[static_cast<std::size_t>(i)] = i;
  const auto second = table.row(2);
  EXPECT_EQ(std::vector<std::int32_t>(second.begin(), second.end()),
            (std::vector<std::int32_t>{4, 5, 6, 7}));
  for (std::int32_t row : {0, 4}) {
    const auto result = run_in_child([&] { (void)table.row(row); });
    EXPECT_EQ(result.exit_status, 2) << row;
    EXPECT_NE(result.err.find("test runtime error: Index '" + std::to_string(row) +
                              "' of dimension 2 of array 'ibound' " +
                              (row == 0 ? "below lower bound of 1" : "above upper bound of 3")),
              std::string::npos)
        << result.err;
  }
}

TEST(CheckedTable, FillSetsEveryCell) {
  CheckedTable<double> table("heads", 3, 2);
  table.fill(2.5);
  ASSERT_EQ(table.cells().size(), 6u);
  for (double value : table.cells()) EXPECT_EQ(value, 2.5);
}

TEST(CheckedTable, ANegativeExtentMakesAnEmptyTable) {
  EXPECT_TRUE(CheckedTable<double>("heads", -3, 5).cells().empty());
  EXPECT_TRUE(CheckedTable<double>("heads", 5, 0).cells().empty());
}

TEST(CheckedTable, AnIndexOutsideEndsTheRunNamingTableIndexDimensionAndBound) {
  struct Case {
    std::int32_t column;
    std::int32_t row;
    std::string message;
  };
  // 4 columns (dimension 1) by 3 rows (dimension 2); the row is tested first.
  const Case cases[] = {
      {5, 1, "Index '5' of dimension 1 of array 'ibound' above upper bound of 4"},
      {0, 3, "Index '0' of dimension 1 of array 'ibound' below lower bound of 1"},
      {-7, 2, "Index '-7' of dimension 1 of array 'ibound' below lower bound of 1"},
      {1, 4, "Index '4' of dimension 2 of array 'ibound' above upper bound of 3"},
      {4, 0, "Index '0' of dimension 2 of array 'ibound' below lower bound of 1"},
      {9, 9, "Index '9' of dimension 2 of array 'ibound' above upper bound of 3"},
      {0, -1, "Index '-1' of dimension 2 of array 'ibound' below lower bound of 1"},
      {2147483647, 2147483647,
       "Index '2147483647' of dimension 2 of array 'ibound' above upper bound of 3"},
  };
  for (const Case& c : cases) {
    CheckedTable<std::int32_t> table("ibound", 4, 3);
    const auto line = recio::source_location::current().line() + 1;
    auto result = run_in_child([&] { table.at(c.column, c.row) = 1; });
    const std::string where = "(" + std::to_string(c.column) + ", " + std::to_string(c.row) + ")";
    EXPECT_EQ(result.exit_status, 2) << where;
    EXPECT_EQ(result.out, "") << where;
    EXPECT_EQ(result.err, "At line " + std::to_string(line) +
                              " of file checked_table_test.cpp\ntest runtime error: " + c.message +
                              "\n")
        << where;
  }
}

TEST(CheckedTable, AnEmptyTableRefusesEveryIndexWithItsOwnUpperBound) {
  auto result = run_in_child([] {
    CheckedTable<double> table("heads", -2, 3);
    table.at(1, 1) = 1.0;
  });
  EXPECT_EQ(result.exit_status, 2);
  EXPECT_NE(result.err.find("test runtime error: Index '1' of dimension 1 of array 'heads' "
                            "above upper bound of -2\n"),
            std::string::npos)
      << result.err;
}

TEST(CheckedTable, SizesBeyondA32BitByteCountOverflowWithoutAPlacingLine) {
  struct Case {
    std::int64_t elements;
    std::int64_t element_size;
    bool overflows;
  };
  const Case cases[] = {
      {536870911, 8, false},  // 4294967288 bytes
      {536870912, 8, true},   // 2^32 bytes
      {1073741823, 4, false}, {1073741824, 4, true}, {10000000000, 8, true}, {0, 8, false},
  };
  for (const Case& c : cases) {
    auto result = run_in_child([&] { check_table_size(c.elements, c.element_size); });
    EXPECT_EQ(result.exit_status, 2 * c.overflows) << c.elements << " x " << c.element_size;
    EXPECT_EQ(result.err, c.overflows ? "test runtime error: Integer overflow when calculating "
                                        "the amount of memory to allocate\n"
                                      : "")
        << c.elements << " x " << c.element_size;
  }
}

TEST(CheckedTable, MemoryThatCannotBeHadIsAnOperatingSystemErrorWithStatusOne) {
  for (auto ask : {+[] { check_memory(std::int64_t{1} << 62); }, +[] { memory_shortage(); }}) {
    auto result = run_in_child(ask);
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.err,
              "Operating system error: Cannot allocate memory\nAllocation would exceed memory "
              "limit\n");
  }
  EXPECT_EQ(run_in_child([] { check_memory(1 << 20); }).exit_status, 0);
}

}  // namespace
}  // namespace modflow
