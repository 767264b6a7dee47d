#include "modflow/dis_layers.h"

#include <optional>
#include <vector>

#include "modflow/dis_file_forms.h"
#include "modflow/dis_unit.h"
#include "modflow/text_position.h"
#include "modflow/words.h"
#include "recio/fixed_text.h"
#include "recio/format_runner.h"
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

// The values of an array kept (DELR, DELC): none kept when `keep` is null.
struct Kept {
  std::vector<double>* keep = nullptr;
  double factor = 1.0;  // a multiplier of 0 leaves the values as they are
  void add(double value) const {
    if (keep != nullptr) keep->push_back(factor != 0.0 ? value * factor : value);
  }
};

// `count` values read in free form, one read.
recio::IoStatus read_free(recio::FileUnit& dis, std::int64_t count, const Kept& kept) {
  recio::FreeFormReader read(dis);
  double value = 0.0;
  for (std::int64_t i = 0; i < count && read.ok(); ++i) {
    read.item(value);
    if (read.ok()) kept.add(value);
  }
  return read.finish();
}

// `count` values read through `format`, one read.
recio::IoStatus read_formatted(recio::FileUnit& dis, const std::string& format, std::int64_t count,
                               const Kept& kept) {
  recio::FormattedReader read(dis, format);
  double value = 0.0;
  for (std::int64_t i = 0; i < count && read.ok(); ++i) {
    read.item(value);
    if (read.ok()) kept.add(value);
  }
  return read.finish();
}

// The values of an array that follow its control record.
Result<void> read_inline_values(Reader& r, const std::string& format, std::int64_t rows,
                                std::int64_t per_row, const std::string& what, const Kept& kept) {
  const std::int64_t start = r.dis.position();
  const bool free = upper_case(format) == "(FREE)";
  recio::IoStatus status;
  if (free) {
    status = read_free(r.dis, rows * per_row, kept);
  } else {
    for (std::int64_t row = 0; row < rows && status.ok(); ++row) {
      status = read_formatted(r.dis, format, per_row, kept);
    }
  }
  if (!status.ok()) return error_at(r.dis, start, status.message() + " in the values of " + what);
  return {};
}

std::int32_t locat_of(const std::string& line, bool& ok) {
  std::int32_t locat = 0;
  recio::FormattedReader read(
      std::string_view(line).substr(0, std::min<std::size_t>(10, line.size())), "(I10)");
  read.item(locat);
  ok = read.finish().ok();
  return locat;
}

// One array: its control record and the values that follow it. A one-dimensional
// array is one row of `per_row` values. With `keep`, its values are kept there, or none
// when they are in another file.
Result<void> read_array(Reader& r, std::int64_t rows, std::int64_t per_row, const std::string& what,
                        std::vector<double>* keep = nullptr) {
  const std::int64_t start = r.dis.position();
  if (keep != nullptr) keep->clear();
  const auto constant = [&](double value) {
    if (keep != nullptr) keep->assign(static_cast<std::size_t>(rows * per_row), value);
  };
  std::string line;
  const recio::IoStatus status = recio::read_whole_line(r.dis, line, 0);
  if (status.is_end_of_file())
    return error_at(r.dis, start, "The file ends before the array " + what);
  if (!status.ok()) {
    return error_at(r.dis, start, status.message() + " in the control record of " + what);
  }
  const std::vector<std::string> w = words_of(line);
  const std::string word = w.empty() ? std::string() : upper_case(w[0]);
  if (word == "CONSTANT") {
    if (w.size() < 2) return error_at(r.dis, start, "CONSTANT without its value for " + what);
    constant(real_in_word(w[1]).value_or(0.0));
    return {};
  }
  if (word == "INTERNAL") {
    if (w.size() < 3) return error_at(r.dis, start, "INTERNAL without its format for " + what);
    return read_inline_values(r, w[2], rows, per_row, what,
                              Kept{keep, real_in_word(w[1]).value_or(1.0)});
  }
  if (word == "OPEN/CLOSE" || word == "EXTERNAL") {
    if (w.size() < 2) return error_at(r.dis, start, word + " without its file for " + what);
    return {};
  }
  bool ok = false;
  const std::int32_t locat = locat_of(line, ok);
  if (!ok || w.empty()) {
    return error_at(
        r.dis, start,
        "The control record of " + what +
            " is not CONSTANT, INTERNAL, OPEN/CLOSE, EXTERNAL or LOCAT in columns 1-10");
  }
  const double cnstnt =
      real_in_word(line.size() > 10 ? line.substr(10, 10) : std::string()).value_or(0.0);
  if (locat == 0) {
    constant(cnstnt);
    return {};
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
  if (locat == *r.own_unit) {
    const std::string format(recio::trim_blanks(
        line.size() > 20 ? std::string_view(line).substr(20, 20) : std::string_view()));
    return read_inline_values(r, format, rows, per_row, what, Kept{keep, cnstnt});
  }
  if (keep != nullptr) keep->clear();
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
  if (Result<void> a = read_array(r, 1, grid.ncols, "DELR", &geometry.delr); !a) {
    return std::move(a).error();
  }
  if (Result<void> a = read_array(r, 1, grid.nrows, "DELC", &geometry.delc); !a) {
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
