#include "tests/support/child_process.h"

#include <cstdlib>
#include <filesystem>

namespace testing_support {
namespace {

// `relative` inside the tree at `dir`, which the environment variable `variable` overrides.
std::string inside(const char* variable, const char* dir, const std::string& relative) {
  const char* chosen = std::getenv(variable);
  if (chosen == nullptr) chosen = dir;
#if defined(_WIN32)
  // The folder may come as a path of the building system ("/work/..."): made absolute,
  // it gets the drive it stands for.
  return (std::filesystem::absolute(chosen) / relative).lexically_normal().string();
#else
  return std::string(chosen) + "/" + relative;
#endif
}

}  // namespace

std::string build_path(const std::string& relative) {
  return inside("MT_BUILD_DIR", MT_DEFAULT_BUILD_DIR, relative);
}

std::string built_program(const std::string& name) {
#if defined(_WIN32)
  return build_path(name + "/" + name + ".exe");
#else
  return build_path(name + "/" + name);
#endif
}

std::string source_path(const std::string& relative) {
  return inside("MT_SOURCE_DIR", MT_DEFAULT_SOURCE_DIR, relative);
}

}  // namespace testing_support
