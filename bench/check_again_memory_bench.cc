// Resident memory over a day of Check Agains: a model wired as the program wires it (the
// program's look of a generated Mac of 8,000 launchd jobs, run by the workers of Qt's global
// thread pool, the memory it freed given back as each look ends) makes the look of its launch
// and then 50 Check Agains in a row, each followed by work of the program's own on that pool,
// one thread more each time up to the pool's bound, as the program's pool grows over a day
// (so a look lands on a different thread from time to time, as in the program). It prints the
// resident memory after the first Check Again and after the last, their ratio against the goal, the
// peak and the processor time of a Check Again.
//
// The model grows less than the program did; `--lay-out` gives the Mac to run the program itself
// on (bench/README.md).
//
// Each way of running is measured in a child process of its own, so that each starts from a
// fresh heap: as the program runs now (the allocator's arenas bounded in its main), and beside
// it the ways weighed against it: the arenas unbounded (as before: only the freed memory given
// back after each look), one arena, the arenas bounded but nothing given back, and the model's
// work on one thread of its own that is kept.
//
//   tarvik-bench-check-again-memory [--checks=N] [--jobs=N] [--ways=a,b,...]
//   tarvik-bench-check-again-memory --lay-out=FOLDER [--jobs=N]
//
// The Mac is laid out once in $TMPDIR (or /tmp) and removed afterwards; the second form lays it
// out in FOLDER and keeps it, to run the program on it.

#include <time.h>

#include <QThreadPool>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <latch>
#include <mutex>
#include <optional>
#include <sstream>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "Tarvik/app/freed_memory_return.h"
#include "Tarvik/app/qt_main_loop.h"
#include "Tarvik/model/tarvik_model.h"
#include "Tarvik/model/testing/model_fixture.h"
#include "base/process_runner.h"
#include "bench/bench_size.h"
#include "bench/program_look.h"
#include "demo/demo_inventory.h"
#include "demo/generated_mac.h"
#include "platform/memory/freed_memory.h"
#include "platform/testing/scratch_tree.h"
#include "rimvale-adapters/disk/disk_file_system.h"

namespace {

constexpr std::string_view kChild = "--child=";
constexpr std::string_view kLayOut = "--lay-out=";
constexpr double kGoal = 1.2;

// One way of running the program.
struct Way {
  std::string_view name;
  std::string_view what;
  bool programArenas;  // the arenas bounded as the program's main bounds them
  int arenas;          // else a bound of its own; 0: none
  bool giveBack;       // the freed memory given back as each look ends
  bool ownThread;      // the model's work on one kept thread of its own, not the global pool
};

constexpr Way kWays[] = {
    {"program", "as the program runs: arenas bounded", true, 0, true, false},
    {"unbounded", "arenas unbounded, as before", false, 0, true, false},
    {"one-arena", "one arena", false, 1, true, false},
    {"no-give-back", "arenas bounded, nothing given back", true, 0, false, false},
    {"own-thread", "arenas unbounded, the model's work on one kept thread", false, 0, true, true},
};

const Way* wayNamed(std::string_view name) {
  for (const Way& way : kWays)
    if (way.name == name) return &way;
  return nullptr;
}

// A figure of /proc/self/status in kB ("VmRSS", "RssAnon", "VmHWM").
long statusKB(std::string_view field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with(field) && line.size() > field.size() && line[field.size()] == ':')
      return std::atol(line.c_str() + field.size() + 1);
  return -1;
}

double processorMilliseconds() {
  timespec now{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1000 + static_cast<double>(now.tv_nsec) / 1e6;
}

// What a child measured.
struct Figures {
  long firstKB = 0;  // resident after the first Check Again
  long lastKB = 0;   // after the last
  long firstAnonKB = 0;
  long lastAnonKB = 0;
  long peakKB = 0;
  double processorMs = 0;  // per Check Again after the first
};

// The model's work on one thread of its own, kept until the child ends. A joined std::thread
// has run its thread-local destructors (the digest library's per-thread state among them), so
// the leak check at exit never meets a thread half-way out, as it may with a pool's thread.
class OwnThread final : public tarvik::Workers {
 public:
  OwnThread() : thread_([this](std::stop_token stop) { serve(stop); }) {}
  ~OwnThread() override {
    {
      const std::lock_guard lock(mutex_);
      thread_.request_stop();
    }
    ready_.notify_one();
  }
  void run(std::function<void()> work) override {
    {
      const std::lock_guard lock(mutex_);
      queue_.push_back(std::move(work));
    }
    ready_.notify_one();
  }

 private:
  // Runs the queued work in order; ends once asked to and the queue is empty.
  void serve(const std::stop_token& stop) {
    for (;;) {
      std::unique_lock lock(mutex_);
      ready_.wait(lock, [&] { return stop.stop_requested() || !queue_.empty(); });
      if (queue_.empty()) return;
      std::function<void()> work = std::move(queue_.front());
      queue_.pop_front();
      lock.unlock();
      work();
    }
  }

  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> queue_;
  std::jthread thread_;  // last: started once the queue exists, joined before it goes
};

// Work of the program's own that meets a look on the global pool: `threads` tasks running at
// once (the live use read every 10 s, the access reads, the raster engine's fills), each
// allocating as it runs, so that the pool has at least that many threads. The program's pool
// grows so over a day, and a look then lands on whichever thread waited longest.
void overlappingWork(int threads) {
  std::latch started(threads);
  for (int task = 0; task < threads; ++task)
    QThreadPool::globalInstance()->start([&started] {
      std::vector<std::string> made(256, std::string(200, 'x'));
      started.arrive_and_wait();
    });
  QThreadPool::globalInstance()->waitForDone();
}

// The child's part: the model over the Mac at `base`, `checks` Check Agains the way `way` runs.
int child(const Way& way, const std::string& base, int checks) {
  if (way.programArenas) platform::boundArenas();
  if (way.arenas > 0) platform::boundArenas(way.arenas);
  const auto disk = rimvale::DiskFileSystem::mountedMac(base);
  const auto live = tarvik::demo::demoLiveMac(rimvale::ItemPath(base));
  if (!disk || !live) return 1;

  tarvik::testing::ModelFixture fixture;
  fixture.sources.items = [&] {
    return tarvik::StartupRead{.items = tarvik::bench::lookAt(*live, disk)};
  };
  fixture.sources.pinFS = disk;
  tarvik::PoolWorkers pool;
  OwnThread own;
  tarvik::Workers& workers = way.ownThread ? static_cast<tarvik::Workers&>(own) : pool;
  const auto model = tarvik::TarvikModel::make(tarvik::testing::testContext(), fixture.sources,
                                               [] { return tarvik::Sources(); },
                                               fixture.system.calls(), fixture.loop, workers,
                                               {.app = fixture.app, .computer = fixture.computer});
  const tarvik::FreedMemoryReturn afterWork(
      *model, way.giveBack ? platform::returnFreedMemory : std::function<void()>([] {}));
  int overlaps = 0;
  const auto checkAgain = [&] {
    model->lookAtStartup();
    while (*model->looking) {
      fixture.loop.runUntilIdle();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    overlappingWork(std::min(++overlaps, QThreadPool::globalInstance()->maxThreadCount()));
  };

  Figures figures;
  checkAgain();  // the look of the launch
  checkAgain();
  figures.firstKB = statusKB("VmRSS");
  figures.firstAnonKB = statusKB("RssAnon");
  const double begun = processorMilliseconds();
  for (int check = 1; check < checks; ++check) checkAgain();
  figures.processorMs = (processorMilliseconds() - begun) / std::max(1, checks - 1);
  figures.lastKB = statusKB("VmRSS");
  figures.lastAnonKB = statusKB("RssAnon");
  figures.peakKB = statusKB("VmHWM");
  std::printf("%ld %ld %ld %ld %ld %.1f\n", figures.firstKB, figures.lastKB, figures.firstAnonKB,
              figures.lastAnonKB, figures.peakKB, figures.processorMs);
  return 0;
}

std::optional<Figures> measured(const Way& way, const std::string& base, int checks) {
  const base::ProcessResult run = base::runProcess(
      {.executable = std::filesystem::read_symlink("/proc/self/exe").string(),
       .arguments = {std::string(kChild) + std::string(way.name), base, std::to_string(checks)},
       .limit = 3600});
  Figures figures;
  std::istringstream fields(run.output);
  if (run.status != 0 || !(fields >> figures.firstKB >> figures.lastKB >> figures.firstAnonKB >>
                           figures.lastAnonKB >> figures.peakKB >> figures.processorMs))
    return std::nullopt;
  return figures;
}

int option(int argc, char** argv, std::string_view name, int otherwise) {
  for (int at = 1; at < argc; ++at)
    if (std::string_view(argv[at]).starts_with(name)) return std::atoi(argv[at] + name.size());
  return otherwise;
}

std::vector<const Way*> waysAsked(int argc, char** argv) {
  std::vector<const Way*> ways;
  for (int at = 1; at < argc; ++at) {
    std::string_view text(argv[at]);
    if (!text.starts_with("--ways=")) continue;
    text.remove_prefix(7);
    while (!text.empty()) {
      const std::size_t comma = std::min(text.find(','), text.size());
      if (const Way* way = wayNamed(text.substr(0, comma))) ways.push_back(way);
      text.remove_prefix(std::min(comma + 1, text.size()));
    }
  }
  if (ways.empty())
    for (const Way& way : kWays) ways.push_back(&way);
  return ways;
}

double mib(long kb) { return static_cast<double>(kb) / 1024; }

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string_view(argv[1]).starts_with(kChild)) {
    const Way* way = wayNamed(std::string_view(argv[1]).substr(kChild.size()));
    return way ? child(*way, argv[2], std::atoi(argv[3])) : 2;
  }
  const int jobs = option(argc, argv, "--jobs=", tarvik::bench::sizeFor(8000, 50));
  for (int at = 1; at < argc; ++at) {
    if (!std::string_view(argv[at]).starts_with(kLayOut)) continue;
    tarvik::demo::layOutGeneratedMac(argv[at] + kLayOut.size(),
                                     {.apps = jobs * 3 / 20, .jobs = jobs});
    return 0;
  }
  const int checks = option(argc, argv, "--checks=", tarvik::bench::sizeFor(50, 3));
  const platform::testing::ScratchTree folder("tarvik-check-again");
  tarvik::demo::layOutGeneratedMac(folder.path(), {.apps = jobs * 3 / 20, .jobs = jobs});
  std::printf("%d Check Agains at %d jobs, each way in a process of its own:\n", checks, jobs);
  std::optional<bool> met;
  for (const Way* way : waysAsked(argc, argv)) {
    const std::optional<Figures> figures = measured(*way, folder.path(), checks);
    if (!figures) {
      std::printf("  %-13s failed\n", std::string(way->name).c_str());
      return 1;
    }
    const double ratio = static_cast<double>(figures->lastKB) / figures->firstKB;
    std::printf(
        "  %-13s resident %.0f MiB after the first, %.0f after the last = %.2f x%s; its own "
        "(anonymous) %.0f -> %.0f MiB; peak %.0f MiB; %.0f ms of processor time a Check Again "
        "(%s)\n",
        std::string(way->name).c_str(), mib(figures->firstKB), mib(figures->lastKB), ratio,
        way->name == "program" ? " (goal: at most 1.2)" : "", mib(figures->firstAnonKB),
        mib(figures->lastAnonKB), mib(figures->peakKB), figures->processorMs,
        std::string(way->what).c_str());
    if (way->name == "program") met = ratio <= kGoal;
  }
  if (met) std::printf("goal %s\n", *met ? "met" : "not met");
  return 0;
}
