// The run description that goes with a class table, as temphist names the two.
#include <gtest/gtest.h>

#include "report/class_table.h"

namespace temphist::report {
namespace {

TEST(InfoFileName, TheTableExtensionBecomesInfAsTemphistCutsIt) {
  const struct {
    const char* table;
    const char* info;
  } cases[] = {
      {"DATA.BND", "DATA.INF"},
      {"data.bnd", "data.inf"},
      {"/runs/7/DATA.BND", "/runs/7/DATA.INF"},
      // A data name without a dot in its first nine characters: a cut extension.
      {"DATA     .BN", "DATA     .IN"},
      {"ABCDEFGHI.BN", "ABCDEFGHI.IN"},
      // A blank data name.
      {".BN", ".IN"},
      {".BND", ".INF"},
      {"table.txt", "table.inf"},
      {"runs.d/DATA", "runs.d/DATA.INF"},
      {"DATA", "DATA.INF"},
  };
  for (const auto& c : cases) EXPECT_EQ(info_file_name(c.table), c.info) << c.table;
}

}  // namespace
}  // namespace temphist::report
