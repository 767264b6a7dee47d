/*
 * Logs, refuses or shortens calls before handing them to previous_. Opens, reads and folder
 * listings are logged first, so refused ones appear in the logs too. The two read calls share one
 * failure budget, the two write calls another, and all four cap their byte count through limited.
 * Nested fakes must be destroyed in the reverse order of their making, or the wrong calls are put
 * back.
 */
#include "tests/support/fake_system_calls.h"

#include <algorithm>

namespace testing_support {

// previous_ is taken before the install; taken after it, it would point to this object and
// forwarded calls would recurse without end.
FakeSystemCalls::FakeSystemCalls() : previous_(&recio::system_calls()) {
  recio::install_system_calls(this);
}

FakeSystemCalls::~FakeSystemCalls() { recio::install_system_calls(previous_); }

// The budget counts calls let through, whatever previous_ then returns. With reads_before_failure
// at 2, two calls pass and the third fails, leaving read_calls at 2, so later ones fail too.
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

// With max_transfer at 3, a count of 10 goes on as 3 and the caller has to ask again for the rest.
std::size_t FakeSystemCalls::limited(std::size_t count) const {
  return max_transfer == 0 ? count : std::min(count, max_transfer);
}

int FakeSystemCalls::open(const std::string& path, bool create, recio::Access access, int& err) {
  opens_asked.push_back(access);
  if (auto refusal = refuse_open.find(access); refusal != refuse_open.end()) {
    err = refusal->second;
    return -1;
  }
  return previous_->open(path, create, access, err);
}

long long FakeSystemCalls::read(int fd, void* buffer, std::size_t count, int& err) {
  // The log keeps the full count, not the one cut by limited.
  reads_asked.push_back(count);
  if (read_fails(err)) return -1;
  return previous_->read(fd, buffer, limited(count), err);
}

long long FakeSystemCalls::read_at(int fd, void* buffer, std::size_t count, std::int64_t offset,
                                   int& err) {
  reads_asked.push_back(count);
  if (read_fails(err)) return -1;
  return previous_->read_at(fd, buffer, limited(count), offset, err);
}

long long FakeSystemCalls::write(int fd, const void* buffer, std::size_t count, int& err) {
  if (write_fails(err)) return -1;
  return previous_->write(fd, buffer, limited(count), err);
}

long long FakeSystemCalls::write_at(int fd, const void* buffer, std::size_t count,
                                    std::int64_t offset, int& err) {
  if (write_fails(err)) return -1;
  return previous_->write_at(fd, buffer, limited(count), offset, err);
}

int FakeSystemCalls::truncate(int fd, std::int64_t size, int& err) {
  if (truncate_failure != 0) {
    err = truncate_failure;
    return -1;
  }
  return previous_->truncate(fd, size, err);
}

int FakeSystemCalls::close(int fd, int& err) { return previous_->close(fd, err); }

int FakeSystemCalls::inspect(int fd, recio::FileInfo& info, int& err) {
  return previous_->inspect(fd, info, err);
}

int FakeSystemCalls::inspect_path(const std::string& path, recio::FileInfo& info, int& err) {
  return previous_->inspect_path(path, info, err);
}

int FakeSystemCalls::list_folder(const std::string& path, std::vector<std::string>& names,
                                 int& err) {
  folders_listed.push_back(path);
  if (list_failure != 0) {
    err = list_failure;
    return -1;
  }
  return previous_->list_folder(path, names, err);
}

}  // namespace testing_support
