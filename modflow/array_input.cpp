/*
 * Turns a control line into an ArrayControl and moves the values that follow through one loop. The
 * first word picks the form, and parsing reports no error: a word that is lacking is noted in
 * `missing`, and a number that does not read takes a default. Reading and passing over share
 * take_values, which differs only in the Sink it is given. That loop looks at the format alone, so
 * the caller must first act on `source` and hand over a unit standing at the first value.
 */
#include "modflow/array_input.h"

#include <algorithm>
#include <limits>
#include <new>
#include <optional>

#include "modflow/checked_table.h"
#include "recio/fixed_text.h"
#include "recio/format_runner.h"
#include "recio/free_form_reader.h"

namespace modflow {
namespace {

using Source = ArrayControl::Source;
using Missing = ArrayControl::Missing;

// Word `index` of `words`, or "" past the last.
std::string word_at(const std::vector<std::string>& words, std::size_t index) {
  return index < words.size() ? words[index] : std::string();
}

// The multiplier of a MODFLOW-2005 record: a cnstnt of 0 leaves the values as they are.
double mf2005_factor(double cnstnt) { return cnstnt != 0.0 ? cnstnt : 1.0; }

// The fixed-column form: LOCAT in columns 1-10, CNSTNT in 11-20, FMTIN in 21-40.
void read_fixed_columns(std::string_view line, ArrayControl& control) {
  std::int32_t locat = 0;
  recio::FormattedReader read(line.substr(0, std::min<std::size_t>(10, line.size())), "(I10)");
  read.item(locat);
  // A LOCAT that is no integer leaves `source` at none, which is how a line such as "LAYCBD 0" is
  // told from a record.
  if (!read.finish().ok()) return;
  control.source = Source::locat;
  control.unit = locat;
  // The length is tested first because substr throws when its start lies past the end. A line that
  // stops after LOCAT thus gives CNSTNT 0 and factor 1.
  control.constant = real_in_word(line.size() > 10 ? line.substr(10, 10) : "").value_or(0.0);
  control.factor = mf2005_factor(control.constant);
  control.format = recio::trim_blanks(line.size() > 20 ? line.substr(20, 20) : "");
}

// CONSTANT value: the same record in either form.
ArrayControl constant_record(const std::vector<std::string>& words) {
  ArrayControl control;
  control.source = Source::constant;
  control.has_words = true;
  // Only a lacking word counts as missing: "CONSTANT word" gives 0 with nothing missing, a bare
  // "CONSTANT" gives 0 with the value missing.
  control.missing = words.size() < 2 ? Missing::value : Missing::nothing;
  control.constant = real_in_word(word_at(words, 1)).value_or(0.0);
  return control;
}

// What follows a value of the values read: its multiple, kept or dropped.
struct Sink {
  std::vector<double>* values = nullptr;
  double factor = 1.0;
  void take(double value) const {
    // Without a vector the value is dropped, though by now it has been converted.
    if (values != nullptr) values->push_back(value * factor);
  }
};

// One read of `count` values: a null value keeps the one before it.
template <typename Read>
recio::IoStatus read_once(Read& read, std::int64_t count, const Sink& sink) {
  // Declared outside the loop so that a null item finds the last value still in it. It is held
  // unmultiplied: with factor 2, "7,,8" gives 14, 14, 16.
  double value = 0.0;
  for (std::int64_t i = 0; i < count && read.ok(); ++i) {
    read.item(value);
    // Tested again after the item, so that a failed one adds nothing; the values before it stay in
    // the vector.
    if (read.ok()) sink.take(value);
  }
  // Reached for a count of 0 too, where finishing alone passes over a line.
  return read.finish();
}

recio::IoStatus take_values(recio::FileUnit& unit, const ArrayControl& control, ValueLayout layout,
                            const Sink& sink) {
  const bool free = upper_case(control.format) == "(FREE)";
  recio::IoStatus status;
  // A fresh reader for each read is what starts it on a new line. The first failure ends the loop
  // and is the status returned.
  for (std::int64_t r = 0; r < layout.reads && status.ok(); ++r) {
    if (free) {
      recio::FreeFormReader read(unit);
      status = read_once(read, layout.per_read, sink);
    } else {
      recio::FormattedReader read(unit, control.format);
      status = read_once(read, layout.per_read, sink);
    }
  }
  return status;
}

}  // namespace

ArrayControl mf2005_array_control(std::string_view line, QuoteMarks quotes) {
  const std::vector<std::string> words = words_of(line, quotes);
  const std::string keyword = upper_case(word_at(words, 0));
  if (keyword == "CONSTANT") return constant_record(words);
  ArrayControl control;
  control.has_words = !words.empty();
  // The words after the control word: where the values are, their multiplier and format.
  std::size_t first = 1;
  if (keyword == "INTERNAL") {
    control.source = Source::internal;
    // Three words are the control word, the multiplier and the format, so "INTERNAL 1.0" lacks its
    // format.
    control.missing = words.size() < 3 ? Missing::format : Missing::nothing;
  } else if (keyword == "EXTERNAL" || keyword == "OPEN/CLOSE") {
    control.source = keyword == "EXTERNAL" ? Source::external : Source::open_close;
    control.missing = words.size() < 2 ? Missing::file : Missing::nothing;
    if (control.source == Source::external) {
      control.unit = integer_in_word(word_at(words, 1)).value_or(0);
    } else {
      control.file = word_at(words, 1);
    }
    first = 2;
  } else {
    // Read from the line itself and not from its words, since fixed fields may touch, as in
    // "1072.90(10E12.4)".
    read_fixed_columns(line, control);
    return control;
  }
  // `first` is the multiplier's place: 1 in "INTERNAL 2.5 (10F7.0)", 2 in "EXTERNAL 50 1.0
  // (FREE)", with the format one word on.
  control.factor = mf2005_factor(real_in_word(word_at(words, first)).value_or(1.0));
  control.format = word_at(words, first + 1);
  return control;
}

ArrayControl mf6_array_control(const std::vector<std::string>& words) {
  const std::string keyword = upper_case(word_at(words, 0));
  if (keyword == "CONSTANT") return constant_record(words);
  ArrayControl control;
  control.has_words = !words.empty();
  if (keyword == "INTERNAL") {
    control.source = Source::internal;
  } else if (keyword == "OPEN/CLOSE") {
    control.source = Source::open_close;
    control.missing = words.size() < 2 ? Missing::file : Missing::nothing;
    control.file = word_at(words, 1);
  } else {
    // No fixed-column form is tried here, so any other first word leaves the source none.
    return control;
  }
  control.format = "(FREE)";
  // The first FACTOR with a word after it gives the factor.
  for (std::size_t i = 1; i + 1 < words.size(); ++i) {
    if (is_keyword(words[i], "FACTOR")) {
      // Unlike the MODFLOW-2005 multiplier, a factor of 0 is kept and makes the values 0.
      control.factor = real_in_word(words[i + 1]).value_or(1.0);
      break;
    }
  }
  for (std::size_t i = 1; i < words.size(); ++i) {
    control.binary = control.binary || is_keyword(words[i], "(BINARY)");
  }
  return control;
}

Result<void> append_constant_values(const ArrayControl& control, std::int64_t count,
                                    std::vector<double>& values) {
  if (count < 1) return {};
  constexpr std::int64_t kBytes = sizeof(double);
  constexpr std::int64_t kMaxValues = std::numeric_limits<std::int64_t>::max() / kBytes;
  // The count is compared before it is multiplied, as count * 8 would overflow 64 bits above
  // kMaxValues.
  if (count > kMaxValues || !memory_suffices(count * kBytes)) {
    return memory_shortage_error();
  }
  try {
    // The allocation can still fail after the check, which compares the request with the machine's
    // whole memory and not with what is free.
    values.insert(values.end(), static_cast<std::size_t>(count), control.constant);
  } catch (const std::bad_alloc&) {
    return memory_shortage_error();
  }
  return {};
}

recio::IoStatus read_array_values(recio::FileUnit& unit, const ArrayControl& control,
                                  ValueLayout layout, std::vector<double>& values) {
  return take_values(unit, control, layout, Sink{&values, control.factor});
}

recio::IoStatus pass_over_array_values(recio::FileUnit& unit, const ArrayControl& control,
                                       ValueLayout layout) {
  return take_values(unit, control, layout, Sink{});
}

}  // namespace modflow
