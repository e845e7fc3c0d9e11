// Micro-benchmarks of the steps the data pass takes for every line: translating the typed
// format, a typed READ of one line, a free-format READ of one line, and the end of a record.
// The READs go through the POSIX platform to data files in a temporary folder, so each one
// includes its share of the 1024-byte refills, as in the program.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "format/format_program.h"
#include "format/formatted_read.h"
#include "list/list_read.h"
#include "platform/posix_platform.h"
#include "records/record_io.h"
#include "units/close_statement.h"
#include "units/runtime.h"
#include "units/unit_operations.h"

namespace {

using namespace temphist;

constexpr std::int16_t DATA_UNIT = 10;
constexpr StatementChoices STATUS_AND_END{.status_wanted = true, .end_wanted = true};
constexpr int FILE_LINES = 100000;
constexpr std::string_view TYPED_FORMAT = "(27X,F5.1)";

// A line of each layout, the value varying from line to line over -30.0 to 39.9.
std::string typed_line(int i) {
  char line[64];
  std::snprintf(line, sizeof line, "1990%4d%4d%6d%6d%8.1f\n", i / 112 % 12 + 1, i / 4 % 28 + 1,
                i % 4 * 600, 7, (i * 37 % 700 - 300) / 10.0);
  return line;
}
std::string free_line(int i) {
  char line[64];
  std::snprintf(line, sizeof line, "1990 %d %d %d %.1f 7\n", i / 112 % 12 + 1, i / 4 % 28 + 1,
                i % 4 * 6, (i * 37 % 700 - 300) / 10.0);
  return line;
}
// A line of `length` characters before its LF.
std::string fixed_line(int length) {
  return std::string(static_cast<std::size_t>(length), '1') + '\n';
}

// The data files live in a temporary folder, the working folder while the benchmarks run, so
// that the names given to the OPEN stay short.
class DataFolder {
 public:
  DataFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "temphist-micro-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
      std::perror("mkdtemp");
      std::exit(1);
    }
    path_ = pattern;
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
  }
  ~DataFolder() {
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  DataFolder(const DataFolder&) = delete;
  DataFolder& operator=(const DataFolder&) = delete;

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};

template <typename LineOf>
std::size_t write_data_file(const std::string& name, LineOf line_of) {
  std::ofstream out(name, std::ios::binary);
  std::size_t bytes = 0;
  for (int i = 0; i < FILE_LINES; ++i) {
    const std::string line = line_of(i);
    out << line;
    bytes += line.size();
  }
  return bytes;
}

// The data unit connected to a file with FILE_LINES lines; a benchmark that reaches the end of
// the file connects it again, from its start, outside the timed part.
class DataUnit {
 public:
  DataUnit(Runtime& rt, std::string name) : rt_(rt), name_(std::move(name)) { open(); }
  void rewind(benchmark::State& state) {
    state.PauseTiming();
    rewind();
    state.ResumeTiming();
  }
  // The same, for a caller whose timing is already paused.
  void rewind() {
    close_statement(rt_, DATA_UNIT, STATUS_AND_END, Disposition::Keep);
    open();
  }

 private:
  void open() {
    if (open_statement(rt_, DATA_UNIT, STATUS_AND_END, name_, {OpenSpecifier::status("OLD")}) !=
        STATUS_OK) {
      std::fprintf(stderr, "cannot open %s\n", name_.c_str());
      std::exit(1);
    }
  }

  Runtime& rt_;
  std::string name_;
};

char program_name[] = "micro";
char* program_arguments[] = {program_name, nullptr};

void BM_TranslateFormat(benchmark::State& state) {
  for (auto _ : state) {
    FormatProgram program =
        translate_format(TYPED_FORMAT.data(), static_cast<std::uint16_t>(TYPED_FORMAT.size()));
    benchmark::DoNotOptimize(program);
  }
}
BENCHMARK(BM_TranslateFormat);

// One typed READ of a line under (27X,F5.1): with the format translated for the READ and owned
// by it, as the data pass does (Arg 1), or translated once and referred to (Arg 0).
void BM_TypedRead(benchmark::State& state) {
  const bool translate_each = state.range(0) != 0;
  const std::size_t bytes = write_data_file("TYPED.DAT", typed_line);
  PosixPlatform platform(1, program_arguments);
  Runtime rt(platform);
  DataUnit data(rt, "TYPED.DAT");
  const FormatProgram program = translate_format(TYPED_FORMAT);
  float value = 0.0f;
  for (auto _ : state) {
    const IoStatus status = translate_each
                                ? FormattedRead(rt, UnitRef::of(DATA_UNIT),
                                                translate_format(TYPED_FORMAT), STATUS_AND_END)
                                      .item(Item::of(value))
                                      .finish()
                                : FormattedRead(rt, UnitRef::of(DATA_UNIT), program, STATUS_AND_END)
                                      .item(Item::of(value))
                                      .finish();
    benchmark::DoNotOptimize(value);
    if (status != STATUS_OK) [[unlikely]]
      data.rewind(state);
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes / FILE_LINES));
}
BENCHMARK(BM_TypedRead)->ArgName("translate_each")->Arg(1)->Arg(0);

// One free-format READ of a line, the value the fifth item: four items into the skipped item,
// then the value, as the data pass does.
void BM_FreeRead(benchmark::State& state) {
  const std::size_t bytes = write_data_file("FREE.DAT", free_line);
  PosixPlatform platform(1, program_arguments);
  Runtime rt(platform);
  DataUnit data(rt, "FREE.DAT");
  float skipped = 0.0f;
  float value = 0.0f;
  for (auto _ : state) {
    ListRead read(rt, UnitRef::of(DATA_UNIT), STATUS_AND_END);
    for (int i = 1; i < 5 && !read.failed(); ++i) read.item(Item::of(skipped));
    const IoStatus status = read.item(Item::of(value)).finish();
    benchmark::DoNotOptimize(value);
    if (status != STATUS_OK) [[unlikely]]
      data.rewind(state);
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes / FILE_LINES));
}
BENCHMARK(BM_FreeRead);

// The end of an input record, alone: inside one READ, each call passes over a line of
// `length` characters and its LF. Length 0 is the line end found by the short look-ahead, as
// after a field that reaches the end of its line; 32 is a whole typed data line.
void BM_EndRecord(benchmark::State& state) {
  const int length = static_cast<int>(state.range(0));
  const std::string name = "END" + std::to_string(length) + ".DAT";
  write_data_file(name, [length](int) { return fixed_line(length); });
  PosixPlatform platform(1, program_arguments);
  Runtime rt(platform);
  DataUnit data(rt, name);
  std::optional<FormattedRead> read;
  read.emplace(rt, UnitRef::of(DATA_UNIT), line_format(), STATUS_AND_END);
  // The last line is left to the READ's own end.
  int left = FILE_LINES - 1;
  for (auto _ : state) {
    end_input_record(rt);
    if (--left == 0) [[unlikely]] {
      state.PauseTiming();
      read->finish();
      read.reset();
      data.rewind();
      read.emplace(rt, UnitRef::of(DATA_UNIT), line_format(), STATUS_AND_END);
      left = FILE_LINES - 1;
      state.ResumeTiming();
    }
  }
  read->finish();
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * (length + 1));
}
BENCHMARK(BM_EndRecord)->ArgName("length")->Arg(0)->Arg(32);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const DataFolder folder;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
