#include "modflow/dis_file_forms.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "recio/format_runner.h"
#include "recio/free_form_reader.h"

namespace modflow {
namespace {

bool is_blank(int c) { return c == ' ' || c == '\t'; }

// The next line without its line end (LF, CR LF or a lone CR); empty when the file has
// no byte left or refuses a read.
std::optional<std::string> next_line(recio::FileUnit& dis) {
  std::string line;
  int c = dis.get();
  if (c == recio::FileUnit::kEof || c == recio::FileUnit::kError) return std::nullopt;
  while (c != recio::FileUnit::kEof && c != '\n' && c != '\r') {
    if (c == recio::FileUnit::kError) return std::nullopt;
    line.push_back(static_cast<char>(c));
    c = dis.get();
  }
  if (c == '\r' && dis.peek() == '\n') dis.get();
  return line;
}

// Word `index` (0 for the first) of a control record, words being separated by blanks
// and commas; a word in apostrophes may hold both.
std::string word_of(const std::string& line, int index) {
  std::size_t at = 0;
  for (int w = 0;; ++w) {
    while (at < line.size() && (is_blank(line[at]) || line[at] == ',')) ++at;
    if (at == line.size()) return {};
    std::size_t end = at;
    std::string word;
    if (line[at] == '\'') {
      end = line.find('\'', at + 1);
      if (end == std::string::npos) end = line.size();
      word = line.substr(at + 1, end - at - 1);
      if (end < line.size()) ++end;
    } else {
      while (end < line.size() && !is_blank(line[end]) && line[end] != ',') ++end;
      word = line.substr(at, end - at);
    }
    if (w == index) return word;
    at = end;
  }
}

std::string upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

// The number of words of a line, separated as in a control record.
int words_in(const std::string& line) {
  int words = 0;
  while (!word_of(line, words).empty()) ++words;
  return words;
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

// A real of a control record (a constant or a multiplier); `otherwise` where it does
// not read.
double control_real(const std::string& text, double otherwise) {
  if (text.empty()) return otherwise;
  recio::FormattedReader read(text, "(G" + std::to_string(text.size()) + ".0)");
  double value = otherwise;
  read.item(value);
  return read.finish().ok() ? value : otherwise;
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
  if (upper(format) == "(FREE)") {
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
  const std::string format = word_of(control, 2);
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
  const std::string word = upper(word_of(*control, 0));
  const std::int64_t count = shape == ArrayShape::columns ? ncols
                             : shape == ArrayShape::rows  ? nrows
                                                         : static_cast<std::int64_t>(ncols) * nrows;
  const auto constant = [&](double value) {
    if (keep != nullptr) keep->assign(static_cast<std::size_t>(count), value);
  };
  if (word == "CONSTANT") {
    if (!word_and_real_on(dis, start, end)) return false;
    constant(control_real(word_of(*control, 1), 0.0));
    return true;
  }
  if (word == "INTERNAL") {
    return word_and_real_on(dis, start, end) &&
           read_internal_values(dis, *control, shape, ncols, nrows,
                                Kept{keep, control_real(word_of(*control, 1), 1.0)});
  }
  if (fixed_constant(*control)) {
    constant(control_real(control->size() > 10 ? control->substr(10, 10) : std::string(), 0.0));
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
