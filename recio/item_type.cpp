/*
 * Turns an item type into its upper-case name, or an empty string for a value outside the
 * enumeration.
 */
#include "recio/item_type.h"

namespace recio {

const char* item_type_name(ItemType type) {
  switch (type) {
    case ItemType::integer: return "INTEGER";
    case ItemType::real: return "REAL";
    case ItemType::character: return "CHARACTER";
  }
  return "";
}

}  // namespace recio
