// The counts of the data pass and their reports at sizes a 32-bit count cannot reach: the pass
// counts on from counts set near those sizes, over a short data file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "dialogue/classify_value.h"
#include "dialogue/dialogue_steps.h"
#include "dialogue/run_state.h"
#include "list/list_read.h"
#include "support/runtime_fixture.h"

namespace temphist::testing {
namespace {

// Free format, one value a line: three values in classes 63 and 64, and one line that fails.
const std::string DATA = "12.5\n12.5\nx\n13.5\n";

struct PassSession : RuntimeSession {
  // The data file and the result files, connected as the dialogue leaves them.
  void begin(const std::string& data = DATA) {
    create_file(dir.file("DATA.DAT"), data);
    start();
    ASSERT_EQ(open(DATA_UNIT, dir.file("DATA.DAT"), "OLD"), 0);
    ASSERT_EQ(open(TABLE_UNIT, dir.file("DATA.BND"), "NEW"), 0);
    ASSERT_EQ(open(INFO_UNIT, dir.file("DATA.INF")), 0);
    s.column_number = 1;
    s.progress_count = 1;
  }

  // Counts the data lines on from the state's counts, writes the reports and ends the program
  // as it does, so that the files are complete.
  void pass_and_report() {
    count_data_lines(*rt, s);
    write_reports(*rt, s);
    close_all_units(*rt);
  }

  RunState s;
};

// A record of the class table; the edge 0.0 takes the exponent form.
std::string table_line(int edge, const std::string& count) {
  char text[64];
  if (edge == 0)
    std::snprintf(text, sizeof text, " %15s\t%s\r\n", "0.000000E+00", count.c_str());
  else
    std::snprintf(text, sizeof text, " %15.6f\t%s\r\n", static_cast<double>(edge), count.c_str());
  return text;
}

// The class table with the counts of classes 63 and 64 as written; all others are zero.
std::string class_table(const std::map<int, std::string>& written) {
  std::string table;
  for (int k = 1; k <= 149; ++k) {
    const auto found = written.find(k);
    table += table_line(k - 51, found == written.end() ? "   0.000000E+00" : found->second);
  }
  return table;
}

TEST(CountsAtAnySize, ClassCountsAreExactBeyondThePrecisionOfA32BitReal) {
  PassSession p;
  p.begin();
  RunState& s = p.s;
  s.counts[63] = 16'777'215;
  s.counts[64] = 16'777'213;
  p.pass_and_report();
  // From 16,777,216 up in the 64-bit real form; below it as a 32-bit real, as ever.
  EXPECT_EQ(contents_of(p.dir.file("DATA.BND")),
            class_table({{63, "  1.677721700000000E+007"}, {64, "   1.677721E+07"}}));

  // A list-directed READ takes the count back exactly.
  RuntimeSession again;
  create_file(again.dir.file("DATA.BND"), contents_of(p.dir.file("DATA.BND")));
  again.start();
  ASSERT_EQ(again.open(13, again.dir.file("DATA.BND"), "OLD"), 0);
  for (int k = 1; k < 63; ++k) ASSERT_EQ(ListRead(*again.rt, UnitRef::of(13)).finish(), 0);
  float edge = 0;
  double count = 0;
  EXPECT_EQ(
      ListRead(*again.rt, UnitRef::of(13)).item(Item::of(edge)).item(Item::of(count)).finish(), 0);
  EXPECT_EQ(edge, 12.0f);
  EXPECT_EQ(count, 16'777'217.0);
}

TEST(CountsAtAnySize, LineAndErrorCountsGoPastThirtyTwoBits) {
  const struct {
    std::int64_t lines_before;
    std::int64_t errors_before;
    std::string lines;   // the number of lines processed, as written
    std::string errors;  // the number of errors, as written
  } cases[] = {
      {0, 0, "          4", "          1"},
      {2'147'483'646, 2'147'483'647, " 2147483650", " 2147483648"},
      {99'999'999'999, 4'294'967'295, "100000000003", " 4294967296"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    PassSession fresh;
    fresh.begin();
    fresh.s.line_count = c.lines_before;
    fresh.s.error_count = c.errors_before;
    fresh.pass_and_report();
    EXPECT_EQ(contents_of(fresh.dir.file("DATA.INF")),
              " " + c.lines + " Lines processed\r\n  \r\n " + c.errors +
                  " Errors occurred in reading data\r\n");
    EXPECT_NE(fresh.platform.stdout_text().find("\r\n" + c.lines + " Lines processed\r\n \r\n" +
                                                c.errors + " Errors occurred in reading data"),
              std::string::npos)
        << fresh.platform.stdout_text();
  }
}

// The pass counts each value in the class the search by addition finds, whether the layout lets
// the search keep its edges (classes that adjoin) or not (edges that stop growing at a large
// lower edge; more classes than edges are kept for), the first value setting the class count,
// and whatever layout the edges the search holds as it starts were kept for.
TEST(DataPass, EachValueIsCountedInTheClassOfTheSearchByAddition) {
  const HistogramRange usual{};
  const HistogramRange wider{-50.0f, 99, 2.0f, 0};
  const HistogramRange shifted{-49.0f, 100, 1.0f, 0};
  const struct {
    HistogramRange layout;
    std::vector<std::string> lines;  // "x" fails to read
    const HistogramRange* kept_for;  // the layout of the edges kept as the pass starts, if any
  } cases[] = {
      {usual, {"12.5", "-50", "x", "98.9", "12.5"}, nullptr},
      {{16'777'216.0f, 16'777'230, 1.0f, 0}, {"16777216", "x", "16777216"}, nullptr},
      {{-50.0f, 200, 1.0f, 0}, {"12.5", "-50", "x", "98.9", "99.5"}, nullptr},
      {wider, {"12.5", "-50", "x", "98.9", "12.5"}, &usual},
      {usual, {"12.5", "-50", "x", "98.9", "12.5"}, &shifted},
      {{16'777'216.0f, 16'777'230, 1.0f, 0}, {"16777216", "x", "16777216"}, &usual},
  };
  for (const auto& c : cases) {
    std::string data;
    for (const std::string& line : c.lines) data += line + "\n";
    SCOPED_TRACE(data + (c.kept_for != nullptr ? "after edges kept for another layout" : ""));
    PassSession p;
    p.begin(data);
    p.s.range = c.layout;
    if (c.kept_for != nullptr) {
      // The class count is worked out once for the run, here by the value classified for the
      // layout the edges were kept for.
      HistogramRange other = *c.kept_for;
      std::int32_t k = 0;
      ASSERT_TRUE(find_class_in_full(p.s.search, 12.5f, k, other));
      p.s.range.class_count = other.class_count;
      ASSERT_TRUE(edges_kept_for(p.s.search, other));
    }
    count_data_lines(*p.rt, p.s);

    HistogramRange range = p.s.range;
    ClassSearch scratch;
    std::int32_t k = 0;
    find_class_in_full(scratch, 0.0f, k, range);  // sets the class count, if not yet set
    ClassCounts expected;
    for (const std::string& line : c.lines) {
      if (line == "x") continue;
      ASSERT_TRUE(find_class_by_addition(scratch, std::stof(line), k, range));
      ++expected[k];
    }
    for (std::int32_t i = 1; i <= COUNT_SLOTS; ++i) EXPECT_EQ(p.s.counts[i], expected[i]) << i;
    EXPECT_EQ(p.s.error_count, 1);
  }
}

// A progress mark after every tenth value counted, a failed line not counting, from whatever
// progress count the pass starts at; the count it leaves is where the next pass goes on.
TEST(DataPass, AProgressMarkFollowsEveryTenthValue) {
  std::string data;
  for (int i = 1; i <= 25; ++i) data += i % 7 == 0 ? "x\n" : "12.5\n";
  for (const std::int32_t first : {1, 4, 10, 11, 40, 0, -3}) {
    SCOPED_TRACE(first);
    // As counted one by one: a mark when the count would pass 10.
    std::int32_t progress = first;
    int marks = 0;
    for (int i = 1; i <= 25; ++i)
      if (i % 7 != 0 && ++progress > 10) {
        progress = 1;
        ++marks;
      }
    PassSession p;
    p.begin(data);
    p.s.progress_count = first;
    count_data_lines(*p.rt, p.s);
    const std::string out = p.platform.stdout_text();
    EXPECT_EQ(std::count(out.begin(), out.end(), '.'), marks) << out;
    EXPECT_EQ(p.s.progress_count, progress);
  }
  // A pass over no value leaves any count as it was.
  PassSession p;
  p.begin("x\n");
  p.s.progress_count = 40;
  count_data_lines(*p.rt, p.s);
  EXPECT_EQ(p.s.progress_count, 40);
}

}  // namespace
}  // namespace temphist::testing
