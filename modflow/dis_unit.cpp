#include "modflow/dis_unit.h"

#include <algorithm>
#include <vector>

#include "modflow/unit_numbers.h"
#include "modflow/words.h"
#include "recio/fixed_text.h"
#include "recio/os_file.h"
#include "recio/path_text.h"
#include "recio/whole_line.h"

namespace modflow {
namespace {

constexpr int kNameFileUnit = unit::kNameFile;

// The name of a file without regard to case: its last part in upper case.
std::string name_of(std::string_view path) { return upper_case(recio::file_name_of(path)); }

// The name files of `folder` ("" for the working folder), the one of stem `first` first.
// A listing that fails gives the names found before it failed.
std::vector<std::string> name_files(const std::string& folder, const std::string& first) {
  std::vector<std::string> names;
  int err = 0;
  (void)recio::system_calls().list_folder(folder.empty() ? std::string(".") : folder, names, err);
  std::vector<std::string> found;
  for (const std::string& name : names) {
    const std::string upper = upper_case(name);
    if (upper.size() > 4 && upper.ends_with(".NAM")) found.push_back(name);
  }
  std::sort(found.begin(), found.end());
  std::stable_partition(found.begin(), found.end(), [&](const std::string& n) {
    return upper_case(recio::file_stem_of(n)) == first;
  });
  return found;
}

// The unit of the DIS entry of name file `path` that names `dis_name`.
std::optional<std::int32_t> dis_entry(const std::string& path, const std::string& dis_name,
                                      FilesRead& files) {
  ModelFile file(kNameFileUnit, path, files);
  if (!file.status().ok()) return std::nullopt;
  recio::FileUnit& unit = file.unit();
  std::optional<std::int32_t> found;
  std::string line;
  while (!found && recio::read_whole_line(unit, line, 0).ok()) {
    const std::vector<std::string> w = words_of(line);
    if (w.size() < 3 || !is_keyword(w[0], "DIS") || name_of(w[2]) != dis_name) continue;
    found = integer_in_word(w[1]);
  }
  return found;
}

// The path of the entry of unit `wanted` in name file `path`, when the file also has the
// DIS entry that names `dis_name`.
std::optional<std::string> unit_entry(const std::string& path, const std::string& dis_name,
                                      std::int32_t wanted, FilesRead& files) {
  ModelFile file(kNameFileUnit, path, files);
  if (!file.status().ok()) return std::nullopt;
  recio::FileUnit& unit = file.unit();
  std::optional<std::string> found;
  bool names_dis = false;
  std::string line;
  while (recio::read_whole_line(unit, line, 0).ok()) {
    const std::vector<std::string> w = words_of(line);
    if (w.size() < 3) continue;
    if (is_keyword(w[0], "DIS") && name_of(w[2]) == dis_name) names_dis = true;
    if (!found && integer_in_word(w[1]) == wanted) found = w[2];
  }
  if (!names_dis) return std::nullopt;
  return found;
}

}  // namespace

std::optional<std::string> file_of_unit_in_name_file(const std::string& disfile, std::int32_t unit,
                                                     FilesRead& files) {
  const std::string path(recio::trim_trailing_blanks(disfile));
  const std::string folder(recio::folder_of(path));
  const std::string dis_name = name_of(path);
  for (const std::string& name : name_files(folder, upper_case(recio::file_stem_of(dis_name)))) {
    if (auto file = unit_entry(folder + name, dis_name, unit, files)) return file;
  }
  return std::nullopt;
}

std::optional<std::int32_t> dis_unit_in_name_file(const std::string& disfile, FilesRead& files) {
  const std::string path(recio::trim_trailing_blanks(disfile));
  const std::string folder(recio::folder_of(path));
  const std::string dis_name = name_of(path);
  for (const std::string& name : name_files(folder, upper_case(recio::file_stem_of(dis_name)))) {
    if (auto unit = dis_entry(folder + name, dis_name, files)) return unit;
  }
  return std::nullopt;
}

}  // namespace modflow
