/*
 * Packs each kind of failure into one ReadError value and later turns that value into the end of
 * the process. Each factory sets the ending and the fields it is given, leaving the rest at their
 * defaults. end_run then picks the report by the ending alone.
 */
#include "modflow/read_error.h"

#include <cerrno>

#include "recio/file_unit.h"
#include "recio/termination.h"

namespace modflow {

ReadError ReadError::refused(std::string message, std::string file) {
  ReadError e;
  e.ending = Ending::refusal;
  e.message = std::move(message);
  e.file = std::move(file);
  return e;
}

ReadError ReadError::io_error(const recio::IoStatus& status, const recio::FileUnit* unit,
                              recio::source_location where) {
  // The caller's where is handed on explicitly, since its default would name this line instead.
  // Unit -1 and an empty path stand for no connected unit.
  if (unit == nullptr) return io_error(status, -1, std::string(), where);
  return io_error(status, unit->number(), unit->path(), where);
}

ReadError ReadError::io_error(const recio::IoStatus& status, int unit, std::string path,
                              recio::source_location where) {
  ReadError e;
  e.ending = Ending::io_error;
  // Only the text of status is kept; end_run builds a new bad_value status around it.
  e.message = status.message();
  e.file = std::move(path);
  e.unit = unit;
  e.where = where;
  return e;
}

ReadError ReadError::check_error(std::string message, recio::source_location where) {
  ReadError e;
  e.ending = Ending::check_error;
  e.message = std::move(message);
  e.where = where;
  return e;
}

ReadError ReadError::unplaced_error(std::string message) {
  ReadError e;
  e.ending = Ending::unplaced_error;
  e.message = std::move(message);
  return e;
}

ReadError ReadError::out_of_memory(std::string message) {
  ReadError e;
  e.ending = Ending::out_of_memory;
  e.message = std::move(message);
  return e;
}

void end_run(const ReadError& error, void (*refuse)(const std::string& message)) {
  switch (error.ending) {
    // refuse may return, so failure_stop must follow it. No case has a break: a call that came
    // back would run on into the next.
    case ReadError::Ending::refusal: refuse(error.message); recio::failure_stop();
    case ReadError::Ending::io_error:
      recio::fatal_io_error(recio::IoStatus::error(recio::code::bad_value, error.message),
                            error.unit, error.file, error.where);
    case ReadError::Ending::check_error: recio::fatal_check_error(error.message, error.where);
    case ReadError::Ending::unplaced_error: recio::fatal_unplaced_error(error.message);
    case ReadError::Ending::out_of_memory: recio::os_error(ENOMEM, error.message);
  }
  recio::fatal_unplaced_error(error.message);
}

}  // namespace modflow
