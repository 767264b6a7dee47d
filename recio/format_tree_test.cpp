/*
 * Checks the text that the dump helpers give for format nodes and descriptor names. Small builders
 * make the nodes by hand, with no format text compiled, and each test runs over a table of inputs
 * and expected text. The builders rest on leaf, which sets the kind and `value` and leaves the
 * other fields at their defaults, so a case states just what matters to it.
 */
#include "recio/format_tree.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/support/format_dump.h"

namespace recio {
namespace {

using testing_support::descriptor_name;
using testing_support::dump_node;

FormatNode leaf(NodeKind kind, int value = 0) {
  FormatNode node;
  node.kind = kind;
  node.value = value;
  return node;
}

// The arguments follow the order w, then m or d, then e, then the count, so 20I10.3 has to pass
// kAbsent for the exponent to reach its repeat of 20.
FormatNode data(DataDescriptor descriptor, int width, int digits = kAbsent, int exponent = kAbsent,
                int repeat = 1) {
  FormatNode node = leaf(NodeKind::data);
  node.descriptor = descriptor;
  node.width = width;
  node.digits = digits;
  node.exponent = exponent;
  node.repeat = repeat;
  return node;
}

FormatNode literal(std::string text) {
  FormatNode node = leaf(NodeKind::literal);
  node.text = std::move(text);
  return node;
}

FormatNode mode(EditMode edit_mode) {
  FormatNode node = leaf(NodeKind::mode);
  node.mode = edit_mode;
  return node;
}

// An unlimited group is given a repeat of 1 below; its kind, not its count, is what prints the
// `*`.
FormatNode group(NodeKind kind, int repeat, std::vector<FormatNode> children) {
  FormatNode node = leaf(kind);
  node.repeat = repeat;
  node.children = std::move(children);
  return node;
}

struct DumpCase {
  FormatNode node;
  const char* expected;
};

TEST(DumpNode, ShowsEveryKindInFormatSyntax) {
  // leaf takes no repeat count, so the slash that has one is built before the table.
  FormatNode slashes = leaf(NodeKind::slash);
  slashes.repeat = 3;
  // Among the edges are an absent width (A) against a width of 0 (F0.2), a quote inside a literal
  // that stays single, and a repeat of 1 that is not printed.
  const DumpCase cases[] = {
      {data(DataDescriptor::i, 4), "I4"},
      {data(DataDescriptor::i, 10, 3, kAbsent, 20), "20I10.3"},
      {data(DataDescriptor::a, kAbsent), "A"},
      {data(DataDescriptor::en, 12, 4, 3), "EN12.4E3"},
      {data(DataDescriptor::f, 0, 2), "F0.2"},
      {literal("it's"), "'it's'"},
      {literal(""), "''"},
      {leaf(NodeKind::x, 1), "1X"},
      {leaf(NodeKind::t, 5), "T5"},
      {leaf(NodeKind::tl, 2), "TL2"},
      {leaf(NodeKind::tr, 7), "TR7"},
      {leaf(NodeKind::slash), "/"},
      {slashes, "3/"},
      {leaf(NodeKind::colon), ":"},
      {leaf(NodeKind::dollar), "$"},
      {leaf(NodeKind::scale_factor, -2), "-2P"},
      {mode(EditMode::blank_zero), "BZ"},
      {mode(EditMode::round_processor), "RP"},
      {group(NodeKind::group, 1, {}), "()"},
      {group(NodeKind::group, 2, {data(DataDescriptor::i, 10), data(DataDescriptor::a, kAbsent)}),
       "2(I10,A)"},
      {group(NodeKind::unlimited_group, 1,
             {data(DataDescriptor::i, 5), group(NodeKind::group, 1, {leaf(NodeKind::colon)})}),
       "*(I5,(:))"},
  };
  for (const DumpCase& c : cases) {
    EXPECT_EQ(dump_node(c.node), c.expected);
  }
}

TEST(DescriptorNames, AreTheLettersOfTheFormat) {
  const std::pair<DataDescriptor, const char*> names[] = {
      {DataDescriptor::i, "I"},   {DataDescriptor::b, "B"},   {DataDescriptor::o, "O"},
      {DataDescriptor::z, "Z"},   {DataDescriptor::f, "F"},   {DataDescriptor::e, "E"},
      {DataDescriptor::en, "EN"}, {DataDescriptor::es, "ES"}, {DataDescriptor::g, "G"},
      {DataDescriptor::d, "D"},   {DataDescriptor::l, "L"},   {DataDescriptor::a, "A"},
  };
  for (const auto& [descriptor, name] : names) {
    EXPECT_EQ(descriptor_name(descriptor), name);
  }
}

}  // namespace
}  // namespace recio
