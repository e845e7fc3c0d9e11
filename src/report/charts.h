// The three forms of the report: the summary and bar chart for a terminal, the CSV table and
// the SVG picture.
#pragma once

#include <string>
#include <string_view>

#include "report/class_table.h"
#include "report/summary.h"

namespace temphist::report {

struct TerminalSettings {
  int columns = 80;   // the width the chart fills
  bool utf8 = false;  // bars of eighth blocks; otherwise of '#'
};

// The summary, a blank line, then one row per class from the lowest to the highest that holds a
// value: its range, its count and a bar. `name` is the class table's file name as given.
std::string terminal_report(const ClassTable& table, const Summary& summary, std::string_view name,
                            const TerminalSettings& settings);

// "lower,upper,count" and one line per class, all of them, LF line ends.
std::string csv_table(const ClassTable& table);

// An SVG 1.1 bar chart of 800 by 450 units; `title_name` names the data in the title.
std::string svg_chart(const ClassTable& table, const Summary& summary, std::string_view title_name);

// The totals of the run, as far as they are known: "28 values counted, 28 lines processed,
// 0 read errors".
std::string totals_text(const ClassTable& table, const Summary& summary);

}  // namespace temphist::report
