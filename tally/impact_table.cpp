/*
 * Subtracts the reference run's volumes from the impact run's and writes the result to two units,
 * one of HTML and one of plain columns. After the heading, each year is a pass over the points
 * that writes the cells and adds to the row's sums and to the per-point sums behind the averages.
 * Sums stay unrounded and irep rounds at output, so two cells of 9 show as 0 and 0 beside a total
 * of 18.
 */
#include "tally/impact_table.h"

#include <cmath>
#include <limits>
#include <string>

#include "recio/format_runner.h"
#include "tally/html_text.h"
#include "utl/tokens.h"

namespace tally {
namespace {

using recio::FormattedWriter;

bool is_mainstem(const Parameters& params, int point) { return params.pointname[point][0] == '*'; }

// Characters 2 up to the last non-blank one; empty when that is the flag itself.
std::string_view shown_name(const Parameters& params, int point) {
  std::string_view name = params.pointname[point];
  const std::int32_t last = utl::length(name);
  // The first character goes whatever it is: "*Main" has last = 5 and gives the 4 characters
  // "Main". For a blank name last is 0, and -1 cast to an unsigned length would take in all the
  // blanks.
  return last <= 1 ? std::string_view() : name.substr(1, static_cast<std::size_t>(last - 1));
}

double difference(const RunVolumes& reference, const RunVolumes& impact, int point, int year) {
  return impact[point][year] - reference[point][year];
}

void write_heading(std::string_view title, const Parameters& params, recio::FileUnit& htm) {
  FormattedWriter(htm, "(A)").item("<table border>").finish_or_stop();
  FormattedWriter(htm, "(A,I2,3A)")
      .item("<tr align=\"center\"><th colspan=")
      .item(params.npoint + 3)
      .item(">")
      .item(html_text(title))
      .item(" (acre-feet)</th></tr>")
      .finish_or_stop();
  FormattedWriter(htm, "(A)").item("<tr align=\"center\"><th>Year</th>").finish_or_stop();
  for (int p = 0; p < params.npoint; ++p) {
    FormattedWriter(htm, "(3A)")
        .item("<th>")
        .item(html_text(shown_name(params, p)))
        .item("</th>")
        .finish_or_stop();
  }
  FormattedWriter(htm, "(A)").item("<th>Mainstem Total</th><th>Total</th></tr>").finish_or_stop();
}

// Ends the row that the caller opened, so it must come after the row's cells.
void write_sums(recio::FileUnit& htm, double mainstem, double total) {
  FormattedWriter(htm, "(A,2(I10,A))")
      .item("<td>")
      .item(irep(mainstem))
      .item("</td><td>")
      .item(irep(total))
      .item("</td></tr>")
      .finish_or_stop();
}

void write_cell(recio::FileUnit& htm, double value) {
  FormattedWriter(htm, "(A,I10,A)").item("<td>").item(irep(value)).item("</td>").finish_or_stop();
}

}  // namespace

std::int32_t irep(double x) {
  // A NaN fails each comparison below and would reach the cast, whose result is undefined for it.
  if (std::isnan(x)) return std::numeric_limits<std::int32_t>::min();
  if (std::fabs(x) < 10.0) return 0;
  // 12.5 becomes 13.0, and 12.49 becomes 12.99, cut to 12. The limits are then tested as doubles,
  // because casting a value out of range is undefined.
  const double rounded = std::trunc(x > 0.0 ? x + 0.5 : x - 0.5);
  if (rounded >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  if (rounded <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(rounded);
}

void table(std::string_view title, const RunVolumes& reference, const RunVolumes& impact,
           const Parameters& params, recio::FileUnit& htm, recio::FileUnit& dat) {
  write_heading(title, params, htm);
  std::array<double, kMaxPoints> running{};

  for (int m = 0; m < params.nyrs; ++m) {
    const std::int32_t year = params.iyr0 + m + 1;
    FormattedWriter(htm, "(A,I4,A)")
        .item("<tr align=\"right\"><td>")
        .item(year)
        .item("</td>")
        .finish_or_stop();
    double mainstem = 0.0;
    double total = 0.0;
    for (int p = 0; p < params.npoint; ++p) {
      const double d = difference(reference, impact, p, m);
      running[p] += d;
      if (is_mainstem(params, p)) mainstem += d;
      total += d;
      write_cell(htm, d);
    }
    write_sums(htm, mainstem, total);

    // At most 32 points and two sums make 34 values, well within 99, so a year stays on one line.
    FormattedWriter line(dat, "(I4,99I10)");
    line.item(year);
    for (int p = 0; p < params.npoint; ++p) line.item(irep(difference(reference, impact, p, m)));
    line.item(irep(mainstem)).item(irep(total));
    line.finish_or_stop();
  }

  FormattedWriter(htm, "(A,2(I4,A))")
      .item("<tr align=\"right\"><td>Average ")
      .item(params.iyr0 + 1)
      .item("-")
      .item(params.iyr0 + params.nyrs)
      .item("</td>")
      .finish_or_stop();
  double mainstem = 0.0;
  double total = 0.0;
  for (int p = 0; p < params.npoint; ++p) {
    // read_parameters refuses a span of no years, so nyrs from there is at least 1.
    const double average = running[p] / static_cast<double>(params.nyrs);
    if (is_mainstem(params, p)) mainstem += average;
    total += average;
    write_cell(htm, average);
  }
  write_sums(htm, mainstem, total);
  FormattedWriter(htm, "(A)").item("</table>").finish_or_stop();
}

}  // namespace tally
