// The SVG chart as a real renderer draws it: rsvg-convert makes a PNG of it, and its pixels
// show the bars where the table has its values.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "report/png_image.h"
#include "report/report_runs.h"

namespace temphist::testing {
namespace {

namespace fs = std::filesystem;

const Rgb BAR = {0x3a, 0x6e, 0xa5};

bool near_bar(Rgb c) {
  return std::abs(c.r - BAR.r) < 24 && std::abs(c.g - BAR.g) < 24 && std::abs(c.b - BAR.b) < 24;
}

bool have_renderer() {
  return std::system("command -v rsvg-convert >/dev/null 2>&1") == 0;
}

// The counts of the classes from the lowest to the highest that holds a value, from the CSV.
std::vector<long> shown_counts(const std::string& csv) {
  std::vector<long> counts;
  std::size_t at = csv.find('\n') + 1;
  while (at < csv.size()) {
    const std::size_t end = csv.find('\n', at);
    counts.push_back(std::stol(csv.substr(csv.rfind(',', end) + 1, end)));
    at = end + 1;
  }
  while (!counts.empty() && counts.back() == 0) counts.pop_back();
  std::size_t first = 0;
  while (first < counts.size() && counts[first] == 0) ++first;
  counts.erase(counts.begin(), counts.begin() + static_cast<long>(first));
  return counts;
}

struct Column {
  long count;
  int top;  // the highest row of bar colour at the column's middle; -1 when there is none
};

// Renders the table's chart and measures each class's column. The bars of the lowest and the
// highest class are the outermost, so they give where the columns lie.
std::vector<Column> rendered_columns(const fs::path& directory, const char* table) {
  const ScratchDir scratch;
  ProcessRun csv = run_report(directory, {"--csv", table});
  ProcessRun svg = run_report(directory, {"--svg", (scratch.path / "chart.svg").string(), table});
  EXPECT_EQ(svg.exit_code, 0) << svg.err;
  const std::string render = "rsvg-convert -o '" + (scratch.path / "chart.png").string() + "' '" +
                             (scratch.path / "chart.svg").string() + "'";
  EXPECT_EQ(std::system(render.c_str()), 0);
  std::string problem;
  const std::optional<PngImage> image = read_png(scratch.path / "chart.png", problem);
  EXPECT_TRUE(image) << problem;
  if (!image) return {};
  EXPECT_EQ(image->width, 800);
  EXPECT_EQ(image->height, 450);

  int left = image->width;
  int right = -1;
  for (int y = 0; y < image->height; ++y)
    for (int x = 0; x < image->width; ++x)
      if (near_bar(image->at(x, y))) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
  const std::vector<long> counts = shown_counts(csv.out);
  std::vector<Column> columns;
  const double width = double(right + 1 - left) / double(counts.size());
  for (std::size_t i = 0; i < counts.size(); ++i) {
    const int x = left + int((double(i) + 0.5) * width);
    int top = -1;
    for (int y = 0; y < image->height && top < 0; ++y)
      if (near_bar(image->at(x, y))) top = y;
    columns.push_back({counts[i], top});
  }
  return columns;
}

class ChartPixels : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!have_renderer()) GTEST_SKIP() << "rsvg-convert is not installed (Debian: librsvg2-bin)";
    if (!png_decoding_available()) GTEST_SKIP() << "built without zlib";
  }
};

// Columns with more values reach higher; columns with as many, as high; an empty class leaves
// its column without bar.
void expect_columns_follow_counts(const std::vector<Column>& columns) {
  ASSERT_FALSE(columns.empty());
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const Column& a = columns[i];
    EXPECT_EQ(a.count == 0, a.top < 0) << "column " << i << " count " << a.count;
    for (const Column& b : columns) {
      if (a.count == 0 || b.count == 0) continue;
      if (a.count > b.count) {
        EXPECT_LT(a.top, b.top) << "column " << i;
      } else if (a.count == b.count) {
        EXPECT_NEAR(a.top, b.top, 1) << "column " << i;
      }
    }
  }
}

TEST_F(ChartPixels, TheExampleShowsEachClassAtItsHeight) {
  const std::vector<Column> columns = rendered_columns(REPORT_FIXTURES / "example", "DATA.BND");
  expect_columns_follow_counts(columns);
  // The example has empty classes between its values, -3 .. -2 and 0 .. 1.
  ASSERT_EQ(columns.size(), 20u);
  EXPECT_LT(columns[1].top, 0);
  EXPECT_LT(columns[4].top, 0);
}

TEST_F(ChartPixels, TheTallestBarIsTheOneFilledHighest) {
  // 149 narrow columns: one with three values, one with two, the others with one or none.
  const std::vector<Column> columns =
      rendered_columns(SOURCE_DIR / "tests/fixtures/typed_format", "DATA.BND");
  expect_columns_follow_counts(columns);
  ASSERT_EQ(columns.size(), 149u);
  int highest = 0;
  for (std::size_t i = 0; i < columns.size(); ++i)
    if (columns[i].top >= 0 && columns[i].top < columns[std::size_t(highest)].top) highest = int(i);
  EXPECT_EQ(highest, 50);  // the class 0.0 .. 1.0
}

}  // namespace
}  // namespace temphist::testing
