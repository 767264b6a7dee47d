/*
 * Keeps the list of paths without repeats, and ties each open file to a ModelFile that closes its
 * unit.
 */
#include "modflow/files_read.h"

#include <algorithm>

#include "recio/fixed_text.h"
#include "recio/path_text.h"
#include "recio/unit_table.h"

namespace modflow {

void FilesRead::add(const std::string& path) {
  if (std::find(paths_.begin(), paths_.end(), path) == paths_.end()) paths_.push_back(path);
}

void FilesRead::add_named(std::string_view path, const std::string& naming) {
  const std::string named(recio::trim_blanks(path));
  if (named.empty()) return;
  add(recio::is_absolute_path(named) ? named : std::string(recio::folder_of(naming)) + named);
}

ModelFile::ModelFile(int number, std::string_view path, FilesRead& files, std::string_view form)
    : number_(number), status_(recio::UnitTable::instance().open_input(number, path, form)) {
  open_ = status_.ok();
  // The path comes from the unit, as opened; a failed open lists nothing.
  if (open_) files.add(unit().path());
}

recio::FileUnit& ModelFile::unit() { return recio::UnitTable::instance().get(number_); }

void ModelFile::close() {
  if (!open_) return;
  // Cleared so that the destructor, after an early close, does not close a unit number since
  // reused.
  open_ = false;
  recio::UnitTable::instance().close(number_);
}

}  // namespace modflow
