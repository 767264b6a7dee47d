#include "tests/support/memory_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>
#include <utility>

#include "recio/os_file.h"

namespace testing_support {
namespace {

// Memory files take descriptors far above any the system hands out, and an identity on a
// device of their own, so that no real file is ever taken for one.
constexpr int kFirstDescriptor = 1 << 24;
constexpr std::uint64_t kMemoryDevice = 0x4d454d46494c4553;  // "MEMFILES"

// Answers the calls on memory descriptors from its strings and passes every other call on
// to the system. A fake installed over it (FakeSystemCalls) passes its calls on to it in
// turn; one installed under it is left out while the memory files answer.
class MemoryFiles : public recio::SystemCalls {
 public:
  // Makes sure the memory files answer: installs them unless they are in force already.
  static MemoryFiles& installed() {
    // Never destroyed: units that outlive main's return (those of the unit table) still
    // close through it.
    static MemoryFiles& files = *new MemoryFiles;
    if (&recio::system_calls() != &files) recio::install_system_calls(&files);
    return files;
  }

  int add(std::string bytes) {
    const int fd = next_descriptor_++;
    files_.emplace(fd, std::move(bytes));
    return fd;
  }

  const std::string* find(int fd) const {
    auto file = files_.find(fd);
    return file == files_.end() ? nullptr : &file->second;
  }

  long long read(int fd, void* buffer, std::size_t count, int& err) override {
    if (!is_memory(fd)) return SystemCalls::read(fd, buffer, count, err);
    // Memory files are repositionable: the file layer reads them at an offset.
    err = ESPIPE;
    return -1;
  }

  long long read_at(int fd, void* buffer, std::size_t count, std::int64_t offset,
                    int& err) override {
    if (!is_memory(fd)) return SystemCalls::read_at(fd, buffer, count, offset, err);
    std::string* file = file_of(fd, err);
    if (file == nullptr) return -1;
    const auto at = static_cast<std::size_t>(offset);
    if (at >= file->size()) return 0;
    const std::size_t n = std::min(count, file->size() - at);
    std::memcpy(buffer, file->data() + at, n);
    return static_cast<long long>(n);
  }

  long long write(int fd, const void* buffer, std::size_t count, int& err) override {
    if (!is_memory(fd)) return SystemCalls::write(fd, buffer, count, err);
    err = ESPIPE;
    return -1;
  }

  long long write_at(int fd, const void* buffer, std::size_t count, std::int64_t offset,
                     int& err) override {
    if (!is_memory(fd)) return SystemCalls::write_at(fd, buffer, count, offset, err);
    std::string* file = file_of(fd, err);
    if (file == nullptr) return -1;
    const auto at = static_cast<std::size_t>(offset);
    if (file->size() < at + count) file->resize(at + count, '\0');
    file->replace(at, count, static_cast<const char*>(buffer), count);
    return static_cast<long long>(count);
  }

  int truncate(int fd, std::int64_t size, int& err) override {
    if (!is_memory(fd)) return SystemCalls::truncate(fd, size, err);
    std::string* file = file_of(fd, err);
    if (file == nullptr) return -1;
    file->resize(static_cast<std::size_t>(size), '\0');
    return 0;
  }

  int close(int fd, int& err) override {
    if (!is_memory(fd)) return SystemCalls::close(fd, err);
    if (files_.erase(fd) == 0) {
      err = EBADF;
      return -1;
    }
    return 0;
  }

  int inspect(int fd, recio::FileInfo& info, int& err) override {
    if (!is_memory(fd)) return SystemCalls::inspect(fd, info, err);
    const std::string* file = file_of(fd, err);
    if (file == nullptr) return -1;
    info = info_of(fd, file->size());
    return 0;
  }

  static recio::FileInfo info_of(int fd, std::size_t size) {
    recio::FileInfo info;
    info.regular = true;
    info.size = static_cast<std::int64_t>(size);
    info.identity = {kMemoryDevice, static_cast<std::uint64_t>(fd)};
    return info;
  }

 private:
  MemoryFiles() = default;

  static bool is_memory(int fd) { return fd >= kFirstDescriptor; }

  std::string* file_of(int fd, int& err) {
    auto file = files_.find(fd);
    if (file == files_.end()) {
      err = EBADF;
      return nullptr;
    }
    return &file->second;
  }

  int next_descriptor_ = kFirstDescriptor;
  std::map<int, std::string> files_;
};

}  // namespace

std::unique_ptr<recio::FileUnit> memory_unit(std::string bytes, recio::Form form, int number,
                                             std::string path) {
  const std::size_t size = bytes.size();
  const int fd = MemoryFiles::installed().add(std::move(bytes));
  return std::make_unique<recio::FileUnit>(number, std::move(path), fd, form,
                                           recio::Access::read_write,
                                           MemoryFiles::info_of(fd, size), true);
}

std::string memory_contents(recio::FileUnit& unit) {
  (void)unit.flush();
  const recio::FileIdentity& identity = unit.identity();
  if (identity.device != kMemoryDevice) return {};
  const std::string* file = MemoryFiles::installed().find(static_cast<int>(identity.inode));
  return file == nullptr ? std::string() : *file;
}

}  // namespace testing_support
