#include "tests/support/fake_system_calls.h"

#include <algorithm>

namespace testing_support {

FakeSystemCalls::FakeSystemCalls() { recio::install_system_calls(this); }

FakeSystemCalls::~FakeSystemCalls() { recio::install_system_calls(nullptr); }

bool FakeSystemCalls::read_fails(int& err) {
  if (reads_before_failure >= 0 && read_calls >= reads_before_failure) {
    err = read_failure;
    return true;
  }
  ++read_calls;
  return false;
}

bool FakeSystemCalls::write_fails(int& err) {
  if (writes_before_failure >= 0 && write_calls >= writes_before_failure) {
    err = write_failure;
    return true;
  }
  ++write_calls;
  return false;
}

std::size_t FakeSystemCalls::limited(std::size_t count) const {
  return max_transfer == 0 ? count : std::min(count, max_transfer);
}

int FakeSystemCalls::open(const std::string& path, bool create, recio::Access access, int& err) {
  opens_asked.push_back(access);
  if (auto refusal = refuse_open.find(access); refusal != refuse_open.end()) {
    err = refusal->second;
    return -1;
  }
  return SystemCalls::open(path, create, access, err);
}

long long FakeSystemCalls::read(int fd, void* buffer, std::size_t count, int& err) {
  if (read_fails(err)) return -1;
  return SystemCalls::read(fd, buffer, limited(count), err);
}

long long FakeSystemCalls::read_at(int fd, void* buffer, std::size_t count, std::int64_t offset,
                                   int& err) {
  if (read_fails(err)) return -1;
  return SystemCalls::read_at(fd, buffer, limited(count), offset, err);
}

long long FakeSystemCalls::write(int fd, const void* buffer, std::size_t count, int& err) {
  if (write_fails(err)) return -1;
  return SystemCalls::write(fd, buffer, limited(count), err);
}

long long FakeSystemCalls::write_at(int fd, const void* buffer, std::size_t count,
                                    std::int64_t offset, int& err) {
  if (write_fails(err)) return -1;
  return SystemCalls::write_at(fd, buffer, limited(count), offset, err);
}

int FakeSystemCalls::truncate(int fd, std::int64_t size, int& err) {
  if (truncate_failure != 0) {
    err = truncate_failure;
    return -1;
  }
  return SystemCalls::truncate(fd, size, err);
}

}  // namespace testing_support
