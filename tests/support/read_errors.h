#pragma once
// Cases of model files that do not read, and the check of the run-time error that names
// the line at fault: "message (line N of 'path')" on the file's unit.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "modflow/read_error.h"

namespace testing_support {

struct LineErrorCase {
  std::string text;     // the file, or the part of it a test reads
  std::string message;  // without the line it names
  std::int64_t line;
};

inline void expect_error_at_line(const modflow::ReadError& error, const LineErrorCase& c,
                                 const std::string& path, int unit) {
  const std::string message =
      c.message + " (line " + std::to_string(c.line) + " of '" + path + "')";
  EXPECT_EQ(error.ending, modflow::ReadError::Ending::io_error) << message;
  EXPECT_EQ(error.message, message);
  EXPECT_EQ(error.line, c.line) << message;
  EXPECT_EQ(error.file, path) << message;
  EXPECT_EQ(error.unit, unit) << message;
}

}  // namespace testing_support
