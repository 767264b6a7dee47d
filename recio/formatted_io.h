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
#include <source_location>
#include <string>
#include <string_view>

#include "recio/field_edit.h"
#include "recio/file_unit.h"
#include "recio/format_compiler.h"
#include "recio/format_walker.h"
#include "recio/io_status.h"
#include "recio/text_record.h"

namespace recio {

class FormattedReader : private FormatControl {
 public:
  FormattedReader(FileUnit& unit, std::string_view format,
                  std::source_location where = std::source_location::current());
  // Reads from `record`, one record that reads as blanks past its end.
  FormattedReader(std::string_view record, std::string_view format,
                  std::source_location where = std::source_location::current());
  FormattedReader(const FormattedReader&) = delete;
  FormattedReader& operator=(const FormattedReader&) = delete;

  FormattedReader& item(std::int32_t& value);
  FormattedReader& item(double& value);
  FormattedReader& item(float& value);
  // A character field of length field.size().
  FormattedReader& item(std::string& field);

  bool ok() const { return status_.ok(); }
  [[nodiscard]] IoStatus finish();
  void finish_or_stop();

 private:
  enum class ItemType { integer, real, character };
  void begin(std::string_view format, FileUnit* unit);
  // The data descriptor for the next item, or null after a condition.
  const FormatNode* descriptor_for(ItemType type);
  bool take_field(const FormatNode& node, std::size_t width, bool comma_ends, std::string& field);
  bool control(const FormatNode& node) override;
  bool new_record() override;
  std::int64_t progress() const override { return record_.progress(); }
  void fail(IoStatus status);
  template <typename Real>
  void read_real(Real& value);

  FileUnit* unit_ = nullptr;
  std::source_location where_;
  InputRecord record_;
  std::shared_ptr<const EditFormat> format_;
  std::unique_ptr<FormatWalker> walker_;
  IoStatus status_;
  FieldModes modes_;
  bool dollar_ = false;
  bool ran_into_line_end_ = false;
  bool delivered_ = false;  // a data descriptor has taken an item
  int item_number_ = 0;
  bool finished_ = false;
  std::string field_;
  std::size_t blanks_not_padded_ = 0;  // missing blanks of the last field beyond its padding
};

class FormattedWriter : private FormatControl {
 public:
  FormattedWriter(FileUnit& unit, std::string_view format,
                  std::source_location where = std::source_location::current());
  // Writes into `record`: one record of record.size() characters, blank-filled at finish.
  FormattedWriter(std::string& record, std::string_view format,
                  std::source_location where = std::source_location::current());
  FormattedWriter(const FormattedWriter&) = delete;
  FormattedWriter& operator=(const FormattedWriter&) = delete;

  FormattedWriter& item(std::int32_t value);
  FormattedWriter& item(double value);
  FormattedWriter& item(float value);
  FormattedWriter& item(std::string_view text);

  bool ok() const { return status_.ok(); }
  [[nodiscard]] IoStatus finish();
  void finish_or_stop();

 private:
  enum class ItemType { integer, real, character };
  void begin(std::string_view format, FileUnit* unit);
  const FormatNode* descriptor_for(ItemType type);
  bool control(const FormatNode& node) override;
  bool new_record() override;
  std::int64_t progress() const override { return record_.progress(); }
  void put(const std::string& field);
  void fail(IoStatus status);

  FileUnit* unit_ = nullptr;
  std::source_location where_;
  OutputRecord record_;
  std::shared_ptr<const EditFormat> format_;
  std::unique_ptr<FormatWalker> walker_;
  IoStatus status_;
  bool delivered_ = false;
  int item_number_ = 0;
  bool finished_ = false;
  std::string field_;
};

}  // namespace recio
