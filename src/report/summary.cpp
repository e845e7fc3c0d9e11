#include "report/summary.h"

#include <cmath>

namespace temphist::report {

namespace {

// The midpoint of the class that holds the value of rank `rank` (from 1) in ascending order.
double midpoint_at_rank(const ClassTable& table, double rank) {
  double below = 0.0;
  for (const ClassRow& row : table.rows) {
    below += row.count;
    if (below >= rank) return midpoint(row);
  }
  return midpoint(table.rows.back());
}

}  // namespace

Summary summarize(const ClassTable& table) {
  Summary s;
  bool seen = false;
  double weighted = 0.0;
  for (std::size_t i = 0; i < table.rows.size(); ++i) {
    const double count = table.rows[i].count;
    if (count <= 0.0) continue;
    if (!seen) s.lowest = i;
    seen = true;
    s.highest = i;
    if (count > table.rows[s.most_frequent].count) s.most_frequent = i;
    s.values += count;
    weighted += count * midpoint(table.rows[i]);
  }
  if (!seen) return s;
  s.mean = weighted / s.values;
  double squares = 0.0;
  for (const ClassRow& row : table.rows) {
    const double off = midpoint(row) - s.mean;
    squares += row.count * off * off;
  }
  s.deviation = std::sqrt(squares / s.values);
  // An odd number of values has one middle value; an even number, two to take the mean of.
  const double half = std::floor(s.values / 2);
  s.median = std::fmod(s.values, 2.0) == 1.0
                 ? midpoint_at_rank(table, half + 1)
                 : (midpoint_at_rank(table, half) + midpoint_at_rank(table, half + 1)) / 2;
  return s;
}

}  // namespace temphist::report
