#pragma once
// The values of a span as a vector, so that tests compare them whole.

#include <span>
#include <type_traits>
#include <vector>

namespace testing_support {

template <typename T>
std::vector<std::remove_const_t<T>> values_of(std::span<T> cells) {
  return std::vector<std::remove_const_t<T>>(cells.begin(), cells.end());
}

}  // namespace testing_support
