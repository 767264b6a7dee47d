#include "recio/format_tree.h"

namespace recio {

bool holds_data(const FormatNode& node) {
  if (node.kind == NodeKind::data) return true;
  for (const FormatNode& child : node.children) {
    if (holds_data(child)) return true;
  }
  return false;
}

std::string_view descriptor_name(DataDescriptor descriptor) {
  switch (descriptor) {
    case DataDescriptor::i: return "I";
    case DataDescriptor::b: return "B";
    case DataDescriptor::o: return "O";
    case DataDescriptor::z: return "Z";
    case DataDescriptor::f: return "F";
    case DataDescriptor::e: return "E";
    case DataDescriptor::en: return "EN";
    case DataDescriptor::es: return "ES";
    case DataDescriptor::g: return "G";
    case DataDescriptor::d: return "D";
    case DataDescriptor::l: return "L";
    case DataDescriptor::a: return "A";
  }
  return "?";
}

std::string_view mode_name(EditMode mode) {
  switch (mode) {
    case EditMode::sign_processor: return "S";
    case EditMode::sign_plus: return "SP";
    case EditMode::sign_suppress: return "SS";
    case EditMode::blank_null: return "BN";
    case EditMode::blank_zero: return "BZ";
    case EditMode::decimal_comma: return "DC";
    case EditMode::decimal_point: return "DP";
    case EditMode::round_compatible: return "RC";
    case EditMode::round_down: return "RD";
    case EditMode::round_nearest: return "RN";
    case EditMode::round_processor: return "RP";
    case EditMode::round_up: return "RU";
    case EditMode::round_zero: return "RZ";
  }
  return "?";
}

namespace {

std::string repeat_prefix(const FormatNode& node) {
  return node.repeat == 1 ? std::string() : std::to_string(node.repeat);
}

std::string dump_children(const FormatNode& node) {
  std::string out = "(";
  for (std::size_t i = 0; i < node.children.size(); ++i) {
    if (i > 0) out += ',';
    out += dump_node(node.children[i]);
  }
  return out + ")";
}

std::string dump_data(const FormatNode& node) {
  std::string out = repeat_prefix(node);
  out += descriptor_name(node.descriptor);
  if (node.width != kAbsent) out += std::to_string(node.width);
  if (node.digits != kAbsent) out += "." + std::to_string(node.digits);
  if (node.exponent != kAbsent) out += "E" + std::to_string(node.exponent);
  return out;
}

}  // namespace

std::string dump_node(const FormatNode& node) {
  const std::string value = std::to_string(node.value);
  switch (node.kind) {
    case NodeKind::group: return repeat_prefix(node) + dump_children(node);
    case NodeKind::unlimited_group: return "*" + dump_children(node);
    case NodeKind::data: return dump_data(node);
    case NodeKind::literal: return "'" + node.text + "'";
    case NodeKind::x: return value + "X";
    case NodeKind::t: return "T" + value;
    case NodeKind::tl: return "TL" + value;
    case NodeKind::tr: return "TR" + value;
    case NodeKind::slash: return repeat_prefix(node) + "/";
    case NodeKind::colon: return ":";
    case NodeKind::scale_factor: return value + "P";
    case NodeKind::mode: return std::string(mode_name(node.mode));
    case NodeKind::dollar: return "$";
  }
  return "?";
}

}  // namespace recio
