/*
 * Checks which name file beside a discretization file supplies its unit number, and which name
 * files are opened on the way. The first test uses real folders and compares the paths gathered in
 * FilesRead; the second replaces the system calls to see which folders are listed and what a
 * failed listing does.
 */
#include "modflow/dis_unit.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/fake_system_calls.h"
#include "tests/support/files.h"

namespace modflow {
namespace {

TEST(DisUnit, TheDisEntryOfANameFileBesideTheFile) {
  const struct {
    const char* what;
    std::map<std::string, std::string> files;
    std::optional<std::int32_t> unit;
    // In the order opened. The search ends at the first file with a matching entry, so c.nam is
    // missing after b.nam answers; x.txt and the bare .nam are never opened.
    std::vector<std::string> read;
  } cases[] = {
      {"the model's name file",
       {{"model.nam", "LIST 7 model.lst\nDIS 10 model.dis\n"}},
       10,
       {"model.nam"}},
      {"names and keywords in any case",
       {{"run.NAM", "# name file\ndis 12 MODEL.DIS\n"}},
       12,
       {"run.NAM"}},
      {"the name file named as the discretization file first",
       {{"a.nam", "DIS 5 model.dis\n"}, {"model.nam", "DIS 7 model.dis\n"}},
       7,
       {"model.nam"}},
      {"otherwise in the order of their names",
       {{"b.nam", "DIS 3 model.dis\n"},
        {"a.nam", "BAS6 1 a.bas\n"},
        {"c.nam", "DIS 4 model.dis\n"}},
       3,
       {"a.nam", "b.nam"}},
      {"an entry's folder is not compared", {{"m.nam", "DIS 9 ../run/model.dis\n"}}, 9, {"m.nam"}},
      {"an entry of another file or of no unit is passed over",
       {{"m.nam", "DIS 8 other.dis\nDIS ten model.dis\nDIS 11 'model.dis'\n"}},
       11,
       {"m.nam"}},
      {"no entry",
       {{"m.nam", "BAS6 1 a.bas\n"}, {"x.txt", "DIS 1 model.dis\n"}, {".nam", "DIS 2 model.dis\n"}},
       std::nullopt,
       {"m.nam"}},
  };
  for (const auto& c : cases) {
    testing_support::TempDir dir;
    for (const auto& [name, text] : c.files) testing_support::write_file(dir.file(name), text);
    FilesRead files;
    // The blanks added to the path must be trimmed, or no entry's name would match.
    EXPECT_EQ(dis_unit_in_name_file(dir.file("model.dis") + "  ", files), c.unit) << c.what;
    std::vector<std::string> read;
    for (const std::string& path : files.paths()) read.push_back(path.substr(dir.file("").size()));
    EXPECT_EQ(read, c.read) << c.what;
  }
}

// The folder is listed through the system calls: the working folder for a path without
// one, and a folder that cannot be listed holds no name file.
TEST(DisUnit, TheFolderIsListedThroughTheSystemCalls) {
  testing_support::TempDir dir;
  testing_support::write_file(dir.file("model.nam"), "DIS 10 model.dis\n");
  testing_support::FakeSystemCalls fake;
  FilesRead files;
  // The result is ignored, as it depends on what the working folder holds; only the listing of "."
  // matters.
  dis_unit_in_name_file("model.dis", files);
  EXPECT_EQ(dis_unit_in_name_file(dir.file("model.dis"), files), 10);
  fake.list_failure = EACCES;
  // Taken after the successful search, so that any further open shows.
  const std::size_t opens = fake.opens_asked.size();
  EXPECT_EQ(dis_unit_in_name_file(dir.file("model.dis"), files), std::nullopt);
  EXPECT_EQ(fake.opens_asked.size(), opens);  // no name file was opened
  EXPECT_EQ(fake.folders_listed, (std::vector<std::string>{".", dir.file(""), dir.file("")}));
}

}  // namespace
}  // namespace modflow
