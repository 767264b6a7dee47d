#include "recio/os_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#if defined(_WIN32)
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <climits>
#else
#include <unistd.h>
#endif

namespace recio {
namespace {

SystemCalls real_calls;
// Never null, because installing null falls back to real_calls.
SystemCalls* current = &real_calls;

// The C library's error number of a failure the standard library reports.
int error_number(const std::error_code& ec) {
  const std::error_condition condition = ec.default_error_condition();
  return condition.category() == std::generic_category() ? condition.value() : EIO;
}

}  // namespace

SystemCalls& system_calls() { return *current; }

// The same on every system: the standard library lists a folder in the encoding of
// paths that the rest of these calls take (UTF-8 on Windows through the manifest).
int SystemCalls::list_folder(const std::string& path, std::vector<std::string>& names, int& err) {
  std::error_code ec;
  std::filesystem::directory_iterator it(path, ec);
  for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    names.push_back(it->path().filename().string());
  }
  if (!ec) return 0;
  err = error_number(ec);
  return -1;
}
void install_system_calls(SystemCalls* calls) { current = calls ? calls : &real_calls; }

#if defined(_WIN32)

// Windows: the C run-time's descriptors, in binary mode, with 64-bit offsets. There is no
// positioned read or write, so read_at and write_at reposition first; the descriptor's
// position is the file layer's own business, nothing else relies on it.
namespace {

// One call of the run-time library moves at most this many bytes.
unsigned chunk(std::size_t count) {
  // _read and _write return an int, so a larger count could not be reported back. A request for 3
  // GiB is cut to 2147483647 bytes and comes back as a short count.
  return static_cast<unsigned>(std::min<std::size_t>(count, INT_MAX));
}

// The volume and the file index: what tells two names of one file apart from two files.
// The run-time library's stat has no inode number on Windows.
void fill_identity(HANDLE handle, FileInfo& info) {
  // On failure the identity keeps its earlier value and no error is raised; inspect_path relies on
  // this to pass its handle unchecked.
  BY_HANDLE_FILE_INFORMATION file{};
  if (handle == INVALID_HANDLE_VALUE || !::GetFileInformationByHandle(handle, &file)) return;
  // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
  // High 1 and low 5 give 0x100000005.
  info.identity = {file.dwVolumeSerialNumber,
                   (static_cast<std::uint64_t>(file.nFileIndexHigh) << 32) | file.nFileIndexLow};
}

void fill(const struct _stat64& st, FileInfo& info) {
  info.regular = (st.st_mode & _S_IFMT) == _S_IFREG;
  info.directory = (st.st_mode & _S_IFMT) == _S_IFDIR;
  info.size = static_cast<std::int64_t>(st.st_size);
  info.mode = static_cast<unsigned>(st.st_mode & (_S_IREAD | _S_IWRITE));
}

bool seek_to(int fd, std::int64_t offset, int& err) {
  // The result is the new position, so 0 is a success.
  if (::_lseeki64(fd, offset, SEEK_SET) >= 0) return true;
  err = errno;
  return false;
}

long long read_here(int fd, void* buffer, std::size_t count, int& err) {
  const int n = ::_read(fd, buffer, chunk(count));
  if (n < 0) err = errno;
  return n;
}

long long write_here(int fd, const void* buffer, std::size_t count, int& err) {
  const int n = ::_write(fd, buffer, chunk(count));
  if (n < 0) err = errno;
  return n;
}

}  // namespace

int SystemCalls::open(const std::string& path, bool create, Access access, int& err) {
  // Not inherited by child processes, as close-on-exec elsewhere.
  int flags = _O_BINARY | _O_NOINHERIT;
  flags |= access == Access::read_write  ? _O_RDWR
           : access == Access::read_only ? _O_RDONLY
                                         : _O_WRONLY;
  // Without a truncate or exclusive flag, an existing file opens with its contents intact.
  if (create) flags |= _O_CREAT;
  const int fd = ::_open(path.c_str(), flags, _S_IREAD | _S_IWRITE);
  if (fd < 0) err = errno;
  return fd;
}

long long SystemCalls::read(int fd, void* buffer, std::size_t count, int& err) {
  return read_here(fd, buffer, count, err);
}

long long SystemCalls::read_at(int fd, void* buffer, std::size_t count, std::int64_t offset,
                               int& err) {
  // The position ends up after the bytes read, whereas pread in the POSIX branch leaves it alone.
  if (!seek_to(fd, offset, err)) return -1;
  return read_here(fd, buffer, count, err);
}

long long SystemCalls::write(int fd, const void* buffer, std::size_t count, int& err) {
  return write_here(fd, buffer, count, err);
}

long long SystemCalls::write_at(int fd, const void* buffer, std::size_t count, std::int64_t offset,
                                int& err) {
  if (!seek_to(fd, offset, err)) return -1;
  return write_here(fd, buffer, count, err);
}

int SystemCalls::truncate(int fd, std::int64_t size, int& err) {
  // _chsize_s returns the error number itself instead of -1.
  const errno_t failure = ::_chsize_s(fd, size);
  if (failure != 0) {
    err = failure;
    return -1;
  }
  return 0;
}

int SystemCalls::close(int fd, int& err) {
  if (::_close(fd) < 0) {
    err = errno;
    return -1;
  }
  return 0;
}

int SystemCalls::inspect(int fd, FileInfo& info, int& err) {
  struct _stat64 st {};
  if (::_fstat64(fd, &st) < 0) {
    err = errno;
    return -1;
  }
  fill(st, info);
  // Pipes and consoles have no file index to ask for, so their identity stays as passed in.
  if (info.regular) fill_identity(reinterpret_cast<HANDLE>(::_get_osfhandle(fd)), info);
  return 0;
}

int SystemCalls::inspect_path(const std::string& path_given, FileInfo& info, int& err) {
  // The run-time library finds no folder named with a separator at its end ("run/"), as
  // a user names one; a root ("C:\\", "/") keeps its separator.
  std::string path = path_given;
  while (path.size() > 1 && (path.back() == '/' || path.back() == '\\') &&
         path[path.size() - 2] != ':') {
    path.pop_back();
  }
  struct _stat64 st {};
  if (::_stat64(path.c_str(), &st) < 0) {
    err = errno;
    return -1;
  }
  fill(st, info);
  // Asking for no access at all is allowed even where reading is not.
  HANDLE handle =
      ::CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  fill_identity(handle, info);
  if (handle != INVALID_HANDLE_VALUE) ::CloseHandle(handle);
  return 0;
}

int SystemCalls::remove(const std::string& path, int& err) {
  if (::_unlink(path.c_str()) < 0) {
    err = errno;
    return -1;
  }
  return 0;
}

int SystemCalls::create_new(const std::string& path, int& err) {
  const int fd = ::_open(path.c_str(), _O_BINARY | _O_NOINHERIT | _O_RDWR | _O_CREAT | _O_EXCL,
                         _S_IREAD | _S_IWRITE);
  if (fd < 0) err = errno;
  return fd;
}

int SystemCalls::set_mode(int, unsigned, int&) {
  // A file that Windows marks read-only could not be replaced: the new one stays writable.
  return 0;
}

int SystemCalls::rename(const std::string& from, const std::string& to, int& err) {
  if (!::MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    err = ::GetLastError() == ERROR_ACCESS_DENIED ? EACCES : EIO;
    return -1;
  }
  return 0;
}

std::string SystemCalls::real_path(const std::string& path) { return path; }

#else

namespace {

void fill(const struct stat& st, FileInfo& info) {
  info.regular = S_ISREG(st.st_mode);
  info.directory = S_ISDIR(st.st_mode);
  info.size = static_cast<std::int64_t>(st.st_size);
  info.mode = static_cast<unsigned>(st.st_mode & 07777);
  info.identity = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

}  // namespace

int SystemCalls::open(const std::string& path, bool create, Access access, int& err) {
  int flags = O_CLOEXEC;
  flags |= access == Access::read_write  ? O_RDWR
           : access == Access::read_only ? O_RDONLY
                                         : O_WRONLY;
  if (create) flags |= O_CREAT;
  int fd;
  do {
    // The process's umask reduces 0666 when a file is created.
    fd = ::open(path.c_str(), flags, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) err = errno;
  return fd;
}

long long SystemCalls::read(int fd, void* buffer, std::size_t count, int& err) {
  ssize_t n;
  do {
    // EINTR means nothing was transferred, so repeating loses no data. Zero is end of file and is
    // returned as it is.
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
  // Not repeated after EINTR: Linux has already released the descriptor, and another thread may
  // have been given the same number. The interruption counts as success.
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
  // stat follows symbolic links, so a link reports its target's identity.
  if (::stat(path.c_str(), &st) < 0) {
    err = errno;
    return -1;
  }
  fill(st, info);
  return 0;
}

int SystemCalls::remove(const std::string& path, int& err) {
  if (::unlink(path.c_str()) < 0) {
    err = errno;
    return -1;
  }
  return 0;
}

int SystemCalls::create_new(const std::string& path, int& err) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_CLOEXEC | O_RDWR | O_CREAT | O_EXCL, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) err = errno;
  return fd;
}

int SystemCalls::set_mode(int fd, unsigned mode, int& err) {
  if (::fchmod(fd, static_cast<mode_t>(mode)) < 0) {
    err = errno;
    return -1;
  }
  return 0;
}

int SystemCalls::rename(const std::string& from, const std::string& to, int& err) {
  if (::rename(from.c_str(), to.c_str()) < 0) {
    err = errno;
    return -1;
  }
  return 0;
}

std::string SystemCalls::real_path(const std::string& path) {
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return path;
  std::string result(resolved);
  std::free(resolved);
  return result;
}

#endif

}  // namespace recio
