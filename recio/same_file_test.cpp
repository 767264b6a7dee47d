#include "recio/same_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "tests/support/files.h"

namespace recio {
namespace {

namespace fs = std::filesystem;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

class SameFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(dir_.path() / "sub");
    write_file(dir_.file("params.txt"), "0 2000 2000\n");
    write_file(dir_.file("other.txt"), "0 2000 2000\n");  // the same bytes, another file
    fs::create_hard_link(dir_.file("params.txt"), dir_.file("hard.txt"));
  }
  // A symbolic link to params.txt; false where the system will not make one.
  bool make_symbolic_link() {
    std::error_code failure;
    fs::create_symlink(dir_.file("params.txt"), dir_.file("soft.txt"), failure);
    return !failure;
  }

  TempDir dir_;
};

TEST_F(SameFileTest, OneFileHoweverItsPathIsSpelled) {
  struct Case {
    std::string a;
    std::string b;
    bool same;
  };
  const std::string params = dir_.file("params.txt");
  const Case cases[] = {
      {params, params, true},
      {params, params + "   ", true},  // trailing blanks are not part of a path
      {params, (dir_.path() / "sub" / ".." / "params.txt").string(), true},
      {params, (dir_.path() / "." / "params.txt").string(), true},
      {params, dir_.file("hard.txt"), true},
      {params, dir_.file("other.txt"), false},
      {params, dir_.file("missing.txt"), false},
      {dir_.file("missing.txt"), dir_.file("missing.txt"), false},  // no file, no identity
      {params, "", false},
  };
  for (const Case& c : cases) EXPECT_EQ(same_file(c.a, c.b), c.same) << c.a << " and " << c.b;
  if (make_symbolic_link()) {
    EXPECT_TRUE(same_file(dir_.file("soft.txt"), params));
  }
}

TEST_F(SameFileTest, AnOutputThatIsAnInputIsRefusedNamingBothPaths) {
  const std::string params = dir_.file("params.txt");
  const std::string hard = dir_.file("hard.txt");
  const std::string other = dir_.file("other.txt");
  const std::string other_padded = other + "   ";
  const std::vector<NamedPath> inputs = {{"parameter file", params},
                                         {"reference HYDMOD file", other_padded}};
  EXPECT_EQ(output_that_is_an_input(hard, inputs),
            "Output file '" + hard + "' is the same file as the parameter file '" + params + "'");
  // Trailing blanks are neither part of a path nor of the message.
  EXPECT_EQ(
      output_that_is_an_input(other + "  ", inputs),
      "Output file '" + other + "' is the same file as the reference HYDMOD file '" + other + "'");
  // An output that does not exist yet, or that is no input, is not refused.
  EXPECT_EQ(output_that_is_an_input(dir_.file("new.dat"), inputs), std::nullopt);
  write_file(dir_.file("old.dat"), "results");
  EXPECT_EQ(output_that_is_an_input(dir_.file("old.dat"), inputs), std::nullopt);
  EXPECT_EQ(output_that_is_an_input(params, {}), std::nullopt);
  // Looking leaves every file as it was.
  EXPECT_EQ(read_file(params), "0 2000 2000\n");
  EXPECT_FALSE(fs::exists(dir_.file("new.dat")));
}

}  // namespace
}  // namespace recio
