/*
 * Registration only records path strings in two lists shared by the whole process. The file system
 * is touched at settling, which takes both lists over and then renames or removes what they name.
 */
#include "recio/failure_cleanup.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "recio/os_file.h"

namespace recio {
namespace {

struct StagedOutput {
  std::string temporary;
  std::string target;
};

// Built on the first call, so registering works even during static initialisation elsewhere.
std::vector<std::string>& files_to_remove() {
  static std::vector<std::string> paths;
  return paths;
}

std::vector<StagedOutput>& staged_outputs() {
  static std::vector<StagedOutput> outputs;
  return outputs;
}

// A file that cannot be removed stays: the run is failing already, and its report must
// not be replaced by another.
void remove_quietly(const std::string& path) {
  int ignored = 0;
  system_calls().remove(path, ignored);
}

}  // namespace

void remove_if_run_fails(std::string path) { files_to_remove().push_back(std::move(path)); }

void stage_output(std::string temporary, std::string target) {
  staged_outputs().push_back({std::move(temporary), std::move(target)});
}

// Compares the path text exactly: another spelling of the same file does not match.
bool is_staged_target(const std::string& target) {
  const std::vector<StagedOutput>& outputs = staged_outputs();
  return std::any_of(outputs.begin(), outputs.end(),
                     [&](const StagedOutput& o) { return o.target == target; });
}

void drop_staged_output(const std::string& temporary) {
  std::erase_if(staged_outputs(), [&](const StagedOutput& o) { return o.temporary == temporary; });
}

Settling settle_files_of_run(bool run_failed) {
  std::vector<std::string> paths;
  // Emptying the shared lists before touching a file makes a second settling find nothing.
  paths.swap(files_to_remove());
  std::vector<StagedOutput> staged;
  staged.swap(staged_outputs());
  Settling outcome;
  for (const StagedOutput& output : staged) {
    // A failed rename sets outcome.error, which sends later outputs here: with A, B, C staged and
    // B failing, A stays, C's temporary goes and outcome.target remains B.
    if (run_failed || outcome.error != 0) {
      remove_quietly(output.temporary);
    } else if (system_calls().rename(output.temporary, output.target, outcome.error) < 0) {
      outcome.target = output.target;
      remove_quietly(output.temporary);
    }
  }
  if (run_failed) {
    for (const std::string& path : paths) remove_quietly(path);
  }
  return outcome;
}

}  // namespace recio
