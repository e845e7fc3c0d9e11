/*
 * Draws a class table as one complete SVG bar chart held in a string. The scales come first,
 * because the two coordinate functions in svg_chart divide by them. The elements are then appended
 * in painting order (background, grid, bars, axes, labels), so that later ones cover earlier ones.
 * The summary must come from the same table and count at least one value, since it gives the rows
 * to draw and the largest count to scale by.
 */
#include <cmath>

#include "report/charts.h"
#include "report/number_text.h"

namespace temphist::report {

namespace {

// The svg element in svg_chart spells out the same width and height as literals, so a new size has
// to be entered there too.
constexpr double WIDTH = 800;
constexpr double HEIGHT = 450;
// The plot area: the bars stand on its bottom edge, the counts rise to its top.
constexpr double PLOT_LEFT = 72;
constexpr double PLOT_RIGHT = 776;
constexpr double PLOT_TOP = 56;
// The space below holds the degree labels at y 374, the axis name at 396 and the totals at 430.
constexpr double PLOT_BOTTOM = 354;
constexpr double TICK_LENGTH = 5;

// These limit the parts, not the ticks: ten parts can have eleven ticks, as from 0 to 10 in steps
// of 1.
constexpr int MOST_DEGREE_TICKS = 10;
constexpr int MOST_COUNT_TICKS = 5;

constexpr const char* BAR_COLOUR = "#3a6ea5";
constexpr const char* INK = "#333333";
constexpr const char* GRID = "#dddddd";

// The smallest step of 1, 2 or 5 times a power of ten (at least 1) that cuts `range` into at
// most `most` parts.
double round_step(double range, int most) {
  // Steps are tried in ascending order (1, 2, 5, 10, 20, ...), so the first that fits is the
  // smallest. A range of 37 in at most 10 parts gives 18.5 parts at step 2 and 7.4 at step 5, so 5
  // is returned.
  for (double power = 1;; power *= 10)
    for (double factor : {1.0, 2.0, 5.0})
      if (range / (factor * power) <= most) return factor * power;
}

std::string coordinate(double value) {
  return fixed_text(value, 2);
}

// An apostrophe can stay as it is because the attributes here are written in double quotes.
std::string escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Only `text` is escaped; `anchor` and `extra` go into the tag unchanged, so they must be
// ready-made markup.
std::string text_element(double x, double y, std::string_view anchor, std::string_view text,
                         std::string_view extra = {}) {
  std::string out = "<text x=\"" + coordinate(x) + "\" y=\"" + coordinate(y) + "\" text-anchor=\"" +
                    std::string(anchor) + "\"";
  if (!extra.empty()) out += " " + std::string(extra);
  return out + ">" + escaped(text) + "</text>\n";
}

// The line has no stroke of its own and takes it from the group around it.
std::string line_element(double x1, double y1, double x2, double y2) {
  return "<line x1=\"" + coordinate(x1) + "\" y1=\"" + coordinate(y1) + "\" x2=\"" +
         coordinate(x2) + "\" y2=\"" + coordinate(y2) + "\"/>\n";
}

}  // namespace

// For classes from 12 to 30 degrees with a largest count of 37, the degree step is 2 (9 parts),
// the count step 10 and the top of the scale 40.
std::string svg_chart(const ClassTable& table, const Summary& s, std::string_view title_name) {
  const double lowest = table.rows[s.lowest].lower;
  // Taking the upper edge gives the last bar its full width and keeps the range above zero even
  // when a single class holds everything.
  const double highest = table.rows[s.highest].upper();
  const double largest = table.rows[s.most_frequent].count;
  const double degree_step = round_step(highest - lowest, MOST_DEGREE_TICKS);
  const double count_step = round_step(largest, MOST_COUNT_TICKS);
  const double count_top = std::ceil(largest / count_step) * count_step;
  auto x_of = [&](double degrees) {
    return PLOT_LEFT + (degrees - lowest) / (highest - lowest) * (PLOT_RIGHT - PLOT_LEFT);
  };
  // SVG's y grows downwards, so counts are subtracted from the bottom edge: 37 on a scale to 40
  // lies at 354 - 0.925 * 298 = 78.35.
  auto y_of = [&](double count) {
    return PLOT_BOTTOM - count / count_top * (PLOT_BOTTOM - PLOT_TOP);
  };
  const std::string title = std::string(title_name) + ": temperature readings per class of " +
                            edge_text(CLASS_WIDTH) + " degree";

  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"800\" height=\"450\" "
      "viewBox=\"0 0 800 450\" font-family=\"sans-serif\" font-size=\"12\">\n";
  // The title is kept unescaped until it is written, because text_element escapes it again for the
  // heading.
  out += "<title>" + escaped(title) + "</title>\n";
  out += "<rect x=\"0\" y=\"0\" width=\"" + coordinate(WIDTH) + "\" height=\"" +
         coordinate(HEIGHT) + "\" fill=\"#ffffff\"/>\n";
  out += text_element(WIDTH / 2, 32, "middle", title, "font-size=\"18\"");

  // Grid lines at the round counts, beneath the bars.
  out += std::string("<g stroke=\"") + GRID + "\" stroke-width=\"1\">\n";
  // The steps are whole numbers, so the repeated addition stays exact and the last line falls on
  // count_top itself. Zero is left to the axis.
  for (double count = count_step; count <= count_top; count += count_step)
    out += line_element(PLOT_LEFT, y_of(count), PLOT_RIGHT, y_of(count));
  out += "</g>\n";

  out += std::string("<g fill=\"") + BAR_COLOUR + "\">\n";
  for (std::size_t i = s.lowest; i <= s.highest; ++i) {
    const ClassRow& row = table.rows[i];
    // A skipped class leaves a gap of its own width, since each bar is placed by its edges and not
    // after the bar before it.
    if (row.count <= 0.0) continue;
    const double left = x_of(row.lower);
    const double top = y_of(row.count);
    out += "<rect x=\"" + coordinate(left) + "\" y=\"" + coordinate(top) + "\" width=\"" +
           coordinate(x_of(row.upper()) - left) + "\" height=\"" + coordinate(PLOT_BOTTOM - top) +
           "\"><title>" + edge_text(row.lower) + " .. " + edge_text(row.upper()) + ": " +
           count_text(row.count) + "</title></rect>\n";
  }
  out += "</g>\n";

  // The axes with their ticks.
  out += std::string("<g stroke=\"") + INK + "\" stroke-width=\"1\">\n";
  out += line_element(PLOT_LEFT, PLOT_BOTTOM, PLOT_RIGHT, PLOT_BOTTOM);
  out += line_element(PLOT_LEFT, PLOT_TOP, PLOT_LEFT, PLOT_BOTTOM);
  // The first multiple of the step that is not below the lowest edge: with -7 and a step of 5, the
  // ticks begin at -5.
  const double first_degree = std::ceil(lowest / degree_step) * degree_step;
  for (double degrees = first_degree; degrees <= highest; degrees += degree_step)
    out += line_element(x_of(degrees), PLOT_BOTTOM, x_of(degrees), PLOT_BOTTOM + TICK_LENGTH);
  for (double count = 0; count <= count_top; count += count_step)
    out += line_element(PLOT_LEFT - TICK_LENGTH, y_of(count), PLOT_LEFT, y_of(count));
  out += "</g>\n";

  out += std::string("<g fill=\"") + INK + "\">\n";
  for (double degrees = first_degree; degrees <= highest; degrees += degree_step)
    out += text_element(x_of(degrees), PLOT_BOTTOM + 20, "middle", fixed_text(degrees, 0));
  // The shift by 4 lowers the baseline so that the digits sit roughly level with their tick.
  for (double count = 0; count <= count_top; count += count_step)
    out += text_element(PLOT_LEFT - 9, y_of(count) + 4, "end", count_text(count));
  out += text_element((PLOT_LEFT + PLOT_RIGHT) / 2, PLOT_BOTTOM + 42, "middle", "degrees",
                      "font-size=\"13\"");
  // The text is placed at the origin and moved by the transform, which turns it first and then
  // shifts it, so it reads upwards around the middle of the plot, y 205.
  out += text_element(0, 0, "middle", "values",
                      "font-size=\"13\" transform=\"translate(22 " +
                          coordinate((PLOT_TOP + PLOT_BOTTOM) / 2) + ") rotate(-90)\"");
  out += text_element(WIDTH / 2, 430, "middle", totals_text(table, s), "font-size=\"13\"");
  out += "</g>\n</svg>\n";
  return out;
}

}  // namespace temphist::report
