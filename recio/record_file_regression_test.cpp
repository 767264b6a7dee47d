// Found by the fault tests of the programs: records written to a stream that cannot be
// repositioned (a pipe, a device such as /dev/full).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "recio/file_unit.h"
#include "recio/record_file.h"
#include "tests/support/pipe.h"

namespace recio {
namespace {

// A record that fits the buffer has its leading marker patched there, so it reaches a
// pipe whole; on a device that is full the write fails with the device's own error.
TEST(RecordWriterRegression, RecordsReachAStreamThatCannotBeRepositioned) {
  int fds[2];
  ASSERT_TRUE(testing_support::open_pipe(fds));
  {
    FileUnit pipe(50, "pipe", fds[1], Form::unformatted, Access::write_only, FileInfo{}, false);
    RecordWriter writer(pipe);
    writer.item(std::int32_t{5}).item(1.5);
    ASSERT_TRUE(writer.finish().ok());
  }
  ::close(fds[1]);
  char bytes[64];
  const ssize_t n = ::read(fds[0], bytes, sizeof bytes);
  ::close(fds[0]);
  EXPECT_EQ(std::string(bytes, static_cast<std::size_t>(n > 0 ? n : 0)),
            std::string("\x0c\0\0\0\x05\0\0\0\0\0\0\0\0\0\xf8\x3f\x0c\0\0\0", 20));
}

TEST(RecordWriterRegression, AFullDeviceGivesItsOwnError) {
  auto& calls = system_calls();
  int err = 0;
  const int fd = calls.open("/dev/full", false, Access::write_only, err);
  if (fd < 0) GTEST_SKIP() << "no /dev/full";
  FileUnit device(51, "/dev/full", fd, Form::unformatted, Access::write_only, FileInfo{}, true);
  RecordWriter writer(device);
  writer.item(std::int32_t{5});
  const IoStatus status = writer.finish();
  EXPECT_EQ(status.code(), ENOSPC) << status.message();
}

}  // namespace
}  // namespace recio
