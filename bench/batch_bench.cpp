// quelbor-calc --csv throughput on a generated batch, on one thread and on
// eight, beside the floor of the same job, and the program's peak memory for
// a short and a long batch, which should be the same.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace {

// Removes the generated batches when the run ends.
class BatchFiles {
 public:
  BatchFiles() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quelbor_batch_XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) directory_ = pattern;
  }
  ~BatchFiles() {
    for (const auto& entry : paths_) std::remove(entry.second.c_str());
    if (!directory_.empty()) rmdir(directory_.c_str());
  }
  BatchFiles(const BatchFiles&) = delete;
  BatchFiles& operator=(const BatchFiles&) = delete;

  // A file of `rows` applicants with every field filled in, written once.
  const std::string& Path(std::int64_t rows) {
    auto found = paths_.find(rows);
    if (found != paths_.end()) return found->second;
    const std::string path = directory_ + "/batch_" + std::to_string(rows) + ".csv";
    Write(path, rows);
    return paths_.emplace(rows, path).first->second;
  }
  // A file of `rows` principals under a header of 300 more columns, which
  // every row's output fills with empty cells: output 150 times the input.
  const std::string& WidePath(std::int64_t rows) {
    auto found = widePaths_.find(rows);
    if (found != widePaths_.end()) return found->second;
    const std::string path = directory_ + "/wide_" + std::to_string(rows) + ".csv";
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (file != nullptr) {
      std::fputs("principle", file);
      for (int column = 0; column < 300; ++column) std::fprintf(file, ",c%d", column);
      std::fputs("\n", file);
      for (std::int64_t row = 0; row < rows; ++row) std::fprintf(file, "%lld\n", static_cast<long long>(row % 9000 + 1000));
      std::fclose(file);
    }
    return widePaths_.emplace(rows, path).first->second;
  }

 private:
  static void Write(const std::string& path, std::int64_t rows) {
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr) return;
    std::fputs("id,visa,mastercard,car,store-credit-1,store-credit-2,store-credit-3,student,child,"
               "other,principle,interest,term,income\n", file);
    std::mt19937 random(20240611);
    const auto pick = [&random](int low, int high) {
      return std::uniform_int_distribution<int>(low, high)(random);
    };
    for (std::int64_t row = 0; row < rows; ++row) {
      std::fprintf(file, "A%lld,%d,%d.%02d,%d,%d,0,,%d.50,%d,%d,%d,%d.%d,%d,%d\n",
                   static_cast<long long>(row), pick(0, 500), pick(0, 300), pick(0, 99), pick(0, 900),
                   pick(0, 120), pick(0, 400), pick(0, 800), pick(0, 90), pick(1000, 400000),
                   pick(0, 15), pick(0, 9), pick(1, 30), pick(800, 12000));
    }
    std::fclose(file);
  }

  std::string directory_;
  std::map<std::int64_t, std::string> paths_;
  std::map<std::int64_t, std::string> widePaths_;
};

BatchFiles& Files() {
  static BatchFiles files;
  return files;
}

// Runs quelbor-calc --csv on `input` with its output thrown away; returns
// the child's peak resident set in KiB, or -1 when it failed.
long RunBatch(const char* path, const std::string& input, std::vector<std::string> options) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, input.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  std::string program = path;
  std::vector<char*> argv = {program.data()};
  for (std::string& option : options) argv.push_back(option.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, path, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return usage.ru_maxrss;
}

void MeasureBatch(benchmark::State& state, const std::vector<std::string>& options,
                  const char* program = QUELBOR_CALC_PATH, bool wide = false) {
  const std::int64_t rows = state.range(0);
  const std::string& input = wide ? Files().WidePath(rows) : Files().Path(rows);
  long peakKib = 0;
  for (auto _ : state) {
    const long rss = RunBatch(program, input, options);
    if (rss < 0) {
      state.SkipWithError("quelbor-calc failed");
      return;
    }
    if (rss > peakKib) peakKib = rss;
  }
  state.SetItemsProcessed(state.iterations() * rows);
  state.counters["rows_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations() * rows), benchmark::Counter::kIsRate);
  state.counters["peak_rss_KiB"] = static_cast<double>(peakKib);
}

// Goal: 1 million rows a second on one thread, in flat memory, for CSV and
// JSON Lines; 500 000 with --max-principle, whose search evaluates each loan
// a few times.
void BM_Batch_QuelborCalcCsv(benchmark::State& state) { MeasureBatch(state, {"--csv", "--jobs", "1"}); }
void BM_Batch_QuelborCalcCsvJson(benchmark::State& state) {
  MeasureBatch(state, {"--csv", "--json", "--jobs", "1"});
}
void BM_Batch_QuelborCalcCsvMaxPrinciple(benchmark::State& state) {
  MeasureBatch(state, {"--csv", "--max-principle", "--jobs", "1"});
}
// Goal: one thread within 12 times the floor, the same rows read in 1 MiB
// blocks, split at each line end with memchr and written back.
void BM_Batch_LineCopyFloor(benchmark::State& state) { MeasureBatch(state, {}, QUELBOR_FLOOR_PATH); }
// The same goal measured in one run: each iteration runs the floor and then
// one thread on the same rows, so that the ratio of the two holds whatever
// else the machine does meanwhile. The time shown is one thread's.
void BM_Batch_QuelborCalcCsvOverFloor(benchmark::State& state) {
  const std::int64_t rows = state.range(0);
  const std::string& input = Files().Path(rows);
  double floorSeconds = 0;
  double calcSeconds = 0;
  const auto timed = [&input](const char* program, std::vector<std::string> options) {
    const auto start = std::chrono::steady_clock::now();
    const long rss = RunBatch(program, input, std::move(options));
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    return rss < 0 ? -1.0 : seconds.count();
  };
  for (auto _ : state) {
    const double floor = timed(QUELBOR_FLOOR_PATH, {});
    const double calc = timed(QUELBOR_CALC_PATH, {"--csv", "--jobs", "1"});
    if (floor < 0 || calc < 0) {
      state.SkipWithError("quelbor-calc or the floor failed");
      return;
    }
    floorSeconds += floor;
    calcSeconds += calc;
    state.SetIterationTime(calc);
  }
  state.counters["times_floor"] = calcSeconds / floorSeconds;
}
// Goal: 8 threads at least 5 times as fast as one, in memory bounded by the
// threads' blocks whatever the batch's length.
void BM_Batch_QuelborCalcCsvJobs8(benchmark::State& state) { MeasureBatch(state, {"--csv", "--jobs", "8"}); }
// Goal: 15 threads at least 8 times as fast as one.
void BM_Batch_QuelborCalcCsvJobs15(benchmark::State& state) { MeasureBatch(state, {"--csv", "--jobs", "15"}); }
// Goal: peak memory within 128 MiB at 8 threads however wide the output
// (peak_rss_KiB), the output handed on in pieces rather than whole blocks.
void BM_Batch_QuelborCalcCsvJobs8WideOutput(benchmark::State& state) {
  MeasureBatch(state, {"--csv", "--jobs", "8"}, QUELBOR_CALC_PATH, true);
}
// --totals walks every loan's schedule a payment at a time, in integers:
// goal at most 4 times BM_Batch_QuelborCalcCsv at the same rows (3.3 times
// measured, 1.69 s beside 0.51 s for 2 million rows on one core).
void BM_Batch_QuelborCalcCsvTotals(benchmark::State& state) {
  MeasureBatch(state, {"--csv", "--totals", "--jobs", "1"});
}
// Real time: the work happens in the child, not in this process. 10^7 rows
// show that memory stays flat.
BENCHMARK(BM_Batch_QuelborCalcCsv)
    ->Arg(100000)
    ->Arg(1000000)
    ->Arg(10000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_Batch_LineCopyFloor)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Batch_QuelborCalcCsvOverFloor)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_Batch_QuelborCalcCsvJobs8)
    ->Arg(1000000)
    ->Arg(10000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_Batch_QuelborCalcCsvJobs15)->Arg(10000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Batch_QuelborCalcCsvJobs8WideOutput)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Batch_QuelborCalcCsvJson)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Batch_QuelborCalcCsvMaxPrinciple)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_Batch_QuelborCalcCsvTotals)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

#ifdef QUELBOR_CALC_SOFT_PATH
// The same program on the software extended type.
void BM_Batch_QuelborCalcCsv_soft(benchmark::State& state) {
  MeasureBatch(state, {"--csv", "--jobs", "1"}, QUELBOR_CALC_SOFT_PATH);
}
BENCHMARK(BM_Batch_QuelborCalcCsv_soft)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_Batch_QuelborCalcCsvTotals_soft(benchmark::State& state) {
  MeasureBatch(state, {"--csv", "--totals", "--jobs", "1"}, QUELBOR_CALC_SOFT_PATH);
}
BENCHMARK(BM_Batch_QuelborCalcCsvTotals_soft)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

}  // namespace
