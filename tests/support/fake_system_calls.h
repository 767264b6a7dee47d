#pragma once
// A stand-in for the system calls of the file layer: it passes every call on to the calls
// in force before it (the real system, or the memory files of memory_files.h), except for
// the refusals, failures and short transfers a test asks for. It is in force from
// construction to destruction, which puts the earlier calls back.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "recio/os_file.h"

namespace testing_support {

class FakeSystemCalls : public recio::SystemCalls {
 public:
  FakeSystemCalls();
  ~FakeSystemCalls() override;
  FakeSystemCalls(const FakeSystemCalls&) = delete;
  FakeSystemCalls& operator=(const FakeSystemCalls&) = delete;

  // An open asking for `access` fails with `errnum`.
  std::map<recio::Access, int> refuse_open;
  // After this many successful read calls, every further one fails with `read_failure`
  // (-1: reads never fail).
  int reads_before_failure = -1;
  int read_failure = 0;
  // The same for write calls.
  int writes_before_failure = -1;
  int write_failure = 0;
  // Non-zero: every truncate fails with it.
  int truncate_failure = 0;
  // Non-zero: a read or write call moves at most this many bytes, like a pipe.
  std::size_t max_transfer = 0;
  // Non-zero: every folder listing fails with it.
  int list_failure = 0;

  // The accesses that opens asked for, in order.
  std::vector<recio::Access> opens_asked;
  int read_calls = 0;
  // The byte counts that read calls asked for, in order.
  std::vector<std::size_t> reads_asked;
  int write_calls = 0;
  // The folders that listings asked for, in order.
  std::vector<std::string> folders_listed;

  int open(const std::string& path, bool create, recio::Access access, int& err) override;
  long long read(int fd, void* buffer, std::size_t count, int& err) override;
  long long read_at(int fd, void* buffer, std::size_t count, std::int64_t offset,
                    int& err) override;
  long long write(int fd, const void* buffer, std::size_t count, int& err) override;
  long long write_at(int fd, const void* buffer, std::size_t count, std::int64_t offset,
                     int& err) override;
  int truncate(int fd, std::int64_t size, int& err) override;
  int close(int fd, int& err) override;
  int inspect(int fd, recio::FileInfo& info, int& err) override;
  int inspect_path(const std::string& path, recio::FileInfo& info, int& err) override;
  int list_folder(const std::string& path, std::vector<std::string>& names, int& err) override;

 private:
  bool read_fails(int& err);
  bool write_fails(int& err);
  std::size_t limited(std::size_t count) const;

  recio::SystemCalls* previous_;
};

}  // namespace testing_support
