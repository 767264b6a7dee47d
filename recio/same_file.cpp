/*
 * Compares files by the identity the file system reports, not by the text of their paths:
 * identity_of turns each path into an optional identity, and both public functions compare those.
 */
#include "recio/same_file.h"

#include "recio/fixed_text.h"
#include "recio/os_file.h"

namespace recio {
namespace {

// The file's identity; none when the path names no file or the system gives no
// identity for it (all zeros).
std::optional<FileIdentity> identity_of(std::string_view path) {
  FileInfo info;
  int err = 0;
  if (system_calls().inspect_path(std::string(trim_trailing_blanks(path)), info, err) < 0) {
    return std::nullopt;
  }
  if (info.identity == FileIdentity{}) return std::nullopt;
  return info.identity;
}

}  // namespace

bool same_file(std::string_view a, std::string_view b) {
  const std::optional<FileIdentity> first = identity_of(a);
  // Two empty optionals compare equal, so without the has_value test two paths that name no file
  // would pass for one file.
  return first.has_value() && first == identity_of(b);
}

std::optional<std::string> output_that_is_an_input(std::string_view output,
                                                   std::span<const NamedPath> inputs) {
  const std::optional<FileIdentity> written = identity_of(output);
  if (!written.has_value()) return std::nullopt;
  for (const NamedPath& input : inputs) {
    // written holds a value here, so an input without an identity compares unequal and is passed
    // over.
    if (identity_of(input.path) != written) continue;
    return "Output file '" + std::string(trim_trailing_blanks(output)) +
           "' is the same file as the " + std::string(input.what) + " '" +
           std::string(trim_trailing_blanks(input.path)) + "'";
  }
  return std::nullopt;
}

}  // namespace recio
