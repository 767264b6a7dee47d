/*
 * Keeps the walk through the format tree on a stack of frames, one per open group, so that it can
 * stop at a descriptor and later go on from the same place. At a descriptor or colon, advance
 * leaves the index where it is and gives the same stop again until take or pass_colon moves on.
 * Once the stack is empty, only revert gives it something to walk.
 */
#include "recio/format_walker.h"

namespace recio {

FormatWalker::FormatWalker(const EditFormat& format) : format_(format) {
  const FormatNode& root = format.root();
  stack_.push_back({&root.children, 0, 1, !holds_data(root), 0});
}

void FormatWalker::enter(const FormatNode& group, FormatControl& control) {
  const bool unlimited = group.kind == NodeKind::unlimited_group;
  stack_.push_back(
      {&group.children, 0, unlimited ? -1 : group.repeat, !holds_data(group), control.progress()});
}

bool FormatWalker::end_of_pass(FormatControl& control) {
  Frame& frame = stack_.back();
  const bool changed = control.progress() != frame.progress_at_pass_start;
  // The count includes the pass just ended: 3(...) goes on at 3 and 2 and stops at 1.
  const bool repeat = frame.passes_left < 0 || frame.passes_left > 1;
  // A pass without data descriptors that moved nothing would move nothing again.
  if (repeat && (!frame.data_free || changed) && !frame.nodes->empty()) {
    if (frame.passes_left > 0) --frame.passes_left;
    frame.index = 0;
    frame.progress_at_pass_start = control.progress();
    return true;
  }
  stack_.pop_back();
  if (stack_.empty()) return false;
  // The parent's index still names the group just left.
  ++stack_.back().index;
  return true;
}

FormatWalker::Stop FormatWalker::advance(FormatControl& control) {
  // The second and third copy of 3I5 come from here, without another look at the tree.
  if (copies_left_ > 0) return Stop::data;
  while (!stack_.empty()) {
    Frame& frame = stack_.back();
    if (frame.index >= frame.nodes->size()) {
      if (!end_of_pass(control)) return Stop::end;
      continue;
    }
    const FormatNode& node = (*frame.nodes)[frame.index];
    switch (node.kind) {
      case NodeKind::group:
      case NodeKind::unlimited_group:
        if (node.kind == NodeKind::group && node.repeat <= 0) {
          ++frame.index;
        } else {
          // This can move the frames in memory, so `frame` has to be fetched anew.
          enter(node, control);
        }
        continue;
      case NodeKind::data:
        if (node.repeat <= 0) {
          ++frame.index;
          continue;
        }
        current_ = &node;
        copies_left_ = node.repeat;
        return Stop::data;
      case NodeKind::colon: return Stop::colon;
      default:
        if (!control.control(node)) return Stop::failed;
        ++frame.index;
        continue;
    }
  }
  return Stop::end;
}

void FormatWalker::take() {
  if (copies_left_ > 0 && --copies_left_ == 0) ++stack_.back().index;
}

void FormatWalker::pass_colon() { ++stack_.back().index; }

bool FormatWalker::revert() {
  const FormatNode& root = format_.root();
  const std::size_t index = format_.reversion_index();
  if (index < root.children.size()) {
    const FormatNode& group = root.children[index];
    if ((group.kind == NodeKind::group || group.kind == NodeKind::unlimited_group) &&
        group.children.empty()) {
      return false;
    }
  } else if (root.children.empty()) {
    return false;
  }
  // With a reversion index of 1, (I4,2(F6.2),A) goes on as 2(F6.2),A.
  stack_.clear();
  stack_.push_back({&root.children, index, 1, !holds_data(root), 0});
  copies_left_ = 0;
  return true;
}

}  // namespace recio
