#include "recio/failure_cleanup.h"

#include <utility>
#include <vector>

#include "recio/os_file.h"

namespace recio {
namespace {

std::vector<std::string>& files_to_remove() {
  static std::vector<std::string> paths;
  return paths;
}

}  // namespace

void remove_if_run_fails(std::string path) { files_to_remove().push_back(std::move(path)); }

void settle_files_of_run(bool run_failed) {
  std::vector<std::string> paths;
  paths.swap(files_to_remove());
  if (!run_failed) return;
  // A file that cannot be removed stays: the run is failing already, and its
  // report must not be replaced by another.
  for (const std::string& path : paths) {
    int ignored = 0;
    system_calls().remove(path, ignored);
  }
}

}  // namespace recio
