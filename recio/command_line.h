#pragma once
// The command-line arguments as fixed-length texts.

#include <cstddef>
#include <string>

namespace recio {

void set_command_line(int argc, char** argv);

// The number of arguments after the program's name.
int argument_count();

// Argument `n` in a text of `length` characters: cut or padded with blanks. 0 is the
// program's name as called; a number below 0 or above the count gives all blanks.
std::string argument(int n, std::size_t length);
// Argument `n` whole, padded with blanks to at least `length` characters: the
// same text as argument() for an argument that fits, and never cut.
std::string whole_argument(int n, std::size_t length);

}  // namespace recio
