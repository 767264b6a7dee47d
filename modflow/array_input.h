#pragma once
// How an array of a model file gives its values: its control record, parsed once into
// an ArrayControl, and the values that follow a record, read or passed over by one
// routine whatever file holds them.
//
// A MODFLOW-2005 control record is one line, its control word in any case:
//   CONSTANT cnstnt                     every value is cnstnt; nothing follows
//   INTERNAL cnstnt fmtin iprn          the values follow, through the format fmtin, or in
//                                       free form for (FREE); each times cnstnt
//   EXTERNAL nunit cnstnt fmtin iprn    the values are in the file of unit nunit
//   OPEN/CLOSE fname cnstnt fmtin iprn  the values are in the file fname
//   LOCAT CNSTNT FMTIN IPRN             fixed columns I10, F10, A20, I10: LOCAT 0 a
//                                       constant, any other the unit whose file holds
//                                       them (below 0, as binary values)
// A multiplier cnstnt of 0 leaves the values as they are.
//
// A MODFLOW 6 control line, under the name of a GRIDDATA array:
//   CONSTANT value
//   INTERNAL [FACTOR f] [IPRN i]                    the values follow, in free form, times f
//   OPEN/CLOSE path [FACTOR f] [(BINARY)] [IPRN i]  the values are in the file path
//
// A real of a record that does not read (words.h) is taken as 0 for a constant and as 1
// for a multiplier.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "modflow/read_error.h"
#include "modflow/words.h"
#include "recio/file_unit.h"
#include "recio/io_status.h"

namespace modflow {

struct ArrayControl {
  enum class Source {
    constant,    // every value is `constant`
    internal,    // the values follow the record, through `format`
    external,    // in the file of unit `unit`
    open_close,  // in the file `file`
    locat,       // the fixed-column form of MODFLOW-2005: LOCAT in `unit`
    none,        // the line is no control record
  };
  // The word a record of its kind cannot do without, where the line lacks it.
  enum class Missing { nothing, value, format, file };

  Source source = Source::none;
  Missing missing = Missing::nothing;
  bool has_words = false;  // the line holds a word (a blank line reads as LOCAT 0)
  double constant = 0.0;   // of CONSTANT, and the CNSTNT of the fixed-column form
  double factor = 1.0;     // what each value read is multiplied by
  std::string format;      // how the values that follow read: FMTIN, or (FREE)
  std::string file;        // of OPEN/CLOSE
  std::int32_t unit = 0;   // of EXTERNAL, and LOCAT
  bool binary = false;     // MODFLOW 6's (BINARY)
};

// A MODFLOW-2005 control record, its words taken apart with `quotes`.
ArrayControl mf2005_array_control(std::string_view line, QuoteMarks quotes);
// A MODFLOW 6 control line, taken apart into `words`.
ArrayControl mf6_array_control(const std::vector<std::string>& words);

// How the values that follow a record lie: `reads` reads of `per_read` values each, each
// read starting on a new line and passing over the rest of its last one.
struct ValueLayout {
  std::int64_t reads = 1;
  std::int64_t per_read = 0;
};

// The `count` values of a constant array (none for a count below 1) after those
// `values` holds; the memory error when they cannot be had.
Result<void> append_constant_values(const ArrayControl& control, std::int64_t count,
                                    std::vector<double>& values);

// Reads the values that follow a record of `control` on `unit` (a read of values in free
// form for the format (FREE), in any case, else through the format), multiplied by its
// factor; `values` takes them, after those it holds. A failure is the status of the read
// that failed.
recio::IoStatus read_array_values(recio::FileUnit& unit, const ArrayControl& control,
                                  ValueLayout layout, std::vector<double>& values);
// Passes over the same values: each is converted and dropped, so that the pass fails
// where the reading would. Where only the end of the values matters, counting them would
// serve as well.
recio::IoStatus pass_over_array_values(recio::FileUnit& unit, const ArrayControl& control,
                                       ValueLayout layout);

}  // namespace modflow
