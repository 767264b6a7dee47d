/*
 * Checks the status type on its own, without a file: first how outcomes are classed as ends,
 * errors or system errors, then that a status holds on to the first condition it is given.
 */
#include "recio/io_status.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace recio {
namespace {

TEST(IoStatus, NamesWhatEachOutcomeIs) {
  struct Case {
    const char* name;
    IoStatus status;
    IoStatus::Kind kind;
    bool error;
    bool system_error;
  };
  // End of file and end of record are not ok, yet they are not errors either, so a caller that
  // tests is_error() alone does not notice them.
  const Case cases[] = {
      {"ok", IoStatus(), IoStatus::Kind::ok, false, false},
      {"end of file", IoStatus::end_of_file(), IoStatus::Kind::end_of_file, false, false},
      {"end of record", IoStatus::end_of_record(), IoStatus::Kind::end_of_record, false, false},
      {"bad value", IoStatus::error(code::bad_value), IoStatus::Kind::error, true, false},
      {"refused statement", IoStatus::error(code::already_open), IoStatus::Kind::error, true,
       false},
      {"failed call", IoStatus::system(ENOSPC), IoStatus::Kind::system_error, true, true},
      {"failed open with its own text", IoStatus::system(ENOENT, "File 'x' does not exist"),
       IoStatus::Kind::system_error, true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.status.kind(), c.kind) << c.name;
    EXPECT_EQ(c.status.is_error(), c.error) << c.name;
    EXPECT_EQ(c.status.is_system_error(), c.system_error) << c.name;
  }
  EXPECT_EQ(IoStatus::system(ENOSPC).code(), ENOSPC);
  EXPECT_EQ(IoStatus::system(ENOENT, "File 'x' does not exist").message(),
            "File 'x' does not exist");
}

TEST(IoStatus, KeepsTheFirstConditionMet) {
  IoStatus status;
  status.keep_first(IoStatus());
  EXPECT_TRUE(status.ok());
  // From here on the status is no longer ok, so the end of file and the success offered next are
  // both dropped; taking the last one would hide the failure.
  status.keep_first(IoStatus::error(code::bad_value, "first"));
  status.keep_first(IoStatus::end_of_file());
  status.keep_first(IoStatus());
  EXPECT_EQ(status.code(), code::bad_value);
  EXPECT_EQ(status.message(), "first");
}

}  // namespace
}  // namespace recio
