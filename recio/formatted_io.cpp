/*
 * Applies a compiled format to the items of one read or write. Each operation is itself the
 * control its walker calls back: slashes, positioning and the like reach it through control, while
 * a data descriptor stops the walker until an item call claims it, checks its type and converts
 * one field through the record. The constructor and finish also advance the walker, so nodes ahead
 * of the first descriptor and behind the last used one take effect. The first condition is kept in
 * status_ and turns later item calls into no-ops; finish comes last and returns it.
 */
#include "recio/formatted_io.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "recio/format_cache.h"
#include "recio/rare_output_fields.h"
#include "recio/termination.h"

namespace recio {
namespace {

// Formats of internal records share one cache: the token readers convert every token
// with the same two formats.
std::shared_ptr<const EditFormat> internal_format(std::string_view text, FormatDirection direction,
                                                  IoStatus& error) {
  // Each slot holds one format, and a newly compiled one displaces the old. Operations still using
  // the old one keep it alive through their shared pointer.
  static std::array<CachedFormat, 16> cache;
  CachedFormat& slot = cache[format_cache_slot(text)];
  const bool for_input = direction == FormatDirection::input;
  // Different texts can fall into the same slot, so the whole text is compared, and the direction
  // too, since a format is compiled for one direction.
  if (slot.format && slot.text == text && slot.for_input == for_input) {
    error = IoStatus();
    return slot.format;
  }
  auto format = EditFormat::compile(text, direction, error);
  // A format that fails to compile leaves the slot as it was, so using it again compiles it again
  // and yields its error anew.
  if (format) slot = {std::string(text), for_input, format};
  return format;
}

enum class TypeName { integer, real, character, logical, any };

// G is the one descriptor that ends in `any`: it takes an item of whichever type comes.
TypeName descriptor_type(DataDescriptor descriptor) {
  switch (descriptor) {
    case DataDescriptor::i:
    case DataDescriptor::b:
    case DataDescriptor::o:
    case DataDescriptor::z:
      return TypeName::integer;
    case DataDescriptor::f:
    case DataDescriptor::e:
    case DataDescriptor::en:
    case DataDescriptor::es:
    case DataDescriptor::d:
      return TypeName::real;
    case DataDescriptor::a:
      return TypeName::character;
    case DataDescriptor::l:
      return TypeName::logical;
    case DataDescriptor::g:
      break;
  }
  return TypeName::any;
}

const char* type_text(TypeName type) {
  switch (type) {
    case TypeName::integer: return "INTEGER";
    case TypeName::real: return "REAL";
    case TypeName::character: return "CHARACTER";
    case TypeName::logical: return "LOGICAL";
    case TypeName::any: break;
  }
  return "";
}

// The descriptor fits the item, or the three-line error that says it does not.
IoStatus check_fit(const EditFormat& format, const FormatNode& node, TypeName item,
                   int item_number) {
  // `any` has to pass before the comparison, because no item has that type. I4 with a real item
  // gives "Expected INTEGER for item 1 in formatted transfer, got REAL" when it is the first item.
  const TypeName wanted = descriptor_type(node.descriptor);
  if (wanted == TypeName::any || wanted == item) return {};
  const std::string message = std::string("Expected ") + type_text(wanted) + " for item " +
                              std::to_string(item_number) + " in formatted transfer, got " +
                              type_text(item);
  return IoStatus::error(code::format_error, format.error_text(message, node.position));
}

// Besides I, this gives 10 for G, which also edits integers.
int radix_of(DataDescriptor descriptor) {
  switch (descriptor) {
    case DataDescriptor::b: return 2;
    case DataDescriptor::o: return 8;
    case DataDescriptor::z: return 16;
    default: return 10;
  }
}

// A field cut short by the line end gets at most this many of its missing blanks. More
// change nothing a field can yield: ignored blanks are ignored, zeros beyond these
// overflow any integer or exponent, follow a decimal point, or shift a real's mantissa,
// which read_real balances by its decimals. So a width near 2^31 costs no 2 GiB.
constexpr std::size_t kMaxPadding = 64;

// Whether a real field holds an exponent: E, D or Q, or a sign after its first character.
bool has_exponent(std::string_view field) {
  if (field.find_first_of("EeDdQq") != std::string_view::npos) return true;
  // The sign of the number itself must not count, so the search starts one past the first
  // nonblank: "1.5+3" has an exponent, "  -15" has none. A blank field has none either.
  const std::size_t first = field.find_first_not_of(' ');
  return first != std::string_view::npos &&
         field.find_first_of("+-", first + 1) != std::string_view::npos;
}

IoStatus insufficient_descriptors() {
  return IoStatus::error(code::format_error,
                         "Insufficient data descriptors in format after reversion");
}

// Moves a walker to the data descriptor for the next item: past colons, and on to a
// new record by reversion where the format runs out. `delivered` tells whether a data
// descriptor has taken an item since the start or the last reversion.
const FormatNode* next_descriptor(FormatControl& op, FormatWalker& walker, const EditFormat& format,
                                  bool& delivered, IoStatus& status) {
  // Each turn either returns, passes a colon or reverts. A colon is passed here because an item is
  // waiting; the other callers of advance leave the walker standing at it.
  for (;;) {
    switch (walker.advance(op)) {
      case FormatWalker::Stop::data:
        return &walker.current();
      case FormatWalker::Stop::colon:
        walker.pass_colon();
        continue;
      case FormatWalker::Stop::failed:
        // The control has already recorded its failure in the operation, so `status` stays ok and
        // the caller's fail with it changes nothing.
        return nullptr;
      case FormatWalker::Stop::end:
        break;
    }
    // Without this check a format such as (3X) would revert forever when given an item, since no
    // pass over it can take one.
    if (!delivered) {
      status = insufficient_descriptors();
      return nullptr;
    }
    // The record changes before the reversion is tried, so it has ended even if the group returned
    // to turns out to be empty.
    if (!op.new_record()) return nullptr;
    if (!walker.revert()) {
      const FormatNode& root = format.root();
      const std::size_t index = format.reversion_index();
      // The caret goes to the end of the group returned to, or to the format's last parenthesis
      // when the index lies past the top-level items.
      const std::size_t caret = index < root.children.size() ? root.children[index].position
                                                             : root.position;
      status = IoStatus::error(code::format_error,
                               format.error_text("Exhausted data descriptors in format", caret));
      return nullptr;
    }
    // The part returned to must take an item of its own before the format may run out again.
    delivered = false;
  }
}

}  // namespace

// --- reading ---------------------------------------------------------------------

FormattedReader::FormattedReader(FileUnit& unit, std::string_view format,
                                 std::source_location where)
    : unit_(&unit), where_(where), record_(unit) {
  begin(format, &unit);
}

FormattedReader::FormattedReader(std::string_view record, std::string_view format,
                                 std::source_location where)
    : where_(where), record_(record) {
  begin(format, nullptr);
}

void FormattedReader::begin(std::string_view format, FileUnit* unit) {
  IoStatus error;
  format_ = unit != nullptr ? cached_format(*unit, format, FormatDirection::input, error)
                            : internal_format(format, FormatDirection::input, error);
  if (!format_) {
    fail(error);
    return;
  }
  // The walker keeps a reference into the format, so format_ has to hold it for as long as the
  // walker is used.
  walker_ = std::make_unique<FormatWalker>(*format_);
  // Leading slashes and positioning take effect even without items.
  (void)walker_->advance(*this);
}

// Only the first condition is kept. Passing an ok status is harmless, and callers rely on that.
void FormattedReader::fail(IoStatus status) {
  if (status_.ok()) status_ = std::move(status);
}

bool FormattedReader::new_record() {
  IoStatus status;
  if (!record_.next_record(status)) {
    fail(status);
    return false;
  }
  return true;
}

const FormatNode* FormattedReader::descriptor_for(ItemType type) {
  // The status check also guards walker_, which stays null when the format did not compile.
  if (!status_.ok() || finished_) return nullptr;
  // Items count from 1, for the text of a type mismatch.
  ++item_number_;
  IoStatus status;
  const FormatNode* node = next_descriptor(static_cast<FormatControl&>(*this), *walker_, *format_, delivered_, status);
  if (node == nullptr) {
    fail(status);
    return nullptr;
  }
  const TypeName item = type == ItemType::integer ? TypeName::integer
                        : type == ItemType::real  ? TypeName::real
                                                  : TypeName::character;
  if (IoStatus fit = check_fit(*format_, *node, item, item_number_); !fit.ok()) {
    fail(fit);
    return nullptr;
  }
  // One copy is used up only after the type fits. The nodes behind the descriptor are not acted on
  // yet; that happens when the next item or finish advances the walker.
  walker_->take();
  delivered_ = true;
  return node;
}

bool FormattedReader::take_field(const FormatNode& node, std::size_t width, bool comma_ends,
                                 std::string& field) {
  (void)node;
  IoStatus status;
  bool cut = false;
  if (!record_.take_field(width, comma_ends, field, cut, status)) {
    fail(status);
    return false;
  }
  // Reset for each field, since read_real would otherwise correct a number by the shortfall of an
  // earlier one.
  blanks_not_padded_ = 0;
  if (cut) {
    // Having met `$`, the read still delivers the value from the short field; finish reports the
    // end of the record later.
    if (dollar_) ran_into_line_end_ = true;
    // The missing characters of a short line count as blanks.
    const std::size_t padded = std::min(width, field.size() + kMaxPadding);
    // With a width of 100 and 3 characters found, the field is padded to 67 and 33 blanks stay
    // out.
    blanks_not_padded_ = width - padded;
    field.resize(padded, ' ');
  }
  return true;
}

// Passes over the rest of the line after a bad value, then fails with it.
static void fail_after_bad_value(InputRecord& record, IoStatus bad, IoStatus& status) {
  // A failure while skipping is dropped in favour of the bad value, which is what the caller needs
  // to hear about.
  IoStatus skipped;
  (void)record.finish_line(skipped);
  if (status.ok()) status = std::move(bad);
}

FormattedReader& FormattedReader::item(std::int32_t& value) {
  const FormatNode* node = descriptor_for(ItemType::integer);
  if (node == nullptr) return *this;
  // With a decimal point in force a comma can end the field early; in decimal comma mode it
  // belongs to the number.
  const bool commas = modes_.decimal == DecimalMode::point;
  // kAbsent is -1, which the cast to std::size_t would turn into an enormous width, so it becomes
  // 0.
  if (!take_field(*node, static_cast<std::size_t>(node->width > 0 ? node->width : 0), commas, field_)) {
    return *this;
  }
  IoStatus result = read_integer_field(field_, radix_of(node->descriptor), modes_.blanks, value);
  if (!result.ok()) fail_after_bad_value(record_, result, status_);
  return *this;
}

template <typename Real>
void FormattedReader::read_real(Real& value) {
  const FormatNode* node = descriptor_for(ItemType::real);
  if (node == nullptr) return;
  const bool commas = modes_.decimal == DecimalMode::point;
  if (!take_field(*node, static_cast<std::size_t>(node->width > 0 ? node->width : 0), commas, field_)) {
    return;
  }
  int decimals = node->digits == kAbsent ? 0 : node->digits;
  // With an exponent in the field the trailing zeros would belong to the exponent and not the
  // mantissa, so the decimals stay as they are.
  if (blanks_not_padded_ > 0 && modes_.blanks == BlankMode::zero && !has_exponent(field_)) {
    // The zeros left out would have multiplied a mantissa without a decimal point by
    // 10^n; dividing by 10^n less gives the same value.
    decimals -= static_cast<int>(blanks_not_padded_);
  }
  IoStatus result = read_real_field(field_, decimals, modes_, value);
  if (!result.ok()) fail_after_bad_value(record_, result, status_);
}

FormattedReader& FormattedReader::item(double& value) {
  read_real(value);
  return *this;
}

FormattedReader& FormattedReader::item(float& value) {
  read_real(value);
  return *this;
}

FormattedReader& FormattedReader::item(std::string& field) {
  const FormatNode* node = descriptor_for(ItemType::character);
  if (node == nullptr) return *this;
  // Without a width the descriptor takes the item's own length, so the caller has to size the
  // string before the call.
  const std::size_t width = node->width == kAbsent ? field.size() : static_cast<std::size_t>(node->width);
  IoStatus status;
  bool cut = false;
  // This goes straight to the record, not through take_field, so the field is not padded here; the
  // full width is handed to read_character_field along with what was found. A comma does not end a
  // character field.
  if (!record_.take_field(width, false, field_, cut, status)) {
    fail(status);
    return *this;
  }
  if (cut && dollar_) ran_into_line_end_ = true;
  read_character_field(field_, width, field);
  return *this;
}

bool FormattedReader::control(const FormatNode& node) {
  IoStatus status;
  bool ok = true;
  switch (node.kind) {
    case NodeKind::slash:
      // The loop stops at the first record that cannot be reached, leaving its status for fail
      // below.
      for (int r = 0; r < node.repeat && ok; ++r) ok = record_.next_record(status);
      break;
    case NodeKind::x:
    case NodeKind::tr:
      ok = record_.move_right(node.value, status);
      break;
    case NodeKind::t:
      ok = record_.move_to(node.value, status);
      break;
    case NodeKind::tl:
      record_.move_left(node.value);
      break;
    case NodeKind::literal:
      // This is raised when the walk reaches the literal; one behind a colon at which the
      // operation ends is not met here.
      status = IoStatus::error(code::format_error,
                               format_->error_text("Constant string in input format", node.position));
      ok = false;
      break;
    case NodeKind::scale_factor:
      // The scale and the modes stay in force for the fields that follow, across a reversion too,
      // until another descriptor changes them.
      modes_.scale = node.value;
      break;
    case NodeKind::mode:
      // Sign and rounding modes match none of these tests and leave reading unchanged.
      if (node.mode == EditMode::blank_null) modes_.blanks = BlankMode::null;
      if (node.mode == EditMode::blank_zero) modes_.blanks = BlankMode::zero;
      if (node.mode == EditMode::decimal_comma) modes_.decimal = DecimalMode::comma;
      if (node.mode == EditMode::decimal_point) modes_.decimal = DecimalMode::point;
      break;
    case NodeKind::dollar:
      // This only sets a flag; it matters when a later field runs into the line end.
      dollar_ = true;
      break;
    default:
      break;
  }
  if (!ok) fail(status);
  return ok;
}

IoStatus FormattedReader::finish() {
  // A second call returns the same status without touching the record again.
  if (finished_) return status_;
  finished_ = true;
  // Acts on what is left up to the next data descriptor or colon: after one item, (I4,/,I4) still
  // performs its slash, while (I4,:,/) stops before it.
  if (status_.ok() && walker_) (void)walker_->advance(*this);
  if (status_.ok()) {
    IoStatus status;
    if (!record_.finish_line(status)) fail(status);
  }
  // This comes after the line has been finished, so the end of the record is reported only if
  // nothing else failed.
  if (status_.ok() && ran_into_line_end_) fail(IoStatus::end_of_record());
  return status_;
}

// The location is the one taken at construction, and the unit is null for an internal record.
void FormattedReader::finish_or_stop() { stop_unless_ok(finish(), unit_, where_); }

// --- writing -------------------------------------------------------------------

FormattedWriter::FormattedWriter(FileUnit& unit, std::string_view format,
                                 std::source_location where)
    : unit_(&unit), where_(where), record_(unit) {
  begin(format, &unit);
}

FormattedWriter::FormattedWriter(std::string& record, std::string_view format,
                                 std::source_location where)
    : where_(where), record_(record) {
  begin(format, nullptr);
}

void FormattedWriter::begin(std::string_view format, FileUnit* unit) {
  IoStatus error;
  format_ = unit != nullptr ? cached_format(*unit, format, FormatDirection::output, error)
                            : internal_format(format, FormatDirection::output, error);
  if (!format_) {
    fail(error);
    return;
  }
  // Advancing at once writes leading literals and slashes even if no item follows. The stop it
  // returns can be dropped, since the walker stays there and failures are already in status_.
  walker_ = std::make_unique<FormatWalker>(*format_);
  (void)walker_->advance(*this);
}

void FormattedWriter::fail(IoStatus status) {
  if (status_.ok()) status_ = std::move(status);
}

// Reversion ends the output record the same way a slash does.
bool FormattedWriter::new_record() {
  IoStatus status;
  if (!record_.end_record(status)) {
    fail(status);
    return false;
  }
  return true;
}

const FormatNode* FormattedWriter::descriptor_for(ItemType type) {
  if (!status_.ok() || finished_) return nullptr;
  ++item_number_;
  IoStatus status;
  const FormatNode* node = next_descriptor(static_cast<FormatControl&>(*this), *walker_, *format_, delivered_, status);
  if (node == nullptr) {
    fail(status);
    return nullptr;
  }
  const TypeName item = type == ItemType::integer ? TypeName::integer
                        : type == ItemType::real  ? TypeName::real
                                                  : TypeName::character;
  if (IoStatus fit = check_fit(*format_, *node, item, item_number_); !fit.ok()) {
    fail(fit);
    return nullptr;
  }
  // What follows the descriptor, such as a literal, is written only when the next item or finish
  // moves the walker.
  walker_->take();
  delivered_ = true;
  return node;
}

void FormattedWriter::put(const std::string& field) {
  IoStatus status;
  if (!record_.put(field, status)) fail(status);
}

FormattedWriter& FormattedWriter::item(std::int32_t value) {
  const FormatNode* node = descriptor_for(ItemType::integer);
  if (node == nullptr) return *this;
  field_.clear();
  const int width = node->width == kAbsent ? 0 : node->width;
  const int radix = radix_of(node->descriptor);
  if (radix == 10) {
    // The second number of G counts digits of a real, not the minimum digits of an integer, so it
    // is withheld: G10.3 passes -1 where I10.3 passes 3.
    write_integer_field(field_, value, width,
                        node->descriptor == DataDescriptor::g ? -1 : node->digits);
  } else {
    write_radix_field(field_, value, radix, width, node->digits);
  }
  put(field_);
  return *this;
}

FormattedWriter& FormattedWriter::item(double value) {
  const FormatNode* node = descriptor_for(ItemType::real);
  if (node == nullptr) return *this;
  field_.clear();
  const int width = node->width == kAbsent ? 0 : node->width;
  // An absent digit count becomes 0, while an absent exponent width is passed on as kAbsent.
  const int decimals = node->digits == kAbsent ? 0 : node->digits;
  switch (node->descriptor) {
    case DataDescriptor::f:
      write_fixed_field(field_, value, width, decimals);
      break;
    case DataDescriptor::e:
      write_exponent_field(field_, value, width, decimals, node->exponent, ExponentForm::e);
      break;
    case DataDescriptor::d:
      write_exponent_field(field_, value, width, decimals, node->exponent, ExponentForm::d);
      break;
    case DataDescriptor::es:
      write_exponent_field(field_, value, width, decimals, node->exponent, ExponentForm::scientific);
      break;
    case DataDescriptor::en:
      write_exponent_field(field_, value, width, decimals, node->exponent, ExponentForm::engineering);
      break;
    // Only G arrives here, since a real item fits no other descriptor than those above.
    default:
      write_general_field(field_, value, width, decimals, node->exponent);
      break;
  }
  put(field_);
  return *this;
}

// Widening float to double is exact, so both types share one path.
FormattedWriter& FormattedWriter::item(float value) { return item(static_cast<double>(value)); }

FormattedWriter& FormattedWriter::item(std::string_view text) {
  const FormatNode* node = descriptor_for(ItemType::character);
  if (node == nullptr) return *this;
  field_.clear();
  // -1 stands for A without a width, which keeps it apart from a given width of 0.
  write_character_field(field_, text, node->width == kAbsent ? -1 : node->width);
  put(field_);
  return *this;
}

bool FormattedWriter::control(const FormatNode& node) {
  IoStatus status;
  bool ok = true;
  switch (node.kind) {
    case NodeKind::slash:
      // A repeat above 1 ends that many records in turn: 3/ ends the current one and then two
      // more.
      for (int r = 0; r < node.repeat && ok; ++r) ok = record_.end_record(status);
      break;
    case NodeKind::x:
    case NodeKind::tr:
      // Unlike in the reader, moving reports no status here, so positioning cannot end the walk.
      record_.move_right(node.value);
      break;
    case NodeKind::t:
      record_.move_to(node.value);
      break;
    case NodeKind::tl:
      record_.move_left(node.value);
      break;
    case NodeKind::literal:
      ok = record_.put(node.text, status);
      break;
    default:
      break;  // modes, scale factor and $ do not change what is written here
  }
  if (!ok) fail(status);
  return ok;
}

IoStatus FormattedWriter::finish() {
  if (finished_) return status_;
  finished_ = true;
  // Trailing literals are written here, up to the next unused data descriptor or colon: after one
  // item, (I4,' m',I4) still writes its text.
  if (status_.ok() && walker_) (void)walker_->advance(*this);
  // The record is finished only if nothing failed before; an ok result passes through fail without
  // effect.
  if (status_.ok()) fail(record_.finish());
  return status_;
}

void FormattedWriter::finish_or_stop() { stop_unless_ok(finish(), unit_, where_); }

}  // namespace recio
