// Start-up of tarvik on a laid-out demo Mac (onboarded, so the main window opens) against a bare
// QApplication with one empty window: the time from starting each program to its first painted
// frame (median and worst of 10 starts), the median time at which tarvik finished each phase of
// its launch before that window, its resident memory after 5 s idle (with tarvik's model begun
// and its watches running) and how often its main thread wakes while idle after that (over
// 10 s). Then the first launch of all, which lays out the demo Mac itself
// and opens the first-run window (median and worst of 3, each in a fresh data folder). Both run
// under Xvfb, or on Qt's offscreen platform when Xvfb is missing.
// The two programs' starts are taken in turn. Goals: the median first window within 1.3 times the
// bare window's and the worst under 0.3 s;
// the first launch under 0.5 s; resident memory within 2 times the bare window's; idle, at most
// one wake-up of the main thread every few seconds (20 a minute).
//
// tarvik-bench-app-start [--server-cores=LIST] TARVIK BARE_WINDOW [DISPLAY]
//
// DISPLAY (such as ":65") is the display number of the bench's own Xvfb; by default one made of
// the process id. LIST (such as "11" or "0-3,11") names the processors the X server runs on, kept
// apart from the two programs, which run on the bench's own processors less those: the server is
// the peer both programs talk to, not part of what is measured, so with it the programs' start-up
// threads do not compete with it. Without it the server shares the bench's processors.

#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "Tarvik/app/first_window_mark.h"
#include "TarvikCore/helper/helper_identity.h"
#include "bench/bench_size.h"
#include "demo/demo_mac.h"
#include "platform/testing/scratch_tree.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::system_clock;

const int kRuns = tarvik::bench::sizeFor(10, 1);
const int kFirstLaunches = tarvik::bench::sizeFor(3, 1);
const auto kIdle = tarvik::bench::sizeFor(std::chrono::seconds(5), std::chrono::seconds(1));
const auto kWakeWindow = tarvik::bench::sizeFor(std::chrono::seconds(10), std::chrono::seconds(1));
constexpr auto kWindowTimeout = std::chrono::seconds(30);

std::int64_t nowNanos() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
      .count();
}

pid_t spawn(const std::vector<std::string>& command, const std::vector<std::string>& extraEnv) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry; ++entry) environment.emplace_back(*entry);
  environment.insert(environment.end(), extraEnv.begin(), extraEnv.end());
  std::vector<char*> argv, envp;
  for (const std::string& part : command) argv.push_back(const_cast<char*>(part.c_str()));
  for (const std::string& part : environment) envp.push_back(const_cast<char*>(part.c_str()));
  argv.push_back(nullptr);
  envp.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
  return pid;
}

// The processors `list` names ("11", "0-3,11"); nothing when it is malformed or names none.
std::optional<cpu_set_t> processorsOf(std::string_view list) {
  cpu_set_t set;
  CPU_ZERO(&set);
  std::istringstream in{std::string(list)};
  for (std::string range; std::getline(in, range, ',');) {
    int first = -1, last = -1;
    char dash = 0;
    std::istringstream part(range);
    if (!(part >> first)) return std::nullopt;
    last = first;
    if (part >> dash && (dash != '-' || !(part >> last))) return std::nullopt;
    if (!part.eof() || first < 0 || last < first || last >= CPU_SETSIZE) return std::nullopt;
    for (int processor = first; processor <= last; ++processor) CPU_SET(processor, &set);
  }
  if (CPU_COUNT(&set) == 0) return std::nullopt;
  return set;
}

// The processors as a list such as "12-14".
std::string listOf(const cpu_set_t& set) {
  std::string list;
  for (int processor = 0; processor < CPU_SETSIZE; ++processor) {
    if (!CPU_ISSET(processor, &set)) continue;
    int last = processor;
    while (last + 1 < CPU_SETSIZE && CPU_ISSET(last + 1, &set)) ++last;
    if (!list.empty()) list += ',';
    list += std::to_string(processor);
    if (last > processor) list += '-' + std::to_string(last);
    processor = last;
  }
  return list;
}

// Where the X server and the programs run: the X server's processors apart from the programs'.
struct Placement {
  cpu_set_t server, programs;
};

// The X server on `serverList`, the programs on this process's own processors less those;
// nothing (and why on standard error) when the list is malformed or leaves the programs none.
std::optional<Placement> placementOf(std::string_view serverList) {
  const std::optional<cpu_set_t> server = processorsOf(serverList);
  if (!server) {
    std::fprintf(stderr, "--server-cores: not a list of processors: %s\n",
                 std::string(serverList).c_str());
    return std::nullopt;
  }
  Placement placement{.server = *server, .programs = {}};
  if (sched_getaffinity(0, sizeof placement.programs, &placement.programs) != 0)
    return std::nullopt;
  for (int processor = 0; processor < CPU_SETSIZE; ++processor)
    if (CPU_ISSET(processor, &placement.server)) CPU_CLR(processor, &placement.programs);
  if (CPU_COUNT(&placement.programs) == 0) {
    std::fprintf(stderr,
                 "--server-cores: leaves no processor of the bench's own to the programs\n");
    return std::nullopt;
  }
  return placement;
}

// The phases of the mark file ("<phase> <nanoseconds>" lines, "window" last) in order; nothing
// until the file is there.
std::optional<std::vector<std::pair<std::string, std::int64_t>>> readMarks(const fs::path& file) {
  std::ifstream in(file);
  if (!in) return std::nullopt;
  std::vector<std::pair<std::string, std::int64_t>> marks;
  std::string phase;
  std::int64_t nanos = 0;
  while (in >> phase >> nanos) marks.emplace_back(phase, nanos);
  if (marks.empty() || marks.back().first != "window") return std::nullopt;
  return marks;
}

// How often the main thread of `pid` has gone to sleep so far (its voluntary context switches):
// each is followed by one wake-up, by a timer or by work handed to it.
long mainThreadSleeps(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("voluntary_ctxt_switches:")) return std::stol(line.substr(24));
  return 0;
}

// Kilobytes of VmRSS of `pid`.
std::optional<long> residentKB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("VmRSS:")) return std::stol(line.substr(6));
  }
  return std::nullopt;
}

// The shared objects mapped into the process: each library file once.
std::optional<long> sharedObjects(pid_t pid) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  if (!maps) return std::nullopt;
  std::set<std::string> files;
  for (std::string line; std::getline(maps, line);) {
    const std::size_t path = line.find('/');
    if (path != std::string::npos && line.find(".so", path) != std::string::npos)
      files.insert(line.substr(path));
  }
  return static_cast<long>(files.size());
}

struct Run {
  double seconds;
  long sharedObjects;  // mapped when the first window was shown
  long residentKB;
  std::vector<std::pair<std::string, double>> phases;  // seconds from the start, in order
  std::optional<double> wakeupsPerMinute = {};
};

std::optional<Run> runOnce(const std::string& program, const std::vector<std::string>& env,
                           const fs::path& scratch, bool countWakeups = false) {
  const fs::path mark = scratch / "first-window";
  fs::remove(mark);
  std::vector<std::string> withMark = env;
  withMark.push_back(std::string(tarvik::kFirstWindowVariable) + "=" + mark.string());
  const std::int64_t start = nowNanos();
  const pid_t pid = spawn({program}, withMark);
  if (pid < 0) return std::nullopt;
  const auto deadline = Clock::now() + kWindowTimeout;
  std::optional<std::vector<std::pair<std::string, std::int64_t>>> marks;
  while (!(marks = readMarks(mark)) && Clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  const std::optional<long> objects = sharedObjects(pid);
  std::this_thread::sleep_for(kIdle);
  const std::optional<long> resident = residentKB(pid);
  std::optional<double> wakeups;
  if (countWakeups) {
    const long before = mainThreadSleeps(pid);
    std::this_thread::sleep_for(kWakeWindow);
    wakeups = static_cast<double>(mainThreadSleeps(pid) - before) * 60 /
              static_cast<double>(kWakeWindow.count());
  }
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!marks || !resident) return std::nullopt;
  Run run{.seconds = static_cast<double>(marks->back().second - start) / 1e9,
          .sharedObjects = objects.value_or(0),
          .residentKB = *resident,
          .phases = {},
          .wakeupsPerMinute = wakeups};
  for (const auto& [phase, nanos] : *marks)
    run.phases.emplace_back(phase, static_cast<double>(nanos - start) / 1e9);
  return run;
}

double medianOf(std::vector<double> values) {
  std::ranges::sort(values);
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The median time of each phase over the runs, in the order of the first run.
void printPhases(const std::vector<Run>& runs) {
  std::map<std::string, std::vector<double>> times;
  for (const Run& run : runs)
    for (const auto& [phase, seconds] : run.phases) times[phase].push_back(seconds);
  std::string line;
  double before = 0;
  for (const auto& [phase, seconds] : runs.front().phases) {
    const double at = medianOf(times[phase]);
    char text[96];
    std::snprintf(text, sizeof text, " %s %.3f (+%.3f)", phase.c_str(), at, at - before);
    line += text;
    before = at;
  }
  std::printf("  phases, median s from the start (+ since the one before):%s\n", line.c_str());
}

struct Summary {
  double medianSeconds, worstSeconds, medianMB, wakeupsPerMinute;
};

// One program's starts, summed up and printed.
Summary summarize(const char* name, const std::vector<Run>& runs) {
  std::vector<double> times, memory, objects;
  for (const Run& run : runs) {
    times.push_back(run.seconds);
    memory.push_back(static_cast<double>(run.residentKB) / 1024);
    objects.push_back(static_cast<double>(run.sharedObjects));
  }
  const Summary summary{.medianSeconds = medianOf(times),
                        .worstSeconds = *std::ranges::max_element(times),
                        .medianMB = medianOf(memory),
                        .wakeupsPerMinute = runs.back().wakeupsPerMinute.value_or(0)};
  std::printf(
      "%-8s first window: median %.3f s, worst %.3f s; %.0f shared objects at the first window; "
      "resident after %lld s idle: %.1f MB; idle after that, the main thread wakes %.0f times a "
      "minute\n",
      name, summary.medianSeconds, summary.worstSeconds, medianOf(objects),
      static_cast<long long>(kIdle.count()), summary.medianMB, summary.wakeupsPerMinute);
  if (runs.front().phases.size() > 1) printPhases(runs);
  return summary;
}

// kRuns starts of each program, taken in turn (one of each, then again), so that a change of
// the machine's load falls on both alike; nothing when a start showed no window.
std::optional<std::pair<Summary, Summary>> measure(const std::string& app, const std::string& bare,
                                                   const std::vector<std::string>& env,
                                                   const fs::path& scratch) {
  std::vector<Run> appRuns, bareRuns;
  for (int i = 0; i < kRuns; ++i)
    for (auto* runs : {&appRuns, &bareRuns}) {
      const std::string& program = runs == &appRuns ? app : bare;
      const std::optional<Run> run = runOnce(program, env, scratch, i == kRuns - 1);
      if (!run) {
        std::fprintf(stderr, "%s: no window within %lld s\n", program.c_str(),
                     static_cast<long long>(kWindowTimeout.count()));
        return std::nullopt;
      }
      runs->push_back(*run);
    }
  const Summary appSummary = summarize("tarvik", appRuns);
  return std::pair(appSummary, summarize("bare Qt", bareRuns));
}

// The first launch of all: no demo Mac yet (it is laid out by the program) and a fresh data
// folder; median and worst over kFirstLaunches, each in a folder of its own.
std::optional<std::pair<double, double>> firstLaunches(const std::string& program,
                                                       const std::vector<std::string>& env,
                                                       const fs::path& scratch) {
  std::vector<Run> runs;
  std::vector<double> times;
  for (int i = 0; i < kFirstLaunches; ++i) {
    const fs::path data = scratch / ("first-" + std::to_string(i));
    std::vector<std::string> fresh = env;
    fresh.push_back("XDG_DATA_HOME=" + data.string());
    const std::optional<Run> run = runOnce(program, fresh, scratch);
    if (!run) return std::nullopt;
    runs.push_back(*run);
    times.push_back(run->seconds);
  }
  const double median = medianOf(times);
  const double worst = *std::ranges::max_element(times);
  std::printf("tarvik   first launch (lays out the demo Mac): median %.3f s, worst %.3f s\n",
              median, worst);
  printPhases(runs);
  return std::pair(median, worst);
}

// An X server of its own for the runs, on the processors `server` where given (this thread's
// own are lent to it for the spawn); nothing when Xvfb is not there or cannot run there.
std::optional<pid_t> startXvfb(const std::string& display, const cpu_set_t* server) {
  if (access("/usr/bin/Xvfb", X_OK) != 0) return std::nullopt;
  cpu_set_t own;
  if (server && (sched_getaffinity(0, sizeof own, &own) != 0 ||
                 sched_setaffinity(0, sizeof *server, server) != 0)) {
    std::perror("the X server's processors");
    return std::nullopt;
  }
  // -noreset: as a desktop's server, which always has other clients, it keeps its state when a
  // program ends, instead of starting afresh while the next program connects.
  const pid_t pid = spawn(
      {"/usr/bin/Xvfb", display, "-screen", "0", "1280x800x24", "-nolisten", "tcp", "-noreset"},
      {});
  if (server) sched_setaffinity(0, sizeof own, &own);
  if (pid < 0) return std::nullopt;
  const std::string socket = "/tmp/.X11-unix/X" + display.substr(1);
  for (int i = 0; i < 500 && !fs::exists(socket); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return pid;
}

}  // namespace

int main(int argc, char** argv) {
  constexpr std::string_view kServerCores = "--server-cores=";
  std::optional<Placement> placement;
  if (argc > 1 && std::string_view(argv[1]).starts_with(kServerCores)) {
    placement = placementOf(std::string_view(argv[1]).substr(kServerCores.size()));
    if (!placement) return 2;
    --argc;
    ++argv;
  }
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: %s [--server-cores=LIST] TARVIK BARE_WINDOW [DISPLAY]\n", argv[0]);
    return 2;
  }
  const platform::testing::ScratchTree folder("tarvik-start-bench");
  const fs::path scratch = folder.path();
  const fs::path mac = scratch / "mac";
  if (const auto failed = tarvik::demo::layOutDemoMac(mac.string(), tarvik::demo::Layout::fresh)) {
    std::fprintf(stderr, "demo Mac: %s\n", failed->c_str());
    return 1;
  }
  // Onboarded, so the main window opens at once.
  const fs::path data = mac / "Users/fixture/Library/Application Support" /
                        tarvik::HelperIdentity::bundleID(tarvik::HelperIdentity::Program::app);
  fs::create_directories(data);
  std::ofstream(data / "settings.json") << R"({"onboarded":true,"showIcon":false})";
  fs::create_directories(scratch / "runtime");
  fs::permissions(scratch / "runtime", fs::perms::owner_all);

  const std::string display = argc == 4 ? argv[3] : ":" + std::to_string(90 + getpid() % 100);
  // Every program started from here on runs on the programs' processors.
  if (placement && sched_setaffinity(0, sizeof placement->programs, &placement->programs) != 0) {
    std::perror("the programs' processors");
    return 1;
  }
  const std::optional<pid_t> xvfb = startXvfb(display, placement ? &placement->server : nullptr);
  if (placement && !xvfb) {
    std::fprintf(stderr, "--server-cores: no X server of the bench's own to place\n");
    return 1;
  }
  std::vector<std::string> common = {"XDG_RUNTIME_DIR=" + (scratch / "runtime").string(),
                                     "XDG_STATE_HOME=" + (scratch / "state").string()};
  if (xvfb) {
    common.push_back("DISPLAY=" + display);
    common.push_back("QT_QPA_PLATFORM=xcb");
    if (placement) {
      std::printf("Under Xvfb %s on processors %s, the programs on %s, %d starts each.\n",
                  display.c_str(), listOf(placement->server).c_str(),
                  listOf(placement->programs).c_str(), kRuns);
    } else {
      std::printf("Under Xvfb %s, sharing the programs' processors, %d starts each.\n",
                  display.c_str(), kRuns);
    }
  } else {
    common.push_back("QT_QPA_PLATFORM=offscreen");
    std::printf("Xvfb is missing: on Qt's offscreen platform, %d starts each.\n", kRuns);
  }
  std::vector<std::string> env = common;
  env.push_back("TARVIK_MAC=" + mac.string());
  const auto both = measure(argv[1], argv[2], env, scratch);
  const auto first = firstLaunches(argv[1], common, scratch);
  if (xvfb) {
    kill(*xvfb, SIGTERM);
    waitpid(*xvfb, nullptr, 0);
  }
  if (!both || !first) return 1;
  const Summary* app = &both->first;
  const Summary* bare = &both->second;
  const double windowRatio = app->medianSeconds / bare->medianSeconds;
  const double memoryRatio = app->medianMB / bare->medianMB;
  std::printf("ratio tarvik / bare: first window %.2f (median), resident %.2f\n", windowRatio,
              memoryRatio);
  const auto verdict = [](bool met) { return met ? "met" : "missed"; };
  std::printf(
      "goals: median first window within 1.3 x the bare window's (%s), worst under 0.3 s (%s), "
      "first launch under 0.5 s, worst of %d (%s), resident within 2 x the bare window's (%s), "
      "idle at most 20 wake-ups a minute (%s)\n",
      verdict(windowRatio <= 1.3), verdict(app->worstSeconds < 0.3), kFirstLaunches,
      verdict(first->second < 0.5), verdict(memoryRatio <= 2),
      verdict(app->wakeupsPerMinute <= 20));
  return 0;
}
