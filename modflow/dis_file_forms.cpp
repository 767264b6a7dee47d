#include "modflow/dis_file_forms.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "modflow/words.h"
#include "recio/format_runner.h"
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

// The words of a line as a control record of this layout takes them apart (words.h).
std::vector<std::string> words_of_line(const std::string& line) {
  return words_of(line, QuoteMarks::apostrophes);
}

// The number of words of a line before the first empty one: an empty word in quotes
// ends the count.
int words_in(const std::string& line) {
  const std::vector<std::string> words = words_of_line(line);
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

// The fixed-column control record whose LOCAT, columns 1 to 10, is 0: a constant.
bool fixed_constant(const std::string& line) {
  std::int32_t locat = -1;
  recio::FormattedReader read(
      std::string_view(line).substr(0, std::min<std::size_t>(10, line.size())), "(I10)");
  read.item(locat);
  return read.finish().ok() && locat == 0;
}

// Values kept: none when `keep` is null; a multiplier of 0 leaves them as they are.
struct Kept {
  std::vector<double>* keep = nullptr;
  double factor = 1.0;
  void add(double value) const {
    if (keep != nullptr) keep->push_back(factor != 0.0 ? value * factor : value);
  }
};

// `count` values in one read, in free form or through `format`.
bool read_values(recio::FileUnit& dis, const std::string& format, std::int64_t count,
                 const Kept& kept) {
  double value = 0.0;
  if (upper_case(format) == "(FREE)") {
    recio::FreeFormReader read(dis);
    for (std::int64_t i = 0; i < count && read.ok(); ++i) {
      read.item(value);
      if (read.ok()) kept.add(value);
    }
    return read.finish().ok();
  }
  recio::FormattedReader read(dis, format);
  for (std::int64_t i = 0; i < count && read.ok(); ++i) {
    read.item(value);
    if (read.ok()) kept.add(value);
  }
  return read.finish().ok();
}

bool read_internal_values(recio::FileUnit& dis, const std::string& control, ArrayShape shape,
                          std::int32_t ncols, std::int32_t nrows, const Kept& kept) {
  const std::vector<std::string> words = words_of_line(control);
  const std::string format = words.size() > 2 ? words[2] : std::string();
  if (format.empty()) return false;
  switch (shape) {
    case ArrayShape::columns: return read_values(dis, format, ncols, kept);
    case ArrayShape::rows: return read_values(dis, format, nrows, kept);
    case ArrayShape::layer:
      for (std::int32_t row = 1; row <= nrows; ++row) {
        if (!read_values(dis, format, ncols, kept)) return false;
      }
      return true;
  }
  return false;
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
                      std::int32_t nrows, bool word_and_real, std::vector<double>* keep) {
  const std::int64_t start = dis.position();
  if (keep != nullptr) keep->clear();
  const std::optional<std::string> control = next_line(dis);
  if (!control) return false;
  const std::int64_t end = dis.position();
  const std::vector<std::string> words = words_of_line(*control);
  const std::string word = words.empty() ? std::string() : upper_case(words[0]);
  const std::string second = words.size() > 1 ? words[1] : std::string();
  const std::int64_t count = shape == ArrayShape::columns ? ncols
                             : shape == ArrayShape::rows  ? nrows
                                                         : static_cast<std::int64_t>(ncols) * nrows;
  const auto constant = [&](double value) {
    if (keep != nullptr) keep->assign(static_cast<std::size_t>(count), value);
  };
  if (word == "CONSTANT") {
    if (!word_and_real_on(dis, start, end)) return false;
    constant(real_in_word(second).value_or(0.0));
    return true;
  }
  if (word == "INTERNAL") {
    return word_and_real_on(dis, start, end) &&
           read_internal_values(dis, *control, shape, ncols, nrows,
                                Kept{keep, real_in_word(second).value_or(1.0)});
  }
  if (fixed_constant(*control)) {
    constant(
        real_in_word(control->size() > 10 ? control->substr(10, 10) : std::string()).value_or(0.0));
    return true;
  }
  if (word == "OPEN/CLOSE" || word == "EXTERNAL") return true;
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
