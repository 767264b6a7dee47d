/*
 * Searches a node's subtree depth first, stopping at the first data descriptor.
 */
#include "recio/format_tree.h"

namespace recio {

bool holds_data(const FormatNode& node) {
  if (node.kind == NodeKind::data) return true;
  for (const FormatNode& child : node.children) {
    if (holds_data(child)) return true;
  }
  return false;
}

}  // namespace recio
