#pragma once
// FormatWalker: goes through a compiled format node by node for one operation, handing
// each non-data node to the operation as it is met and stopping at each data
// descriptor, at a colon and at the end of the format. Groups are entered with their
// repeat counts; reversion continues from the last top-level group.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "recio/format_compiler.h"
#include "recio/format_tree.h"

namespace recio {

// What an operation does with the nodes that are not data descriptors.
class FormatControl {
 public:
  virtual ~FormatControl() = default;
  // Acts on a slash, X, T, TL, TR, literal, P, mode or $ node; false ends the walk
  // (the operation has met a condition).
  virtual bool control(const FormatNode& node) = 0;
  // Ends the current record and begins the next, for reversion; false on a condition.
  virtual bool new_record() = 0;
  // Where the operation stands: a pass over a group without data descriptors that
  // leaves this unchanged would change nothing if repeated, so it is not repeated.
  virtual std::int64_t progress() const = 0;
};

class FormatWalker {
 public:
  enum class Stop { data, colon, end, failed };

  explicit FormatWalker(const EditFormat& format);

  // Acts on non-data nodes until a data descriptor (then current() is it), a colon, the
  // end of the format, or a control that failed.
  Stop advance(FormatControl& control);
  // The data descriptor advance() stopped at.
  const FormatNode& current() const { return *current_; }
  // Uses one copy of the current data descriptor.
  void take();
  // Steps past the colon advance() stopped at.
  void pass_colon();
  // Continues from the reversion point after the end of the format; false when the
  // group returned to holds no node at all.
  bool revert();

 private:
  struct Frame {
    const std::vector<FormatNode>* nodes;
    std::size_t index;
    std::int64_t passes_left;  // -1: without limit
    bool data_free;            // holds no data descriptor at any depth
    std::int64_t progress_at_pass_start;
  };

  void enter(const FormatNode& group, FormatControl& control);
  // Ends a pass over the innermost group; false when the format has ended.
  bool end_of_pass(FormatControl& control);

  const EditFormat& format_;
  std::vector<Frame> stack_;
  const FormatNode* current_ = nullptr;
  int copies_left_ = 0;  // of the current data descriptor
};

}  // namespace recio
