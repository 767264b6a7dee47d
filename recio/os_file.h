#pragma once
// The one place where the run-time layer talks to the operating system about files.
// Every open, read, write, reposition, truncate, close and folder listing goes through
// SystemCalls, so that tests can install a fake that fails or returns short counts on
// demand. Files are
// opened byte-exact and are not inherited by child processes; offsets are 64-bit on
// every platform. Error numbers are the C library's (errno), on Windows too.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace recio {

// What an open obtained.
enum class Access { read_write, read_only, write_only };

struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

struct FileInfo {
  bool regular = false;  // a regular disk file: buffered and repositionable
  bool directory = false;
  std::int64_t size = 0;
  unsigned mode = 0;  // the permission bits
  FileIdentity identity;
};

class SystemCalls {
 public:
  virtual ~SystemCalls() = default;
  // Each returns -1 and sets `err` (the error number) on failure.
  virtual int open(const std::string& path, bool create, Access access, int& err);
  virtual long long read(int fd, void* buffer, std::size_t count, int& err);
  virtual long long read_at(int fd, void* buffer, std::size_t count, std::int64_t offset, int& err);
  virtual long long write(int fd, const void* buffer, std::size_t count, int& err);
  virtual long long write_at(int fd, const void* buffer, std::size_t count, std::int64_t offset,
                             int& err);
  virtual int truncate(int fd, std::int64_t size, int& err);
  virtual int close(int fd, int& err);
  virtual int inspect(int fd, FileInfo& info, int& err);
  virtual int inspect_path(const std::string& path, FileInfo& info, int& err);
  virtual int remove(const std::string& path, int& err);
  // The names of what folder `path` holds, "." and ".." left out, in no order; on a
  // failure `names` keeps those listed before it.
  virtual int list_folder(const std::string& path, std::vector<std::string>& names, int& err);
  // Creates `path` for reading and writing; fails with EEXIST when it is there already.
  virtual int create_new(const std::string& path, int& err);
  // Gives the file on `fd` the permission bits `mode`.
  virtual int set_mode(int fd, unsigned mode, int& err);
  // Puts the file `from` in the place of `to`, replacing whatever `to` named.
  virtual int rename(const std::string& from, const std::string& to, int& err);
  // The path of the file that the existing `path` names, symbolic links followed; `path`
  // itself where there are none to follow or it cannot be worked out.
  virtual std::string real_path(const std::string& path);
};

// The calls in force; `install_system_calls(nullptr)` restores the real ones.
SystemCalls& system_calls();
void install_system_calls(SystemCalls* calls);

}  // namespace recio
