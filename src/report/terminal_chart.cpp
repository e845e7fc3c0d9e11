/*
 * Renders a class table as text: a report with a bar chart for the terminal, a CSV listing, and a
 * line of totals that the SVG chart also uses. terminal_report writes the labelled figures, then
 * measures the columns over the rows it will print, and only then draws them, because the room for
 * the bars depends on those widths. Bars are scaled to the most frequent class, which fills the
 * whole bar area.
 */
#include <algorithm>
#include <cmath>

#include "report/charts.h"
#include "report/number_text.h"

namespace temphist::report {

namespace {

// The narrowest bar area the chart keeps, however narrow the terminal.
constexpr int LEAST_BAR_WIDTH = 10;
// Fits the longest label, "Standard deviation (estimate)", with its 29 characters, the colon and
// one blank.
constexpr int LABEL_WIDTH = 31;

// Text that is already wide enough is returned uncut; the test also keeps the unsigned subtraction
// from wrapping round.
std::string padded_left(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

void add_line(std::string& out, std::string_view label, const std::string& value) {
  std::string line(label);
  line += ':';
  // A label too long for the column still gets one blank before its value.
  line.resize(std::max<std::size_t>(line.size() + 1, LABEL_WIDTH), ' ');
  out += line + value + '\n';
}

std::string range_text(const ClassRow& row) {
  return edge_text(row.lower) + " .. " + edge_text(row.upper());
}

// U+2588 (full block) down to U+258F (one eighth), in UTF-8.
std::string eighth_blocks(long eighths) {
  // 19 eighths give two full blocks and a rest of 3, whose last byte is 0x90 - 3 = 0x8D, the block
  // of three eighths.
  std::string bar;
  for (long i = 0; i < eighths / 8; ++i) bar += "\xE2\x96\x88";
  if (const long rest = eighths % 8; rest != 0) {
    bar += "\xE2\x96";
    bar += static_cast<char>(0x90 - rest);
  }
  return bar;
}

// A non-empty class always shows at least the smallest piece of bar.
long bar_units(double count, double largest, int width, int units_per_cell) {
  if (count <= 0.0) return 0;
  // With a largest count of 1000, a width of 40 and 8 units per cell, a count of 1 comes to 0.32
  // and rounds to 0, which the next line raises to 1.
  const long units = std::lround(count / largest * width * units_per_cell);
  return std::max(units, 1L);
}

}  // namespace

// `s` must belong to this table, and the table must have rows, because the row numbers in `s` are
// used without a check.
std::string terminal_report(const ClassTable& table, const Summary& s, std::string_view name,
                            const TerminalSettings& settings) {
  std::string out = "Class table " + std::string(name) + "\n";
  add_line(out, "Values counted", count_text(s.values));
  if (table.lines_processed)
    add_line(out, "Lines processed", std::to_string(*table.lines_processed));
  if (table.read_errors) add_line(out, "Read errors", std::to_string(*table.read_errors));
  add_line(out, "Lowest class", range_text(table.rows[s.lowest]));
  add_line(out, "Highest class", range_text(table.rows[s.highest]));
  const ClassRow& mode = table.rows[s.most_frequent];
  // The count includes the most frequent class itself, so only a result above 1 means a tie.
  const auto tied = std::count_if(table.rows.begin(), table.rows.end(),
                                  [&](const ClassRow& row) { return row.count == mode.count; });
  add_line(out, "Most frequent class",
           range_text(mode) + " (" + count_text(mode.count) +
               (mode.count == 1.0 ? " value" : " values") +
               (tied > 1 ? ", the lowest of " + std::to_string(tied) + " such classes)" : ")"));
  add_line(out, "Mean (estimate)", fixed_text(s.mean, 2));
  add_line(out, "Median (estimate)", fixed_text(s.median, 2));
  add_line(out, "Standard deviation (estimate)", fixed_text(s.deviation, 2));
  out += "Estimates take every value at the midpoint of its class.\n\n";

  // The width of the text counts, not the size of the number: "-5" needs more room than "7".
  std::size_t lower_width = 0;
  std::size_t upper_width = 0;
  std::size_t count_width = 0;
  for (std::size_t i = s.lowest; i <= s.highest; ++i) {
    lower_width = std::max(lower_width, edge_text(table.rows[i].lower).size());
    upper_width = std::max(upper_width, edge_text(table.rows[i].upper()).size());
    count_width = std::max(count_width, count_text(table.rows[i].count).size());
  }
  // The row's text, a blank, the bar; the terminal's last column stays free so that a full bar
  // never wraps.
  const int prefix = static_cast<int>(lower_width + 4 + upper_width + 2 + count_width + 1);
  // With 80 columns and widths of 5, 5 and 3, the prefix is 20 and the bars get 59. With 25
  // columns only 4 would be left, so the minimum of 10 applies and long bars may wrap.
  const int bar_width = std::max(LEAST_BAR_WIDTH, settings.columns - prefix - 1);
  const double largest = table.rows[s.most_frequent].count;
  for (std::size_t i = s.lowest; i <= s.highest; ++i) {
    const ClassRow& row = table.rows[i];
    out += padded_left(edge_text(row.lower), lower_width) + " .. " +
           padded_left(edge_text(row.upper()), upper_width) + "  " +
           padded_left(count_text(row.count), count_width);
    // An empty class between the outer ones keeps its line, so the vertical scale has no jumps,
    // but it gets no trailing blank.
    if (row.count > 0.0) {
      out += ' ';
      out += settings.utf8
                 ? eighth_blocks(bar_units(row.count, largest, bar_width, 8))
                 : std::string(
                       static_cast<std::size_t>(bar_units(row.count, largest, bar_width, 1)), '#');
    }
    out += '\n';
  }
  return out;
}

// Lists the empty classes at both ends too, which the charts leave out.
std::string csv_table(const ClassTable& table) {
  std::string out = "lower,upper,count\n";
  for (const ClassRow& row : table.rows)
    out += edge_text(row.lower) + ',' + edge_text(row.upper()) + ',' + count_text(row.count) + '\n';
  return out;
}

// The optional parts depend on whether the table has the figure, not on its value, so a known zero
// is still written, as in "2 values counted, 1 line processed, 0 read errors".
std::string totals_text(const ClassTable& table, const Summary& s) {
  std::string text =
      count_text(s.values) + (s.values == 1.0 ? " value counted" : " values counted");
  if (table.lines_processed)
    text += ", " + std::to_string(*table.lines_processed) +
            (*table.lines_processed == 1 ? " line processed" : " lines processed");
  if (table.read_errors)
    text += ", " + std::to_string(*table.read_errors) +
            (*table.read_errors == 1 ? " read error" : " read errors");
  return text;
}

}  // namespace temphist::report
