/*
 * Turns a MODFLOW 6 discretization file into a Grid, and tells such a file from others by its
 * first word. read_mf6_dis walks the blocks with one Mf6BlockReader and hands it to the function
 * for OPTIONS, DIMENSIONS or GRIDDATA, which takes the block's lines and fills the shared Grid.
 * GRIDDATA depends on the sizes DIMENSIONS has put there, since they say how many values an array
 * has. Values in the file that are not kept are still read past, so that the reader can go on to
 * the next array name.
 */
#include "modflow/mf6_dis.h"

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "modflow/array_input.h"
#include "modflow/files_read.h"
#include "modflow/grid_sizes.h"
#include "modflow/mf6_blocks.h"
#include "modflow/text_position.h"
#include "modflow/words.h"
#include "recio/free_form_reader.h"

namespace modflow {
namespace {

using Words = std::vector<std::string>;

// A missing word, or one that does not read as a real number, leaves `value` as it was.
void read_option_real(const Words& w, double& value) {
  if (w.size() >= 2) value = real_in_word(w[1]).value_or(value);
}

void read_options(Mf6BlockReader& r, Grid& grid) {
  Words w;
  while (r.next_in_block(w)) {
    if (is_keyword(w[0], "LENGTH_UNITS") && w.size() > 1) grid.lenuni = mf6_length_unit(w[1]);
    if (is_keyword(w[0], "XORIGIN")) read_option_real(w, grid.geometry.xorigin);
    if (is_keyword(w[0], "YORIGIN")) read_option_real(w, grid.geometry.yorigin);
    if (is_keyword(w[0], "ANGROT")) read_option_real(w, grid.geometry.angrot);
  }
}

// A word that marks a vertex or unstructured grid refuses the file as soon as it is met, whatever
// valid sizes came before it.
Result<void> read_dimensions(Mf6BlockReader& r, Grid& grid) {
  Words w;
  recio::FileUnit& unit = r.unit();
  while (r.next_in_block(w)) {
    const std::string key = upper_case(w[0]);
    if (key == "NCPL" || key == "NVERT") {
      return ReadError::refused("Discretization file " + unit.path() +
                                    " is a MODFLOW 6 vertex grid (DISV): gridprobe reads only "
                                    "structured grids (DIS: NLAY, NROW, NCOL)",
                                unit.path());
    }
    if (key == "NODES" || key == "NJA") {
      return ReadError::refused("Discretization file " + unit.path() +
                                    " is a MODFLOW 6 unstructured grid (DISU): gridprobe reads "
                                    "only structured grids (DIS: NLAY, NROW, NCOL)",
                                unit.path());
    }
    std::int32_t* target = key == "NLAY"   ? &grid.nlay
                           : key == "NROW" ? &grid.nrows
                           : key == "NCOL" ? &grid.ncols
                                           : nullptr;
    if (target == nullptr) continue;
    const std::optional<std::int32_t> count = w.size() < 2 ? std::nullopt : integer_in_word(w[1]);
    if (!count) return error_at(unit, r.line_start(), "Bad " + key + " in the DIMENSIONS block");
    // Tested before the value is stored, so a size in `grid` is never overwritten by one below 1.
    if (*count < 1) return size_below_one(key, *count, unit.path());
    *target = *count;
  }
  return {};
}

// One array of GRIDDATA, `count` values to a control line and `records` control lines.
// With `keep`, its values are kept there; an array given by another file leaves it empty.
// The file an OPEN/CLOSE line names joins `named`, when given.
Result<void> pass_over_array(Mf6BlockReader& r, FilesRead* named, const std::string& name,
                             std::int64_t records, std::int64_t count,
                             std::vector<double>* keep = nullptr) {
  recio::FileUnit& unit = r.unit();
  // Turns false at the first OPEN/CLOSE line and stays so: the control lines after it are still
  // read, but their values are passed over.
  bool kept = keep != nullptr;
  if (kept) keep->clear();
  Words w;
  for (std::int64_t k = 0; k < records; ++k) {
    // An END line here means that fewer control lines came than `records` asks for. When next_line
    // gives false, the status tells a failed read from the end of the file.
    if (!r.next_line(w) || is_keyword(w[0], "END")) {
      if (!r.status().ok()) return ReadError::io_error(r.status(), &unit);
      return error_at(unit, r.line_start(),
                      "Array " + name + " of the GRIDDATA block is cut short");
    }
    const ArrayControl control = mf6_array_control(w);
    using Source = ArrayControl::Source;
    const bool complete = control.missing == ArrayControl::Missing::nothing;
    if (control.source == Source::constant) {
      if (!complete) {
        return error_at(unit, r.line_start(), "CONSTANT without its value in array " + name);
      }
      if (!kept) continue;
      if (Result<void> values = append_constant_values(control, count, *keep); !values) {
        return values;
      }
      continue;
    }
    if (control.source == Source::open_close) {
      if (!complete) {
        return error_at(unit, r.line_start(), "OPEN/CLOSE without its file in array " + name);
      }
      if (named != nullptr) named->add_named(control.file, unit.path());
      kept = false;
      continue;
    }
    if (control.source != Source::internal) {
      return error_at(
          unit, r.line_start(),
          "Array " + name + ": \"" + w[0] + "\" is not CONSTANT, INTERNAL or OPEN/CLOSE");
    }
    // Taken before the values are read, so that an error names the line where they begin, not the
    // one where reading stopped.
    const std::int64_t start = unit.position();
    const ValueLayout layout{1, count};
    const recio::IoStatus status = kept ? read_array_values(unit, control, layout, *keep)
                                        : pass_over_array_values(unit, control, layout);
    if (!status.ok()) {
      return error_at(unit, start, status.message() + " in the INTERNAL values of array " + name);
    }
  }
  // Drops the layers gathered before an OPEN/CLOSE line, since part of an array must not pass for
  // the whole: CONSTANT 1 for layer 1 and a file for layer 2 leave nothing.
  if (keep != nullptr && !kept) keep->clear();
  return {};
}

Result<void> read_griddata(Mf6BlockReader& r, Grid& grid, bool keep_idomain, FilesRead* named) {
  recio::FileUnit& unit = r.unit();
  if (grid.nlay < 1 || grid.nrows < 1 || grid.ncols < 1) {
    return error_at(unit, r.line_start(), "GRIDDATA block before the DIMENSIONS block");
  }
  // Widened before multiplying: 50000 rows of 50000 columns make 2500000000 cells, more than a
  // signed 32-bit integer holds.
  const std::int64_t layer = static_cast<std::int64_t>(grid.nrows) * grid.ncols;
  // The values of every layer, as many as a count holds.
  const std::int64_t all = layer > std::numeric_limits<std::int64_t>::max() / grid.nlay
                               ? std::numeric_limits<std::int64_t>::max()
                               : layer * grid.nlay;
  Words w;
  while (r.next_in_block(w)) {
    const std::string name = upper_case(w[0]);
    bool layered = false;
    for (std::size_t i = 1; i < w.size(); ++i) layered = layered || is_keyword(w[i], "LAYERED");
    GridGeometry& g = grid.geometry;
    Result<void> read;
    if (name == "DELR") {
      read = pass_over_array(r, named, name, 1, grid.ncols, &g.delr);
    } else if (name == "DELC") {
      read = pass_over_array(r, named, name, 1, grid.nrows, &g.delc);
    } else if (name == "TOP") {
      read = pass_over_array(r, named, name, 1, layer);
    } else if (name == "BOTM" || name == "IDOMAIN") {
      std::vector<double> idomain;
      std::vector<double>* keep = name == "IDOMAIN" && keep_idomain ? &idomain : nullptr;
      // With 2 layers of 1 row and 2 columns, LAYERED means 2 control lines of 2 values each;
      // otherwise 1 control line stands for all 4.
      read = layered ? pass_over_array(r, named, name, grid.nlay, layer, keep)
                     : pass_over_array(r, named, name, 1, all, keep);
      // `idomain` is empty when a layer lies in another file, and the grid's IDOMAIN is then empty
      // too.
      if (read && keep != nullptr) {
        g.idomain.clear();
        for (double v : idomain) g.idomain.push_back(static_cast<std::int32_t>(v));
      }
    } else {
      return error_at(unit, r.line_start(), "Unknown array " + w[0] + " in the GRIDDATA block");
    }
    if (!read) return read;
  }
  return {};
}

}  // namespace

// Looks at the first word that is not in a comment line, byte by byte, so that a file
// without line ends (a heads file given by mistake) is not read whole.
bool is_mf6_file(recio::FileUnit& unit) {
  if (!unit.repositionable()) return false;
  const std::int64_t start = unit.position();
  bool mf6 = false;
  for (;;) {
    int c = unit.get();
    while (c == ' ' || c == '\t' || c == '\r' || c == '\n') c = unit.get();
    if (c == '#' || c == '!') {
      while (c >= 0 && c != '\n' && c != '\r') c = unit.get();
      // Back to the top to skip blanks before the next line's first word; at the end of the file
      // the answer stays false.
      if (c >= 0) continue;
      break;
    }
    std::string word;
    // Six characters are one more than BEGIN has, enough to tell BEGINS from it without reading a
    // long run of bytes.
    while (c >= 0 && c != ' ' && c != '\t' && c != '\r' && c != '\n' && word.size() < 6) {
      word.push_back(static_cast<char>(c));
      c = unit.get();
    }
    mf6 = is_keyword(word, "BEGIN");
    break;
  }
  (void)unit.seek(start);
  return mf6;
}

Result<Grid> read_mf6_dis(recio::FileUnit& unit, bool keep_idomain, FilesRead* named,
                          const GridCheck& check) {
  Grid grid;
  Mf6BlockReader r(unit);
  bool dimensions = false;
  Result<void> read =
      r.read_blocks([&](const std::string& name, const Words&) -> Result<AfterBlock> {
        Result<void> block;
        if (name == "OPTIONS") {
          read_options(r, grid);
        } else if (name == "DIMENSIONS") {
          block = read_dimensions(r, grid);
          dimensions = true;
          // The sizes are checked before any array of them is read.
          if (block && check) {
            if (std::optional<ReadError> refusal = check(grid)) return *refusal;
          }
        } else if (name == "GRIDDATA") {
          block = read_griddata(r, grid, keep_idomain, named);
        }
        // `block` is still a success when the block was OPTIONS or one not handled here, whose
        // lines read_blocks passes over.
        if (!block) return std::move(block).error();
        return AfterBlock::next_block;
      });
  if (!read) return std::move(read).error();
  // A DIMENSIONS block may lack one of its items, so the sizes are tested as well as the flag.
  if (!dimensions || grid.nlay < 1 || grid.nrows < 1 || grid.ncols < 1) {
    return error_at(unit, unit.position(), "No DIMENSIONS block with NLAY, NROW and NCOL");
  }
  return grid;
}

}  // namespace modflow
