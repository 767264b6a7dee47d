#include "recio/format_runner.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>

#include "recio/field_edit_bits.h"
#include "recio/field_edit_exponent.h"
#include "recio/format_cache.h"
#include "recio/termination.h"

namespace recio {
namespace {

// Under BZ the blanks that stand for the missing characters of a short numeric field
// are zeros. The padding stops after this many: beyond them an integer or a bit pattern
// has overflowed (or is 0), an exponent is out of any range, and in a real's mantissa
// the further zeros only scale the value (zeros_past_padding).
constexpr std::size_t kMaxZeroPadding = 128;

// Whether a real input field has an exponent part: E, D or Q, or a sign after the
// mantissa's first character.
bool has_exponent_part(std::string_view field) {
  std::size_t at = field.find_first_not_of(' ');
  if (at == std::string_view::npos) return false;
  if (field[at] == '+' || field[at] == '-') ++at;
  return field.find_first_of("EeDdQq+-", at) != std::string_view::npos;
}

// The bytes of a number in memory order, for A editing of a numeric item.
template <typename Number>
std::string_view bytes_of(const Number& value) {
  return {reinterpret_cast<const char*>(&value), sizeof value};
}

// The bit pattern of a real, for B, O and Z editing.
template <typename Real>
std::uint64_t bits_of(Real value) {
  if constexpr (sizeof(Real) == 8) {
    return std::bit_cast<std::uint64_t>(value);
  } else {
    return std::bit_cast<std::uint32_t>(value);
  }
}

template <typename Real>
Real real_from_bits(std::uint64_t bits) {
  if constexpr (sizeof(Real) == 8) {
    return std::bit_cast<Real>(bits);
  } else {
    return std::bit_cast<Real>(static_cast<std::uint32_t>(bits));
  }
}

// Conditions met within the current record, after which a read still passes over the
// rest of its line: bad values, format errors and a $ field that ran into the line end
// (not the end of the file, nor a failed read of the file).
bool met_within_record(const IoStatus& status) {
  return status.is_end_of_record() || (status.is_error() && !status.is_system_error());
}

// The most characters the field of `node` can have for an item of `item_length`
// characters (or bytes). A field with a width has exactly that many.
std::size_t field_length_bound(const FormatNode& node, Editing editing, std::size_t item_length) {
  if (node.width > 0) return static_cast<std::size_t>(node.width);
  const auto digits = static_cast<std::size_t>(std::max(node.digits, 0));
  const auto exponent = static_cast<std::size_t>(std::max(node.exponent, 0));
  switch (editing) {
    case Editing::integer:
    case Editing::bits: return digits + 66;  // up to 64 binary digits and a sign
    case Editing::real:
      return digits + exponent + 330;  // up to 309 integer digits, sign, point, exponent
    case Editing::logical: return 1;
    default: return item_length;
  }
}

// The fewest characters the minimal-width field of `node` has for a finite real: every
// form shows at least d - 1 of its d digits (G shows zero with d - 1 decimals).
std::size_t least_real_field_length(const FormatNode& node) {
  return node.width <= 0 && node.digits > 1 ? static_cast<std::size_t>(node.digits - 1) : 0;
}

void write_real_field(std::string& out, const FormatNode& node, double value) {
  const int width = node.width == kAbsent ? 0 : node.width;
  const int decimals = node.digits == kAbsent ? 0 : node.digits;
  switch (node.descriptor) {
    case DataDescriptor::f: write_fixed_field(out, value, width, decimals); break;
    case DataDescriptor::e:
      write_exponent_field(out, value, width, decimals, node.exponent, ExponentForm::e);
      break;
    case DataDescriptor::d:
      write_exponent_field(out, value, width, decimals, node.exponent, ExponentForm::d);
      break;
    case DataDescriptor::es:
      write_exponent_field(out, value, width, decimals, node.exponent, ExponentForm::scientific);
      break;
    case DataDescriptor::en:
      write_exponent_field(out, value, width, decimals, node.exponent, ExponentForm::engineering);
      break;
    default: write_general_field(out, value, width, decimals, node.exponent); break;
  }
}

}  // namespace

// --- what reads and writes share ---------------------------------------------------

void FormattedOperation::begin(std::string_view format, FormatDirection direction) {
  IoStatus error;
  // Formats of internal records share one cache: the token readers convert every token
  // with the same two formats.
  static FormatCache internal_records;
  format_ = unit_ != nullptr ? cached_format(*unit_, format, direction, error)
                             : internal_records.get(format, direction, error);
  if (!format_) {
    fail(std::move(error));
    return;
  }
  walker_ = std::make_unique<FormatWalker>(*format_);
  // Leading slashes, literals and positioning take effect even without items.
  (void)walker_->advance(*this);
}

void FormattedOperation::fail(IoStatus status) { status_.keep_first(std::move(status)); }

const FormatNode* FormattedOperation::next_data_descriptor() {
  for (;;) {
    switch (walker_->advance(*this)) {
      case FormatWalker::Stop::data: return &walker_->current();
      case FormatWalker::Stop::colon: walker_->pass_colon(); continue;
      case FormatWalker::Stop::failed: return nullptr;
      case FormatWalker::Stop::end: break;
    }
    // The format has run out with an item still to come. Without a data descriptor
    // since the start (or the last reversion) it would run out again.
    if (!delivered_) {
      fail(IoStatus::error(code::format_error,
                           "Insufficient data descriptors in format after reversion"));
      return nullptr;
    }
    if (!new_record()) return nullptr;
    if (!walker_->revert()) {
      const FormatNode& root = format_->root();
      const std::size_t index = format_->reversion_index();
      const std::size_t caret =
          index < root.children.size() ? root.children[index].position : root.position;
      fail(IoStatus::error(code::format_error,
                           format_error("Exhausted data descriptors in format", caret)));
      return nullptr;
    }
    delivered_ = false;
  }
}

const FormatNode* FormattedOperation::descriptor_for(ItemType item, Editing& editing) {
  if (!status_.ok() || finished_) return nullptr;
  ++item_number_;
  const FormatNode* node = next_data_descriptor();
  if (node == nullptr) return nullptr;
  editing = editing_of(node->descriptor, item);
  if (editing == Editing::refused) {
    const std::string message = refusal_message(node->descriptor, item, item_number_);
    fail(IoStatus::error(code::format_error, format_error(message, node->position)));
    return nullptr;
  }
  walker_->take();
  delivered_ = true;
  return node;
}

bool FormattedOperation::act_on_rest() {
  if (finished_) return false;
  finished_ = true;
  if (status_.ok()) (void)walker_->advance(*this);
  return true;
}

void FormattedOperation::stop_on_condition() const { stop_unless_ok(status_, unit_, where_); }

// --- reading ---------------------------------------------------------------------

FormattedReader::FormattedReader(FileUnit& unit, std::string_view format,
                                 recio::source_location where)
    : FormattedOperation(&unit, where), record_(unit) {
  begin(format, FormatDirection::input);
}

FormattedReader::FormattedReader(std::string_view record, std::string_view format,
                                 recio::source_location where)
    : FormattedOperation(nullptr, where), record_(record) {
  begin(format, FormatDirection::input);
}

bool FormattedReader::take_field(std::size_t width, bool comma_ends) {
  IoStatus status;
  if (!record_.take_field(width, comma_ends, field_, cut_by_line_end_, status)) {
    fail(std::move(status));
    return false;
  }
  if (cut_by_line_end_ && dollar_) ran_into_line_end_ = true;
  return true;
}

bool FormattedReader::take_numeric_field(const FormatNode& node) {
  const auto width = static_cast<std::size_t>(std::max(node.width, 0));
  if (!take_field(width, modes_.decimal == DecimalMode::point)) return false;
  zeros_past_padding_ = 0;
  if (cut_by_line_end_ && modes_.blanks == BlankMode::zero) {
    const std::size_t missing = width - field_.size();
    zeros_past_padding_ = missing - std::min(missing, kMaxZeroPadding);
    field_.append(missing - zeros_past_padding_, ' ');
  }
  return true;
}

FormattedReader& FormattedReader::item(std::int32_t& value) {
  Editing editing = Editing::integer;
  const FormatNode* node = descriptor_for(ItemType::integer, editing);
  if (node == nullptr) return *this;
  switch (editing) {
    case Editing::bytes: read_bytes(*node, value); break;
    case Editing::logical: read_logical(*node, value); break;
    default:
      if (!take_numeric_field(*node)) break;
      fail(read_integer_field(field_, radix_of(node->descriptor), modes_.blanks, value));
      break;
  }
  return *this;
}

template <typename Real>
void FormattedReader::read_real_item(Real& value) {
  Editing editing = Editing::real;
  const FormatNode* node = descriptor_for(ItemType::real, editing);
  if (node == nullptr) return;
  switch (editing) {
    case Editing::bytes: read_bytes(*node, value); break;
    case Editing::bits: read_bits(*node, value); break;
    case Editing::logical: read_logical(*node, value); break;
    default:
      if (!take_numeric_field(*node)) break;
      fail(read_real_field(field_, decimals_of(*node), modes_, value));
      break;
  }
}

FormattedReader& FormattedReader::item(double& value) {
  read_real_item(value);
  return *this;
}

FormattedReader& FormattedReader::item(float& value) {
  read_real_item(value);
  return *this;
}

FormattedReader& FormattedReader::item(std::string& field) {
  Editing editing = Editing::character;
  const FormatNode* node = descriptor_for(ItemType::character, editing);
  if (node == nullptr) return *this;
  const std::size_t width =
      node->width == kAbsent ? field.size() : static_cast<std::size_t>(node->width);
  if (take_field(width, false)) read_character_field(field_, width, field);
  return *this;
}

int FormattedReader::decimals_of(const FormatNode& node) const {
  const int decimals = node.digits == kAbsent ? 0 : node.digits;
  // Zeros past the padding would be integer digits of a mantissa without an exponent
  // (after a decimal point they change nothing, and d does not count there either).
  if (zeros_past_padding_ == 0 || has_exponent_part(field_)) return decimals;
  return decimals - static_cast<int>(zeros_past_padding_);
}

template <typename Number>
void FormattedReader::read_bytes(const FormatNode& node, Number& value) {
  const std::size_t width =
      node.width == kAbsent ? sizeof value : static_cast<std::size_t>(node.width);
  if (!take_field(width, false)) return;
  std::string bytes(sizeof value, ' ');
  read_character_field(field_, width, bytes);
  std::memcpy(&value, bytes.data(), sizeof value);
}

template <typename Real>
void FormattedReader::read_bits(const FormatNode& node, Real& value) {
  if (!take_numeric_field(node)) return;
  std::uint64_t pattern = 0;
  const IoStatus result = read_bit_pattern_field(field_, radix_of(node.descriptor), modes_.blanks,
                                                 8 * sizeof(Real), pattern);
  if (result.ok()) value = real_from_bits<Real>(pattern);
  fail(result);
}

template <typename Number>
void FormattedReader::read_logical(const FormatNode& node, Number& value) {
  if (!take_field(static_cast<std::size_t>(std::max(node.width, 1)), true)) return;
  bool truth = false;
  const IoStatus result = read_logical_field(field_, truth);
  if (result.ok()) value = truth ? Number(1) : Number(0);
  fail(result);
}

bool FormattedReader::control(const FormatNode& node) {
  IoStatus status;
  bool ok = true;
  switch (node.kind) {
    case NodeKind::slash:
      for (int r = 0; r < node.repeat && ok; ++r) ok = record_.next_record(status);
      break;
    case NodeKind::x:
    case NodeKind::tr: ok = record_.move_right(node.value, status); break;
    case NodeKind::t: ok = record_.move_to(node.value, status); break;
    case NodeKind::tl: record_.move_left(node.value); break;
    case NodeKind::literal:
      status = IoStatus::error(code::format_error,
                               format_error("Constant string in input format", node.position));
      ok = false;
      break;
    case NodeKind::scale_factor: modes_.scale = node.value; break;
    case NodeKind::mode:
      if (node.mode == EditMode::blank_null) modes_.blanks = BlankMode::null;
      if (node.mode == EditMode::blank_zero) modes_.blanks = BlankMode::zero;
      if (node.mode == EditMode::decimal_comma) modes_.decimal = DecimalMode::comma;
      if (node.mode == EditMode::decimal_point) modes_.decimal = DecimalMode::point;
      break;
    case NodeKind::dollar: dollar_ = true; break;
    default: break;
  }
  if (!ok) fail(std::move(status));
  return ok;
}

IoStatus FormattedReader::finish() {
  if (!act_on_rest()) return status_;
  IoStatus status;
  if (status_.ok()) {
    if (!record_.finish_line(status)) fail(std::move(status));
    if (ran_into_line_end_) fail(IoStatus::end_of_record());
  } else if (met_within_record(status_) && record_.begun()) {
    (void)record_.finish_line(status);
  }
  return status_;
}

void FormattedReader::finish_or_stop() {
  (void)finish();
  stop_on_condition();
}

// --- writing -------------------------------------------------------------------

FormattedWriter::FormattedWriter(FileUnit& unit, std::string_view format,
                                 recio::source_location where)
    : FormattedOperation(&unit, where), record_(unit) {
  begin(format, FormatDirection::output);
}

FormattedWriter::FormattedWriter(std::string& record, std::string_view format,
                                 recio::source_location where)
    : FormattedOperation(nullptr, where), record_(record) {
  begin(format, FormatDirection::output);
}

const FormatNode* FormattedWriter::descriptor_with_room(ItemType item, std::size_t item_length,
                                                        Editing& editing) {
  const FormatNode* node = descriptor_for(item, editing);
  if (node == nullptr) return nullptr;
  // A field with a width that cannot fit is refused before it is built; so is a field
  // of minimal width that could be longer than any record. put_field decides the rest.
  const std::size_t bound = field_length_bound(*node, editing, item_length);
  if (node->width > 0 || bound > OutputRecord::kRecordLimit) {
    IoStatus status;
    if (!record_.make_room(bound, status)) {
      fail(std::move(status));
      return nullptr;
    }
  }
  field_.clear();
  return node;
}

void FormattedWriter::put_field() {
  IoStatus status;
  if (!record_.put(field_, status)) fail(std::move(status));
}

FormattedWriter& FormattedWriter::item(std::int32_t value) {
  Editing editing = Editing::integer;
  const FormatNode* node = descriptor_with_room(ItemType::integer, sizeof value, editing);
  if (node == nullptr) return *this;
  const int width = node->width;  // A without a width: kAbsent, the item's own length
  switch (editing) {
    case Editing::bytes: write_character_field(field_, bytes_of(value), width); break;
    case Editing::logical: write_logical_field(field_, value != 0, width); break;
    default:
      if (const int radix = radix_of(node->descriptor); radix != 10) {
        write_radix_field(field_, static_cast<std::uint32_t>(value), radix, width, node->digits);
      } else {
        // G edits an integer as I with the same width; its d does not count.
        const bool general = node->descriptor == DataDescriptor::g;
        write_integer_field(field_, value, width, general ? kAbsent : node->digits);
      }
      break;
  }
  put_field();
  return *this;
}

template <typename Real>
void FormattedWriter::write_real_item(Real value) {
  Editing editing = Editing::real;
  const FormatNode* node = descriptor_with_room(ItemType::real, sizeof value, editing);
  if (node == nullptr) return;
  // A minimal-width field too long for the record's room is refused before its digits
  // are made, as it would be once made.
  IoStatus status;
  if (editing == Editing::real && std::isfinite(value) &&
      !record_.make_room(least_real_field_length(*node), status)) {
    fail(std::move(status));
    return;
  }
  switch (editing) {
    case Editing::bytes: write_character_field(field_, bytes_of(value), node->width); break;
    case Editing::bits:
      write_radix_field(field_, bits_of(value), radix_of(node->descriptor), node->width,
                        node->digits);
      break;
    case Editing::logical: write_logical_field(field_, value != 0, node->width); break;
    default: write_real_field(field_, *node, static_cast<double>(value)); break;
  }
  put_field();
}

FormattedWriter& FormattedWriter::item(double value) {
  write_real_item(value);
  return *this;
}

FormattedWriter& FormattedWriter::item(float value) {
  write_real_item(value);
  return *this;
}

FormattedWriter& FormattedWriter::item(std::string_view text) {
  Editing editing = Editing::character;
  const FormatNode* node = descriptor_with_room(ItemType::character, text.size(), editing);
  if (node == nullptr) return *this;
  // A without a width, and the minimal-width G0, B0, O0 and Z0, write the item whole.
  write_character_field(field_, text, node->width > 0 ? node->width : kAbsent);
  put_field();
  return *this;
}

bool FormattedWriter::control(const FormatNode& node) {
  IoStatus status;
  bool ok = true;
  switch (node.kind) {
    case NodeKind::slash:
      for (int r = 0; r < node.repeat && ok; ++r) ok = record_.next_record(status);
      break;
    case NodeKind::x:
    case NodeKind::tr: record_.move_right(node.value); break;
    case NodeKind::t: record_.move_to(node.value); break;
    case NodeKind::tl: record_.move_left(node.value); break;
    case NodeKind::literal: ok = record_.put(node.text, status); break;
    default: break;  // modes, scale factor and $ do not change what is written here
  }
  if (!ok) fail(std::move(status));
  return ok;
}

IoStatus FormattedWriter::finish() {
  if (!act_on_rest()) return status_;
  if (status_.ok()) fail(record_.finish());
  return status_;
}

void FormattedWriter::finish_or_stop() {
  (void)finish();
  stop_on_condition();
}

}  // namespace recio
