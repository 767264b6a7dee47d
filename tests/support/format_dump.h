#pragma once
// Readable renderings of compiled formats, so that the compiler's tests are tables of
// format texts and what they compile to.

#include <string>
#include <string_view>

#include "recio/format_compiler.h"
#include "recio/format_tree.h"

namespace testing_support {

// The descriptor's name as written in a format: "I", "EN", "A", ...
std::string_view descriptor_name(recio::DataDescriptor descriptor);
// The mode descriptor as written in a format: "SP", "BZ", ...
std::string_view mode_name(recio::EditMode mode);

// A node on one line, in format syntax ("20I4", "2(I10,A)", "'it's'", "-2P"); literals
// are shown between apostrophes with their text as stored.
std::string dump_node(const recio::FormatNode& node);
// The tree and its reversion point: "(A,2(I10,A)) reverts to 1".
std::string dump_format(const recio::EditFormat& format);

}  // namespace testing_support
