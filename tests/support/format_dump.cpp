/*
 * Turns a compiled format tree back into one line of text that a test can compare. dump_node picks
 * the rendering by the node's kind and, for groups, goes through dump_children, which calls
 * dump_node again for each child, so nesting of any depth comes out in brackets. dump_format
 * starts this at the root and adds the reversion index.
 */
#include "tests/support/format_dump.h"

#include <string>

namespace testing_support {

std::string_view descriptor_name(recio::DataDescriptor descriptor) {
  switch (descriptor) {
    case recio::DataDescriptor::i: return "I";
    case recio::DataDescriptor::b: return "B";
    case recio::DataDescriptor::o: return "O";
    case recio::DataDescriptor::z: return "Z";
    case recio::DataDescriptor::f: return "F";
    case recio::DataDescriptor::e: return "E";
    case recio::DataDescriptor::en: return "EN";
    case recio::DataDescriptor::es: return "ES";
    case recio::DataDescriptor::g: return "G";
    case recio::DataDescriptor::d: return "D";
    case recio::DataDescriptor::l: return "L";
    case recio::DataDescriptor::a: return "A";
  }
  // The switch has no default label, so a compiler can warn when an enumerator is added without a
  // name here. A value outside the enumeration shows as "?".
  return "?";
}

std::string_view mode_name(recio::EditMode mode) {
  switch (mode) {
    case recio::EditMode::sign_processor: return "S";
    case recio::EditMode::sign_plus: return "SP";
    case recio::EditMode::sign_suppress: return "SS";
    case recio::EditMode::blank_null: return "BN";
    case recio::EditMode::blank_zero: return "BZ";
    case recio::EditMode::decimal_comma: return "DC";
    case recio::EditMode::decimal_point: return "DP";
    case recio::EditMode::round_compatible: return "RC";
    case recio::EditMode::round_down: return "RD";
    case recio::EditMode::round_nearest: return "RN";
    case recio::EditMode::round_processor: return "RP";
    case recio::EditMode::round_up: return "RU";
    case recio::EditMode::round_zero: return "RZ";
  }
  return "?";
}

namespace {

// A repeat of 1 is left out, so a format that spells it out and one that doesn't give the same
// text if their trees are equal.
std::string repeat_prefix(const recio::FormatNode& node) {
  return node.repeat == 1 ? std::string() : std::to_string(node.repeat);
}

std::string dump_children(const recio::FormatNode& node) {
  std::string out = "(";
  for (std::size_t i = 0; i < node.children.size(); ++i) {
    if (i > 0) out += ',';
    out += dump_node(node.children[i]);
  }
  return out + ")";
}

// Parts equal to kAbsent are skipped, each on its own. Repeat 2, descriptor f, width 10 and digits
// 3 with no exponent give "2F10.3"; with exponent 2 as well, "2F10.3E2".
std::string dump_data(const recio::FormatNode& node) {
  std::string out = repeat_prefix(node);
  out += descriptor_name(node.descriptor);
  if (node.width != recio::kAbsent) out += std::to_string(node.width);
  if (node.digits != recio::kAbsent) out += "." + std::to_string(node.digits);
  if (node.exponent != recio::kAbsent) out += "E" + std::to_string(node.exponent);
  return out;
}

}  // namespace

std::string dump_node(const recio::FormatNode& node) {
  const std::string value = std::to_string(node.value);
  switch (node.kind) {
    case recio::NodeKind::group: return repeat_prefix(node) + dump_children(node);
    case recio::NodeKind::unlimited_group: return "*" + dump_children(node);
    case recio::NodeKind::data: return dump_data(node);
    // Apostrophes inside the text are not doubled, so the result is for comparing and need not be
    // a valid format.
    case recio::NodeKind::literal: return "'" + node.text + "'";
    // The number stands before X and P but after T, TL and TR: a value of 3 gives "3X" and "T3".
    case recio::NodeKind::x: return value + "X";
    case recio::NodeKind::t: return "T" + value;
    case recio::NodeKind::tl: return "TL" + value;
    case recio::NodeKind::tr: return "TR" + value;
    case recio::NodeKind::slash: return repeat_prefix(node) + "/";
    case recio::NodeKind::colon: return ":";
    case recio::NodeKind::scale_factor: return value + "P";
    case recio::NodeKind::mode: return std::string(mode_name(node.mode));
    case recio::NodeKind::dollar: return "$";
  }
  return "?";
}

std::string dump_format(const recio::EditFormat& format) {
  return dump_node(format.root()) + " reverts to " + std::to_string(format.reversion_index());
}

}  // namespace testing_support
