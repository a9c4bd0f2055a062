// The look at the startup items as the program makes it, on generated Macs of 500, 2,000 and
// 8,000 launchd jobs (demo::layOutGeneratedMac: apps in proportion, installer receipts for half
// the jobs, downloaded scripts, a crontab), against merely reading and parsing every file the
// look read, in the same run. For each size it prints the ratio, the time per job, where a
// look's time goes (the apps, the items, each live fact) and the processes one look starts, by
// program; then the same look without its live facts (the inventory alone) against reading and
// parsing, and, where strace is installed, the system calls of one look per file read.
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
// and removed afterwards. Both sides run warm.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "TarvikCore/startup/marker_traits.h"
#include "base/plist.h"
#include "base/process_runner.h"
#include "bench/ratio_reporter.h"
#include "demo/demo_inventory.h"
#include "demo/generated_mac.h"
#include "platform/receipts/receipt_index.h"
#include "rimvale-adapters/disk/disk_file_system.h"

namespace {

using rimvale::ItemPath;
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

std::string makeMac(int jobs) {
  const char* temporary = std::getenv("TMPDIR");
  std::string base = std::string(temporary != nullptr ? temporary : "/tmp") + "/tarvik-look-XXXXXX";
  if (::mkdtemp(base.data()) == nullptr) std::abort();
  tarvik::demo::layOutGeneratedMac(base, sizeOf(jobs));
  return base;
}

// The file system of the look, noting every file whose contents were read.
class ReadRecorder final : public rimvale::FileSystem {
 public:
  explicit ReadRecorder(std::shared_ptr<const rimvale::FileSystem> inner)
      : ReadRecorder(std::move(inner), std::make_shared<std::set<std::string>>()) {}

  std::optional<rimvale::Node> node(const ItemPath& path) const override {
    return inner_->node(path);
  }
  std::vector<rimvale::Node> children(const ItemPath& path) const override {
    return inner_->children(path);
  }
  std::optional<rimvale::StampedNode> stampedNode(const ItemPath& path) const override {
    return inner_->stampedNode(path);
  }
  std::vector<rimvale::StampedNode> stampedChildren(const ItemPath& path) const override {
    return inner_->stampedChildren(path);
  }
  rimvale::StampedListing stampedListing(const ItemPath& path) const override {
    return inner_->stampedListing(path);
  }
  std::vector<rimvale::ListedItem> listing(const ItemPath& path) const override {
    return inner_->listing(path);
  }
  bool canList(const ItemPath& path) const override { return inner_->canList(path); }
  std::int64_t size(const ItemPath& path) const override { return inner_->size(path); }
  std::optional<base::Bytes> contents(const ItemPath& path, std::size_t limit) const override {
    return noted(path, inner_->contents(path, limit));
  }
  std::optional<base::Bytes> contentsOfSeen(const rimvale::Node& seen,
                                            std::size_t limit) const override {
    return noted(seen.path, inner_->contentsOfSeen(seen, limit));
  }
  std::optional<rimvale::StampedBytes> stampedContents(const ItemPath& path,
                                                       std::size_t limit) const override {
    return noted(path, inner_->stampedContents(path, limit));
  }
  std::optional<rimvale::StampedBytes> contentsOfListed(const rimvale::ListedItem& listed,
                                                        std::size_t limit) const override {
    return noted(listed.path, inner_->contentsOfListed(listed, limit));
  }
  std::optional<ItemPath> linkTarget(const ItemPath& path) const override {
    return inner_->linkTarget(path);
  }
  std::optional<std::string> stamp(const ItemPath& path) const override {
    return inner_->stamp(path);
  }
  bool exists(const ItemPath& path) const override { return inner_->exists(path); }
  bool openedWithoutLinks(const ItemPath& folder,
                          const std::vector<std::string>& place) const override {
    return inner_->openedWithoutLinks(folder, place);
  }
  // The inner disk's form for one picture, noting reads in the same list.
  std::shared_ptr<const rimvale::FileSystem> forOnePicture() const override {
    auto form = inner_->forOnePicture();
    if (!form) return nullptr;
    return std::shared_ptr<const ReadRecorder>(new ReadRecorder(std::move(form), read_));
  }

  const std::set<std::string>& read() const { return *read_; }

 private:
  ReadRecorder(std::shared_ptr<const rimvale::FileSystem> inner,
               std::shared_ptr<std::set<std::string>> read)
      : inner_(std::move(inner)), read_(std::move(read)) {}

  template <class Read>
  std::optional<Read> noted(const ItemPath& path, std::optional<Read> read) const {
    if (read) read_->insert(path.string());
    return read;
  }

  std::shared_ptr<const rimvale::FileSystem> inner_;
  std::shared_ptr<std::set<std::string>> read_;
};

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

std::shared_ptr<const tarvik::TraitReading> lookTraits() {
  static const auto traits = std::make_shared<tarvik::MarkerTraits>(
      std::vector<tarvik::MarkerTraits::Marker>{{"curl", tarvik::Reason::Kind::usesNetwork}});
  return traits;
}

// The live inventory of one look of `mac`, which the program holds from its launch on.
tarvik::Inventory inventoryOf(const tarvik::LiveMac& mac,
                              std::shared_ptr<const rimvale::FileSystem> disk) {
  return mac.inventory(std::move(disk), lookTraits(), {}, false);
}

// The look as the program makes it: the live inventory of the Mac with all its facts.
std::vector<tarvik::StartupItem> lookAt(const tarvik::LiveMac& mac,
                                        std::shared_ptr<const rimvale::FileSystem> disk) {
  return inventoryOf(mac, std::move(disk)).items();
}

// The same look without its live facts: no provenance, download marks or downloaded-by.
std::vector<tarvik::StartupItem> inventoryAlone(const tarvik::LiveMac& mac,
                                                std::shared_ptr<const rimvale::FileSystem> disk) {
  tarvik::Inventory inventory = inventoryOf(mac, std::move(disk));
  inventory.downloadedBy = {};
  inventory.provenance = {};
  inventory.marks = {};
  return inventory.items();
}

double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The processor time of the whole process so far, every thread's.
double processorMilliseconds() {
  timespec now{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1000 + static_cast<double>(now.tv_nsec) / 1e6;
}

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
// trace (all without one); nothing without strace or when the child fails.
std::optional<std::vector<std::string>> traceOfOneLook(const std::string& mac,
                                                       const std::string& calls) {
  if (::access(kStrace, X_OK) != 0) return std::nullopt;
  const std::string trace = mac + ".trace";
  std::vector<std::string> arguments = {"-f", "-qq", "-o", trace};
  if (!calls.empty()) arguments.insert(arguments.end(), {"--seccomp-bpf", "-e", "trace=" + calls});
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

// The system calls of one look, by name.
std::optional<std::map<std::string, long>> callsOfOneLook(const std::string& mac) {
  const auto lines = traceOfOneLook(mac, "");
  if (!lines || lines->empty()) return std::nullopt;
  std::map<std::string, long> calls;
  for (const std::string& line : *lines) ++calls[callName(line)];
  return calls;
}

void printCalls(const std::map<std::string, long>& calls, std::size_t filesRead) {
  long total = 0;
  std::string byName;
  for (const auto& [name, count] : calls) {
    total += count;
    byName += " " + name + " " + std::to_string(count);
  }
  std::printf(
      "one look at %d jobs: %ld system calls for %zu files read = %.2f per file "
      "(goal: at most 6)\n",
      kCountedSize, total, filesRead, static_cast<double>(total) / static_cast<double>(filesRead));
  std::printf("  by name:%s\n", byName.c_str());
}

// One generated Mac and what its look read.
struct MacOfSize {
  int jobs;
  std::string base;
  std::optional<tarvik::LiveMac> live = {};  // as the program holds it, for all its looks
  std::shared_ptr<rimvale::DiskFileSystem> disk = {};
  std::shared_ptr<ReadRecorder> recorder = {};
  std::set<std::string> read = {};  // the host paths of the files the look read, receipts too
  std::vector<base::Bytes> lists = {};
  std::size_t items = 0;
  LookParts parts = {};
  std::optional<std::map<std::string, long>> starts = {};
};

std::string named(std::string_view what, int jobs) {
  return std::string(what) + "/" + std::to_string(jobs);
}

void registerBenchmarks(MacOfSize& mac) {
  const auto time = [](std::string name, auto work) {
    benchmark::RegisterBenchmark(name.c_str(),
                                 [work](benchmark::State& state) {
                                   for (auto _ : state) work();
                                 })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  };
  time(named("Look", mac.jobs), [&mac] { benchmark::DoNotOptimize(lookAt(*mac.live, mac.disk)); });
  time(named("InventoryAlone", mac.jobs),
       [&mac] { benchmark::DoNotOptimize(inventoryAlone(*mac.live, mac.disk)); });
  time(named("ReadItsFiles", mac.jobs), [&mac] { benchmark::DoNotOptimize(readAll(mac.read)); });
  time(named("ParseItsPropertyLists", mac.jobs), [&mac] {
    for (const base::Bytes& list : mac.lists) benchmark::DoNotOptimize(base::parsePlist(list));
  });
  if (mac.jobs == kCountedSize)
    time(named("ReadItsFilesConfined", mac.jobs),
         [&mac] { benchmark::DoNotOptimize(readAllConfined(*mac.disk, mac.base, mac.read)); });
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
  std::printf(
      "  where a look goes: %.1f ms, of which the live inventory made (picture, apps, crontab) "
      "%.1f ms, the items %.1f ms, in them provenance %.1f ms (%zu receipts read once: %.1f ms), "
      "download marks %.1f ms, downloaded-by %.1f ms\n",
      parts.total, parts.setUp, parts.total - parts.setUp, parts.provenance, parts.receiptCount,
      parts.receipts, parts.marks, parts.downloadedBy);
  std::printf("  process starts of one look: %s\n", startsText(mac.starts).c_str());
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
  const std::string mac = makeMac(jobs);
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
  std::error_code ignored;
  std::filesystem::remove_all(mac, ignored);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string_view(argv[1]).starts_with(kCountOneLook))
    return countedLook(std::string(std::string_view(argv[1]).substr(kCountOneLook.size())));
  if (argc == 2 && std::string_view(argv[1]).starts_with(kProfile))
    return profile(std::string_view(argv[1]).substr(kProfile.size()));
  benchmark::Initialize(&argc, argv);
  std::vector<MacOfSize> macs;
  macs.reserve(std::size(kSizes));
  for (const int jobs : kSizes) {
    MacOfSize& mac = macs.emplace_back(MacOfSize{.jobs = jobs, .base = makeMac(jobs)});
    mac.disk = rimvale::DiskFileSystem::mountedMac(mac.base);
    mac.live = tarvik::demo::demoLiveMac(ItemPath(mac.base));
    if (!mac.disk || !mac.live) {
      std::fprintf(stderr, "cannot open the generated Mac at %s\n", mac.base.c_str());
      return 1;
    }
    mac.recorder = std::make_shared<ReadRecorder>(mac.disk);
    // A fresh Mac value, so that this look reads every file and the recorder sees them all.
    mac.items = lookAt(*tarvik::demo::demoLiveMac(ItemPath(mac.base)), mac.recorder).size();
    for (const std::string& path : mac.recorder->read()) mac.read.insert(mac.base + path);
    mac.read.merge(receiptFiles(mac.base));
    mac.lists = propertyLists(mac.read);
    mac.parts = partsOf(*mac.live, mac.disk, *mac.disk, 3);
    mac.starts = processStarts(mac.base);
    registerBenchmarks(mac);
  }

  tarvik::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto& times = reporter.times();
  std::optional<std::map<std::string, long>> calls;
  const auto timed = [&](int jobs) {
    for (const std::string_view name : {"Look", "ReadItsFiles", "ParseItsPropertyLists"})
      if (times.count(named(name, jobs)) == 0) return false;
    return true;
  };
  for (const MacOfSize& mac : macs) {
    if (!timed(mac.jobs)) continue;
    printSize(mac, times, reporter.processorTimes());
    if (mac.jobs == kCountedSize) calls = callsOfOneLook(mac.base);
  }

  const auto perJob = [&](int jobs) { return times.at(named("Look", jobs)) / jobs; };
  if (timed(kSizes[0]) && timed(8000))
    std::printf("time per job at 8000 jobs / at 500 jobs = %.2f (goal: flat, at most 1.25)\n",
                perJob(8000) / perJob(kSizes[0]));
  std::string starts;
  for (const MacOfSize& mac : macs)
    starts += " " + std::to_string(mac.jobs) + " jobs: " + startsText(mac.starts) + ";";
  std::printf("process starts of one look:%s (goal: not growing with the jobs)\n", starts.c_str());
  for (const MacOfSize& mac : macs) {
    const std::string alone = named("InventoryAlone", mac.jobs);
    if (times.count(alone) == 0 || !timed(mac.jobs)) continue;
    const std::string plainRead = named("ReadItsFiles", mac.jobs);
    const std::string parse = named("ParseItsPropertyLists", mac.jobs);
    const auto& cpu = reporter.processorTimes();
    std::printf(
        "inventory alone (no live facts) at %d jobs / (reading + parsing) = %.3f, by processor "
        "time %.3f (goal: at most 2.5)\n",
        mac.jobs, times.at(alone) / (times.at(plainRead) + times.at(parse)),
        cpu.at(alone) / (cpu.at(plainRead) + cpu.at(parse)));
  }
  const std::string plain = named("ReadItsFiles", kCountedSize);
  const std::string confined = named("ReadItsFilesConfined", kCountedSize);
  if (times.count(plain) != 0 && times.count(confined) != 0)
    std::printf("confined reading / plain reading at %d jobs = %.3f\n", kCountedSize,
                times.at(confined) / times.at(plain));
  for (const MacOfSize& mac : macs) {
    if (calls && mac.jobs == kCountedSize) printCalls(*calls, mac.read.size());
    std::error_code ignored;
    std::filesystem::remove_all(mac.base, ignored);
  }
  if (!calls) std::printf("system calls not counted: %s did not run\n", kStrace);
  benchmark::Shutdown();
  return 0;
}
