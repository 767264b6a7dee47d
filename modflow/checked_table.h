#pragma once
// Tables whose every index is checked: an index outside a table ends the run with the
// run-time error that names the table, the index, its dimension and the bound passed.

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "modflow/read_error.h"
#include "parallel/large_block.h"
#include "recio/source_location.h"

namespace modflow {

// The message that index `index` of dimension `dimension` of table `name` lies outside
// 1 to `upper`, and the end of the run on it.
std::string out_of_bounds_message(const std::string& name, std::int64_t index, int dimension,
                                  std::int64_t upper);
[[noreturn]] void index_out_of_bounds(const std::string& name, std::int64_t index, int dimension,
                                      std::int64_t upper, recio::source_location where);

// Whether a table of `elements` values of `element_size` bytes has a size in bytes that
// a 32-bit unsigned count can hold.
bool table_size_fits(std::int64_t elements, std::int64_t element_size);
// Whether `bytes` fit in the memory of the machine.
bool memory_suffices(std::int64_t bytes);
// The size-overflow error, and the memory error of memory that cannot be had.
ReadError size_overflow_error();
ReadError memory_shortage_error();

// The same for callers that end the run on them: the size-overflow error when the table
// does not fit its count, the memory error when the bytes exceed the memory.
void check_table_size(std::int64_t elements, std::int64_t element_size);
void check_memory(std::int64_t bytes);
[[noreturn]] void memory_shortage();

// One model layer of per-cell values, indexed (column, row) from 1, column first.
// Created without clearing: every run fills the tables it writes out (the heads from
// the heads file, ibound and node from the ibound array), so clearing would touch every
// page of a large grid for nothing. Whoever may leave cells unnamed clears first.
template <typename T>
class CheckedTable {
 public:
  CheckedTable(std::string name, std::int32_t ncols, std::int32_t nrows)
      : name_(std::move(name)),
        ncols_(ncols > 0 ? ncols : 0),
        nrows_(nrows > 0 ? nrows : 0),
        upper_cols_(ncols),
        upper_rows_(nrows) {
    count_ = static_cast<std::size_t>(ncols_) * static_cast<std::size_t>(nrows_);
    // Not cleared; on large pages a layer of a big grid costs a handful of page faults.
    storage_ = parallel::LargeBlock(count_ * sizeof(T));
  }

  // Sets every cell to `value`.
  void fill(T value) { std::fill(cells().begin(), cells().end(), value); }

  T& at(std::int32_t column, std::int32_t row,
        recio::source_location where = recio::source_location::current()) {
    check(row, 2, upper_rows_, where);
    check(column, 1, upper_cols_, where);
    return cells()[static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(ncols_) +
                   static_cast<std::size_t>(column - 1)];
  }

  // The cells of one row, columns 1 to ncols.
  std::span<T> row(std::int32_t row,
                   recio::source_location where = recio::source_location::current()) {
    check(row, 2, upper_rows_, where);
    return cells().subspan(static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(ncols_),
                           static_cast<std::size_t>(ncols_));
  }

  // All cells, row by row with the column running fastest.
  std::span<T> cells() { return std::span<T>(static_cast<T*>(storage_.data()), count_); }
  std::span<const T> cells() const {
    return std::span<const T>(static_cast<const T*>(storage_.data()), count_);
  }

 private:
  void check(std::int64_t index, int dimension, std::int64_t upper,
             recio::source_location where) const {
    if (index < 1 || index > upper) index_out_of_bounds(name_, index, dimension, upper, where);
  }

  std::string name_;
  std::int32_t ncols_;
  std::int32_t nrows_;
  std::int32_t upper_cols_;
  std::int32_t upper_rows_;
  std::size_t count_ = 0;
  // Plain values only: the memory is used as it comes, without constructing them.
  static_assert(std::is_trivially_default_constructible_v<T> &&
                std::is_trivially_destructible_v<T>);
  parallel::LargeBlock storage_;
};

}  // namespace modflow
