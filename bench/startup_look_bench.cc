// The look at the startup items as the program makes it, on generated Macs of 500, 2,000 and
// 8,000 launchd jobs (demo::layOutGeneratedMac: apps in proportion, installer receipts for half
// the jobs, downloaded scripts, a crontab), against merely reading and parsing every file the
// look read, in the same run. The look is wired as the program wires it: the built-in trait
// rules and the built-in rule pack match the items' files. For each size it prints the ratio
// (and once more with the two sides taken in turns, the median of 11 rounds),
// the time per job, where a look's time goes (the apps, the items, each live fact), the
// processes one look starts, by program, and a Check Again by processor time as the program's
// model makes it over the program's live sources on the workers of Qt's pool (the look, the
// judging of its items and the publishing on the main loop; bench/program_model.h says what is
// left as stand-ins, and the window's own part is not reached here); then the lighter
// look of earlier figures (one trait marker, no rule matcher), the same look without its live
// facts (the inventory alone) against reading and parsing, and, where strace is installed, the
// system calls of one look per file that look read.
//
//   tarvik-bench-startup-look [benchmark flags]
//   tarvik-bench-startup-look --profile=JOBS[,LOOKS[,alone]]
//
// The second form is for a profiler: it lays out one Mac of JOBS jobs, makes one look, then
// LOOKS more (1 by default; "alone": without the live facts) inside `profiledLooks`, whose
// stacks a profile can be narrowed to, e.g. `perf record --call-graph dwarf` (the disk's
// requests are openat2 calls, which valgrind 3.19 does not know). The profiled looks lie
// between two requests of kLookBegins and kLookEnds, so a system-call trace can be cut to them.
//
// Each Mac is laid out in $TMPDIR (or /tmp), read through the confined disk as the demo Mac is
// and removed afterwards. Both sides run warm. Each Mac's benchmarks are timed as soon as its
// files are known, before its untimed figures and before the next Mac is laid out, so that a
// timed look meets a heap shaped by the looks of its own Mac alone; a Mac none of whose
// benchmarks --benchmark_filter selects is not laid out.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <QCoreApplication>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "RimvaleCore/testing/recording_file_system.h"
#include "TarvikCore/testing/marker_traits.h"
#include "base/plist.h"
#include "base/process_runner.h"
#include "bench/bench_size.h"
#include "bench/program_look.h"
#include "bench/program_model.h"
#include "bench/ratio_reporter.h"
#include "demo/demo_inventory.h"
#include "demo/generated_mac.h"
#include "platform/receipts/receipt_index.h"
#include "platform/testing/scratch_tree.h"
#include "rimvale-adapters/disk/disk_file_system.h"

namespace {

using rimvale::ItemPath;
using rimvale::test_doubles::RecordingFileSystem;
using tarvik::bench::inventoryOf;
using tarvik::bench::lookAt;
using tarvik::bench::programReaders;
using tarvik::bench::Readers;
using Clock = std::chrono::steady_clock;

constexpr int kSizes[] = {500, 2000, 8000};
constexpr int kCountedSize = 2000;  // the size whose system calls are counted
constexpr std::string_view kCountOneLook = "--count-one-look=";
constexpr std::string_view kProfile = "--profile=";
constexpr const char* kStrace = "/usr/bin/strace";
// Two requests no look makes, so that the trace shows where the counted look begins and ends.
constexpr const char* kLookBegins = "/tarvik-bench-look-begins";
constexpr const char* kLookEnds = "/tarvik-bench-look-ends";

// 300 apps for 2,000 jobs, as on the Mac the first figures came from.
tarvik::demo::GeneratedMacSize sizeOf(int jobs) { return {.apps = jobs * 3 / 20, .jobs = jobs}; }

platform::testing::ScratchTree makeMac(int jobs) {
  platform::testing::ScratchTree folder("tarvik-look");
  tarvik::demo::layOutGeneratedMac(folder.path(), sizeOf(jobs));
  return folder;
}

// The Mac paths of the files whose contents the recorded requests read.
std::set<std::string> filesRead(const RecordingFileSystem& recorder) {
  using Kind = rimvale::test_doubles::Request::Kind;
  std::set<std::string> read;
  for (const rimvale::test_doubles::Request& request : recorder.requests()) {
    switch (request.kind) {
      case Kind::contents:
      case Kind::contentsOfSeen:
      case Kind::stampedContents:
      case Kind::contentsOfListed:
      case Kind::readPieces:
      case Kind::readRange:
        if (request.found) read.insert(request.path.string());
        break;
      default:
        break;
    }
  }
  return read;
}

// Reads each file whole, as `cat` would; gives the bytes read.
long long readAll(const std::set<std::string>& files) {
  long long total = 0;
  char buffer[65536];
  for (const std::string& file : files) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;) total += got;
    ::close(fd);
  }
  return total;
}

// Reads each file (a host path below the Mac folder `base`) whole through the confined disk of
// the demo Mac, as the look must: the floor that the disk's own checks set for any look.
long long readAllConfined(const rimvale::FileSystem& disk, const std::string& base,
                          const std::set<std::string>& files) {
  long long total = 0;
  for (const std::string& file : files)
    if (const auto bytes = disk.contents(ItemPath(file.substr(base.size())), std::size_t{1} << 30))
      total += static_cast<long long>(bytes->size());
  return total;
}

// The property lists among `files`, read once into memory.
std::vector<base::Bytes> propertyLists(const std::set<std::string>& files) {
  std::vector<base::Bytes> lists;
  for (const std::string& file : files) {
    if (!file.ends_with(".plist")) continue;
    std::ifstream in(file, std::ios::binary);
    lists.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return lists;
}

// The receipt files of the Mac at `mac`, which the look reads through the Mac's folder.
std::set<std::string> receiptFiles(const std::string& mac) {
  std::set<std::string> files;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(mac + "/var/db/receipts", ignored))
    files.insert(entry.path().string());
  return files;
}

// The lighter look of earlier figures: one trait marker and no matcher.
const Readers& lighterReaders() {
  static const Readers readers{
      .traits = std::make_shared<tarvik::MarkerTraits>(
          std::vector<tarvik::MarkerTraits::Marker>{{"curl", tarvik::Reason::Kind::usesNetwork}}),
      .matcher = nullptr};
  return readers;
}

// The lighter look without its live facts: no provenance, download marks or downloaded-by.
std::vector<tarvik::StartupItem> inventoryAlone(const tarvik::LiveMac& mac,
                                                std::shared_ptr<const rimvale::FileSystem> disk) {
  tarvik::Inventory inventory = inventoryOf(mac, std::move(disk), lighterReaders());
  inventory.downloadedBy = {};
  inventory.provenance = {};
  inventory.marks = {};
  return inventory.items();
}

double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double millisecondsOf(clockid_t clock) {
  timespec now{};
  ::clock_gettime(clock, &now);
  return static_cast<double>(now.tv_sec) * 1000 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The processor time of the whole process so far, every thread's.
double processorMilliseconds() { return millisecondsOf(CLOCK_PROCESS_CPUTIME_ID); }

// The processor time of the calling thread so far.
double threadMilliseconds() { return millisecondsOf(CLOCK_THREAD_CPUTIME_ID); }

// Where the time of one look goes, in milliseconds.
struct LookParts {
  double total = 0;
  double setUp = 0;  // the live inventory made: the picture, the apps, the crontab
  double provenance = 0;
  double marks = 0;
  double downloadedBy = 0;
  double receipts = 0;  // reading the receipts once, measured on its own
  std::size_t receiptCount = 0;
};

// Adds the time each call of `reader` takes to `spent`.
template <class Reader>
Reader timed(Reader reader, double& spent) {
  if (!reader) return reader;
  return [reader = std::move(reader), &spent](const ItemPath& path) {
    const Clock::time_point start = Clock::now();
    auto answer = reader(path);
    spent += millisecondsSince(start);
    return answer;
  };
}

// The parts of `looks` looks, averaged.
LookParts partsOf(const tarvik::LiveMac& mac,
                  const std::shared_ptr<const rimvale::FileSystem>& disk,
                  const rimvale::DiskFileSystem& folder, int looks) {
  LookParts sum;
  for (int look = 0; look < looks; ++look) {
    const Clock::time_point start = Clock::now();
    tarvik::Inventory inventory = inventoryOf(mac, disk);
    sum.setUp += millisecondsSince(start);
    inventory.provenance = timed(std::move(inventory.provenance), sum.provenance);
    inventory.marks = timed(std::move(inventory.marks), sum.marks);
    inventory.downloadedBy = timed(std::move(inventory.downloadedBy), sum.downloadedBy);
    benchmark::DoNotOptimize(inventory.items());
    sum.total += millisecondsSince(start);
    const Clock::time_point reading = Clock::now();
    const auto index =
        platform::ReceiptIndex::read(platform::ReceiptFolder::ofMac(folder.folder(), true));
    sum.receipts += millisecondsSince(reading);
    sum.receiptCount = index.receiptCount();
  }
  for (double* part :
       {&sum.total, &sum.setUp, &sum.provenance, &sum.marks, &sum.downloadedBy, &sum.receipts})
    *part /= looks;
  return sum;
}

// The rounds of the look and the reading taken in turns.
int roundsInTurns() { return tarvik::bench::sizeFor(11, 1); }

// The look's time over that of reading and parsing the files it read, taken in turns: each
// round times one of each, the side that goes first changing every round, so that a change in
// the machine's speed meets both sides alike. Gives the median of the rounds' ratios.
double ratioInTurns(const tarvik::LiveMac& mac,
                    const std::shared_ptr<const rimvale::FileSystem>& disk,
                    const std::set<std::string>& read, const std::vector<base::Bytes>& lists,
                    int rounds) {
  const auto look = [&] {
    const Clock::time_point start = Clock::now();
    benchmark::DoNotOptimize(lookAt(mac, disk));
    return millisecondsSince(start);
  };
  const auto readAndParse = [&] {
    const Clock::time_point start = Clock::now();
    benchmark::DoNotOptimize(readAll(read));
    for (const base::Bytes& list : lists) benchmark::DoNotOptimize(base::parsePlist(list));
    return millisecondsSince(start);
  };
  std::vector<double> ratios;
  for (int round = 0; round < rounds; ++round) {
    if (round % 2 == 0) {
      const double looked = look();
      ratios.push_back(looked / readAndParse());
    } else {
      const double floor = readAndParse();
      ratios.push_back(look() / floor);
    }
  }
  std::sort(ratios.begin(), ratios.end());
  return ratios[ratios.size() / 2];
}

// The child's part: one warm look at `mac`, between the two marker requests.
int countedLook(const std::string& mac) {
  const auto disk = rimvale::DiskFileSystem::mountedMac(mac);
  const auto live = tarvik::demo::demoLiveMac(ItemPath(mac));
  if (!disk || !live) return 1;
  lookAt(*live, disk);
  ::access(kLookBegins, F_OK);
  lookAt(*live, disk);
  ::access(kLookEnds, F_OK);
  return 0;
}

// The trace lines of one look at `mac` in a child under strace, `calls` its system calls to
// trace (all, each descriptor shown with its path, without one); nothing without strace or
// when the child fails.
std::optional<std::vector<std::string>> traceOfOneLook(const std::string& mac,
                                                       const std::string& calls) {
  if (::access(kStrace, X_OK) != 0) return std::nullopt;
  const std::string trace = mac + ".trace";
  std::vector<std::string> arguments = {"-f", "-qq", "-o", trace};
  if (!calls.empty()) arguments.insert(arguments.end(), {"--seccomp-bpf", "-e", "trace=" + calls});
  if (calls.empty()) arguments.push_back("-y");
  arguments.insert(arguments.end(), {std::filesystem::read_symlink("/proc/self/exe").string(),
                                     std::string(kCountOneLook) + mac});
  const base::ProcessResult run =
      base::runProcess({.executable = kStrace, .arguments = arguments, .limit = 1200});
  std::vector<std::string> lines;
  std::ifstream in(trace);
  bool counting = false;
  for (std::string line; std::getline(in, line);) {
    if (line.find(kLookBegins) != std::string::npos) {
      counting = true;
    } else if (line.find(kLookEnds) != std::string::npos) {
      break;
    } else if (counting) {
      lines.push_back(line);
    }
  }
  std::filesystem::remove(trace);
  if (run.status != 0) return std::nullopt;
  return lines;
}

// The name of the system call of a trace line: "<pid> <name>(<arguments>) = <result>".
std::string callName(const std::string& line) {
  std::istringstream fields(line);
  std::string pid, call;
  fields >> pid >> call;
  return call.substr(0, call.find('('));
}

// The programs one look at `mac` starts, by file name, with how often; nothing without strace.
std::optional<std::map<std::string, long>> processStarts(const std::string& mac) {
  const auto lines = traceOfOneLook(mac, "execve,access");
  if (!lines) return std::nullopt;
  std::map<std::string, long> starts;
  for (const std::string& line : *lines) {
    if (callName(line) != "execve") continue;
    const std::size_t quote = line.find('"');
    const std::string program = line.substr(quote + 1, line.find('"', quote + 1) - quote - 1);
    ++starts[std::filesystem::path(program).filename().string()];
  }
  return starts;
}

// The system calls of one traced look, by name, and the files it read.
struct TracedLook {
  std::map<std::string, long> calls;
  std::set<std::string> read;  // the paths of the descriptors a read took bytes (or the end) from
};

// The path of the descriptor a traced call ("name(<fd><path>>, ...") was made on, and whether
// the call succeeded; nothing for a call on no descriptor with a path.
std::optional<std::string> descriptorPath(const std::string& line) {
  const std::size_t open = line.find('(');
  const std::size_t start = line.find('<', open);
  const std::size_t comma = line.find(',', open);
  if (open == std::string::npos || start == std::string::npos || start > comma) return std::nullopt;
  const std::size_t end = line.find(">,", start);
  if (end == std::string::npos) return std::nullopt;
  return line.substr(start + 1, end - start - 1);
}

bool succeeded(const std::string& line) {
  const std::size_t result = line.rfind(" = ");
  return result != std::string::npos && line.compare(result + 3, 1, "-") != 0;
}

std::optional<TracedLook> traceOneLook(const std::string& mac) {
  const auto lines = traceOfOneLook(mac, "");
  if (!lines || lines->empty()) return std::nullopt;
  TracedLook traced;
  for (const std::string& line : *lines) {
    const std::string name = callName(line);
    ++traced.calls[name];
    if (name != "read" && name != "pread64") continue;
    if (const auto path = descriptorPath(line); path && succeeded(line)) traced.read.insert(*path);
  }
  return traced;
}

void printCalls(const TracedLook& traced, std::size_t firstLookRead) {
  long total = 0;
  std::string byName;
  for (const auto& [name, count] : traced.calls) {
    total += count;
    byName += " " + name + " " + std::to_string(count);
  }
  const std::size_t files = traced.read.size();
  std::printf(
      "one look at %d jobs: %ld system calls for the %zu files it read = %.2f per file "
      "(goal: at most 6; a fresh look read %zu, receipts included)\n",
      kCountedSize, total, files, static_cast<double>(total) / static_cast<double>(files),
      firstLookRead);
  std::printf("  by name:%s\n", byName.c_str());
}

// Where the processor time of one Check Again goes, in milliseconds, every thread's.
struct CheckAgainParts {
  double total = 0;
  double look = 0;        // the items read
  double judging = 0;     // the rest of the worker's part: compared with the last look, trust
                          // applied, the list built
  double publishing = 0;  // the rest: on the main loop the list, its rows, the notices, the
                          // snapshot written; any other thread's work
  double wall = 0;
};

// Qt's global pool, as the program's model runs its work, with the processor time each piece
// of work took on its thread.
class TimedWorkers final : public tarvik::Workers {
 public:
  void run(std::function<void()> work) override {
    pool_.run([this, work = std::move(work)] {
      const double start = threadMilliseconds();
      work();
      const double spent = threadMilliseconds() - start;
      for (double was = spent_.load(); !spent_.compare_exchange_weak(was, was + spent);) {
      }
    });
  }
  // What the work took since the last call.
  double taken() { return spent_.exchange(0); }

 private:
  std::atomic<double> spent_ = 0;
  tarvik::PoolWorkers pool_;  // last: waits for the work, which adds to `spent_`
};

// The program's model over one Mac, made as the program makes it (bench/program_model.h): its
// live sources, Qt's main loop and Qt's global pool. It has made the look of its launch, so
// that each Check Again after it finds what a person's does. What it keeps in the Mac's data
// folder goes with it, so that the Mac is left as it was laid out.
class CheckAgainModel {
 public:
  explicit CheckAgainModel(const std::string& mac)
      : model_(tarvik::bench::ProgramModel::open(
            mac, computer_.path(),
            [this](tarvik::Sources& sources) {
              sources.items = [this, items = std::move(sources.items)] {
                const double start = threadMilliseconds();
                tarvik::StartupRead read = items();
                lookSpent_ = threadMilliseconds() - start;
                return read;
              };
            },
            &workers_)) {
    if (!model_) {
      std::fprintf(stderr, "cannot make the program's model on %s\n", mac.c_str());
      std::exit(1);
    }
    model_->checkAgain();
  }
  ~CheckAgainModel() {
    const std::string data = model_->dataFolder();
    model_.reset();
    std::filesystem::remove_all(data);
  }

  // The parts of `times` Check Agains, averaged.
  CheckAgainParts measure(int times) {
    CheckAgainParts sum;
    for (int time = 0; time < times; ++time) {
      workers_.taken();
      const Clock::time_point start = Clock::now();
      const double begun = processorMilliseconds();
      model_->checkAgain();
      const double spent = processorMilliseconds() - begun;
      const double worked = workers_.taken();
      sum.wall += millisecondsSince(start);
      sum.total += spent;
      sum.look += lookSpent_;
      sum.judging += worked - lookSpent_;
      sum.publishing += spent - worked;
    }
    for (double* part : {&sum.total, &sum.look, &sum.judging, &sum.publishing, &sum.wall})
      *part /= times;
    return sum;
  }

 private:
  platform::testing::ScratchTree computer_{"tarvik-computer"};
  TimedWorkers workers_;
  double lookSpent_ = 0;  // written on a worker, read once the look has ended
  std::unique_ptr<tarvik::bench::ProgramModel> model_;
};

// One generated Mac and what its look read.
struct MacOfSize {
  int jobs;
  platform::testing::ScratchTree folder;
  std::string base;                          // the folder's path
  std::optional<tarvik::LiveMac> live = {};  // as the program holds it, for all its looks
  std::shared_ptr<rimvale::DiskFileSystem> disk = {};
  std::set<std::string> read = {};  // the host paths of the files the look read, receipts too
  std::vector<base::Bytes> lists = {};
  std::set<std::string> lighterRead = {};  // the same for the lighter look
  std::vector<base::Bytes> lighterLists = {};
  std::size_t items = 0;
  LookParts parts = {};
  double ratioInTurns = 0;  // the median of the rounds' ratios, look and reading in turns
  CheckAgainParts checkAgain = {};
  std::optional<std::map<std::string, long>> starts = {};
};

std::string named(std::string_view what, int jobs) {
  return std::string(what) + "/" + std::to_string(jobs);
}

// The timed work of a Mac of one size, by name.
using Benchmarks = std::vector<std::pair<std::string, std::function<void(const MacOfSize&)>>>;

Benchmarks benchmarksOf(int jobs) {
  Benchmarks benchmarks;
  const auto time = [&](std::string_view what, std::function<void(const MacOfSize&)> work) {
    benchmarks.emplace_back(named(what, jobs), std::move(work));
  };
  time("Look", [](const MacOfSize& mac) { benchmark::DoNotOptimize(lookAt(*mac.live, mac.disk)); });
  time("LighterLook", [](const MacOfSize& mac) {
    benchmark::DoNotOptimize(lookAt(*mac.live, mac.disk, lighterReaders()));
  });
  time("InventoryAlone",
       [](const MacOfSize& mac) { benchmark::DoNotOptimize(inventoryAlone(*mac.live, mac.disk)); });
  time("ReadItsFiles", [](const MacOfSize& mac) { benchmark::DoNotOptimize(readAll(mac.read)); });
  time("ParseItsPropertyLists", [](const MacOfSize& mac) {
    for (const base::Bytes& list : mac.lists) benchmark::DoNotOptimize(base::parsePlist(list));
  });
  time("ReadLighterFiles",
       [](const MacOfSize& mac) { benchmark::DoNotOptimize(readAll(mac.lighterRead)); });
  time("ParseLighterPropertyLists", [](const MacOfSize& mac) {
    for (const base::Bytes& list : mac.lighterLists)
      benchmark::DoNotOptimize(base::parsePlist(list));
  });
  if (jobs == kCountedSize)
    time("ReadItsFilesConfined", [](const MacOfSize& mac) {
      benchmark::DoNotOptimize(readAllConfined(*mac.disk, mac.base, mac.read));
    });
  return benchmarks;
}

// Whether --benchmark_filter selects any benchmark of a Mac of `jobs` jobs, as Google Benchmark
// selects them: a regular expression (extended syntax) searched for in the reported name, "-"
// before it selecting the others.
bool selected(int jobs) {
  std::string filter = benchmark::GetBenchmarkFilter();
  const bool others = filter.starts_with('-');
  if (others) filter.erase(0, 1);
  if (filter.empty() || filter == "all") filter = ".";
  std::regex expression;
  try {
    expression = std::regex(filter, std::regex::extended);
  } catch (const std::regex_error&) {
    return true;  // left to Google Benchmark to report
  }
  const Benchmarks benchmarks = benchmarksOf(jobs);
  return std::any_of(benchmarks.begin(), benchmarks.end(), [&](const auto& benchmark) {
    return std::regex_search(benchmark.first + "/real_time", expression) != others;
  });
}

// Times the benchmarks of `mac` now, into `reporter`.
void runBenchmarks(const MacOfSize& mac, tarvik::bench::RatioReporter& reporter) {
  for (auto& [name, work] : benchmarksOf(mac.jobs))
    benchmark::RegisterBenchmark(name.c_str(),
                                 [&mac, work = std::move(work)](benchmark::State& state) {
                                   for (auto _ : state) work(mac);
                                 })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::ClearRegisteredBenchmarks();
}

std::string startsText(const std::optional<std::map<std::string, long>>& starts) {
  if (!starts) return "not counted (no strace)";
  long total = 0;
  std::string byName;
  for (const auto& [name, count] : *starts) {
    total += count;
    byName += ", " + name + " " + std::to_string(count);
  }
  return std::to_string(total) + (byName.empty() ? "" : " (" + byName.substr(2) + ")");
}

// The look's time over that of reading and parsing its files, in `times`.
double lookRatio(const MacOfSize& mac, const std::map<std::string, double>& times) {
  return times.at(named("Look", mac.jobs)) / (times.at(named("ReadItsFiles", mac.jobs)) +
                                              times.at(named("ParseItsPropertyLists", mac.jobs)));
}

void printSize(const MacOfSize& mac, const std::map<std::string, double>& times,
               const std::map<std::string, double>& processorTimes) {
  const double look = times.at(named("Look", mac.jobs));
  const double floor = times.at(named("ReadItsFiles", mac.jobs)) +
                       times.at(named("ParseItsPropertyLists", mac.jobs));
  const LookParts& parts = mac.parts;
  std::printf(
      "%d jobs: %zu items, %zu files read; look %.1f ms = %.2f x (reading + parsing %.1f ms)%s, "
      "by processor time %.2f x; %.1f us per job\n",
      mac.jobs, mac.items, mac.read.size(), look, look / floor, floor,
      mac.jobs == kCountedSize ? " (goal: at most 3)" : "", lookRatio(mac, processorTimes),
      1000 * look / mac.jobs);
  std::printf("  the look and the reading and parsing in turns, %d rounds: median ratio %.2f x%s\n",
              roundsInTurns(), mac.ratioInTurns,
              mac.jobs == kCountedSize ? " (goal: at most 3)" : "");
  std::printf(
      "  where a look goes: %.1f ms, of which the live inventory made (picture, apps, crontab) "
      "%.1f ms, the items %.1f ms, in them provenance %.1f ms (%zu receipts read once: %.1f ms), "
      "download marks %.1f ms, downloaded-by %.1f ms\n",
      parts.total, parts.setUp, parts.total - parts.setUp, parts.provenance, parts.receiptCount,
      parts.receipts, parts.marks, parts.downloadedBy);
  std::printf("  process starts of one look: %s\n", startsText(mac.starts).c_str());
  const CheckAgainParts& check = mac.checkAgain;
  std::printf(
      "  Check Again: %.0f ms of processor time%s (the look %.0f, judging %.0f, publishing on "
      "the main loop and the rest %.0f), %.0f ms wall\n",
      check.total, mac.jobs == 8000 ? " (goal: under 1,500)" : "", check.look, check.judging,
      check.publishing, check.wall);
}

// The looks a profiler measures; kept out of line so that it can be named.
[[gnu::noinline]] std::size_t profiledLooks(const tarvik::LiveMac& mac,
                                            const std::shared_ptr<const rimvale::FileSystem>& disk,
                                            int looks, bool alone) {
  std::size_t items = 0;
  for (int look = 0; look < looks; ++look)
    items += alone ? inventoryAlone(mac, disk).size() : lookAt(mac, disk).size();
  return items;
}

// "--profile=JOBS[,LOOKS[,alone]]": one warm look at a fresh Mac, then the profiled ones.
int profile(std::string_view arguments) {
  const int jobs = std::atoi(std::string(arguments).c_str());
  const std::size_t comma = arguments.find(',');
  const int looks = comma == std::string_view::npos
                        ? 1
                        : std::max(1, std::atoi(std::string(arguments.substr(comma + 1)).c_str()));
  const bool alone = arguments.ends_with(",alone");
  if (jobs <= 0) return 2;
  const platform::testing::ScratchTree folder = makeMac(jobs);
  const std::string& mac = folder.path();
  const auto disk = rimvale::DiskFileSystem::mountedMac(mac);
  const auto live = tarvik::demo::demoLiveMac(ItemPath(mac));
  if (!disk || !live) return 1;
  lookAt(*live, disk);
  const Clock::time_point start = Clock::now();
  const double processorStart = processorMilliseconds();
  ::access(kLookBegins, F_OK);
  const std::size_t items = profiledLooks(*live, disk, looks, alone);
  ::access(kLookEnds, F_OK);
  std::printf("%d looks at %d jobs%s: %zu items each, %.1f ms per look, processor time %.1f ms\n",
              looks, jobs, alone ? " (inventory alone)" : "",
              items / static_cast<std::size_t>(looks), millisecondsSince(start) / looks,
              (processorMilliseconds() - processorStart) / looks);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string_view(argv[1]).starts_with(kCountOneLook))
    return countedLook(std::string(std::string_view(argv[1]).substr(kCountOneLook.size())));
  if (argc == 2 && std::string_view(argv[1]).starts_with(kProfile))
    return profile(std::string_view(argv[1]).substr(kProfile.size()));
  tarvik::bench::startAsTheProgram();
  benchmark::Initialize(&argc, argv);
  QCoreApplication application(argc, argv);  // the main loop of the Check Agains
  tarvik::bench::RatioReporter reporter;
  std::vector<MacOfSize> macs;
  macs.reserve(std::size(kSizes));
  for (const int jobs : kSizes) {
    if (tarvik::bench::smokeRun() && jobs != kSizes[0]) break;  // the smallest alone
    if (!selected(jobs)) continue;
    MacOfSize& mac = macs.emplace_back(MacOfSize{.jobs = jobs, .folder = makeMac(jobs)});
    mac.base = mac.folder.path();
    mac.disk = rimvale::DiskFileSystem::mountedMac(mac.base);
    mac.live = tarvik::demo::demoLiveMac(ItemPath(mac.base));
    if (!mac.disk || !mac.live) {
      std::fprintf(stderr, "cannot open the generated Mac at %s\n", mac.base.c_str());
      return 1;
    }
    // Fresh Mac values, so that each look reads every file and its recorder sees them all.
    const auto recorded = [&mac](const Readers& readers, std::set<std::string>& read) {
      const auto recorder =
          std::make_shared<RecordingFileSystem>(mac.disk, RecordingFileSystem::Passes::every);
      const std::size_t items =
          lookAt(*tarvik::demo::demoLiveMac(ItemPath(mac.base)), recorder, readers).size();
      for (const std::string& path : filesRead(*recorder)) read.insert(mac.base + path);
      read.merge(receiptFiles(mac.base));
      return items;
    };
    mac.items = recorded(programReaders(), mac.read);
    mac.lists = propertyLists(mac.read);
    recorded(lighterReaders(), mac.lighterRead);
    mac.lighterLists = propertyLists(mac.lighterRead);
    // Timed now: after the looks of a larger Mac, a look spreads its allocations over the free
    // memory those looks left (170 MB in 46,000 pieces after the 8,000 jobs' against 44 MB in
    // 12,000 after its own at 2,000) and runs 30-50% slower.
    runBenchmarks(mac, reporter);
    mac.parts = partsOf(*mac.live, mac.disk, *mac.disk, 3);
    mac.ratioInTurns = ratioInTurns(*mac.live, mac.disk, mac.read, mac.lists, roundsInTurns());
    mac.checkAgain = CheckAgainModel(mac.base).measure(tarvik::bench::sizeFor(3, 1));
    mac.starts = processStarts(mac.base);
  }

  const auto& times = reporter.times();
  std::optional<TracedLook> calls;
  const auto timed = [&](int jobs) {
    for (const std::string_view name : {"Look", "ReadItsFiles", "ParseItsPropertyLists"})
      if (times.count(named(name, jobs)) == 0) return false;
    return true;
  };
  for (const MacOfSize& mac : macs) {
    if (!timed(mac.jobs)) continue;
    printSize(mac, times, reporter.processorTimes());
    if (mac.jobs == kCountedSize) calls = traceOneLook(mac.base);
  }

  const auto perJob = [&](int jobs) { return times.at(named("Look", jobs)) / jobs; };
  if (timed(kSizes[0]) && timed(8000))
    std::printf("time per job at 8000 jobs / at 500 jobs = %.2f (goal: flat, at most 1.25)\n",
                perJob(8000) / perJob(kSizes[0]));
  std::string starts;
  for (const MacOfSize& mac : macs)
    starts += " " + std::to_string(mac.jobs) + " jobs: " + startsText(mac.starts) + ";";
  std::printf("process starts of one look:%s (goal: not growing with the jobs)\n", starts.c_str());
  const auto& cpu = reporter.processorTimes();
  for (const MacOfSize& mac : macs) {
    const std::string lighter = named("LighterLook", mac.jobs);
    const std::string alone = named("InventoryAlone", mac.jobs);
    const std::string plainRead = named("ReadLighterFiles", mac.jobs);
    const std::string parse = named("ParseLighterPropertyLists", mac.jobs);
    if (times.count(lighter) == 0 || times.count(alone) == 0 || times.count(plainRead) == 0 ||
        times.count(parse) == 0)
      continue;
    const double floor = times.at(plainRead) + times.at(parse);
    const double processorFloor = cpu.at(plainRead) + cpu.at(parse);
    std::printf(
        "lighter look (one trait marker, no rule matcher) at %d jobs, %zu files read: %.1f ms = "
        "%.2f x (reading + parsing %.1f ms), by processor time %.2f x\n",
        mac.jobs, mac.lighterRead.size(), times.at(lighter), times.at(lighter) / floor, floor,
        cpu.at(lighter) / processorFloor);
    std::printf(
        "  its inventory alone (no live facts) / (reading + parsing) = %.3f, by processor time "
        "%.3f (goal: at most 2.5)\n",
        times.at(alone) / floor, cpu.at(alone) / processorFloor);
  }
  const std::string plain = named("ReadItsFiles", kCountedSize);
  const std::string confined = named("ReadItsFilesConfined", kCountedSize);
  if (times.count(plain) != 0 && times.count(confined) != 0)
    std::printf("confined reading / plain reading at %d jobs = %.3f\n", kCountedSize,
                times.at(confined) / times.at(plain));
  for (const MacOfSize& mac : macs) {
    if (calls && mac.jobs == kCountedSize) printCalls(*calls, mac.read.size());
  }
  if (!calls) std::printf("system calls not counted: %s did not run\n", kStrace);
  benchmark::Shutdown();
  return 0;
}
