// What the table says in a few figures.
#pragma once

#include <cstddef>

#include "report/class_table.h"

namespace temphist::report {

struct Summary {
  double values = 0.0;  // the sum of the counts
  // Rows of the lowest and highest class that hold a value, and of the most frequent one (the
  // lowest of those with the largest count). Meaningful when `values` is above 0.
  std::size_t lowest = 0;
  std::size_t highest = 0;
  std::size_t most_frequent = 0;
  // Estimates that take every value at the midpoint of its class. The standard deviation is
  // that of the values counted (divided by their number, not by one less).
  double mean = 0.0;
  double median = 0.0;
  double deviation = 0.0;
};

Summary summarize(const ClassTable& table);

// The midpoint of a class.
inline double midpoint(const ClassRow& row) {
  return row.lower + CLASS_WIDTH / 2;
}

}  // namespace temphist::report
