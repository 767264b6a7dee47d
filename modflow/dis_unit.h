#pragma once
// The unit number of a MODFLOW-2005 discretization file, from the model's name file
// beside it: the name files (*.nam, any case) of the discretization file's folder are
// read, the one named as the discretization file first, for an entry
//   DIS  unit  path
// whose path names the discretization file. A fixed-column array control record whose
// LOCAT is that unit has its values inline.

#include <cstdint>
#include <optional>
#include <string>

#include "modflow/files_read.h"

namespace modflow {

// The unit, or nothing when no name file beside `disfile` has such an entry. The name
// files opened join `files`.
std::optional<std::int32_t> dis_unit_in_name_file(const std::string& disfile, FilesRead& files);

}  // namespace modflow
