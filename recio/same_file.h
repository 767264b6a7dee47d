#pragma once
// Whether an output of a run is one of its inputs. Two paths name the same file when
// the file system gives them one identity (device and inode; on Windows the volume's
// serial number and the file index), however they are spelled: another spelling of
// the path, a hard link or a symbolic link. Both programs refuse a run whose output
// is one of its inputs before they open any output, so that no input is written over.

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace recio {

// A file of a run: what it is for ("heads file") and its path as given.
struct NamedPath {
  std::string_view what;
  std::string_view path;
};

// Whether `a` and `b` (without their trailing blanks) name one existing file. A path
// that names no file, or whose identity cannot be had, is the same as none.
bool same_file(std::string_view a, std::string_view b);

// The message that refuses `output` when it is the same file as one of `inputs` (the
// first such), naming both paths; none when it is none of them. An output that does
// not exist yet cannot be an input.
std::optional<std::string> output_that_is_an_input(std::string_view output,
                                                   std::span<const NamedPath> inputs);

}  // namespace recio
