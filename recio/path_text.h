#pragma once
// Paths as users give them. Copying a path on a desktop ("Copy as path", or
// dragging a file onto the console) wraps it in double quotes, and Linux file
// managers and terminals paste a dragged file wrapped in single quotes. No file
// name holds a double quote, and a terminal writes a single quote inside a name
// as '\'' (closing and reopening the quotes), so a path that comes wrapped in
// one pair of either, with no other of the same kind inside, is meant without
// them.

#include <string_view>

namespace recio {

// `path` without its trailing blanks, and without the pair of double or single
// quotes around it when it starts and ends with one and holds no other of the
// same kind.
std::string_view unquoted_path(std::string_view path);

// The parts of a path, whose folders are separated by a slash or a backslash on every
// system (a model's files name each other either way):
// the folder, up to and with its last separator ("" when it has none);
std::string_view folder_of(std::string_view path);
// what follows the folder;
std::string_view file_name_of(std::string_view path);
// the file name up to its last dot (all of it when it has none).
std::string_view file_stem_of(std::string_view path);
// Whether `path` starts at a root: a separator first, or a drive and a colon.
bool is_absolute_path(std::string_view path);

}  // namespace recio
