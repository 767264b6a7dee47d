#include "modflow/dis_unit.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "modflow/mf6_blocks.h"
#include "modflow/mf6_simulation.h"
#include "recio/unit_table.h"
#include "recio/whole_line.h"

namespace modflow {
namespace {

constexpr int kNameFileUnit = 16;

bool is_slash(char c) { return c == '/' || c == '\\'; }

std::string name_of(const std::string& path) {
  std::size_t at = path.size();
  while (at > 0 && !is_slash(path[at - 1])) --at;
  return mf6_upper(path.substr(at));
}

std::string stem_of(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

// The name files of `folder` ("" for the working folder), the one of stem `first` first.
std::vector<std::string> name_files(const std::string& folder, const std::string& first) {
  std::vector<std::string> found;
  std::error_code ec;
  std::filesystem::directory_iterator it(folder.empty() ? std::string(".") : folder, ec);
  for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const std::string upper = mf6_upper(name);
    if (upper.size() > 4 && upper.ends_with(".NAM")) found.push_back(name);
  }
  std::sort(found.begin(), found.end());
  std::stable_partition(found.begin(), found.end(),
                        [&](const std::string& n) { return stem_of(mf6_upper(n)) == first; });
  return found;
}

// The unit of the DIS entry of name file `path` that names `dis_name`.
std::optional<std::int32_t> dis_entry(const std::string& path, const std::string& dis_name) {
  auto& units = recio::UnitTable::instance();
  if (!units.open_input(kNameFileUnit, path).ok()) return std::nullopt;
  recio::FileUnit& unit = units.get(kNameFileUnit);
  std::optional<std::int32_t> found;
  std::string line;
  while (!found && recio::read_whole_line(unit, line, 0).ok()) {
    const std::vector<std::string> w = mf6_words(line);
    if (w.size() < 3 || !mf6_is(w[0], "DIS") || name_of(w[2]) != dis_name) continue;
    std::int32_t number = 0;
    if (mf6_integer(w[1], number)) found = number;
  }
  units.close(kNameFileUnit);
  return found;
}

}  // namespace

std::optional<std::int32_t> dis_unit_in_name_file(const std::string& disfile) {
  std::string path = disfile;
  while (!path.empty() && path.back() == ' ') path.pop_back();
  const std::string folder = folder_of(path);
  const std::string dis_name = name_of(path);
  for (const std::string& name : name_files(folder, stem_of(dis_name))) {
    if (auto unit = dis_entry(folder + name, dis_name)) return unit;
  }
  return std::nullopt;
}

}  // namespace modflow
