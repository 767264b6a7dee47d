#include "tests/support/child_process.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace testing_support {

std::string built_program(const std::string& name) {
  const char* dir = std::getenv("MT_BUILD_DIR");
  if (dir == nullptr) throw std::runtime_error("MT_BUILD_DIR is not set");
#if defined(_WIN32)
  // The folder may come as a path of the building system ("/work/..."): made absolute,
  // it gets the drive it stands for.
  return (std::filesystem::absolute(dir) / name / (name + ".exe")).string();
#else
  return std::string(dir) + "/" + name + "/" + name;
#endif
}

std::string source_path(const std::string& relative) {
  const char* dir = std::getenv("MT_SOURCE_DIR");
  if (dir == nullptr) throw std::runtime_error("MT_SOURCE_DIR is not set");
#if defined(_WIN32)
  return (std::filesystem::absolute(dir) / relative).string();
#else
  return std::string(dir) + "/" + relative;
#endif
}

}  // namespace testing_support
