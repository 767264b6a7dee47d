#include "recio/os_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "recio/unit_table.h"
#include "tests/support/files.h"

#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#endif

namespace recio {
namespace {

using testing_support::file_exists;
using testing_support::read_file;
using testing_support::TempDir;

// Opens `path` as a new file for reading and writing, failing the test if it cannot.
int open_new(const std::string& path) {
  int err = 0;
  const int fd = system_calls().open(path, true, Access::read_write, err);
  EXPECT_GE(fd, 0) << path << ": " << err;
  return fd;
}

// Lets the file take a hole without writing the gap out, where the file system needs
// to be told: the tests below write far from the start.
void allow_holes(int fd) {
#if defined(_WIN32)
  DWORD ignored = 0;
  ::DeviceIoControl(reinterpret_cast<HANDLE>(::_get_osfhandle(fd)), FSCTL_SET_SPARSE, nullptr, 0,
                    nullptr, 0, &ignored, nullptr);
#else
  (void)fd;
#endif
}

TEST(SystemCalls, OffsetsAndSizesBeyondFourGibibytes) {
  TempDir dir;
  const std::string path = dir.file("large.bin");
  const int fd = open_new(path);
  ASSERT_GE(fd, 0);
  allow_holes(fd);
  const std::int64_t beyond = (std::int64_t{1} << 32) + 5;
  int err = 0;
  ASSERT_EQ(system_calls().write_at(fd, "tail", 4, beyond, err), 4) << err;
  ASSERT_EQ(system_calls().write_at(fd, "head", 4, 0, err), 4) << err;

  FileInfo info;
  ASSERT_EQ(system_calls().inspect(fd, info, err), 0) << err;
  EXPECT_TRUE(info.regular);
  EXPECT_EQ(info.size, beyond + 4);
  char bytes[4] = {};
  EXPECT_EQ(system_calls().read_at(fd, bytes, 4, beyond, err), 4) << err;
  EXPECT_EQ(std::string(bytes, 4), "tail");
  EXPECT_EQ(system_calls().read_at(fd, bytes, 4, 0, err), 4) << err;
  EXPECT_EQ(std::string(bytes, 4), "head");

  ASSERT_EQ(system_calls().truncate(fd, 2, err), 0) << err;
  EXPECT_EQ(system_calls().close(fd, err), 0);
  EXPECT_EQ(read_file(path), "he");
}

TEST(SystemCalls, TwoNamesOfOneFileHaveOneIdentity) {
  TempDir dir;
  const std::string first = dir.file("first.txt");
  const std::string second = dir.file("second.txt");
  int err = 0;
  for (const std::string& path : {first, second}) {
    EXPECT_EQ(system_calls().close(open_new(path), err), 0);
  }
  std::filesystem::create_hard_link(first, dir.file("alias.txt"));
  FileInfo a, b, alias;
  ASSERT_EQ(system_calls().inspect_path(first, a, err), 0);
  ASSERT_EQ(system_calls().inspect_path(second, b, err), 0);
  ASSERT_EQ(system_calls().inspect_path(dir.file("alias.txt"), alias, err), 0);
  EXPECT_NE(a.identity, b.identity);
  EXPECT_EQ(a.identity, alias.identity);
  // Through an open descriptor the identity is the same as through the name.
  const int fd = open_new(first);
  FileInfo opened;
  ASSERT_EQ(system_calls().inspect(fd, opened, err), 0);
  EXPECT_EQ(opened.identity, a.identity);
  EXPECT_EQ(system_calls().close(fd, err), 0);
}

TEST(SystemCalls, AMissingPathIsNoSuchFile) {
  TempDir dir;
  FileInfo info;
  int err = 0;
  EXPECT_EQ(system_calls().inspect_path(dir.file("missing"), info, err), -1);
  EXPECT_EQ(err, ENOENT);
  EXPECT_EQ(system_calls().open(dir.file("missing"), false, Access::read_only, err), -1);
  EXPECT_EQ(err, ENOENT);
}

TEST(SystemCalls, AFolderListsWhatItHoldsAndAMissingOneIsNoSuchFile) {
  TempDir dir;
  std::filesystem::create_directory(dir.path() / "sub");
  int err = 0;
  for (const char* name : {"b.nam", "A.NAM", ".hidden"}) {
    EXPECT_EQ(system_calls().close(open_new(dir.file(name)), err), 0);
  }
  std::vector<std::string> names;
  ASSERT_EQ(system_calls().list_folder(dir.path().string(), names, err), 0) << err;
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{".hidden", "A.NAM", "b.nam", "sub"}));

  names.clear();
  EXPECT_EQ(system_calls().list_folder(dir.file("missing"), names, err), -1);
  EXPECT_EQ(err, ENOENT);
  EXPECT_TRUE(names.empty());
  // A file is not a folder.
  EXPECT_EQ(system_calls().list_folder(dir.file("b.nam"), names, err), -1);
  EXPECT_TRUE(names.empty());
}

// Paths are handed to the system as they are: on Windows drive letters and either slash,
// elsewhere a backslash is an ordinary character of a name.
TEST(SystemCalls, PathsArePassedOnUnchanged) {
  TempDir dir;
  std::filesystem::create_directory(dir.path() / "sub");
#if defined(_WIN32)
  const std::string given = dir.path().string() + "\\sub/mixed.txt";
  const std::string made = dir.file("sub\\mixed.txt");
#else
  const std::string given = dir.path().string() + "/sub/back\\slash.txt";
  const std::string made = dir.file("sub/back\\slash.txt");
#endif
  UnitTable table;
  ASSERT_TRUE(table.open(12, given, "UNKNOWN").ok());
  EXPECT_EQ(table.find(12)->path(), given);
  EXPECT_TRUE(table.find(12)->write("x\r\n").ok());
  EXPECT_TRUE(table.close(12).ok());
  EXPECT_TRUE(file_exists(made));
  EXPECT_EQ(read_file(made), "x\r\n");
}

}  // namespace
}  // namespace recio
