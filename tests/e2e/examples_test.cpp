// The example inputs in the repository are what their generator makes.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/child_process.h"
#include "tests/support/files.h"

namespace {

using testing_support::read_file;
using testing_support::source_path;

TEST(Examples, TheGeneratorMakesTheCommittedBinaryInputs) {
  testing_support::TempDir dir;
  std::filesystem::create_directories(dir.path() / "tally");
  std::filesystem::create_directories(dir.path() / "gridprobe");
  const std::string generator = testing_support::build_path("examples/make_examples");
  auto result = testing_support::run_program(generator, {dir.path().string()});
  ASSERT_EQ(result.exit_status, 0) << result.err;
  for (const char* name : {"tally/reference.hyd", "tally/impact.hyd", "gridprobe/model.hds"}) {
    EXPECT_EQ(read_file(dir.file(name)), read_file(source_path(std::string("examples/") + name)))
        << name;
  }
}

}  // namespace
