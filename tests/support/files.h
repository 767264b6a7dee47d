#pragma once
// Temporary folders and whole-file reads and writes for tests.

#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

// A fresh folder under the system's temporary folder, removed with everything in it. On
// Windows its name follows from the test and the order of making (relaunch.h), so that
// the test started again for run_in_child finds the same folder, and it is removed only
// once the test is over.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The path of `name` inside the folder, as a string.
  std::string file(const std::string& name) const { return (path_ / name).string(); }
  // The names of what the folder holds, sorted: what a run created, or that it created
  // nothing.
  std::vector<std::string> names() const;

 private:
  std::filesystem::path path_;
};

void write_file(const std::string& path, const std::string& bytes);
std::string read_file(const std::string& path);
bool file_exists(const std::string& path);

// Text lines joined with CR LF, each line ended by it.
std::string crlf_lines(std::initializer_list<std::string> lines);

}  // namespace testing_support
