#include "picture/colour_bar.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <optional>

#include "picture/bitmap_font.h"

namespace picture {
namespace {

// A round step: mantissa × 10^exponent.
struct Step {
  double mantissa = 1;
  int exponent = 0;
};

// The next smaller round step: 5, 2.5, 2, 1, then 5 of the power below.
Step smaller(Step s) {
  if (s.mantissa == 5) return {2.5, s.exponent};
  if (s.mantissa == 2.5) return {2, s.exponent};
  if (s.mantissa == 2) return {1, s.exponent};
  return {5, s.exponent - 1};
}

// Multiple `m` of step `s`, divided by the power of ten where it is below one so that
// a multiple written with few digits is the double nearest to it.
double multiple(double m, Step s) {
  const double units = m * s.mantissa;
  if (s.exponent >= 0) return units * std::pow(10.0, s.exponent);
  if (s.exponent >= -300) return units / std::pow(10.0, -s.exponent);
  return units * 1e-300 / std::pow(10.0, -s.exponent - 300);
}

// Past 2^52 multiples, their neighbours and their products with a mantissa are no longer
// all doubles: no step is taken whose multiples in the range run so high.
constexpr double kMostMultiples = 4503599627370496.0;

// The multiples of a step within the range, first and last.
struct Multiples {
  Step step;
  double first = 0;  // multiples first × step to last × step
  double last = 0;
  double count() const { return last - first + 1; }
};

std::optional<Multiples> multiples_within(const ShownRange& r, Step s) {
  const double unit = multiple(1, s);
  if (!(unit > 0)) return std::nullopt;
  Multiples m{s, std::ceil(r.lowest / unit), std::floor(r.highest / unit)};
  if (!(std::fabs(m.first) < kMostMultiples && std::fabs(m.last) < kMostMultiples)) {
    return std::nullopt;
  }
  // The quotients are rounded: the multiples themselves decide.
  if (multiple(m.first, s) < r.lowest) m.first += 1;
  if (multiple(m.first - 1, s) >= r.lowest) m.first -= 1;
  if (multiple(m.last, s) > r.highest) m.last -= 1;
  if (multiple(m.last + 1, s) <= r.highest) m.last += 1;
  return m;
}

// Five of the multiples, equally spaced as far apart as they go.
struct Five {
  Multiples multiples;
  double gap = 0;  // in multiples
  double start = 0;
};

// Whether the five of `finer`, a step one smaller than that of `larger`, reach further;
// worked out in steps of a power of ten, so that equal reaches compare equal.
bool reaches_further(const Five& finer, const Five& larger) {
  const Step f = finer.multiples.step;
  const Step l = larger.multiples.step;
  const double powers = l.exponent > f.exponent ? 10 : 1;
  return finer.gap * f.mantissa > larger.gap * l.mantissa * powers;
}

// Where the multiples left over allow, the five are multiples of their own spacing too
// (0, 1.5, 3, 4.5 and 6 rather than 0.5 to 6.5); of such places, and failing those of
// all, the one nearest the middle.
Five five_of(const Multiples& m) {
  const double gap = std::floor((m.count() - 1) / 4);
  const double spare = m.count() - 1 - 4 * gap;
  const double middle = m.first + std::floor(spare / 2);
  double start = middle;
  for (double at = m.first; at <= m.first + spare; ++at) {
    if (std::fmod(at, gap) == 0 &&
        (std::fmod(start, gap) != 0 || std::fabs(at - middle) < std::fabs(start - middle))) {
      start = at;
    }
  }
  return {m, gap, start};
}

// The five of the largest round step that has five multiples in the range, or of the
// next smaller one when they reach further; none when the range is too narrow for its
// multiples to be told apart.
std::optional<Five> round_five(const ShownRange& r) {
  const double width = r.highest - r.lowest;
  Step s{1, static_cast<int>(std::floor(std::log10(width))) + 1};
  for (int tries = 0; tries < 24; ++tries, s = smaller(s)) {
    const std::optional<Multiples> m = multiples_within(r, s);
    if (!m) return std::nullopt;
    if (m->count() < 5) continue;
    const Five larger = five_of(*m);
    const std::optional<Multiples> next = multiples_within(r, smaller(s));
    if (!next) return larger;
    const Five finer = five_of(*next);
    return reaches_further(finer, larger) ? finer : larger;
  }
  return std::nullopt;
}

double read_back(const std::string& text) {
  double value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// Of the ticks in a row that read the same, the one nearest to the value they read as.
std::vector<BarTick> distinct(const std::vector<BarTick>& ticks) {
  std::vector<BarTick> kept;
  for (std::size_t i = 0; i < ticks.size();) {
    std::size_t end = i;
    std::size_t best = i;
    const double reads_as = read_back(ticks[i].text);
    while (end < ticks.size() && ticks[end].text == ticks[i].text) {
      if (std::fabs(ticks[end].value - reads_as) < std::fabs(ticks[best].value - reads_as)) {
        best = end;
      }
      ++end;
    }
    kept.push_back(ticks[best]);
    i = end;
  }
  return kept;
}

BarTick tick_of(double value) { return {value + 0.0, picture_number(value + 0.0)}; }

// The label of `tick` placed on a bar of `height` rows from `top`.
BarLabel label_at(const ShownRange& range, const BarTick& tick, int top, int height, int f) {
  const int tick_top = top + bar_row(range, tick.value, height) - f / 2;
  return {tick, tick_top, tick_top - (kGlyphHeight / 2) * f};
}

// Labels stand apart with a blank font row between them at the least.
bool apart(const BarLabel& a, const BarLabel& b, int f) {
  return std::abs(a.top - b.top) >= (kGlyphHeight + 1) * f;
}

}  // namespace

std::string picture_number(double value) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6);
  std::string s(text, end.ptr);
  for (char& c : s) {
    if (c == 'e') c = 'E';
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');  // INF, NAN
  }
  return s;
}

std::vector<BarTick> bar_ticks(const ShownRange& range) {
  if (!(range.lowest < range.highest) || !std::isfinite(range.highest - range.lowest)) {
    std::vector<BarTick> ends = {tick_of(range.lowest)};
    if (range.highest != range.lowest) ends.push_back(tick_of(range.highest));
    return distinct(ends);
  }
  const std::optional<Five> five = round_five(range);
  if (!five) return distinct({tick_of(range.lowest), tick_of(range.highest)});
  std::vector<BarTick> ticks;
  for (int i = 0; i < 5; ++i) {
    const double value = multiple(five->start + i * five->gap, five->multiples.step);
    ticks.push_back(tick_of(value));
  }
  return distinct(ticks);
}

std::string bar_word(std::string_view quantity, std::string_view length_unit) {
  std::string word(quantity);
  if (!length_unit.empty()) word += " (" + std::string(length_unit) + ")";
  return word;
}

int bar_row(const ShownRange& range, double value, int height) {
  const double span = range.highest - range.lowest;
  const double t = span > 0 ? (value - range.lowest) / span : 0.0;
  const double row = std::round((1.0 - t) * (height - 1));
  return static_cast<int>(std::clamp(row, 0.0, double(height - 1)));
}

std::vector<BarLabel> place_bar_labels(const ShownRange& range, int top, int height,
                                       int font_scale) {
  const int f = font_scale;
  std::vector<BarLabel> all;
  for (const BarTick& tick : bar_ticks(range)) all.push_back(label_at(range, tick, top, height, f));
  if (all.size() > 1 && !apart(all.front(), all.back(), f)) {
    all.clear();
    for (const BarTick& tick : distinct({tick_of(range.lowest), tick_of(range.highest)})) {
      all.push_back(label_at(range, tick, top, height, f));
    }
    if (all.size() > 1 && !apart(all.front(), all.back(), f)) all.pop_back();
  }
  // The ends, then those between from the middle out, each pair of labels as far from
  // either end where both stand apart from those taken.
  const std::size_t n = all.size();
  if (n <= 2) return all;
  std::vector<bool> taken(n, false);
  taken.front() = taken.back() = true;
  for (std::size_t i = (n - 1) / 2; i > 0; --i) {
    const std::size_t pair[] = {i, n - 1 - i};
    bool fits = true;
    for (std::size_t at : pair) {
      for (std::size_t j = 0; j < n; ++j) fits = fits && (!taken[j] || apart(all[at], all[j], f));
    }
    if (fits && apart(all[pair[0]], all[pair[1]], f)) taken[pair[0]] = taken[pair[1]] = true;
    if (fits && pair[0] == pair[1]) taken[i] = true;
  }
  std::vector<BarLabel> labels;
  for (std::size_t i = 0; i < n; ++i) {
    if (taken[i]) labels.push_back(all[i]);
  }
  return labels;
}

void draw_bar_labels(RgbaImage& image, const std::vector<BarLabel>& labels, int bar_right,
                     int bar_width, int labels_left, int font_scale, Rgba ink) {
  const int f = font_scale;
  for (const BarLabel& label : labels) {
    // The tick lies inside the bar, where it cannot be taken for a minus sign: black on
    // a light colour, white on a dark one, as the bar is at the value's own row.
    const int row = std::clamp(label.tick_top + f / 2, 0, image.height() - 1);
    const Rgba under = image.at(std::clamp(bar_right - 1, 0, image.width() - 1), row);
    const int light = 299 * under.r + 587 * under.g + 114 * under.b;
    const Rgba tick = light >= 128 * 1000 ? Rgba{0, 0, 0, 255} : Rgba{255, 255, 255, 255};
    image.fill(bar_right - bar_width / 4, label.tick_top, bar_right, label.tick_top + f, tick);
    draw_text(image, labels_left, label.top, label.tick.text, f, ink);
  }
}

}  // namespace picture
