#pragma once
// The compiled form of a format specification: a tree of edit descriptors.
//
// The outermost parentheses of a format are a group node whose children are the
// top-level items. Groups hold their items as children; every other node is a leaf.
// A repeat count stays a count on its node (a group, a data descriptor or a slash), so
// the runner takes `repeat` copies of that node in a row; a data descriptor with a
// count is never turned into a group, which keeps it out of the choice of the
// reversion point.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace recio {

enum class NodeKind {
  group,            // r(...) or (...): `repeat`, `children`
  unlimited_group,  // *(...): `children`, repeated without limit
  data,             // a data descriptor: `descriptor`, `width`, `digits`, `exponent`, `repeat`
  literal,          // 'text', "text" or nH...: `text`
  x,                // nX: move `value` columns right
  t,                // Tn: go to column `value`
  tl,               // TLn: move `value` columns left
  tr,               // TRn: move `value` columns right
  slash,            // r/: end the record, `repeat` times
  colon,            // ':' ends the operation when no item is left
  scale_factor,     // kP: `value` is k
  mode,             // S SP SS BN BZ DC DP RC RD RN RP RU RZ: `mode`
  dollar,           // '$'
};

enum class DataDescriptor { i, b, o, z, f, e, en, es, g, d, l, a };

// The settings made by the mode descriptors, one value per descriptor.
enum class EditMode {
  sign_processor,    // S
  sign_plus,         // SP
  sign_suppress,     // SS
  blank_null,        // BN
  blank_zero,        // BZ
  decimal_comma,     // DC
  decimal_point,     // DP
  round_compatible,  // RC
  round_down,        // RD
  round_nearest,     // RN
  round_processor,   // RP
  round_up,          // RU
  round_zero,        // RZ
};

// A width, digit count or exponent width that the format did not give.
inline constexpr int kAbsent = -1;

struct FormatNode {
  NodeKind kind = NodeKind::group;
  // 0-based index in the format text of the last character of this item (for a group
  // its right parenthesis): where the caret of a later error about this item points.
  std::size_t position = 0;
  int repeat = 1;                                 // copies in a row (group, data, slash)
  DataDescriptor descriptor = DataDescriptor::i;  // data
  int width = kAbsent;                            // data: w (A without w: absent)
  int digits = kAbsent;                           // data: m of I B O Z, d of the reals
  int exponent = kAbsent;                         // data: e of E EN ES G
  int value = 0;                                  // X TL TR: columns; T: column; P: k
  EditMode mode = EditMode::blank_null;           // mode
  std::string text;                               // literal, quotes undoubled
  std::vector<FormatNode> children;               // groups
};

// Whether `node` or any node inside it is a data descriptor.
bool holds_data(const FormatNode& node);

}  // namespace recio
