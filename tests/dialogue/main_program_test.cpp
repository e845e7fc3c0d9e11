// The program as a user meets it: the built binary, run in a fresh directory with its answers
// piped in (separate console input and output units) or typed on a pseudo-terminal (one shared
// console unit), checked byte for byte on standard output, standard error, the exit code and
// the result files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "dialogue/program_runner.h"

namespace temphist::testing {
namespace {

namespace fs = std::filesystem;

// The prompts as the console shows them (the carriage-control blank is not shown).
const std::string FILE_PROMPT = "give the file name please ---> ";
const std::string LINE_PROMPT = "give the line number please ---> ";
const std::string FREE_PROMPT = "free-format? (y/n) ---> ";
const std::string FORMAT_PROMPT = "give the format please ---> ";
const std::string CONTINUE_PROMPT = "press any key to continue ---> ";
const std::string COLUMN_PROMPT = "now give the column number please ---> ";

const std::string STOP = "Stop - Program terminated.\r\n\r\n";
const std::string END_OF_INPUT_REPORT =
    "\r\nrun-time error F6501: READ(CON)\r\n- end of file encountered\r\n";
const std::string INTEGER_NEEDED = "ERROR IN DATA ENTRY - An integer is needed\r\n \r\n";
const std::string FIRST_BOX_TOP = " \r\n \r\n \t ________________________________________ ";

// The prompts in the order they were shown, one letter each: F file name, L line number,
// Y free format, T typed format, K continue, C column number.
std::string prompts_seen(const std::string& out) {
  const std::pair<char, const std::string*> prompts[] = {
      {'F', &FILE_PROMPT},   {'L', &LINE_PROMPT},     {'Y', &FREE_PROMPT},
      {'T', &FORMAT_PROMPT}, {'K', &CONTINUE_PROMPT}, {'C', &COLUMN_PROMPT}};
  std::vector<std::pair<std::size_t, char>> seen;
  for (auto [letter, text] : prompts)
    for (std::size_t at = out.find(*text); at != std::string::npos; at = out.find(*text, at + 1))
      seen.emplace_back(at, letter);
  std::sort(seen.begin(), seen.end());
  std::string letters;
  for (auto [at, letter] : seen) letters += letter;
  return letters;
}

std::string integer_field(long value) {
  char text[16];
  std::snprintf(text, sizeof text, "%11ld", value);
  return text;
}

// The list-directed form of a whole-number real: fixed point from 1 up, zero in exponent form.
std::string real_field(int value) {
  char text[32];
  if (value == 0)
    std::snprintf(text, sizeof text, "%15s", "0.000000E+00");
  else
    std::snprintf(text, sizeof text, "%15.6f", static_cast<double>(value));
  return text;
}

// The class table: all 149 classes, edge and count around a tab; `counts` maps class to count.
std::string class_table(const std::map<int, int>& counts) {
  std::string table;
  for (int k = 1; k <= 149; ++k) {
    auto found = counts.find(k);
    table += " " + real_field(k - 51) + "\t" +
             real_field(found == counts.end() ? 0 : found->second) + "\r\n";
  }
  return table;
}

std::string info_head_typed(const std::string& format) {
  std::string padded = format + std::string(80 - format.size(), ' ');
  return " \tFORMAT USED WAS == " + padded.substr(0, 59) + "\r\n " + padded.substr(59) +
         "\r\n  \r\n";
}
std::string info_head_free(int column) {
  return " \tFREE FORMAT USED\r\n \tCOLUMN NUMBER READ WAS" + integer_field(column) + "\r\n  \r\n";
}
std::string info_totals(int lines, int errors) {
  return " " + integer_field(lines) + " Lines processed\r\n  \r\n " + integer_field(errors) +
         " Errors occurred in reading data\r\n";
}
std::string info_typed(const std::string& format, int lines, int errors) {
  return info_head_typed(format) + info_totals(lines, errors);
}
std::string info_free(int column, int lines, int errors) {
  return info_head_free(column) + info_totals(lines, errors);
}

// What follows the last prompt of a run that reached the reports. Piped, the prompt's line is
// still open, so the first mark and the summary's first blank line join it in full; on the
// terminal the answer's Enter ended it and the first mark starts a line without its blank.
std::string summary_after(const std::string& prompt, int marks, int lines, int errors,
                          bool terminal) {
  std::string out = prompt;
  for (int m = 0; m < marks; ++m) out += (terminal && m == 0) ? "." : " .";
  out += (terminal && marks == 0) ? " " : "  ";
  out += "\r\n" + integer_field(lines) + " Lines processed\r\n \r\n" + integer_field(errors) +
         " Errors occurred in reading data\r\n \r\n";
  return out + STOP;
}

// A data line whose temperature stands in columns 28 to 32, where (27X,F5.1) reads it.
std::string typed_line(const std::string& field) {
  return "1990 03 01 0600 STATION 7  " +
         std::string(5 - std::min<std::size_t>(field.size(), 5), ' ') + field;
}
std::string typed_data(const std::vector<std::string>& fields, const std::string& line_end = "\r\n",
                       bool final_line_end = true) {
  std::string data =
      "TEMPERATURES AT STATION 7" + line_end + "DATE       TIME STATION   TEMP" + line_end;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    data += typed_line(fields[i]);
    if (final_line_end || i + 1 < fields.size()) data += line_end;
  }
  return data;
}
std::string repeated_lines(const std::string& line, int n) {
  std::string data;
  for (int i = 0; i < n; ++i) data += line + "\n";
  return data;
}

const std::string THREE_VALUES = typed_data({"12.5", "13.0", "27.5"});
const std::map<int, int> THREE_VALUES_CLASSES{{63, 1}, {64, 1}, {78, 1}};
const std::string TYPED_ANSWERS = "DATA.DAT\n3\nn\n(27X,F5.1)\n";

class ProgramRunTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = make_temporary_directory(); }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  std::set<std::string> files_in_directory() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_))
      names.insert(entry.path().filename().string());
    return names;
  }

  fs::path dir_;
};

// ---------------------------------------------------------------------------------------------
// Golden runs: a whole typed-format run and a whole free-format run, from the fixtures.

struct GoldenRun {
  const char* fixture;
  const char* data_file;
  const char* table_file;
  const char* info_file;
  bool terminal;
};

class GoldenRunTest : public ProgramRunTest, public ::testing::WithParamInterface<GoldenRun> {};

TEST_P(GoldenRunTest, TranscriptAndResultFilesMatchByteForByte) {
  const GoldenRun& golden = GetParam();
  const fs::path fixture = fs::path(TEMPHIST_FIXTURES) / golden.fixture;
  fs::copy_file(fixture / golden.data_file, dir_ / golden.data_file);
  const std::string answers = read_file(fixture / "answers.txt").value();

  ProgramRun run = golden.terminal ? run_on_terminal(dir_, answers) : run_piped(dir_, answers);

  ASSERT_FALSE(run.timed_out);
  EXPECT_EQ(run.out,
            read_file(fixture / (golden.terminal ? "stdout_pty.txt" : "stdout_pipe.txt")).value());
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(read_file(dir_ / golden.table_file), read_file(fixture / golden.table_file));
  EXPECT_EQ(read_file(dir_ / golden.info_file), read_file(fixture / golden.info_file));
  EXPECT_EQ(read_file(dir_ / golden.data_file), read_file(fixture / golden.data_file))
      << "the data file is only read";
}

INSTANTIATE_TEST_SUITE_P(
    Runs, GoldenRunTest,
    ::testing::Values(
        GoldenRun{"typed_format", "DATA.DAT", "DATA.BND", "DATA.INF", false},
        GoldenRun{"typed_format", "DATA.DAT", "DATA.BND", "DATA.INF", true},
        GoldenRun{"free_format", "READINGS.DAT", "READINGS.BND", "READINGS.INF", false},
        GoldenRun{"free_format", "READINGS.DAT", "READINGS.BND", "READINGS.INF", true}),
    [](const ::testing::TestParamInfo<GoldenRun>& row) {
      return std::string(row.param.fixture) + (row.param.terminal ? "_on_terminal" : "_piped");
    });

// ---------------------------------------------------------------------------------------------
// Exits and edge cases, one row each.

struct EdgeCase {
  std::string name;
  std::vector<std::pair<std::string, std::string>> files;  // written before the run
  std::string answers;
  std::string prompts;  // as prompts_seen gives them
  std::string out_tail;
  std::string out_contains = "";
  // Result files after the run (nullopt: must not exist). Any other new file is a fault.
  std::vector<std::pair<std::string, std::optional<std::string>>> results = {};
  int exit_code = 0;
  std::string err = "";
  bool terminal = false;
  std::vector<std::string> arguments = {};  // piped runs only
};

void PrintTo(const EdgeCase& c, std::ostream* os) {
  *os << c.name;
}

class EdgeCaseTest : public ProgramRunTest, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(EdgeCaseTest, RunsAsTheUserSeesIt) {
  const EdgeCase& c = GetParam();
  std::set<std::string> expected_files;
  for (const auto& [name, bytes] : c.files) {
    write_file(dir_ / name, bytes);
    expected_files.insert(name);
  }

  ProgramRun run =
      c.terminal ? run_on_terminal(dir_, c.answers) : run_piped(dir_, c.answers, c.arguments);

  ASSERT_FALSE(run.timed_out) << "the program did not end";
  EXPECT_EQ(prompts_seen(run.out), c.prompts);
  ASSERT_GE(run.out.size(), c.out_tail.size()) << run.out;
  EXPECT_EQ(run.out.substr(run.out.size() - c.out_tail.size()), c.out_tail) << run.out;
  if (!c.out_contains.empty()) {
    EXPECT_NE(run.out.find(c.out_contains), std::string::npos) << run.out;
  }
  EXPECT_EQ(run.err, c.err);
  EXPECT_EQ(run.exit_code, c.exit_code);
  for (const auto& [name, bytes] : c.results) {
    EXPECT_EQ(read_file(dir_ / name), bytes) << name;
    if (bytes) {
      expected_files.insert(name);
    }
  }
  EXPECT_EQ(files_in_directory(), expected_files);
}

std::vector<std::pair<std::string, std::optional<std::string>>> results(
    std::optional<std::string> table, std::optional<std::string> info) {
  return {{"DATA.BND", std::move(table)}, {"DATA.INF", std::move(info)}};
}

std::vector<EdgeCase> exits() {
  return {
      {.name = "MissingDataFileShowsTheNameCutTo12",
       .files = {},
       .answers = "TEMPERATURES.DAT\n",
       .prompts = "F",
       .out_tail = FILE_PROMPT + " FILE TEMPERATURES DOES NOT EXIST\r\n \r\n" + STOP},
      {.name = "ExistingTableFileIsLeftUntouched",
       .files = {{"DATA.DAT", THREE_VALUES}, {"DATA.BND", "EARLIER RUN\r\n"}},
       .answers = "DATA.DAT\n",
       .prompts = "F",
       .out_tail = FILE_PROMPT + " FILE DATA.BND     EXISTS\r\n \r\n" + STOP,
       .results = results("EARLIER RUN\r\n", std::nullopt)},
      {.name = "LettersAtTheLineNumberThenTheSameNameContinue",
       .files = {{"DATA.DAT", THREE_VALUES}},
       .answers = "DATA.DAT\nabc\nDATA.DAT\n3\nn\n(27X,F5.1)\n",
       .prompts = "FLFLYT",
       .out_tail = summary_after(FORMAT_PROMPT, 0, 3, 0, false),
       .out_contains = LINE_PROMPT + " " + INTEGER_NEEDED + FIRST_BOX_TOP,
       .results = results(class_table(THREE_VALUES_CLASSES), info_typed("(27X,F5.1)", 3, 0))},
      {.name = "LettersAtTheColumnThenTheSameNameSkipOnFromWhereTheFileStands",
       .files = {{"DATA.DAT", "H1\r\nH2\r\n10.5\r\n11.5\r\n12.5\r\n13.5\r\n"}},
       .answers = "DATA.DAT\n3\ny\n\nabc\nDATA.DAT\n3\ny\n\n1\n",
       .prompts = "FLYKCFLYKC",
       .out_tail = summary_after(COLUMN_PROMPT, 0, 2, 0, false),
       .out_contains = "12.5" + std::string(75, ' ') + "\r\n \r\n" + COLUMN_PROMPT,
       .results = results(class_table({{63, 1}, {64, 1}}), info_free(1, 2, 0))},
      {.name = "StartLinePastTheEndNamesTheLineAfterTheLast",
       .files = {{"DATA.DAT", THREE_VALUES}},
       .answers = "DATA.DAT\n9\n",
       .prompts = "FL",
       .out_tail =
           LINE_PROMPT +
           " PREMATURE END OF FILE AT LINE          6\r\nEXAMINE YOUR FILE OR THE COLUMN NUMBER AT "
           "WHICH\r\nTHE TEMEPRATURE DATA STARTS\r\n \r\n" +
           STOP,
       .results = results("", "")},
      {.name = "StartLineOnePastTheEndEndsAtTheSampleLine",
       .files = {{"DATA.DAT", THREE_VALUES}},
       .answers = "DATA.DAT\n6\nn\n",
       .prompts = "FLY",
       .out_tail = FREE_PROMPT +
                   "  \r\nPREMATURE END OF FILE AT LINE          6\r\nEXAMINE YOUR FILE OR THE "
                   "COLUMN NUMBER AT WHICH\r\nTHE TEMEPRATURE DATA STARTS\r\n \r\n" +
                   STOP,
       .results = results("", "")},
      {.name = "PrematureEndAfterARestartCountsTheLinesAlreadyRead",
       .files = {{"DATA.DAT", "H1\nH2\nH3\n10.5\n11.5\n12.5\n13.5\n14.5\n"}},
       .answers = "DATA.DAT\n4\ny\n\nabc\nDATA.DAT\n7\n",
       .prompts = "FLYKCFL",
       .out_tail = LINE_PROMPT +
                   " PREMATURE END OF FILE AT LINE          9\r\nEXAMINE YOUR FILE OR THE "
                   "COLUMN NUMBER AT WHICH\r\nTHE TEMEPRATURE DATA STARTS\r\n \r\n" +
                   STOP,
       .results = results("", "")},
      {.name = "Value99EndsTheRunWithoutTable",
       .files = {{"DATA.DAT", typed_data({"12.5", "99.0", "13.0"})}},
       .answers = TYPED_ANSWERS,
       .prompts = "FLYT",
       .out_tail = FORMAT_PROMPT + " ERROR THE VALUE CHECKED IS OUT OF RANGE\r\n" + STOP,
       .results = results("", info_head_typed("(27X,F5.1)"))},
  };
}

std::vector<EdgeCase> data_files() {
  // `table`: the class table expected; empty when no value was classified.
  auto typed = [](std::string name, std::string data, std::string format, int lines, int errors,
                  std::string table) {
    return EdgeCase{.name = std::move(name),
                    .files = {{"DATA.DAT", std::move(data)}},
                    .answers = "DATA.DAT\n3\nn\n" + format + "\n",
                    .prompts = "FLYT",
                    .out_tail = summary_after(FORMAT_PROMPT, 0, lines, errors, false),
                    .results = results(std::move(table), info_typed(format, lines, errors))};
  };
  const std::string three_classes = class_table(THREE_VALUES_CLASSES);
  return {
      typed("LfOnlyWithoutFinalLineEnd", typed_data({"12.5", "13.0", "27.5"}, "\n", false),
            "(27X,F5.1)", 3, 0, three_classes),
      typed("CrLfWithoutFinalLineEnd", typed_data({"12.5", "13.0", "27.5"}, "\r\n", false),
            "(27X,F5.1)", 3, 0, three_classes),
      typed("TrailingCtrlZIsNotALine", THREE_VALUES + "\x1a", "(27X,F5.1)", 3, 0, three_classes),
      typed("LineShorterThanTheFieldReadsZero", typed_data({"12.5"}) + "1990 03 01\r\n",
            "(27X,F5.1)", 2, 0, class_table({{63, 1}, {51, 1}})),
      // Each READ takes the value and then fails; the next READ starts at the line end, takes
      // nothing and fails there too, so the line is passed over: two errors a line.
      typed("FormatWithAnErrorFailsEveryReadAndTheRunEnds", THREE_VALUES, "(27X,F5.1,Q)", 6, 6, ""),
      typed("FormatWithoutParenthesisNeverLoops", THREE_VALUES, "F5.1", 3, 3, ""),
  };
}

std::vector<EdgeCase> layout_answers() {
  auto free = [](std::string name, std::string data, std::string answers, std::string prompts,
                 int column, int lines, std::map<int, int> classes) {
    return EdgeCase{.name = std::move(name),
                    .files = {{"DATA.DAT", std::move(data)}},
                    .answers = std::move(answers),
                    .prompts = std::move(prompts),
                    .out_tail = summary_after(COLUMN_PROMPT, 0, lines, 0, false),
                    .results = results(class_table(classes), info_free(column, lines, 0))};
  };
  const std::string box_example = "1.23 2 3 45.6 4.3 6 2\n";
  return {
      free("FormatOfOneCharacterLeadsToTheColumnSteps", "H1\nH2\n12.5 1\n13.5 2\n",
           "DATA.DAT\n3\nn\n(\n\n1\n", "FLYTKC", 1, 2, {{63, 1}, {64, 1}}),
      free("CommaAtBothIntegerPromptsKeepsZero", "12.5 1\n13.5 2\n", "DATA.DAT\n,\ny\n\n,\n",
           "FLYKC", 0, 2, {{63, 1}, {64, 1}}),
      free("ColumnFiveTakesTheFifthItem", box_example, "DATA.DAT\n1\ny\n\n5\n", "FLYKC", 5, 1,
           {{55, 1}}),
      free("ColumnOneTakesTheFirstItem", box_example, "DATA.DAT\n1\ny\n\n1\n", "FLYKC", 1, 1,
           {{52, 1}}),
      free("ColumnZeroTakesTheFirstItem", box_example, "DATA.DAT\n1\ny\n\n0\n", "FLYKC", 0, 1,
           {{52, 1}}),
      free("NegativeColumnTakesTheFirstItem", box_example, "DATA.DAT\n1\ny\n\n-3\n", "FLYKC", -3, 1,
           {{52, 1}}),
      // The slash ends each READ at once, whatever the column: the value is never assigned.
      free("ASlashEndsTheReadOfAFarColumnAtOnce", "1990/03/01 12.5\n1990/03/02 13.5\n",
           "DATA.DAT\n1\ny\n\n2000000000\n", "FLYKC", 2000000000, 2, {{51, 2}}),
  };
}

std::vector<EdgeCase> progress_marks() {
  std::vector<EdgeCase> cases;
  for (auto [values, marks] : {std::pair{9, 0}, {10, 1}, {19, 1}, {20, 2}})
    cases.push_back({.name = "Values" + std::to_string(values),
                     .files = {{"DATA.DAT", repeated_lines("5.0", values)}},
                     .answers = "DATA.DAT\n1\ny\n\n1\n",
                     .prompts = "FLYKC",
                     .out_tail = summary_after(COLUMN_PROMPT, marks, values, 0, false),
                     .results = results(class_table({{56, values}}), info_free(1, values, 0))});
  return cases;
}

// The end of input at each prompt, piped (the pipe ends) and on the terminal (Ctrl-D at the
// start of a line; a second one for the prompt that follows a restart).
std::vector<EdgeCase> ends_of_input() {
  struct Ending {
    const char* name;
    std::string answers;
    std::string prompts;
    std::string last_prompt;
    bool files_opened;
    std::string restart_after;  // the integer prompt whose failure restarted the dialogue
  };
  const Ending endings[] = {
      {"AtTheFileName", "", "F", FILE_PROMPT, false, ""},
      {"AtTheLineNumberRestartsThenEndsAtTheFileName", "DATA.DAT\n", "FLF", FILE_PROMPT, true,
       LINE_PROMPT},
      {"AtTheFreeFormatQuestion", "DATA.DAT\n3\n", "FLY", FREE_PROMPT, true, ""},
      {"AtTheFormat", "DATA.DAT\n3\nn\n", "FLYT", FORMAT_PROMPT, true, ""},
      {"AtTheContinuePrompt", "DATA.DAT\n3\ny\n", "FLYK", CONTINUE_PROMPT, true, ""},
      {"AtTheColumnRestartsThenEndsAtTheFileName", "DATA.DAT\n3\ny\n\n", "FLYKCF", FILE_PROMPT,
       true, COLUMN_PROMPT},
  };
  std::vector<EdgeCase> cases;
  for (const Ending& e : endings) {
    for (bool terminal : {false, true}) {
      EdgeCase c{.name = std::string(e.name) + (terminal ? "OnTheTerminal" : "Piped"),
                 .files = {{"DATA.DAT", THREE_VALUES}},
                 .answers = e.answers + (terminal ? "\x04\x04" : ""),
                 .prompts = e.prompts,
                 .out_tail = e.last_prompt + (terminal ? END_OF_INPUT_REPORT : "") + "\r\n",
                 .results = e.files_opened ? results("", "") : results(std::nullopt, std::nullopt),
                 .exit_code = 1,
                 .err = terminal ? "" : END_OF_INPUT_REPORT,
                 .terminal = terminal};
      // Piped, the failed answer leaves the prompt's line open for the message; on the
      // terminal the failed READ still owes the line end.
      if (!e.restart_after.empty())
        c.out_contains =
            e.restart_after + (terminal ? "\r\n" : " ") + INTEGER_NEEDED + FIRST_BOX_TOP;
      cases.push_back(std::move(c));
    }
  }
  return cases;
}

std::vector<EdgeCase> console_input() {
  return {
      // The OPEN of a blank name asks on its own, reading the next line; the result names are
      // derived from the blank answer.
      {.name = "BlankFileNameIsAskedForAndAnsweredOnTheNextLine",
       .files = {{"DATA.DAT", THREE_VALUES}},
       .answers = "\n" + TYPED_ANSWERS,
       .prompts = "FLYT",
       .out_tail = summary_after(FORMAT_PROMPT, 0, 3, 0, false),
       .out_contains =
           FILE_PROMPT +
           "\r\nFile name missing or blank - please enter file name\r\nUNIT 10?   \r\n \t ",
       .results = {{".BN", class_table(THREE_VALUES_CLASSES)},
                   {".IN", info_typed("(27X,F5.1)", 3, 0)}}},
      // A command-line argument answers the first blank name without a question.
      {.name = "BlankFileNameTakesTheCommandLineArgument",
       .files = {{"DATA.DAT", THREE_VALUES}},
       .answers = "\n3\nn\n(27X,F5.1)\n",
       .prompts = "FLYT",
       .out_tail = summary_after(FORMAT_PROMPT, 0, 3, 0, false),
       .out_contains = FILE_PROMPT + "  \r\n \t ",
       .results = {{".BN", class_table(THREE_VALUES_CLASSES)},
                   {".IN", info_typed("(27X,F5.1)", 3, 0)}},
       .arguments = {"DATA.DAT"}},
      // A typed line longer than the console buffer is an error for the integer question; the
      // rest of it is discarded, not taken as the next answer. The failed READ never ended its
      // record, so the message owes the line end first.
      {.name = "OverlongLineAtTheLineNumberOnTheTerminal",
       .files = {{"DATA.DAT", THREE_VALUES}},
       .answers = "DATA.DAT\n" + std::string(200, '7') + "\n" + TYPED_ANSWERS,
       .prompts = "FLFLYT",
       .out_tail = summary_after(FORMAT_PROMPT, 0, 3, 0, true),
       .out_contains = LINE_PROMPT + "\r\n" + INTEGER_NEEDED + FIRST_BOX_TOP,
       .results = results(class_table(THREE_VALUES_CLASSES), info_typed("(27X,F5.1)", 3, 0)),
       .terminal = true},
      // The letters were ended by the line end before they failed to convert, so that READ
      // ended its record and the message starts at the cursor.
      {.name = "LettersAtTheLineNumberOnTheTerminal",
       .files = {{"DATA.DAT", THREE_VALUES}},
       .answers = "DATA.DAT\nabc\n" + TYPED_ANSWERS,
       .prompts = "FLFLYT",
       .out_tail = summary_after(FORMAT_PROMPT, 0, 3, 0, true),
       .out_contains = LINE_PROMPT + INTEGER_NEEDED + FIRST_BOX_TOP,
       .results = results(class_table(THREE_VALUES_CLASSES), info_typed("(27X,F5.1)", 3, 0)),
       .terminal = true},
      {.name = "LettersAtTheColumnOnTheTerminalSkipOnFromWhereTheFileStands",
       .files = {{"DATA.DAT", "H1\r\nH2\r\n10.5\r\n11.5\r\n12.5\r\n13.5\r\n"}},
       .answers = "DATA.DAT\n3\ny\n\nabc\nDATA.DAT\n3\ny\n\n1\n",
       .prompts = "FLYKCFLYKC",
       .out_tail = summary_after(COLUMN_PROMPT, 0, 2, 0, true),
       .out_contains = COLUMN_PROMPT + INTEGER_NEEDED + FIRST_BOX_TOP,
       .results = results(class_table({{63, 1}, {64, 1}}), info_free(1, 2, 0)),
       .terminal = true},
      // The answer's READ ended the line, so the blank-name question starts at the cursor.
      {.name = "BlankFileNameOnTheTerminal",
       .files = {{"DATA.DAT", THREE_VALUES}},
       .answers = "\n" + TYPED_ANSWERS,
       .prompts = "FLYT",
       .out_tail = summary_after(FORMAT_PROMPT, 0, 3, 0, true),
       .out_contains = FILE_PROMPT +
                       "File name missing or blank - please enter file name\r\nUNIT 10?  \r\n \t ",
       .results = {{".BN", class_table(THREE_VALUES_CLASSES)},
                   {".IN", info_typed("(27X,F5.1)", 3, 0)}},
       .terminal = true},
      {.name = "CtrlZLineAtTheLineNumberOnTheTerminalRestarts",
       .files = {{"DATA.DAT", THREE_VALUES}},
       .answers = "DATA.DAT\n\x1a\n" + TYPED_ANSWERS,
       .prompts = "FLFLYT",
       .out_tail = summary_after(FORMAT_PROMPT, 0, 3, 0, true),
       .out_contains = LINE_PROMPT + "\r\n" + INTEGER_NEEDED + FIRST_BOX_TOP,
       .results = results(class_table(THREE_VALUES_CLASSES), info_typed("(27X,F5.1)", 3, 0)),
       .terminal = true},
  };
}

std::string case_name(const ::testing::TestParamInfo<EdgeCase>& info) {
  return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Exits, EdgeCaseTest, ::testing::ValuesIn(exits()), case_name);
INSTANTIATE_TEST_SUITE_P(DataFiles, EdgeCaseTest, ::testing::ValuesIn(data_files()), case_name);
INSTANTIATE_TEST_SUITE_P(LayoutAnswers, EdgeCaseTest, ::testing::ValuesIn(layout_answers()),
                         case_name);
INSTANTIATE_TEST_SUITE_P(ProgressMarks, EdgeCaseTest, ::testing::ValuesIn(progress_marks()),
                         case_name);
INSTANTIATE_TEST_SUITE_P(EndOfInput, EdgeCaseTest, ::testing::ValuesIn(ends_of_input()), case_name);
INSTANTIATE_TEST_SUITE_P(ConsoleInput, EdgeCaseTest, ::testing::ValuesIn(console_input()),
                         case_name);

}  // namespace
}  // namespace temphist::testing
