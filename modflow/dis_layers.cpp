#include "modflow/dis_layers.h"

#include <limits>
#include <optional>
#include <vector>

#include "modflow/array_input.h"
#include "modflow/dis_file_forms.h"
#include "modflow/dis_unit.h"
#include "modflow/text_position.h"
#include "modflow/words.h"
#include "recio/free_form_reader.h"
#include "recio/whole_line.h"

namespace modflow {
namespace {

struct Reader {
  recio::FileUnit& dis;
  const Grid& grid;
  std::string disfile;
  FilesRead& files;
  // The unit of the discretization file in the name file, once looked up.
  bool looked_up = false;
  std::optional<std::int32_t> own_unit;
};

// The file that unit `unit` holds, as the name file beside the discretization file gives
// it, joins the files named: the run passes over its values, but no output may be it.
void name_file_of_unit(Reader& r, std::int64_t unit) {
  if (unit <= 0 || unit > std::numeric_limits<std::int32_t>::max()) return;
  const auto file = file_of_unit_in_name_file(r.disfile, static_cast<std::int32_t>(unit), r.files);
  if (file) r.files.add_named(*file, r.disfile);
}

// The values of an array that follow its control record: a read of all of them in free
// form, else one read a row through the format.
Result<void> read_inline_values(Reader& r, const ArrayControl& control, std::int64_t rows,
                                std::int64_t per_row, const std::string& what,
                                std::vector<double>* keep) {
  const std::int64_t start = r.dis.position();
  const ValueLayout layout = upper_case(control.format) == "(FREE)" ? ValueLayout{1, rows * per_row}
                                                                    : ValueLayout{rows, per_row};
  const recio::IoStatus status = keep != nullptr ? read_array_values(r.dis, control, layout, *keep)
                                                 : pass_over_array_values(r.dis, control, layout);
  if (!status.ok()) return error_at(r.dis, start, status.message() + " in the values of " + what);
  return {};
}

// One array: its control record and the values that follow it. A one-dimensional
// array is one row of `per_row` values. With `keep`, its values are kept there, or none
// when they are in another file.
Result<void> read_array(Reader& r, std::int64_t rows, std::int64_t per_row, const std::string& what,
                        std::vector<double>* keep = nullptr) {
  const std::int64_t start = r.dis.position();
  if (keep != nullptr) keep->clear();
  std::string line;
  const recio::IoStatus status = recio::read_whole_line(r.dis, line, 0);
  if (status.is_end_of_file()) {
    return error_at(r.dis, start, "The file ends before the array " + what);
  }
  if (!status.ok()) {
    return error_at(r.dis, start, status.message() + " in the control record of " + what);
  }
  const ArrayControl control =
      mf2005_array_control(line, QuoteMarks::apostrophes_and_double_quotes);
  using Source = ArrayControl::Source;
  using Missing = ArrayControl::Missing;
  switch (control.source) {
    case Source::constant:
      if (control.missing != Missing::nothing) {
        return error_at(r.dis, start, "CONSTANT without its value for " + what);
      }
      if (keep == nullptr) return {};
      return append_constant_values(control, rows * per_row, *keep);
    case Source::internal:
      if (control.missing != Missing::nothing) {
        return error_at(r.dis, start, "INTERNAL without its format for " + what);
      }
      return read_inline_values(r, control, rows, per_row, what, keep);
    case Source::open_close:
    case Source::external:
      if (control.missing != Missing::nothing) {
        const char* word = control.source == Source::external ? "EXTERNAL" : "OPEN/CLOSE";
        return error_at(r.dis, start, std::string(word) + " without its file for " + what);
      }
      if (control.source == Source::open_close) r.files.add_named(control.file, r.disfile);
      if (control.source == Source::external) name_file_of_unit(r, control.unit);
      return {};
    case Source::locat:
    case Source::none: break;
  }
  // A blank line reads as LOCAT 0, but is taken for no record here.
  if (control.source == Source::none || !control.has_words) {
    return error_at(
        r.dis, start,
        "The control record of " + what +
            " is not CONSTANT, INTERNAL, OPEN/CLOSE, EXTERNAL or LOCAT in columns 1-10");
  }
  const std::int32_t locat = control.unit;
  if (locat == 0) {
    if (keep == nullptr) return {};
    return append_constant_values(control, rows * per_row, *keep);
  }
  if (!r.looked_up) {
    r.own_unit = dis_unit_in_name_file(r.disfile, r.files);
    r.looked_up = true;
  }
  if (!r.own_unit) {
    return ReadError::refused(
        "The control record of " + what + " (" + line_of_file(r.dis, start) +
            ") reads its values from unit " + std::to_string(locat) +
            ", and no name file beside the discretization file names the file's own "
            "unit: gridprobe cannot tell whether the values follow in the file",
        r.dis.path());
  }
  if (locat == *r.own_unit) return read_inline_values(r, control, rows, per_row, what, keep);
  if (keep != nullptr) keep->clear();
  if (locat != -*r.own_unit) name_file_of_unit(r, locat < 0 ? -std::int64_t{locat} : locat);
  if (locat == -*r.own_unit) {
    return ReadError::refused("The control record of " + what + " (" + line_of_file(r.dis, start) +
                                  ") gives binary values inline in the discretization file, "
                                  "which gridprobe does not read",
                              r.dis.path());
  }
  return {};
}

}  // namespace

Result<std::string> read_layered_dis(recio::FileUnit& dis, Grid& grid, const std::string& disfile,
                                     FilesRead& files) {
  GridGeometry& geometry = grid.geometry;
  Reader r{dis, grid, disfile, files, false, std::nullopt};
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
    if (!status.ok()) return error_at(dis, start, status.message() + " in LAYCBD (item 2)");
  }
  const std::int64_t layer_rows = grid.nrows;
  // The widths of a grid without a cell would place none.
  const bool widths = grid.ncols > 0 && grid.nrows > 0;
  if (Result<void> a = read_array(r, 1, grid.ncols, "DELR", widths ? &geometry.delr : nullptr);
      !a) {
    return std::move(a).error();
  }
  if (Result<void> a = read_array(r, 1, grid.nrows, "DELC", widths ? &geometry.delc : nullptr);
      !a) {
    return std::move(a).error();
  }
  if (Result<void> a = read_array(r, layer_rows, grid.ncols, "TOP"); !a) {
    return std::move(a).error();
  }
  for (std::int32_t k = 1; k <= grid.nlay; ++k) {
    if (Result<void> a =
            read_array(r, layer_rows, grid.ncols, "BOTM of layer " + std::to_string(k));
        !a) {
      return std::move(a).error();
    }
    if (k < grid.nlay && confining[static_cast<std::size_t>(k - 1)]) {
      if (Result<void> a = read_array(r, layer_rows, grid.ncols,
                                      "BOTM of the confining bed under layer " + std::to_string(k));
          !a) {
        return std::move(a).error();
      }
    }
  }
  std::string chsstr(2, ' ');
  for (std::int32_t p = 1; p <= grid.nper; ++p) {
    const std::int64_t start = dis.position();
    std::string flag(2, ' ');
    if (!read_period_line(dis, flag)) {
      return error_at(
          dis, start,
          "Bad stress-period line for period " + std::to_string(p) + " (PERLEN NSTP TSMULT Ss/tr)");
    }
    if (p == 1) chsstr = flag;
  }
  return chsstr;
}

}  // namespace modflow
