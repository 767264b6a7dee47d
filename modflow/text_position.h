#pragma once
// Where a position of a text file lies, for messages that name the line at fault.

#include <cstdint>
#include <string>

#include "modflow/read_error.h"
#include "recio/file_unit.h"
#include "recio/source_location.h"

namespace modflow {

// The number (1 for the first) of the line of `unit` that holds byte `position`, lines
// being ended by LF, CR LF or a lone CR; 0 when the file cannot be read again from its
// start. The unit is left at `position`.
std::int64_t line_at(recio::FileUnit& unit, std::int64_t position);

// "line N of 'path'" for a message, or the quoted path alone when the line is not known.
std::string line_of_file(recio::FileUnit& unit, std::int64_t position);

// The run-time error of a bad input file: `message`, then where in the file (the line
// that holds `position`), as a failed statement on `unit` at `where` reports it.
ReadError error_at(recio::FileUnit& unit, std::int64_t position, const std::string& message,
                   recio::source_location where = recio::source_location::current());

}  // namespace modflow
