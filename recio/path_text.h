#pragma once
// Paths as users give them. Copying a path on a desktop ("Copy as path", or
// dragging a file onto the console) wraps it in double quotes; no file name
// holds a double quote, so a path that comes wrapped in one pair of them is
// meant without them.

#include <string_view>

namespace recio {

// `path` without its trailing blanks, and without the pair of double quotes
// around it when it starts and ends with one and holds no other.
std::string_view unquoted_path(std::string_view path);

}  // namespace recio
