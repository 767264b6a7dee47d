#include "modflow/dis_file_forms.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "modflow/array_input.h"
#include "modflow/words.h"
#include "recio/free_form_reader.h"
#include "recio/whole_line.h"

namespace modflow {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The next line without its line end; empty when the file has no line left or refuses
// a read.
std::optional<std::string> next_line(recio::FileUnit& dis) {
  std::string line;
  if (!recio::read_whole_line(dis, line, 0).ok()) return std::nullopt;
  return line;
}

// The number of words of a line, taken apart as a control record of this layout is
// (apostrophes alone enclose a word), before the first empty one: an empty word in
// quotes ends the count.
int words_in(const std::string& line) {
  const std::vector<std::string> words = words_of(line, QuoteMarks::apostrophes);
  return static_cast<int>(std::find(words.begin(), words.end(), std::string()) - words.begin());
}

// A free-form read of the line at `start`, which ends at `end`: true when its values
// were all found on that line. A last line without a line end reads as well, though
// the end of the file then ends the passing over the rest of it.
template <typename Fill>
bool read_on_line(recio::FileUnit& dis, std::int64_t start, std::int64_t end, Fill fill) {
  if (!dis.seek(start).ok()) return false;
  recio::FreeFormReader read(dis);
  fill(read);
  const bool values_read = read.ok();
  const recio::IoStatus status = read.finish();
  return (status.ok() || (values_read && status.is_end_of_file())) && dis.position() == end;
}

// A control word and the real after it, both on the line at `start`.
bool word_and_real_on(recio::FileUnit& dis, std::int64_t start, std::int64_t end) {
  std::string word(16, ' ');
  double value = 0.0;
  return read_on_line(dis, start, end,
                      [&](recio::FreeFormReader& read) { read.item(word).item(value); });
}

}  // namespace

bool pass_over_comment_lines(recio::FileUnit& dis) {
  bool passed = false;
  for (;;) {
    const std::int64_t start = dis.position();
    const std::optional<std::string> line = next_line(dis);
    if (!line) break;
    const auto first = std::find_if_not(line->begin(), line->end(), is_blank);
    if (first == line->end() || *first == '#') {
      passed = passed || first != line->end();
      continue;
    }
    if (!dis.seek(start).ok()) return false;
    break;
  }
  return passed;
}

bool read_array_input(recio::FileUnit& dis, ArrayShape shape, std::int32_t ncols,
                      std::int32_t nrows, bool word_and_real, std::vector<double>* keep,
                      std::vector<std::string>* named) {
  const std::int64_t start = dis.position();
  if (keep != nullptr) keep->clear();
  const std::optional<std::string> line = next_line(dis);
  if (!line) return false;
  const std::int64_t end = dis.position();
  const ArrayControl control = mf2005_array_control(*line, QuoteMarks::apostrophes);
  const std::int64_t count = shape == ArrayShape::columns ? ncols
                             : shape == ArrayShape::rows  ? nrows
                                                         : static_cast<std::int64_t>(ncols) * nrows;
  using Source = ArrayControl::Source;
  switch (control.source) {
    case Source::constant:
      return word_and_real_on(dis, start, end) &&
             (keep == nullptr || append_constant_values(control, count, *keep).ok());
    case Source::internal: {
      if (!word_and_real_on(dis, start, end) || control.format.empty()) return false;
      // A layer is read a row at a time, in free form too.
      const ValueLayout layout =
          shape == ArrayShape::layer ? ValueLayout{nrows, ncols} : ValueLayout{1, count};
      const recio::IoStatus read = keep != nullptr ? read_array_values(dis, control, layout, *keep)
                                                   : pass_over_array_values(dis, control, layout);
      return read.ok();
    }
    case Source::locat:
      if (control.unit != 0) break;
      return keep == nullptr || append_constant_values(control, count, *keep).ok();
    case Source::open_close:
      if (named != nullptr) named->push_back(control.file);
      return true;
    case Source::external: return true;
    case Source::none: break;
  }
  // Any other line: as the plain layout reads it.
  if (!word_and_real) return true;
  if (!dis.seek(start).ok()) return false;
  std::string text(16, ' ');
  double value = 0.0;
  recio::FreeFormReader read(dis);
  read.item(text).item(value);
  return read.finish().ok();
}

bool read_period_line(recio::FileUnit& dis, std::string& chsstr) {
  double tstep = 0.0;
  std::int32_t nstep = 0;
  double cmpy = 0.0;
  std::string flag(2, ' ');
  std::string chdate(8, ' ');
  const std::int64_t start = dis.position();
  const std::optional<std::string> line = next_line(dis);
  if (!line) return false;
  const std::int64_t end = dis.position();
  // Four values and no fifth: the label is left blank.
  if (words_in(*line) == 4 && read_on_line(dis, start, end, [&](recio::FreeFormReader& read) {
        read.item(tstep).item(nstep).item(cmpy).item(flag);
      })) {
    chsstr = flag;
    return true;
  }
  // All five on the line, or fewer than four that run on over the next lines.
  if (!dis.seek(start).ok()) return false;
  flag.assign(2, ' ');
  recio::FreeFormReader read(dis);
  read.item(tstep).item(nstep).item(cmpy).item(flag).item(chdate);
  const bool values_read = read.ok();
  const recio::IoStatus status = read.finish();
  if (!status.ok() && !(values_read && status.is_end_of_file() && dis.position() == end)) {
    return false;
  }
  chsstr = flag;
  return true;
}

}  // namespace modflow
