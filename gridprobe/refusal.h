#pragma once
// An input that gridprobe refuses before it has written any file: one console line
// saying why, then exit status 1.

#include <string>

namespace gridprobe {

[[noreturn]] void refuse_input(const std::string& message);

}  // namespace gridprobe
