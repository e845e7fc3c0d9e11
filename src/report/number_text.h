// Numbers as the report shows them.
#pragma once

#include <string>

namespace temphist::report {

// The shortest text that reads back as the same double: 12, 12.5, 1e+30.
std::string number_text(double value);
// A whole number without a point, every digit exact: 1461, 16777217.
std::string count_text(double count);
// Fixed point with `decimals` digits after the point: 12.0, -3.25; never "-0.0".
std::string fixed_text(double value, int decimals);

// A class edge (or width) with one decimal when that is exact (12.0, -3.0), else as it reads
// back (12.25).
std::string edge_text(double edge);

}  // namespace temphist::report
