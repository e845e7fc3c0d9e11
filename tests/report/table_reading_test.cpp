// Reading class tables: the tables temphist writes, tables edited by hand in the same shape,
// and the tables that cannot be shown, each with its message and exit code.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "report/report_runs.h"

namespace temphist::testing {
namespace {

namespace fs = std::filesystem;

// The lines of a table as temphist writes it: the edges -50 to 98, with `count` in the class
// whose edge is 20 and none elsewhere.
std::vector<std::string> table_lines(const std::string& count = "3.000000") {
  std::vector<std::string> lines;
  for (int edge = -50; edge <= 98; ++edge) {
    char line[64];
    // Zero is written in exponent form and other numbers with six decimals, right-aligned in 15
    // columns around a tab. A longer count widens its field instead of being cut. The temporary
    // string behind c_str() lives until the call is over.
    std::snprintf(line, sizeof line, " %15s\t%15s",
                  edge == 0 ? "0.000000E+00" : (std::to_string(edge) + ".000000").c_str(),
                  edge == 20 ? count.c_str() : "0.000000E+00");
    lines.emplace_back(line);
  }
  return lines;
}

// The line end also follows the last line. The case without a final line end relies on this when
// it cuts two characters off.
std::string joined(const std::vector<std::string>& lines, const std::string& end = "\r\n") {
  std::string text;
  for (const std::string& line : lines) text += line + end;
  return text;
}

// The table lies alone in its directory, without a run description. The directory lasts until the
// program has finished, and the result carries the output, so nothing is read from it afterwards.
ProcessRun report_on(const std::string& table, const std::vector<std::string>& options = {}) {
  const ScratchDir scratch;
  write_file(scratch.path / "DATA.BND", table);
  std::vector<std::string> arguments = options;
  arguments.emplace_back("DATA.BND");
  return run_report(scratch.path, arguments);
}

using Edit = std::function<void(std::vector<std::string>&)>;

// A case starts from a good table and spoils it in one place, so the message can only be about
// that edit.
struct BadTable {
  const char* what;
  Edit edit;
  std::string message;  // after "temphist-report: DATA.BND"
};

TEST(TableReading, ABadLineIsNamedWithItsFileAndExitsWith2) {
  const std::string NOT_TWO = ": expected two numbers, a class edge and its count";
  const BadTable cases[] = {
      {"a fraction of a value", [](auto& l) { l[6] = " -44.000000\t1.5"; },
       ", line 7: the count 1.5 is not a whole number of values"},
      {"a negative count", [](auto& l) { l[6] = " -44.0 -2"; },
       ", line 7: the count -2 is not a whole number of values"},
      {"one number", [](auto& l) { l[4] = " -46.000000"; }, ", line 5" + NOT_TWO},
      {"a word for the count", [](auto& l) { l[4] = " -46.0 many"; }, ", line 5" + NOT_TWO},
      {"a text for the count", [](auto& l) { l[4] = " -46.0 '3'"; }, ", line 5" + NOT_TWO},
      {"a null count", [](auto& l) { l[4] = " -46.0,,"; }, ", line 5" + NOT_TWO},
      {"a slash for the count", [](auto& l) { l[4] = " -46.0 /"; }, ", line 5" + NOT_TWO},
      {"an empty line", [](auto& l) { l.insert(l.begin() + 4, ""); }, ", line 5" + NOT_TWO},
      {"one number on the last line", [](auto& l) { l[148] = " 98.000000"; },
       ", line 149" + NOT_TWO},
      {"a class left out", [](auto& l) { l.erase(l.begin() + 9); },
       ", line 10: the class edge -40.0 does not follow -42.0 by the class width 1.0"},
      {"an edge half a class off", [](auto& l) { l[9] = " -40.5 0"; },
       ", line 10: the class edge -40.5 does not follow -42.0 by the class width 1.0"},
      {"148 classes", [](auto& l) { l.pop_back(); },
       ", line 149: the table ends after 148 classes; 149 are expected"},
      {"150 classes", [](auto& l) { l.emplace_back(" 99.000000\t0.000000E+00"); },
       ", line 150: more than 149 classes; 149 are expected"},
  };
  for (const BadTable& c : cases) {
    // Built anew for each case, because the edit changes the lines in place.
    std::vector<std::string> lines = table_lines();
    c.edit(lines);
    // The chart and the CSV must fail alike. The empty output also shows that no good rows are
    // printed before a bad one is found, even when it is the last.
    for (const auto& options : {std::vector<std::string>{}, std::vector<std::string>{"--csv"}}) {
      ProcessRun run = report_on(joined(lines), options);
      EXPECT_EQ(run.err, "temphist-report: DATA.BND" + c.message + "\n") << c.what;
      EXPECT_EQ(run.out, "") << c.what;
      EXPECT_EQ(run.exit_code, 2) << c.what;
    }
  }
}

TEST(TableReading, ATableWithoutValuesSaysSoAndExitsWith1) {
  // A file of empty lines counts as empty and exits with 1, whereas an empty line between classes,
  // as tested above, is a bad line and exits with 2.
  const std::string EMPTY = ": the class table is empty (the run stopped before writing it)";
  const struct {
    const char* what;
    std::string table;
    std::string message;
  } cases[] = {
      {"an empty file", "", EMPTY},
      {"empty lines only", "\r\n\r\n", EMPTY},
      {"no class holds a value", joined(table_lines("0.000000E+00")), ": no class holds a value"},
  };
  for (const auto& c : cases) {
    // With "-" the SVG would go to standard output, so the empty output checked below shows that
    // no picture was begun.
    for (const auto& options :
         {std::vector<std::string>{}, std::vector<std::string>{"--svg", "-"}}) {
      ProcessRun run = report_on(c.table, options);
      EXPECT_EQ(run.err, "temphist-report: DATA.BND" + c.message + "\n") << c.what;
      EXPECT_EQ(run.out, "") << c.what;
      EXPECT_EQ(run.exit_code, 1) << c.what;
    }
  }
}

TEST(TableReading, AMissingTableExitsWith2) {
  ProcessRun run = run_report(REPORT_FIXTURES, {"NONE.BND"});
  EXPECT_EQ(run.err, "temphist-report: NONE.BND: no such file\n");
  EXPECT_EQ(run.exit_code, 2);
}

// The CSV line of the class whose edge is 20.
std::string csv_line_of_class_20(const std::string& csv) {
  // The leading line end ties the match to the start of a line; without it the upper edge in
  // "19.0,20.0," or the edge -20.0 would match too. The result leaves out both line ends, as in
  // "20.0,21.0,3". When the class is not found the result is empty, and the comparison fails with
  // the case's name.
  const std::size_t at = csv.find("\n20.0,");
  return at == std::string::npos ? "" : csv.substr(at + 1, csv.find('\n', at + 1) - at - 1);
}

TEST(TableReading, ATableEditedByHandInTheSameShapeIsRead) {
  // The large counts check that no digit is lost: 2^24 + 1 would come back as 16777216 from a
  // 32-bit real, and 0.16777217D+08 is the same number with a Fortran double precision exponent.
  // 2^53 ends the range in which a 64-bit real holds every whole number.
  const struct {
    const char* what;
    std::string table;
    std::string count;
  } cases[] = {
      {"LF line ends", joined(table_lines(), "\n"), "3"},
      {"no line end after the last line",
       [] {
         // The last two characters are the CR and LF of the final line, so the table ends right
         // after its last count.
         std::string text = joined(table_lines());
         return text.substr(0, text.size() - 2);
       }(),
       "3"},
      {"empty lines after the table", joined(table_lines()) + "\r\n\r\n", "3"},
      {"plain numbers and commas",
       [] {
         // Edges and counts are whole numbers here, without blanks, decimals or tabs, and a comma
         // alone parts them.
         std::string text;
         for (int edge = -50; edge <= 98; ++edge)
           text += std::to_string(edge) + "," + (edge == 20 ? "3" : "0") + "\n";
         return text;
       }(),
       "3"},
      // Counts from 2^24 up are whole numbers that a 32-bit real cannot hold.
      {"a count of 2^24 + 1", joined(table_lines("16777217.0000000")), "16777217"},
      {"a count in exponent form", joined(table_lines("0.16777217D+08")), "16777217"},
      {"a count of 2^53", joined(table_lines("9007199254740992.0")), "9007199254740992"},
  };
  for (const auto& c : cases) {
    ProcessRun run = report_on(c.table, {"--csv"});
    EXPECT_EQ(run.exit_code, 0) << c.what << ": " << run.err;
    // The count must come out as plain digits, whatever form it had in the table.
    EXPECT_EQ(csv_line_of_class_20(run.out), "20.0,21.0," + c.count) << c.what;
  }
}

// The statements open the files under names of their own, so any path reads: one longer than
// an OPEN takes, and one whose name is a device's.
TEST(TableReading, AnyPathReads) {
  const ScratchDir scratch;
  // The folder name alone has 90 characters, and the whole path is passed to the program, not just
  // the file name.
  const fs::path folder = scratch.path / std::string(90, 'd');
  fs::create_directory(folder);
  write_file(folder / "CON.BND", joined(table_lines()));
  // The run description has the table's name with the other extension. The figure 12 in the output
  // shows that it too was found and read under the long path and the device name.
  write_file(folder / "CON.INF",
             "          12 Lines processed\r\n           1 Errors occurred\r\n");
  ProcessRun run = run_report(scratch.path, {(folder / "CON.BND").string()});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.out.find("\nLines processed:               12\n"), std::string::npos) << run.out;
  // A line that does not end in the label holds no figure.
  EXPECT_EQ(run.out.find("Read errors"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace temphist::testing
