#pragma once
// Lines and texts taken whole. A line read into a buffer of a fixed length
// would lose what lies beyond it without a word; these keep every character,
// and pad with blanks to the length the rest of the program expects, so that a
// text that fits that length comes out exactly as the buffer held it.

#include <cstddef>
#include <string>
#include <string_view>

#include "recio/file_unit.h"
#include "recio/fixed_text.h"
#include "recio/io_status.h"
#include "recio/source_location.h"

namespace recio {

// Reads the next line of `unit` (ended by LF, CR LF, a lone CR or the end of
// the file) whole into `line`, without its line end, padded with blanks to at
// least `length` characters. End of file when no line is left.
IoStatus read_whole_line(FileUnit& unit, std::string& line, std::size_t length);
// The same for a caller that takes no status: any failure ends the run.
void read_whole_line_or_stop(FileUnit& unit, std::string& line, std::size_t length,
                             source_location where = source_location::current());

}  // namespace recio
