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

// The file of unit `unit` in the name file beside `disfile` that names it (as above), its
// path taken from the name file's folder; nothing when no such entry is found. For the
// files that EXTERNAL records and LOCAT of another unit read their values from.
std::optional<std::string> file_of_unit_in_name_file(const std::string& disfile, std::int32_t unit,
                                                     FilesRead& files);

}  // namespace modflow
