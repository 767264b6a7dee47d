#pragma once
// recio::source_location: where a call stands in the source, for the loci of run-time
// error reports. It is std::source_location wherever the standard library provides it.
// clang 14 over this standard library (the fuzz build) lacks the builtin that the
// library's own class is built on, so the header declares nothing there; this class of
// the same interface, made from the older builtins, stands in for it.

#include <version>

#if defined(__cpp_lib_source_location)

#include <source_location>

namespace recio {
using source_location = std::source_location;
}  // namespace recio

#else

#include <cstdint>

namespace recio {

class source_location {
 public:
  // The defaults are taken where the call that leaves them out stands.
  static constexpr source_location current(
      const char* file = __builtin_FILE(), const char* function = __builtin_FUNCTION(),
      std::uint_least32_t line = __builtin_LINE(),
      std::uint_least32_t column = __builtin_COLUMN()) noexcept {
    source_location here;
    here.file_ = file;
    here.function_ = function;
    here.line_ = line;
    here.column_ = column;
    return here;
  }

  constexpr source_location() noexcept = default;
  constexpr std::uint_least32_t line() const noexcept { return line_; }
  constexpr std::uint_least32_t column() const noexcept { return column_; }
  constexpr const char* file_name() const noexcept { return file_; }
  constexpr const char* function_name() const noexcept { return function_; }

 private:
  const char* file_ = "";
  const char* function_ = "";
  std::uint_least32_t line_ = 0;
  std::uint_least32_t column_ = 0;
};

}  // namespace recio

#endif
