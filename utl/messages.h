#pragma once
// The fatal message routines: one free-form line on standard output saying what
// went wrong, then a stop with exit status 1, so that a script sees the run
// failed. None returns. Texts are written up to their last non-blank character
// (at least one character).

#include <cstdint>
#include <string_view>

namespace utl {

// " message"
[[noreturn]] void error(std::string_view message);
// " message item"
[[noreturn]] void error2(std::string_view message, std::string_view item);
// " message  " and the integer in its 11-character free-form field.
[[noreturn]] void errorint(std::string_view message, std::int32_t value);
// " message  " and the real in its 25-character free-form field.
[[noreturn]] void errordbl(std::string_view message, double value);

}  // namespace utl
