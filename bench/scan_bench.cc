// The file scan of a mounted Mac against its peers, in one run (release build):
//
//   tarvik-bench-scan [CORPUS_MIB [cold|small|large|rescan]]
//
// With a part named, only that part runs. With TARVIK_BENCH_SMOKE set in the environment every
// part runs at a tiny size, to show that it runs to its end (its figures mean nothing).
//
// 1. Cold scan against the rules engine's own command (cold). The corpus (1 GiB unless told) is
//    made of copies of the host's programs, shared libraries and scripts from /usr (each below
//    64 MiB, named or marked so that every one is worth reading: programs keep their execute
//    bit, libraries end in ".so", scripts in ".py", ".pl" or ".sh"), copied again under new
//    names until the total passes the size and placed in a fixed shuffled order, plus the demo
//    Mac's planted files that the built-in rules find. The temporary folder is opened as a
//    mounted Mac, the corpus is its "/corpus".
//    For N = 1, 2, 4 and 8 the live scan of the folder area ["/corpus"] with N workers and no
//    scan cache runs against `yara -N -r -w -p N rules.yar CORPUS`, the corpus in the page cache
//    (one unmeasured pass of each first), in five rounds of one pass of each, back to back, the
//    side that goes first changing every round; each side's best pass counts, and the median of
//    the rounds' ratios is printed beside it; both must find the same (file, rule) pairs. The
//    rate of merely reading the corpus with N threads is the ceiling.
//    Goal: the scan at no less than the command's throughput at every N.
//    Each N also prints the peak resident memory in one more, untimed pass of the scan, in two
//    kinds sampled every millisecond (RssAnon and RssFile of /proc/self/status) and in all as
//    the kernel keeps it (VmHWM). The anonymous kind is what the program itself holds: heap,
//    stacks, read buffers, scanners. The file kind is the pages of files mapped while they are
//    matched: they belong to the page cache, which holds them whether or not the scan maps them,
//    and the kernel may reclaim them at any moment; the command's mappings count the same way.
//    Goal: the anonymous peak with 8 workers under 300 MB.
// 2. The same over 100,000 small files (small): copies of the host's sources of at most 16 KiB.
// 3. The same over three sparse files above the scan's 64 MiB limit (large), which the scan reads
//    as head and tail and the command whole: a rule that wants a file under 50 MB must judge the
//    file's own size, so both must find the same.
// 4. Rescan from the scan cache (rescan). A Mac-like tree of 250,000 scripts and property lists
//    in 2,500 folders is scanned once to fill the cache; then the second scan of the unchanged
//    tree with 2 workers and with 1 runs against `find TREE -printf '%i %s %C@\n'` (one status
//    call per entry), output thrown away, best of three each; the second scan must read nothing.
//    Goal: the rescan within twice the time of `find`.
//
// Each line also prints the ratio of the processor time (user and system, the least of the
// measured passes) the two sides spent, in the same sense as the time ratio: on a machine busy
// with other work it moves far less than the times do, and for one worker it stands for the
// throughput ratio an idle machine would show.
//
// Everything is made in $TMPDIR (or /tmp) and removed afterwards. The exit status is 0 when both
// sides agreed in every pass (the goals are printed, not enforced).

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include "TarvikCore/scan/scan_plan.h"
#include "bench/bench_size.h"
#include "demo/demo_mac.h"
#include "mac-adapters/rules/disk_rule_packs.h"
#include "mac-adapters/scan/live_scan.h"
#include "platform/testing/scratch_tree.h"
#include "rimvale-adapters/disk/mac_disk.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using rimvale::ItemPath;
using Matches = std::set<std::pair<std::string, std::string>>;  // (host path, rule)

constexpr std::uintmax_t kMiB = 1024 * 1024;
constexpr std::uintmax_t kSourceLimit = 64 * kMiB;  // below the scan's large-file limit
const int kRounds = tarvik::bench::sizeFor(3, 1);
const int kTurns = tarvik::bench::sizeFor(5, 1);

// What a pass cost: the time it took, and the processor time of this process and of the children
// it waited for (user and system), which other work on a busy machine inflates far less.
struct Cost {
  double seconds = 1e300;
  double processor = 1e300;
};

double processorSeconds() {
  double total = 0;
  for (const int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
    struct rusage usage {};
    ::getrusage(who, &usage);
    for (const struct timeval& time : {usage.ru_utime, usage.ru_stime})
      total += static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
  }
  return total;
}

Cost costOf(const std::function<void()>& work) {
  const auto start = Clock::now();
  const double startProcessor = processorSeconds();
  work();
  return Cost{.seconds = std::chrono::duration<double>(Clock::now() - start).count(),
              .processor = processorSeconds() - startProcessor};
}

void keepBest(Cost& best, const Cost& cost) {
  best.seconds = std::min(best.seconds, cost.seconds);
  best.processor = std::min(best.processor, cost.processor);
}

// The least time and the least processor time of `kRounds` passes after one unmeasured pass.
Cost bestOf(const std::function<void()>& work) {
  work();
  Cost best;
  for (int round = 0; round < kRounds; ++round) keepBest(best, costOf(work));
  return best;
}

// The best costs of two sides measured in turns, and the median of the rounds' ratios of the
// second's time over the first's: one unmeasured pass of each, then `kTurns` rounds of one pass
// each, back to back, the side that goes first changing every round, so that a change in the
// machine's load meets both sides alike.
struct InTurns {
  Cost first;
  Cost second;
  double medianRatio = 0;
};

InTurns bestInTurns(const std::function<void()>& first, const std::function<void()>& second) {
  first();
  second();
  InTurns best;
  std::vector<double> ratios;
  for (int round = 0; round < kTurns; ++round) {
    Cost a;
    Cost b;
    if (round % 2 == 0) {
      a = costOf(first);
      b = costOf(second);
    } else {
      b = costOf(second);
      a = costOf(first);
    }
    keepBest(best.first, a);
    keepBest(best.second, b);
    ratios.push_back(b.seconds / a.seconds);
  }
  std::sort(ratios.begin(), ratios.end());
  const std::size_t middle = ratios.size() / 2;
  best.medianRatio =
      ratios.size() % 2 == 1 ? ratios[middle] : (ratios[middle - 1] + ratios[middle]) / 2;
  return best;
}

// Runs a program found on PATH; its output goes to `output` (nothing: the null device).
// False unless it exits with status 0.
bool runTool(const std::vector<std::string>& arguments, std::string* output) {
  int pipeEnds[2] = {-1, -1};
  if (output != nullptr && ::pipe2(pipeEnds, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (output != nullptr)
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  else
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t child = 0;
  const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (output != nullptr) {
    ::close(pipeEnds[1]);
    output->clear();
    char buffer[65536];
    for (ssize_t got; (got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
      output->append(buffer, static_cast<std::size_t>(got));
    ::close(pipeEnds[0]);
  }
  if (spawned != 0) return false;
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// --- The corpus ------------------------------------------------------------------------------

struct Source {
  fs::path path;
  std::string suffix;  // "" for a program, else ".so", ".py", ".pl" or ".sh"
  std::uintmax_t bytes;
};

std::vector<Source> hostSources() {
  std::vector<Source> sources;
  std::error_code error;
  for (auto entry = fs::recursive_directory_iterator(
           "/usr", fs::directory_options::skip_permission_denied, error);
       entry != fs::recursive_directory_iterator(); entry.increment(error)) {
    if (error) break;
    const fs::file_status status = entry->symlink_status(error);
    if (error || !fs::is_regular_file(status)) continue;
    const std::uintmax_t bytes = entry->file_size(error);
    if (error || bytes == 0 || bytes >= kSourceLimit || ::access(entry->path().c_str(), R_OK) != 0)
      continue;
    const std::string name = entry->path().filename().string();
    const std::string extension = entry->path().extension().string();
    std::string suffix;
    if (extension == ".py" || extension == ".pl" || extension == ".sh")
      suffix = extension;
    else if (name.find(".so") != std::string::npos)
      suffix = ".so";
    else if ((status.permissions() & fs::perms::owner_exec) == fs::perms::none)
      continue;
    sources.push_back({entry->path(), suffix, bytes});
  }
  std::sort(sources.begin(), sources.end(),
            [](const Source& a, const Source& b) { return a.path < b.path; });
  return sources;
}

// Copies of the sources, in path order round after round until `target` bytes, placed 200 to a
// folder in an order of their own (a fixed shuffle): the largest sources sort together by path,
// and placed in that order they would come last, or first, in any walk of the corpus, whose
// last file then keeps one worker busy while the others wait. Gives the bytes written.
std::uintmax_t makeCorpus(const fs::path& corpus, std::uintmax_t target) {
  const std::vector<Source> sources = hostSources();
  if (sources.empty()) std::abort();
  std::vector<const Source*> chosen;
  std::uintmax_t total = 0;
  for (std::size_t next = 0; total < target; ++next) {
    chosen.push_back(&sources[next % sources.size()]);
    total += chosen.back()->bytes;
  }
  std::shuffle(chosen.begin(), chosen.end(), std::mt19937(1));
  total = 0;
  std::size_t count = 0;
  for (const Source* source : chosen) {
    const fs::path folder = corpus / ("f" + std::to_string(count / 200));
    fs::create_directories(folder);
    const fs::path copy = folder / ("file-" + std::to_string(count) + source->suffix);
    std::error_code error;
    if (!fs::copy_file(source->path, copy, error) || error) continue;
    fs::permissions(copy, source->suffix.empty() ? fs::perms(0755) : fs::perms(0644), error);
    total += source->bytes;
    ++count;
  }
  // The demo Mac's files that the built-in rules find.
  std::set<std::string> found;
  for (const auto& expected : tarvik::demo::demoMacExpectedFindings())
    found.insert(expected.path.string());
  int planted = 0;
  for (const auto& entry : tarvik::demo::demoMacPlantedFiles()) {
    if (!found.contains(entry.path.string())) continue;
    const fs::path copy =
        corpus / "planted" / (std::to_string(planted++) + "-" + entry.path.name());
    fs::create_directories(copy.parent_path());
    std::ofstream(copy, std::ios::binary) << *entry.contents;
    total += entry.contents->size();
  }
  std::printf("corpus: %zu copies of %zu host files and %d planted files, %.1f MiB\n", count,
              sources.size(), planted, static_cast<double>(total) / kMiB);
  return total;
}

std::vector<fs::path> filesBelow(const fs::path& folder) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) files.push_back(entry.path());
  return files;
}

// Reads every file whole with `threads` threads, one buffer each.
void readAll(const std::vector<fs::path>& files, int threads) {
  std::atomic<std::size_t> next = 0;
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t)
    workers.emplace_back([&] {
      std::vector<char> buffer(kSourceLimit);
      for (std::size_t i = next++; i < files.size(); i = next++) {
        const int fd = ::open(files[i].c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        while (::read(fd, buffer.data(), buffer.size()) > 0) {
        }
        ::close(fd);
      }
    });
  for (auto& worker : workers) worker.join();
}

// --- The two sides ---------------------------------------------------------------------------

struct Mac {
  std::string folder;
  rimvale::MacDisk disk;
  platform::MacChoice choice;
};

// The folder opened as the application opens a mounted Mac.
Mac openMac(const std::string& folder) {
  fs::create_directories(folder + "/Users/bench");
  const auto checked = platform::checkedMac(
      platform::MacRequest{.folder = folder, .source = platform::MacRequest::Source::argument});
  const auto& choice = std::get<platform::MacChoice>(checked);
  return Mac{.folder = folder, .disk = rimvale::openMacDisk(choice).value(), .choice = choice};
}

tarvik::LiveScan liveScan(const Mac& mac, std::shared_ptr<tarvik::ScanCache> cache) {
  return tarvik::LiveScan(
      mac.disk.fileSystem, tarvik::LiveMac::open(mac.choice).value(),
      tarvik::diskRuleStore(mac.disk.fileSystem->folder(), ItemPath("/no-data/Rules"),
                            ItemPath(TARVIK_RULES_FOLDER), std::nullopt),
      std::move(cache), tarvik::LiveScan::applicationWalkCache());
}

tarvik::ScanReport scanArea(const tarvik::FileScan& scan, const std::string& folder) {
  tarvik::ScanStop stop;
  return scan.run({{ItemPath(folder)}}, stop, nullptr);
}

Matches matchesOf(const tarvik::ScanReport& report, const std::string& macFolder) {
  Matches matches;
  for (const auto& finding : report.findings)
    for (const auto& hit : finding.hits)
      matches.emplace(macFolder + finding.path.string(), hit.rule);
  return matches;
}

Matches commandMatches(const std::string& output) {
  Matches matches;
  std::size_t start = 0;
  while (start < output.size()) {
    const std::size_t end = std::min(output.find('\n', start), output.size());
    const std::string line = output.substr(start, end - start);
    const std::size_t space = line.find(' ');
    if (space != std::string::npos) matches.emplace(line.substr(space + 1), line.substr(0, space));
    start = end + 1;
  }
  return matches;
}

// Forgets the process's peak resident memory, so that the next reading of it covers only what
// runs from now on; false where the kernel does not allow it.
bool resetPeakResident() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.flush();
  return static_cast<bool>(clear);
}

// A field of /proc/self/status in MiB ("VmHWM:", "RssAnon:", "RssFile:"); 0 when it cannot be read.
double statusMiB(std::string_view field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with(field)) return std::stod(line.substr(field.size())) / 1024;
  return 0;
}

// The peaks of the two kinds of resident memory while it lives, sampled every millisecond on a
// thread of its own (the kernel keeps a peak of their sum alone, VmHWM).
class ResidentPeaks {
 public:
  ResidentPeaks()
      : sampler_([this] {
          while (!done_) {
            anon_ = std::max(anon_.load(), statusMiB("RssAnon:"));
            file_ = std::max(file_.load(), statusMiB("RssFile:"));
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
          }
        }) {}
  ~ResidentPeaks() { stop(); }

  void stop() {
    done_ = true;
    if (sampler_.joinable()) sampler_.join();
  }
  double anonMiB() const { return anon_; }
  double fileMiB() const { return file_; }

 private:
  std::atomic<bool> done_ = false;
  std::atomic<double> anon_ = 0;
  std::atomic<double> file_ = 0;
  std::thread sampler_;
};

// The live scan of the Mac's folder `name` against the command at 1, 2, 4 and 8 workers; false
// unless both found the same in every pass.
bool coldScan(const Mac& mac, const std::string& name, double mib) {
  const std::string corpus = mac.folder + "/" + name;
  const std::vector<fs::path> files = filesBelow(corpus);
  const std::string rules = std::string(TARVIK_RULES_FOLDER) + "/rules.yar";
  const tarvik::LiveScan live = liveScan(mac, nullptr);
  bool agreed = true;
  for (const int workers : {1, 2, 4, 8}) {
    const std::optional<tarvik::FileScan> scan = live.planScan(workers);
    if (!scan) {
      std::fprintf(stderr, "the built-in rules are not usable\n");
      return false;
    }
    tarvik::ScanReport report;
    std::string output;
    const std::vector<std::string> command = {
        "yara", "-N", "-r", "-w", "-p", std::to_string(workers), rules, corpus};
    bool ran = true;
    const InTurns turns = bestInTurns([&] { report = scanArea(*scan, "/" + name); },
                                      [&] { ran = runTool(command, &output) && ran; });
    const Cost& scanCost = turns.first;
    const Cost& commandCost = turns.second;
    // The peaks in a pass of their own: the sampler's reads of /proc cost this process time.
    const bool peakKnown = resetPeakResident();
    ResidentPeaks peaks;
    scanArea(*scan, "/" + name);
    peaks.stop();
    const double peak = statusMiB("VmHWM:");
    const double readTime = bestOf([&] { readAll(files, workers); }).seconds;
    const Matches ours = matchesOf(report, mac.folder);
    const Matches theirs = commandMatches(output);
    const bool same = ran && ours == theirs && report.unreadable == 0 &&
                      report.read == static_cast<std::int64_t>(files.size());
    agreed = agreed && same;
    std::printf(
        "%s N=%d  scan %8.1f MiB/s  yara %8.1f MiB/s  ratio %.2f (goal >= 1.0)  median of the "
        "rounds %.2f  processor time ratio %.2f  read %8.1f MiB/s  %zu matches, %s\n",
        name.c_str(), workers, mib / scanCost.seconds, mib / commandCost.seconds,
        commandCost.seconds / scanCost.seconds, turns.medianRatio,
        commandCost.processor / scanCost.processor, mib / readTime, ours.size(),
        same ? "the same" : "DIFFERENT");
    std::printf(
        "  peak resident while the scan ran: %.0f MiB anonymous%s, %.0f MiB of mapped files",
        peaks.anonMiB(), workers == 8 ? " (goal: under 300 MB)" : "", peaks.fileMiB());
    if (peakKnown) std::printf(", %.0f MiB in all (VmHWM)", peak);
    std::printf("\n");
    if (!same)
      std::printf("  scan read %lld of %zu files, %lld unreadable; yara %s, %zu matches\n",
                  static_cast<long long>(report.read), files.size(),
                  static_cast<long long>(report.unreadable), ran ? "ran" : "failed", theirs.size());
  }
  std::error_code ignored;
  fs::remove_all(corpus, ignored);
  return agreed;
}

// `count` copies of the host's sources of at most 16 KiB, 500 to a folder; gives their MiB.
double makeSmallFiles(const fs::path& corpus, int count) {
  std::vector<Source> sources = hostSources();
  std::erase_if(sources, [](const Source& source) { return source.bytes > 16 * 1024; });
  if (sources.empty()) std::abort();
  std::uintmax_t total = 0;
  for (int made = 0; made < count; ++made) {
    const Source& source = sources[static_cast<std::size_t>(made) % sources.size()];
    const fs::path folder = corpus / ("f" + std::to_string(made / 500));
    if (made % 500 == 0) fs::create_directories(folder);
    const fs::path copy = folder / ("file-" + std::to_string(made) + source.suffix);
    fs::copy_file(source.path, copy);
    fs::permissions(copy, source.suffix.empty() ? fs::perms(0755) : fs::perms(0644));
    total += source.bytes;
  }
  std::printf("small: %d copies of %zu host files of at most 16 KiB, %.1f MiB\n", count,
              sources.size(), static_cast<double>(total) / kMiB);
  return static_cast<double>(total) / kMiB;
}

// Sparse files above the scan's large-file limit whose few written bytes a built-in rule looks
// for, each rule's condition on the file's size deciding: the miner's strings at the head of
// 100 MiB (its rule wants under 50 MB), of 40 MiB (read whole, found) and at the tail of 100 MiB.
double makeLargeFiles(const fs::path& corpus) {
  const std::string miner = "stratum+tcp://pool.example:3333 xmrig --donate-level 1";
  struct Large {
    const char* name;
    std::uintmax_t bytes;
    bool atTail;
  };
  fs::create_directories(corpus);
  double mib = 0;
  for (const Large& large :
       {Large{"head-100.sh", 100 * kMiB, false}, Large{"head-40.sh", 40 * kMiB, false},
        Large{"tail-100.sh", 100 * kMiB, true}}) {
    const fs::path path = corpus / large.name;
    std::ofstream(path, std::ios::binary).close();
    fs::resize_file(path, large.bytes);
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    file.seekp(large.atTail ? static_cast<std::streamoff>(large.bytes - miner.size()) : 0);
    file << miner;
    mib += static_cast<double>(large.bytes) / kMiB;
  }
  std::printf("large: 3 sparse files of 40 and 100 MiB, %.0f MiB\n", mib);
  return mib;
}

// `side` x `side` folders of 100 files each, scripts and property lists in turn.
void makeTree(const std::string& tree, int side) {
  const std::string script = "#!/bin/sh\nexec /usr/bin/true \"$@\"\n";
  const std::string plist =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
      "<key>Label</key><string>com.example.agent</string></dict></plist>\n";
  for (int top = 0; top < side; ++top)
    for (int sub = 0; sub < side; ++sub) {
      const std::string folder = tree + "/t" + std::to_string(top) + "/s" + std::to_string(sub);
      fs::create_directories(folder);
      for (int file = 0; file < 100; ++file) {
        const bool isScript = file % 2 == 0;
        std::ofstream(folder + "/item-" + std::to_string(file) + (isScript ? ".sh" : ".plist"),
                      std::ios::binary)
            << (isScript ? script : plist);
      }
    }
}

bool rescan(const Mac& mac, int side) {
  const std::string tree = mac.folder + "/tree";
  makeTree(tree, side);
  const tarvik::LiveScan live = liveScan(mac, tarvik::LiveScan::applicationCache());
  const tarvik::ScanReport first = scanArea(*live.planScan(2), "/tree");
  std::printf("rescan tree: %lld files read on the first scan\n",
              static_cast<long long>(first.read));
  const Cost findCost = bestOf([&] { runTool({"find", tree, "-printf", "%i %s %C@\n"}, nullptr); });
  bool agreed = first.read >= side * side * 100;
  for (const int workers : {2, 1}) {
    tarvik::ScanReport report;
    // A scan is made for one run, as the application makes it.
    const Cost scanCost = bestOf([&] { report = scanArea(*live.planScan(workers), "/tree"); });
    const bool readNothing = report.read == 0 && report.unchanged == first.read;
    agreed = agreed && readNothing;
    const double files = static_cast<double>(report.unchanged);
    std::printf(
        "rescan N=%d  %10.0f files/s  find %10.0f entries/s  scan time / find time %.2f (goal <= "
        "2)  processor time ratio %.2f  %s\n",
        workers, files / scanCost.seconds, files / findCost.seconds,
        scanCost.seconds / findCost.seconds, scanCost.processor / findCost.processor,
        readNothing ? "read nothing" : "READ FILES");
  }
  std::error_code ignored;
  fs::remove_all(tree, ignored);
  return agreed;
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each figure as soon as it is known
  const bool smoke = tarvik::bench::smokeRun();
  const std::uintmax_t target =
      (argc > 1 ? std::max(1, std::atoi(argv[1])) : (smoke ? 1 : 1024)) * kMiB;
  const platform::testing::ScratchTree scratch("tarvik-scan");
  const std::string& folder = scratch.path();
  const std::string part = argc > 2 ? argv[2] : "";
  const auto runs = [&](const char* name) { return part.empty() || part == name; };
  const Mac mac = openMac(folder);
  bool agreed = true;
  if (runs("cold")) {
    const double mib = static_cast<double>(makeCorpus(mac.folder + "/corpus", target)) / kMiB;
    agreed = coldScan(mac, "corpus", mib) && agreed;
  }
  if (runs("small"))
    agreed = coldScan(mac, "small", makeSmallFiles(mac.folder + "/small", smoke ? 300 : 100'000)) &&
             agreed;
  if (runs("large"))
    agreed = coldScan(mac, "large", makeLargeFiles(mac.folder + "/large")) && agreed;
  if (runs("rescan")) agreed = rescan(mac, smoke ? 2 : 50) && agreed;
  return agreed ? 0 : 1;
}
