#pragma once
// Compiling a format specification such as "(A,2(I10,A))" into a tree of edit
// descriptors, and the three-line text of a format error.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "recio/format_tree.h"
#include "recio/io_status.h"

namespace recio {

enum class FormatDirection { input, output };

// Groups may nest this deep (the outermost parentheses count as one level); a deeper
// left parenthesis is refused as an unexpected element.
inline constexpr int kMaxFormatNesting = 256;

// A compiled format: the text, the tree and the point where reversion restarts.
class EditFormat {
 public:
  // Compiles `text`; on a malformed format returns nullptr and fills `error` with status
  // 5006 and the three-line message, otherwise sets `error` to ok.
  static std::shared_ptr<const EditFormat> compile(std::string_view text, FormatDirection direction,
                                                   IoStatus& error);

  // The format text as given, text after the closing parenthesis included.
  const std::string& text() const { return text_; }
  FormatDirection direction() const { return direction_; }
  // The outermost group (repeat 1); its children are the top-level items.
  const FormatNode& root() const { return root_; }
  // Index in root().children where the format continues when it runs out with items
  // still to come: the last top-level group, or 0 when the format has no group.
  std::size_t reversion_index() const { return reversion_index_; }
  // The three-line error text for `message` with the caret under `position` of the text.
  std::string error_text(std::string_view message, std::size_t position) const;

 private:
  EditFormat(std::string text, FormatDirection direction, FormatNode root,
             std::size_t reversion_index);

  std::string text_;
  FormatDirection direction_;
  FormatNode root_;
  std::size_t reversion_index_;
};

// The three-line format error text, joined by LF without a final LF: the message; the
// format text, at most 80 characters of it (from the start when `caret_position` is at
// most 60, else from 40 characters before it); blanks and a "^" under `caret_position`
// (0-based in `format_text`).
std::string format_error_text(std::string_view message, std::string_view format_text,
                              std::size_t caret_position);

}  // namespace recio
