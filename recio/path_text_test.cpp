#include "recio/path_text.h"

#include <gtest/gtest.h>

namespace recio {
namespace {

TEST(PathText, DropsOnePairOfEnclosingQuotesAndNothingElse) {
  struct Case {
    std::string_view given;
    std::string_view taken;
  };
  const Case cases[] = {
      {"model.dis", "model.dis"},
      {"\"model.dis\"", "model.dis"},
      {"\"C:\\My Models\\run 1\\model.hds\"", "C:\\My Models\\run 1\\model.hds"},
      {"\"/home/me/run 1/model.hds\"   ", "/home/me/run 1/model.hds"},  // trailing blanks
      {"model.dis   ", "model.dis"},
      {" \"model.dis\"", " \"model.dis\""},  // a leading blank is part of the path
      {"\"model.dis", "\"model.dis"},        // no closing quote
      {"model.dis\"", "model.dis\""},
      {"\"\"model.dis\"\"", "\"\"model.dis\"\""},  // more than one pair
      {"\"a\"b\"", "\"a\"b\""},
      {"\"", "\""},
      {"\"\"", ""},
      {"", ""},
      // single quotes, as a Linux file manager or terminal pastes a dragged file
      {"'/home/me/run 1/model.dis'", "/home/me/run 1/model.dis"},
      {"'model.dis'  ", "model.dis"},
      {"''", ""},
      {"'", "'"},
      {"'model.dis", "'model.dis"},
      {"model.dis'", "model.dis'"},
      {"'Bob'\\''s model.dis'", "'Bob'\\''s model.dis'"},  // a quote in the name
      {"''model.dis''", "''model.dis''"},
      {"'\"model.dis\"'", "\"model.dis\""},  // one pair only: the inner pair stays
      {"\"'model.dis'\"", "'model.dis'"},
      {"\"model.dis'", "\"model.dis'"},  // quotes of two kinds make no pair
  };
  for (const Case& c : cases) EXPECT_EQ(unquoted_path(c.given), c.taken) << c.given;
}

TEST(PathText, FolderNameAndStemOnEitherSeparator) {
  struct Case {
    std::string_view path;
    std::string_view folder;
    std::string_view name;
    std::string_view stem;
    bool absolute;
  };
  const Case cases[] = {
      {"model.dis", "", "model.dis", "model", false},
      {"sim/model.dis", "sim/", "model.dis", "model", false},
      {"C:\\runs\\a.b\\model", "C:\\runs\\a.b\\", "model", "model", true},
      {"/home/me/run.1/x.tar.gz", "/home/me/run.1/", "x.tar.gz", "x.tar", true},
      {"\\server\\share/mfsim.nam", "\\server\\share/", "mfsim.nam", "mfsim", true},
      {"d:model.dis", "", "d:model.dis", "d:model", true},
      {"sim/", "sim/", "", "", false},
      {".nam", "", ".nam", "", false},
      {"", "", "", "", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(folder_of(c.path), c.folder) << c.path;
    EXPECT_EQ(file_name_of(c.path), c.name) << c.path;
    EXPECT_EQ(file_stem_of(c.path), c.stem) << c.path;
    EXPECT_EQ(is_absolute_path(c.path), c.absolute) << c.path;
  }
}

}  // namespace
}  // namespace recio
