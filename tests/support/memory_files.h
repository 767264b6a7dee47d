#pragma once
// Files held in memory, for tests, fuzz targets and benchmarks that want a unit over some
// bytes without touching the disk. They live behind the system-call seam of the file
// layer: a memory file is a descriptor that the calls in force answer from a string, so
// a unit over one runs the very code a unit over a regular disk file runs.

#include <memory>
#include <string>

#include "recio/file_unit.h"

namespace testing_support {

// A unit over a new memory file holding `bytes`, at its start, repositionable like a
// regular file. Closing the unit releases the file.
std::unique_ptr<recio::FileUnit> memory_unit(std::string bytes = {},
                                             recio::Form form = recio::Form::formatted,
                                             int number = 99, std::string path = "memory");

// What the memory file of `unit` holds, once everything written to the unit has been
// handed over (it flushes the unit). Empty for a unit that is not over a memory file.
std::string memory_contents(recio::FileUnit& unit);

}  // namespace testing_support
