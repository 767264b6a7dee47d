#include "recio/os_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace recio {
namespace {

#if defined(_WIN32)
constexpr int kBinary = O_BINARY;
constexpr int kCloseOnExec = 0;
#else
constexpr int kBinary = 0;
constexpr int kCloseOnExec = O_CLOEXEC;
#endif

void fill(const struct stat& st, FileInfo& info) {
  info.regular = S_ISREG(st.st_mode);
  info.directory = S_ISDIR(st.st_mode);
  info.size = static_cast<std::int64_t>(st.st_size);
  info.identity = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

SystemCalls real_calls;
SystemCalls* current = &real_calls;

}  // namespace

int SystemCalls::open(const std::string& path, bool create, Access access, int& err) {
  int flags = kBinary | kCloseOnExec;
  flags |= access == Access::read_write ? O_RDWR : access == Access::read_only ? O_RDONLY : O_WRONLY;
  if (create) flags |= O_CREAT;
  int fd;
  do {
    fd = ::open(path.c_str(), flags, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) err = errno;
  return fd;
}

long long SystemCalls::read(int fd, void* buffer, std::size_t count, int& err) {
  ssize_t n;
  do {
    n = ::read(fd, buffer, count);
  } while (n < 0 && errno == EINTR);
  if (n < 0) err = errno;
  return n;
}

long long SystemCalls::read_at(int fd, void* buffer, std::size_t count, std::int64_t offset,
                               int& err) {
  ssize_t n;
  do {
    n = ::pread(fd, buffer, count, static_cast<off_t>(offset));
  } while (n < 0 && errno == EINTR);
  if (n < 0) err = errno;
  return n;
}

long long SystemCalls::write(int fd, const void* buffer, std::size_t count, int& err) {
  ssize_t n;
  do {
    n = ::write(fd, buffer, count);
  } while (n < 0 && errno == EINTR);
  if (n < 0) err = errno;
  return n;
}

long long SystemCalls::write_at(int fd, const void* buffer, std::size_t count, std::int64_t offset,
                                int& err) {
  ssize_t n;
  do {
    n = ::pwrite(fd, buffer, count, static_cast<off_t>(offset));
  } while (n < 0 && errno == EINTR);
  if (n < 0) err = errno;
  return n;
}

int SystemCalls::truncate(int fd, std::int64_t size, int& err) {
  int r;
  do {
    r = ::ftruncate(fd, static_cast<off_t>(size));
  } while (r < 0 && errno == EINTR);
  if (r < 0) err = errno;
  return r;
}

int SystemCalls::close(int fd, int& err) {
  int r = ::close(fd);
  if (r < 0 && errno != EINTR) {
    err = errno;
    return -1;
  }
  return 0;
}

int SystemCalls::inspect(int fd, FileInfo& info, int& err) {
  struct stat st {};
  if (::fstat(fd, &st) < 0) {
    err = errno;
    return -1;
  }
  fill(st, info);
  return 0;
}

int SystemCalls::inspect_path(const std::string& path, FileInfo& info, int& err) {
  struct stat st {};
  if (::stat(path.c_str(), &st) < 0) {
    err = errno;
    return -1;
  }
  fill(st, info);
  return 0;
}

SystemCalls& system_calls() { return *current; }
void install_system_calls(SystemCalls* calls) { current = calls ? calls : &real_calls; }

}  // namespace recio
