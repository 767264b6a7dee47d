/*
 * Maps a descriptor and the type of the item it meets to one editing, and supplies the radix for
 * the integer and bit forms. A pair that maps to refused has its error text built here too, from
 * the descriptor's own type and the item's.
 */
#include "recio/field_edit_choice.h"

namespace recio {
namespace {

// The type a descriptor is made for, as the message names it.
const char* descriptor_type_name(DataDescriptor descriptor) {
  // The default covers I, and also B, O, Z and G, which editing_of does not refuse.
  switch (descriptor) {
    case DataDescriptor::f:
    case DataDescriptor::e:
    case DataDescriptor::en:
    case DataDescriptor::es:
    case DataDescriptor::d: return "REAL";
    case DataDescriptor::a: return "CHARACTER";
    case DataDescriptor::l: return "LOGICAL";
    default: return "INTEGER";
  }
}

}  // namespace

// The same descriptor can lead to different editings: Z gives integer with an integer, bits with a
// real and character otherwise, whereas F with an integer is refused.
Editing editing_of(DataDescriptor descriptor, ItemType item) {
  switch (descriptor) {
    case DataDescriptor::i: return item == ItemType::integer ? Editing::integer : Editing::refused;
    case DataDescriptor::b:
    case DataDescriptor::o:
    case DataDescriptor::z:
      return item == ItemType::integer ? Editing::integer
             : item == ItemType::real  ? Editing::bits
                                       : Editing::character;
    case DataDescriptor::f:
    case DataDescriptor::e:
    case DataDescriptor::en:
    case DataDescriptor::es:
    case DataDescriptor::d: return item == ItemType::real ? Editing::real : Editing::refused;
    case DataDescriptor::g:
      return item == ItemType::integer ? Editing::integer
             : item == ItemType::real  ? Editing::real
                                       : Editing::character;
    case DataDescriptor::a:
      return item == ItemType::character ? Editing::character : Editing::bytes;
    case DataDescriptor::l:
      return item == ItemType::character ? Editing::refused : Editing::logical;
  }
  // Reached only by a descriptor value that no case names; the switch has no default.
  return Editing::refused;
}

// item_number is printed as given, so the caller decides where counting starts.
std::string refusal_message(DataDescriptor descriptor, ItemType item, int item_number) {
  return std::string("Expected ") + descriptor_type_name(descriptor) + " for item " +
         std::to_string(item_number) + " in formatted transfer, got " + item_type_name(item);
}

// G falls under the default, so an integer edited with it is decimal.
int radix_of(DataDescriptor descriptor) {
  switch (descriptor) {
    case DataDescriptor::b: return 2;
    case DataDescriptor::o: return 8;
    case DataDescriptor::z: return 16;
    default: return 10;
  }
}

}  // namespace recio
