/*
 * Steps through the part of a discretization file that follows its grid line and returns the
 * steady or transient flag of stress period 1. The array values are read only to get past them and
 * are then dropped, so what matters is that each array consumes exactly its own records.
 * read_layered_dis expects the unit to stand at LAYCBD, then takes DELR, DELC, TOP, the bottoms
 * and the period lines in that order. read_array decides from each control record whether values
 * follow in this file, and a Reader carries the unit and the file's own unit number from one array
 * to the next.
 */
#include "gridprobe/dis_layers.h"

#include <optional>
#include <vector>

#include "gridprobe/dis_file_forms.h"
#include "gridprobe/dis_unit.h"
#include "gridprobe/mf6_blocks.h"
#include "gridprobe/refusal.h"
#include "gridprobe/text_position.h"
#include "recio/format_runner.h"
#include "recio/free_form_reader.h"
#include "recio/whole_line.h"

namespace gridprobe {
namespace {

struct Reader {
  recio::FileUnit& dis;
  const Grid& grid;
  std::string disfile;
  // The unit of the discretization file in the name file, once looked up.
  bool looked_up = false;
  // Still empty after the lookup when no number was found; looked_up tells that case from a lookup
  // not yet made.
  std::optional<std::int32_t> own_unit;
};

// `count` values read in free form, one read.
recio::IoStatus read_free(recio::FileUnit& dis, std::int64_t count) {
  recio::FreeFormReader read(dis);
  double value = 0.0;
  for (std::int64_t i = 0; i < count && read.ok(); ++i) read.item(value);
  return read.finish();
}

// `count` values read through `format`, one read.
recio::IoStatus read_formatted(recio::FileUnit& dis, const std::string& format,
                               std::int64_t count) {
  recio::FormattedReader read(dis, format);
  double value = 0.0;
  for (std::int64_t i = 0; i < count && read.ok(); ++i) read.item(value);
  return read.finish();
}

// The values of an array that follow its control record.
void read_inline_values(Reader& r, const std::string& format, std::int64_t rows,
                        std::int64_t per_row, const std::string& what) {
  // Kept so that a failure is reported where the values begin, not where the read gave up.
  const std::int64_t start = r.dis.position();
  const bool free = mf6_upper(format) == "(FREE)";
  recio::IoStatus status;
  if (free) {
    status = read_free(r.dis, rows * per_row);
  } else {
    // Each row is a read of its own, so a new row starts on a new record; the free form above
    // takes all rows as one list that may break anywhere.
    for (std::int64_t row = 0; row < rows && status.ok(); ++row) {
      status = read_formatted(r.dis, format, per_row);
    }
  }
  if (!status.ok()) fail_at(r.dis, start, status.message() + " in the values of " + what);
}

std::int32_t locat_of(const std::string& line, bool& ok) {
  std::int32_t locat = 0;
  // Only columns 1-10 count, or fewer on a shorter line, so text further along cannot spoil the
  // number.
  recio::FormattedReader read(
      std::string_view(line).substr(0, std::min<std::size_t>(10, line.size())), "(I10)");
  read.item(locat);
  ok = read.finish().ok();
  return locat;
}

std::string trimmed(std::string text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  const std::size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

// One array: its control record and the values that follow it. A one-dimensional
// array is one row of `per_row` values.
void read_array(Reader& r, std::int64_t rows, std::int64_t per_row, const std::string& what) {
  const std::int64_t start = r.dis.position();
  std::string line;
  const recio::IoStatus status = recio::read_whole_line(r.dis, line, 0);
  if (status.is_end_of_file()) fail_at(r.dis, start, "The file ends before the array " + what);
  if (!status.ok()) fail_at(r.dis, start, status.message() + " in the control record of " + what);
  const std::vector<std::string> w = mf6_words(line);
  const std::string word = w.empty() ? std::string() : mf6_upper(w[0]);
  // The value stands on the control record itself, so no further record is consumed.
  if (word == "CONSTANT") {
    if (w.size() < 2) fail_at(r.dis, start, "CONSTANT without its value for " + what);
    return;
  }
  if (word == "INTERNAL") {
    if (w.size() < 3) fail_at(r.dis, start, "INTERNAL without its format for " + what);
    // The words are INTERNAL, a multiplier and the format, hence index 2; the multiplier is
    // ignored because the values are dropped.
    read_inline_values(r, w[2], rows, per_row, what);
    return;
  }
  // The values lie in another file, which is not opened here; the next record already belongs to
  // the next array.
  if (word == "OPEN/CLOSE" || word == "EXTERNAL") {
    if (w.size() < 2) fail_at(r.dis, start, word + " without its file for " + what);
    return;
  }
  bool ok = false;
  const std::int32_t locat = locat_of(line, ok);
  // A blank record is refused too, since blank columns could otherwise pass for a LOCAT of 0.
  if (!ok || w.empty()) {
    fail_at(r.dis, start,
            "The control record of " + what +
                " is not CONSTANT, INTERNAL, OPEN/CLOSE, EXTERNAL or LOCAT in columns 1-10");
  }
  // Zero marks a constant array, with no values after it.
  if (locat == 0) return;
  // Looked up at the first nonzero LOCAT and then remembered, so a file without one needs no name
  // file.
  if (!r.looked_up) {
    r.own_unit = dis_unit_in_name_file(r.disfile);
    r.looked_up = true;
  }
  if (!r.own_unit) {
    refuse_input("The control record of " + what + " (" + line_of_file(r.dis, start) +
                 ") reads its values from unit " + std::to_string(locat) +
                 ", and no name file beside the discretization file names the file's own "
                 "unit: gridprobe cannot tell whether the values follow in the file");
  }
  // With own unit 11, a LOCAT of 11 reads values here using the format in columns 21-40, -11 is
  // refused, and 12 falls through with nothing consumed.
  if (locat == *r.own_unit) {
    const std::string format = trimmed(line.size() > 20 ? line.substr(20, 20) : std::string());
    read_inline_values(r, format, rows, per_row, what);
    return;
  }
  if (locat == -*r.own_unit) {
    refuse_input("The control record of " + what + " (" + line_of_file(r.dis, start) +
                 ") gives binary values inline in the discretization file, which gridprobe "
                 "does not read");
  }
}

}  // namespace

std::string read_layered_dis(recio::FileUnit& dis, const Grid& grid, const std::string& disfile) {
  Reader r{dis, grid, disfile, false, std::nullopt};
  // LAYCBD: nlay values; a file must hold them, which bounds the table.
  std::vector<bool> confining;
  {
    const std::int64_t start = dis.position();
    recio::FreeFormReader read(dis);
    for (std::int32_t k = 0; k < grid.nlay && read.ok(); ++k) {
      std::int32_t laycbd = 0;
      read.item(laycbd);
      if (read.ok()) confining.push_back(laycbd != 0);
    }
    const recio::IoStatus status = read.finish();
    if (!status.ok()) fail_at(dis, start, status.message() + " in LAYCBD (item 2)");
  }
  const std::int64_t layer_rows = grid.nrows;
  read_array(r, 1, grid.ncols, "DELR");
  read_array(r, 1, grid.nrows, "DELC");
  read_array(r, layer_rows, grid.ncols, "TOP");
  for (std::int32_t k = 1; k <= grid.nlay; ++k) {
    read_array(r, layer_rows, grid.ncols, "BOTM of layer " + std::to_string(k));
    // The last layer's flag is ignored. With nlay 3 and flags 1, 0, 1 the arrays are layer 1, the
    // bed under it, layer 2, layer 3.
    if (k < grid.nlay && confining[static_cast<std::size_t>(k - 1)]) {
      read_array(r, layer_rows, grid.ncols,
                 "BOTM of the confining bed under layer " + std::to_string(k));
    }
  }
  // Stays two blanks when nper is below 1.
  std::string chsstr(2, ' ');
  for (std::int32_t p = 1; p <= grid.nper; ++p) {
    const std::int64_t start = dis.position();
    std::string flag(2, ' ');
    if (!read_period_line(dis, flag)) {
      fail_at(
          dis, start,
          "Bad stress-period line for period " + std::to_string(p) + " (PERLEN NSTP TSMULT Ss/tr)");
    }
    // Later periods are still read, so a bad line among them is reported, but their flags are
    // dropped.
    if (p == 1) chsstr = flag;
  }
  return chsstr;
}

}  // namespace gridprobe
