#pragma once
// The types of the items that text operations move, and their names in messages.

namespace recio {

enum class ItemType { integer, real, character };

// "INTEGER", "REAL" or "CHARACTER".
const char* item_type_name(ItemType type);

}  // namespace recio
