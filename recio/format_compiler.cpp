#include "recio/format_compiler.h"

#include <optional>
#include <utility>

#include "recio/format_scanner.h"

namespace recio {

namespace {

constexpr char kMissingLeftParenthesis[] = "Missing initial left parenthesis in format";
constexpr char kUnexpectedEnd[] = "Unexpected end of format string";
constexpr char kExpectedP[] = "Expected P edit descriptor in format";
constexpr char kPWithoutScaleFactor[] = "P descriptor requires leading scale factor";
constexpr char kCommaAfterP[] = "Comma required after P descriptor";
constexpr char kPositiveWidth[] = "Positive width required in format";
constexpr char kNonnegativeWidth[] = "Nonnegative width required in format";
constexpr char kMinimumDigits[] = "Minimum digits exceeds field width";
constexpr char kZeroWidth[] = "Zero width in format descriptor";
constexpr char kPeriodRequired[] = "Period required in format";
constexpr char kPositiveExponent[] = "Positive exponent width required in format";
constexpr char kUnterminatedLiteral[] = "Unterminated character constant in format";
constexpr char kHollerithPastEnd[] = "Hollerith constant extends past the end of the format";
constexpr char kStarWithoutGroup[] = "Left parenthesis required after '*'";
constexpr char kStarWithoutData[] = "'*' requires at least one associated data descriptor";

constexpr int kEnd = FormatScanner::kEnd;

bool is_digit(int c) { return FormatScanner::is_digit(c); }

std::string unexpected_element(int c) {
  return "Unexpected element '" + std::string(1, static_cast<char>(c)) + "' in format";
}

// What the letters of a descriptor name stand for.
struct DescriptorName {
  enum class Kind { data, mode, x, t, tl, tr, p, h, unknown };
  Kind kind = Kind::unknown;
  DataDescriptor data = DataDescriptor::i;
  EditMode mode = EditMode::blank_null;
};

DescriptorName name_of_data(DataDescriptor data) {
  return {DescriptorName::Kind::data, data, EditMode::blank_null};
}
DescriptorName name_of_mode(EditMode mode) {
  return {DescriptorName::Kind::mode, DataDescriptor::i, mode};
}
DescriptorName name_of_kind(DescriptorName::Kind kind) {
  return {kind, DataDescriptor::i, EditMode::blank_null};
}

// Takes the rest of a name that starts with `first`: the second letter of the two-letter
// names (EN ES BN BZ DC DP SP SS TL TR and the R modes).
DescriptorName take_name(int first, FormatScanner& scan) {
  using Kind = DescriptorName::Kind;
  switch (first) {
    case 'I': return name_of_data(DataDescriptor::i);
    case 'O': return name_of_data(DataDescriptor::o);
    case 'Z': return name_of_data(DataDescriptor::z);
    case 'F': return name_of_data(DataDescriptor::f);
    case 'G': return name_of_data(DataDescriptor::g);
    case 'L': return name_of_data(DataDescriptor::l);
    case 'A': return name_of_data(DataDescriptor::a);
    case 'X': return name_of_kind(Kind::x);
    case 'P': return name_of_kind(Kind::p);
    case 'H': return name_of_kind(Kind::h);
    case 'E':
      if (scan.take_if('N')) return name_of_data(DataDescriptor::en);
      if (scan.take_if('S')) return name_of_data(DataDescriptor::es);
      return name_of_data(DataDescriptor::e);
    case 'B':
      if (scan.take_if('N')) return name_of_mode(EditMode::blank_null);
      if (scan.take_if('Z')) return name_of_mode(EditMode::blank_zero);
      return name_of_data(DataDescriptor::b);
    case 'D':
      if (scan.take_if('C')) return name_of_mode(EditMode::decimal_comma);
      if (scan.take_if('P')) return name_of_mode(EditMode::decimal_point);
      return name_of_data(DataDescriptor::d);
    case 'S':
      if (scan.take_if('P')) return name_of_mode(EditMode::sign_plus);
      if (scan.take_if('S')) return name_of_mode(EditMode::sign_suppress);
      return name_of_mode(EditMode::sign_processor);
    case 'T':
      if (scan.take_if('L')) return name_of_kind(Kind::tl);
      if (scan.take_if('R')) return name_of_kind(Kind::tr);
      return name_of_kind(Kind::t);
    case 'R':
      switch (scan.peek()) {
        case 'C': scan.take(); return name_of_mode(EditMode::round_compatible);
        case 'D': scan.take(); return name_of_mode(EditMode::round_down);
        case 'N': scan.take(); return name_of_mode(EditMode::round_nearest);
        case 'P': scan.take(); return name_of_mode(EditMode::round_processor);
        case 'U': scan.take(); return name_of_mode(EditMode::round_up);
        case 'Z': scan.take(); return name_of_mode(EditMode::round_zero);
        default: return name_of_kind(Kind::unknown);
      }
    default: return name_of_kind(Kind::unknown);
  }
}

bool is_real_descriptor(DataDescriptor d) {
  return d == DataDescriptor::f || d == DataDescriptor::e || d == DataDescriptor::en ||
         d == DataDescriptor::es || d == DataDescriptor::g || d == DataDescriptor::d;
}

bool takes_exponent_width(DataDescriptor d) {
  return d == DataDescriptor::e || d == DataDescriptor::en || d == DataDescriptor::es ||
         d == DataDescriptor::g;
}

// Recursive descent over the format text. Every parse_ function returns false after
// recording the error (message and caret) through fail().
class FormatParser {
 public:
  FormatParser(std::string_view text, FormatDirection direction)
      : scan_(text), input_(direction == FormatDirection::input) {}

  bool parse(FormatNode& root) {
    int first = scan_.take();
    if (first != '(') {
      pass_over_number(first);  // a leading number is one token: the caret goes under its end
      return fail(kMissingLeftParenthesis);
    }
    return parse_group(root, 1, 1);
  }

  const std::string& message() const { return message_; }
  std::size_t caret() const { return caret_; }

 private:
  bool fail(std::string message) {
    message_ = std::move(message);
    caret_ = scan_.last();
    return false;
  }
  // Fails with `message` at the next character, or at the end of the text.
  bool fail_at_next(const char* message) {
    return fail(scan_.take() == kEnd ? kUnexpectedEnd : message);
  }
  bool take_required_number(int& value, const char* missing_message) {
    value = scan_.take_number();
    return value != kAbsent || fail_at_next(missing_message);
  }
  // Takes the rest of a number whose first character `first` has been taken.
  void pass_over_number(int first) {
    bool sign = first == '+' || first == '-';
    if (is_digit(first) || (sign && is_digit(scan_.peek()))) scan_.take_number();
  }

  // The '(' has been taken; reads the items up to the matching ')'.
  bool parse_group(FormatNode& group, int repeat, int depth) {
    if (depth > kMaxFormatNesting) return fail(unexpected_element('('));
    group.kind = NodeKind::group;
    group.repeat = repeat;
    bool comma_allowed = false;  // only right after an item
    bool after_scale_factor = false;
    for (;;) {
      int c = scan_.take();
      if (c == kEnd) return fail(kUnexpectedEnd);
      if (c == ')') break;
      if (c == ',') {
        if (!comma_allowed) return fail(unexpected_element(c));
        comma_allowed = after_scale_factor = false;
        continue;
      }
      if (after_scale_factor && !may_follow_scale_factor(c)) return fail(kCommaAfterP);
      FormatNode item;
      if (!parse_item(c, item, depth)) return false;
      after_scale_factor = item.kind == NodeKind::scale_factor;
      comma_allowed = true;
      group.children.push_back(std::move(item));
    }
    group.position = scan_.last();
    return true;
  }

  // After kP only a comma, slash, right parenthesis, a number or one of F, E, EN, ES, G
  // and D (not DC or DP) may follow; `c` has just been taken.
  bool may_follow_scale_factor(int c) {
    switch (c) {
      case '/':
      case '+':
      case '-':
      case 'F':
      case 'E':
      case 'G': return true;
      case 'D':
        if (scan_.peek() != 'C' && scan_.peek() != 'P') return true;
        scan_.take();  // DC or DP: the caret goes under its second letter
        return false;
      default: return is_digit(c);
    }
  }

  // One item starting with the character `c`, which has been taken.
  bool parse_item(int c, FormatNode& item, int depth) {
    if (is_digit(c)) {
      int number = scan_.take_rest_of_number(c);
      if (number == 0) return parse_scale_factor(0, item);
      return parse_counted_item(number, item, depth);
    }
    if (c == '+' || c == '-') {
      if (!is_digit(scan_.peek())) return fail(unexpected_element(c));
      int magnitude = scan_.take_number();
      return parse_scale_factor(c == '-' ? -magnitude : magnitude, item);
    }
    switch (c) {
      case '(': return parse_group(item, 1, depth + 1);
      case '*': return parse_unlimited_group(item, depth);
      case '\'':
      case '"': return parse_literal(c, item);
      case '/': return finish_leaf(item, NodeKind::slash);
      case ':': return finish_leaf(item, NodeKind::colon);
      case '$': return finish_leaf(item, NodeKind::dollar);
      default: return parse_named_item(c, item);
    }
  }

  // An item after an unsigned, positive number: its repeat count (or X's count, P's
  // scale factor, H's length).
  bool parse_counted_item(int count, FormatNode& item, int depth) {
    int c = scan_.take();
    if (c == kEnd) return fail(kUnexpectedEnd);
    if (c == '(') return parse_group(item, count, depth + 1);
    if (c == '/') {
      item.repeat = count;
      return finish_leaf(item, NodeKind::slash);
    }
    DescriptorName name = take_name(c, scan_);
    switch (name.kind) {
      case DescriptorName::Kind::data: return parse_data(name.data, count, item);
      case DescriptorName::Kind::x: return finish_leaf(item, NodeKind::x, count);
      case DescriptorName::Kind::p: return finish_leaf(item, NodeKind::scale_factor, count);
      case DescriptorName::Kind::h: return parse_hollerith(count, item);
      default: return fail(unexpected_element(c));
    }
  }

  // A signed or zero number `k` has been taken: it must be a scale factor.
  bool parse_scale_factor(int k, FormatNode& item) {
    int c = scan_.take();
    if (c == kEnd) return fail(kUnexpectedEnd);
    if (c != 'P') return fail(kExpectedP);
    return finish_leaf(item, NodeKind::scale_factor, k);
  }

  // An item without a number in front, starting with the character `c`.
  bool parse_named_item(int c, FormatNode& item) {
    DescriptorName name = take_name(c, scan_);
    switch (name.kind) {
      case DescriptorName::Kind::data: return parse_data(name.data, 1, item);
      case DescriptorName::Kind::mode:
        item.mode = name.mode;
        return finish_leaf(item, NodeKind::mode);
      case DescriptorName::Kind::x: return finish_leaf(item, NodeKind::x, 1);
      case DescriptorName::Kind::t: return parse_tab(NodeKind::t, item);
      case DescriptorName::Kind::tl: return parse_tab(NodeKind::tl, item);
      case DescriptorName::Kind::tr: return parse_tab(NodeKind::tr, item);
      case DescriptorName::Kind::p: return fail(kPWithoutScaleFactor);
      default: return fail(unexpected_element(c));
    }
  }

  bool finish_leaf(FormatNode& item, NodeKind kind, int value = 0) {
    item.kind = kind;
    item.value = value;
    item.position = scan_.last();
    return true;
  }

  // T, TL or TR and their positive number.
  bool parse_tab(NodeKind kind, FormatNode& item) {
    int n = 0;
    if (!take_required_number(n, kPositiveWidth)) return false;
    if (n == 0) return fail(kPositiveWidth);
    return finish_leaf(item, kind, n);
  }

  // The '*' has been taken.
  bool parse_unlimited_group(FormatNode& item, int depth) {
    int c = scan_.take();
    if (c == kEnd) return fail(kUnexpectedEnd);
    if (c != '(') return fail(kStarWithoutGroup);
    if (!parse_group(item, 1, depth + 1)) return false;
    if (!holds_data(item)) return fail(kStarWithoutData);
    item.kind = NodeKind::unlimited_group;
    return true;
  }

  // The opening quote has been taken; a doubled quote stands for one.
  bool parse_literal(int quote, FormatNode& item) {
    for (;;) {
      int c = scan_.take_raw();
      if (c == kEnd) return fail(kUnterminatedLiteral);
      if (c == quote) {
        if (scan_.peek_raw() != quote) break;
        scan_.take_raw();
      }
      item.text += static_cast<char>(c);
    }
    return finish_leaf(item, NodeKind::literal);
  }

  // nH has been taken: the next `length` characters as they are.
  bool parse_hollerith(int length, FormatNode& item) {
    std::optional<std::string_view> text = scan_.take_raw_span(static_cast<std::size_t>(length));
    if (!text) return fail(kHollerithPastEnd);
    item.text = std::string(*text);
    return finish_leaf(item, NodeKind::literal);
  }

  // A data descriptor's name has been taken; reads its width and digit counts.
  bool parse_data(DataDescriptor descriptor, int repeat, FormatNode& item) {
    item.kind = NodeKind::data;
    item.descriptor = descriptor;
    item.repeat = repeat;
    bool ok = true;
    if (is_real_descriptor(descriptor)) {
      ok = parse_real_editing(item);
    } else if (descriptor == DataDescriptor::l || descriptor == DataDescriptor::a) {
      ok = parse_optional_width(item);
    } else {
      ok = parse_integer_editing(item);
    }
    item.position = scan_.last();
    return ok;
  }

  // Iw[.m], Bw[.m], Ow[.m], Zw[.m].
  bool parse_integer_editing(FormatNode& item) {
    if (!take_required_number(item.width, input_ ? kPositiveWidth : kNonnegativeWidth)) {
      return false;
    }
    if (input_ && item.width == 0) return fail(kPositiveWidth);
    if (!scan_.take_if('.')) return true;
    if (!take_required_number(item.digits, kNonnegativeWidth)) return false;
    if (item.width > 0 && item.digits > item.width) return fail(kMinimumDigits);
    return true;
  }

  // Fw.d, Dw.d, and Ew.d[Ee], ENw.d[Ee], ESw.d[Ee], Gw.d[Ee].
  bool parse_real_editing(FormatNode& item) {
    if (!take_required_number(item.width, kPositiveWidth)) return false;
    if (item.width == 0 && !zero_width_allowed(item.descriptor)) {
      bool g_on_input = item.descriptor == DataDescriptor::g && input_;
      return fail(g_on_input ? kZeroWidth : kPositiveWidth);
    }
    if (!scan_.take_if('.')) return fail_at_next(kPeriodRequired);
    if (!take_required_number(item.digits, kNonnegativeWidth)) return false;
    if (!takes_exponent_width(item.descriptor) || !exponent_follows()) return true;
    scan_.take();
    if (!take_required_number(item.exponent, kPositiveExponent)) return false;
    return item.exponent > 0 || fail(kPositiveExponent);
  }

  bool zero_width_allowed(DataDescriptor descriptor) const {
    return !input_ && (descriptor == DataDescriptor::f || descriptor == DataDescriptor::g);
  }

  // An E after Ew.d starts its exponent width, unless it begins an EN or ES descriptor.
  bool exponent_follows() const {
    return scan_.peek() == 'E' && scan_.peek_second() != 'N' && scan_.peek_second() != 'S';
  }

  // Aw or A, Lw or L (L1); a zero width is refused.
  bool parse_optional_width(FormatNode& item) {
    item.width = scan_.take_number();
    if (item.width == 0) return fail(kZeroWidth);
    if (item.width == kAbsent && item.descriptor == DataDescriptor::l) item.width = 1;
    return true;
  }

  FormatScanner scan_;
  bool input_;
  std::string message_;
  std::size_t caret_ = 0;
};

std::size_t reversion_index_of(const FormatNode& root) {
  std::size_t index = root.children.size();
  while (index > 0) {
    NodeKind kind = root.children[index - 1].kind;
    if (kind == NodeKind::group || kind == NodeKind::unlimited_group) return index - 1;
    --index;
  }
  return 0;
}

}  // namespace

EditFormat::EditFormat(std::string text, FormatDirection direction, FormatNode root,
                       std::size_t reversion_index)
    : text_(std::move(text)),
      direction_(direction),
      root_(std::move(root)),
      reversion_index_(reversion_index) {}

std::shared_ptr<const EditFormat> EditFormat::compile(std::string_view text,
                                                      FormatDirection direction, IoStatus& error) {
  FormatParser parser(text, direction);
  FormatNode root;
  if (!parser.parse(root)) {
    error = IoStatus::error(code::format_error,
                            format_error_text(parser.message(), text, parser.caret()));
    return nullptr;
  }
  error = IoStatus();
  std::size_t reversion_index = reversion_index_of(root);
  return std::shared_ptr<const EditFormat>(
      new EditFormat(std::string(text), direction, std::move(root), reversion_index));
}

std::string EditFormat::error_text(std::string_view message, std::size_t position) const {
  return format_error_text(message, text_, position);
}

std::string format_error_text(std::string_view message, std::string_view format_text,
                              std::size_t caret_position) {
  constexpr std::size_t kWholeTextUpTo = 60;  // caret positions shown with the text's start
  constexpr std::size_t kLeadIn = 40;         // characters shown before a later caret
  constexpr std::size_t kWindow = 80;
  std::size_t start = caret_position <= kWholeTextUpTo ? 0 : caret_position - kLeadIn;
  std::string_view window =
      start < format_text.size() ? format_text.substr(start, kWindow) : std::string_view();
  std::string out(message);
  out += '\n';
  out += window;
  out += '\n';
  out += std::string(caret_position - start, ' ');
  out += '^';
  return out;
}

}  // namespace recio
