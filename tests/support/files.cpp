#include "tests/support/files.h"

#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tests/support/relaunch.h"

namespace testing_support {

#if defined(_WIN32)

// A test started again for run_in_child must find the folders of the first process.
TempDir::TempDir()
    : path_(std::filesystem::temp_directory_path() / relaunch::name_in_test("dir")) {
  if (!relaunch::launch().in_child) std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  if (relaunch::launch().in_child) return;  // the folder belongs to the first process
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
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

}  // namespace testing_support
