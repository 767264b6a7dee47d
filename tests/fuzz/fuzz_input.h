#pragma once
// Taking a fuzz input apart, and the check that turns a broken property into a crash
// that the fuzzer (or the replay of a corpus) reports.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace fuzz {

// Ends the process with a report when a property of the code under test does not hold.
inline void require(bool holds, const char* property) {
  if (holds) return;
  std::fprintf(stderr, "fuzz property broken: %s\n", property);
  std::abort();
}

// Reads an input from the front: single bytes, runs of bytes and separated parts. Once
// the input is used up every byte reads as 0 and every part as empty.
class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size)
      : rest_(reinterpret_cast<const char*>(data), size) {}

  bool empty() const { return rest_.empty(); }

  std::uint8_t byte() {
    if (rest_.empty()) return 0;
    const auto b = static_cast<std::uint8_t>(rest_.front());
    rest_.remove_prefix(1);
    return b;
  }

  // The next `count` bytes, fewer at the end of the input.
  std::string bytes(std::size_t count) {
    const std::size_t n = std::min(count, rest_.size());
    std::string out(rest_.substr(0, n));
    rest_.remove_prefix(n);
    return out;
  }

  // The bytes up to the next `separator` (which is dropped), or all that is left.
  std::string part(std::string_view separator) {
    const std::size_t at = rest_.find(separator);
    if (at == std::string_view::npos) return rest();
    std::string out(rest_.substr(0, at));
    rest_.remove_prefix(at + separator.size());
    return out;
  }

  std::string rest() {
    std::string out(rest_);
    rest_ = {};
    return out;
  }

 private:
  std::string_view rest_;
};

}  // namespace fuzz
