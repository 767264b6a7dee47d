#pragma once
// Formatted read and write operations: a format specification applied to the items of
// one operation on a file, the console or a character string (an internal record).
//
//   begin    compile the format (or take it from the connection's cache) and act on it
//            up to its first data descriptor
//   item     one per value, in order; each data descriptor takes one item, with the
//            nodes that follow it acted on too, up to the next data descriptor
//   finish   a read passes over the rest of its line; a write ends its record
//
// When the format runs out with items still to come it continues from its last
// top-level group, on a new record (reversion). After a condition the remaining item
// calls do nothing.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "recio/field_edit.h"
#include "recio/field_edit_choice.h"
#include "recio/file_unit.h"
#include "recio/format_compiler.h"
#include "recio/format_walker.h"
#include "recio/io_status.h"
#include "recio/source_location.h"
#include "recio/text_record.h"

namespace recio {

// What reads and writes share: the compiled format and the walk over it, the count of
// items, and the first condition met, which ends the operation.
class FormattedOperation : protected FormatControl {
 public:
  FormattedOperation(const FormattedOperation&) = delete;
  FormattedOperation& operator=(const FormattedOperation&) = delete;

  // Whether no condition has ended the operation so far.
  bool ok() const { return status_.ok(); }

 protected:
  FormattedOperation(FileUnit* unit, recio::source_location where) : unit_(unit), where_(where) {}
  ~FormattedOperation() override = default;

  // Compiles the format (a file keeps it in its cache) and acts on the nodes before its
  // first data descriptor.
  void begin(std::string_view format, FormatDirection direction);
  // The data descriptor for the next item, and how it edits an item of type `item`;
  // null once a condition has ended the operation.
  const FormatNode* descriptor_for(ItemType item, Editing& editing);
  // At finish: acts on the nodes after the last item, up to the next data descriptor, a
  // colon or the end of the format. False when finish has run before.
  bool act_on_rest();
  // Keeps the first condition met.
  void fail(IoStatus status);
  // Goes on to the next record of `record`, input or output; false on a condition, which
  // is kept.
  template <typename Record>
  bool next_record_of(Record& record) {
    IoStatus status;
    if (record.next_record(status)) return true;
    fail(std::move(status));
    return false;
  }
  // The three-line format error text with the caret under `position`.
  std::string format_error(std::string_view message, std::size_t position) const {
    return format_->error_text(message, position);
  }
  // Ends the run on any condition but ok.
  void stop_on_condition() const;

  FileUnit* const unit_;
  IoStatus status_;

 private:
  // Moves the walk to the data descriptor for the next item: past colons, and on to a
  // new record by reversion where the format runs out.
  const FormatNode* next_data_descriptor();

  recio::source_location where_;
  std::shared_ptr<const EditFormat> format_;
  std::unique_ptr<FormatWalker> walker_;
  bool delivered_ = false;  // a data descriptor has taken an item since the last reversion
  int item_number_ = 0;
  bool finished_ = false;
};

class FormattedReader : public FormattedOperation {
 public:
  FormattedReader(FileUnit& unit, std::string_view format,
                  recio::source_location where = recio::source_location::current());
  // Reads from `record`, one record that reads as blanks past its end.
  FormattedReader(std::string_view record, std::string_view format,
                  recio::source_location where = recio::source_location::current());

  FormattedReader& item(std::int32_t& value);
  FormattedReader& item(double& value);
  FormattedReader& item(float& value);
  // A character field of length field.size().
  FormattedReader& item(std::string& field);

  [[nodiscard]] IoStatus finish();
  void finish_or_stop();

 private:
  bool control(const FormatNode& node) override;
  bool new_record() override { return next_record_of(record_); }
  std::int64_t progress() const override { return record_.progress(); }

  // Takes the next `width` characters of the record into field_; false on a condition.
  bool take_field(std::size_t width, bool comma_ends);
  // The field of a numeric descriptor; under BZ its missing characters count as zeros.
  bool take_numeric_field(const FormatNode& node);
  // The d of a real field, less the zeros that the padding of its field left out.
  int decimals_of(const FormatNode& node) const;
  template <typename Real>
  void read_real(const FormatNode& node, Real& value);
  template <typename Number>
  void read_bytes(const FormatNode& node, Number& value);
  template <typename Real>
  void read_bits(const FormatNode& node, Real& value);
  template <typename Number>
  void read_logical(const FormatNode& node, Number& value);
  template <typename Real>
  void read_real_item(Real& value);

  InputRecord record_;
  FieldModes modes_;
  bool dollar_ = false;
  bool ran_into_line_end_ = false;
  bool cut_by_line_end_ = false;        // the last field taken ended early at the line end
  std::size_t zeros_past_padding_ = 0;  // of the last numeric field, under BZ
  std::string field_;
};

class FormattedWriter : public FormattedOperation {
 public:
  FormattedWriter(FileUnit& unit, std::string_view format,
                  recio::source_location where = recio::source_location::current());
  // Writes into `record`: one record of record.size() characters, blank-filled at finish.
  FormattedWriter(std::string& record, std::string_view format,
                  recio::source_location where = recio::source_location::current());

  FormattedWriter& item(std::int32_t value);
  FormattedWriter& item(double value);
  FormattedWriter& item(float value);
  FormattedWriter& item(std::string_view text);

  [[nodiscard]] IoStatus finish();
  void finish_or_stop();

 private:
  bool control(const FormatNode& node) override;
  bool new_record() override { return next_record_of(record_); }
  std::int64_t progress() const override { return record_.progress(); }

  // The descriptor for the next item, when its field can be built and may fit.
  const FormatNode* descriptor_with_room(ItemType item, std::size_t item_length, Editing& editing);
  // Puts field_ into the record.
  void put_field();
  template <typename Real>
  void write_real_item(Real value);

  OutputRecord record_;
  std::string field_;
};

}  // namespace recio
