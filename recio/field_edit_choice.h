#pragma once
// Which editing a data descriptor applies to the item it meets, and the message when
// the pair is refused. I, F, E, EN, ES and D accept only their own item type; A, B, O, Z
// and L also take items of other types (recio/field_edit_bits.h); G takes any.

#include <string>

#include "recio/format_tree.h"
#include "recio/item_type.h"

namespace recio {

enum class Editing {
  integer,    // I, B, O, Z or G with an integer
  real,       // F, E, EN, ES, D or G with a real
  character,  // A or G with a character item; B, O or Z with one, edited as A
  bytes,      // A with a number: the number's bytes
  bits,       // B, O or Z with a real: its bit pattern
  logical,    // L with a number
  refused,    // the pair does not go together
};

Editing editing_of(DataDescriptor descriptor, ItemType item);

// "Expected REAL for item 3 in formatted transfer, got INTEGER".
std::string refusal_message(DataDescriptor descriptor, ItemType item, int item_number);

// 2, 8 or 16 for B, O and Z; 10 for every other descriptor.
int radix_of(DataDescriptor descriptor);

}  // namespace recio
