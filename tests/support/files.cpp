#include "tests/support/files.h"

#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "tests/support/relaunch.h"

namespace testing_support {

#if defined(_WIN32)

namespace {

// A test started again for run_in_child passes through the folders of the first process
// once more and must find them as that process left them, even those it has done with:
// they are removed only once their test is over.
class FinishedFolders {
 public:
  ~FinishedFolders() { remove(); }
  void add(const std::filesystem::path& folder) { folders_.push_back(folder); }
  // Removes the folders of tests that are over.
  void remove_those_of_earlier_tests() {
    if (const std::string now = relaunch::current_test(); now != test_) {
      remove();
      test_ = now;
    }
  }

 private:
  void remove() {
    std::error_code ignored;
    for (const std::filesystem::path& folder : folders_) {
      std::filesystem::remove_all(folder, ignored);
    }
    folders_.clear();
  }
  std::string test_;
  std::vector<std::filesystem::path> folders_;
};

FinishedFolders& finished_folders() {
  static FinishedFolders folders;
  return folders;
}

}  // namespace

TempDir::TempDir() : path_(std::filesystem::temp_directory_path() / relaunch::name_in_test("dir")) {
  if (!relaunch::launch().in_child) {
    finished_folders().remove_those_of_earlier_tests();
    std::filesystem::remove_all(path_);
  }
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  if (relaunch::launch().in_child) return;  // the folder belongs to the first process
  finished_folders().add(path_);
}

#else

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "mt-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

#endif

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

bool file_exists(const std::string& path) { return std::filesystem::exists(path); }

std::string crlf_lines(std::initializer_list<std::string> lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

std::vector<std::string> TempDir::names() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace testing_support
