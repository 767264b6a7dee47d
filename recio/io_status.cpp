/*
 * Gives a status its message: run-time codes map to fixed texts here, while operating-system error
 * numbers get the system's own text through os_error_text.
 */
#include "recio/io_status.h"

#include "recio/os_process.h"

namespace recio {

IoStatus IoStatus::system(int errnum) {
  // The number stays unchanged as the code; passed to error(int) instead, an errno such as 2 would
  // read "Unknown error code".
  return {Kind::system_error, errnum, os_error_text(errnum)};
}

// The views point at string literals, so they stay valid for the whole run.
std::string_view status_text(int status) {
  switch (status) {
    case code::end_of_file: return "End of file";
    case code::end_of_record: return "End of record";
    case code::conflicting_options: return "Conflicting statement options";
    case code::bad_option: return "Bad statement option";
    case code::missing_option: return "Missing statement option";
    case code::already_open: return "File already opened in another unit";
    case code::unattached_unit: return "Unattached unit";
    case code::format_error: return "FORMAT error";
    case code::bad_action: return "Incorrect ACTION specified";
    case code::read_past_endfile: return "Read past ENDFILE record";
    case code::corrupt_file: return "Corrupt unformatted sequential file";
    case code::bad_value: return "Bad value during read";
    case code::numeric_overflow: return "Numeric overflow on read";
    case code::internal_error: return "Internal error in run-time library";
    case code::internal_unit: return "Internal unit I/O error";
    case code::direct_record_length: return "Write exceeds length of DIRECT access record";
    case code::past_end_of_record: return "I/O past end of record on unformatted file";
    case code::structure_corrupted: return "Unformatted file structure has been corrupted";
    // This is kMaxLineLength written out (1 << 28 = 268435456): change both together, and
    // line_bound_test.cpp, which compares the message.
    case code::line_too_long: return "Line longer than 268435456 characters";
    // Also reached by ok (0) and os_error (5000), which have no case.
    default: return "Unknown error code";
  }
}

}  // namespace recio
