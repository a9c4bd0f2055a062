// Start-up of tarvik on a laid-out demo Mac (onboarded, so the main window opens) against a bare
// QApplication with one empty window: the time from starting each program to its first exposed
// window (median and worst of 10 starts), and its resident memory after 5 s idle (with tarvik's
// model begun and its watches running). Both run under Xvfb, or on Qt's offscreen platform when
// Xvfb is missing. Goals: under 0.3 s to the first window and under 60 MB resident.
//
// tarvik-bench-app-start TARVIK BARE_WINDOW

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
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Tarvik/app/first_window_mark.h"
#include "TarvikCore/helper/helper_identity.h"
#include "demo/demo_mac.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::system_clock;

constexpr int kRuns = 10;
constexpr auto kIdle = std::chrono::seconds(5);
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

std::optional<std::int64_t> readMark(const fs::path& file) {
  std::ifstream in(file);
  std::int64_t value = 0;
  if (in >> value) return value;
  return std::nullopt;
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

struct Run {
  double seconds;
  long residentKB;
};

std::optional<Run> runOnce(const std::string& program, const std::vector<std::string>& env,
                           const fs::path& scratch) {
  const fs::path mark = scratch / "first-window";
  fs::remove(mark);
  std::vector<std::string> withMark = env;
  withMark.push_back(std::string(tarvik::kFirstWindowVariable) + "=" + mark.string());
  const std::int64_t start = nowNanos();
  const pid_t pid = spawn({program}, withMark);
  if (pid < 0) return std::nullopt;
  const auto deadline = Clock::now() + kWindowTimeout;
  std::optional<std::int64_t> shown;
  while (!(shown = readMark(mark)) && Clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  std::this_thread::sleep_for(kIdle);
  const std::optional<long> resident = residentKB(pid);
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!shown || !resident) return std::nullopt;
  return Run{.seconds = static_cast<double>(*shown - start) / 1e9, .residentKB = *resident};
}

struct Summary {
  double medianSeconds, worstSeconds, medianMB;
};

std::optional<Summary> measure(const char* name, const std::string& program,
                               const std::vector<std::string>& env, const fs::path& scratch) {
  std::vector<double> times, memory;
  for (int i = 0; i < kRuns; ++i) {
    const std::optional<Run> run = runOnce(program, env, scratch);
    if (!run) {
      std::fprintf(stderr, "%s: no window within %lld s\n", name,
                   static_cast<long long>(kWindowTimeout.count()));
      return std::nullopt;
    }
    times.push_back(run->seconds);
    memory.push_back(static_cast<double>(run->residentKB) / 1024);
  }
  std::ranges::sort(times);
  std::ranges::sort(memory);
  const Summary summary{.medianSeconds = (times[kRuns / 2 - 1] + times[kRuns / 2]) / 2,
                        .worstSeconds = times.back(),
                        .medianMB = (memory[kRuns / 2 - 1] + memory[kRuns / 2]) / 2};
  std::printf(
      "%-8s first window: median %.3f s, worst %.3f s; resident after %lld s idle: %.1f MB\n", name,
      summary.medianSeconds, summary.worstSeconds, static_cast<long long>(kIdle.count()),
      summary.medianMB);
  return summary;
}

// An X server of its own for the runs; nothing when Xvfb is not there.
std::optional<pid_t> startXvfb(const std::string& display) {
  if (access("/usr/bin/Xvfb", X_OK) != 0) return std::nullopt;
  const pid_t pid =
      spawn({"/usr/bin/Xvfb", display, "-screen", "0", "1280x800x24", "-nolisten", "tcp"}, {});
  if (pid < 0) return std::nullopt;
  const std::string socket = "/tmp/.X11-unix/X" + display.substr(1);
  for (int i = 0; i < 500 && !fs::exists(socket); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return pid;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s TARVIK BARE_WINDOW\n", argv[0]);
    return 2;
  }
  const fs::path scratch =
      fs::temp_directory_path() / ("tarvik-start-bench-" + std::to_string(getpid()));
  const fs::path mac = scratch / "mac";
  fs::create_directories(scratch);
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

  const std::string display = ":" + std::to_string(90 + getpid() % 100);
  const std::optional<pid_t> xvfb = startXvfb(display);
  std::vector<std::string> env = {"TARVIK_MAC=" + mac.string(),
                                  "XDG_RUNTIME_DIR=" + (scratch / "runtime").string(),
                                  "XDG_STATE_HOME=" + (scratch / "state").string()};
  if (xvfb) {
    env.push_back("DISPLAY=" + display);
    env.push_back("QT_QPA_PLATFORM=xcb");
    std::printf("Under Xvfb %s, %d starts each.\n", display.c_str(), kRuns);
  } else {
    env.push_back("QT_QPA_PLATFORM=offscreen");
    std::printf("Xvfb is missing: on Qt's offscreen platform, %d starts each.\n", kRuns);
  }
  const auto app = measure("tarvik", argv[1], env, scratch);
  const auto bare = measure("bare Qt", argv[2], env, scratch);
  if (xvfb) {
    kill(*xvfb, SIGTERM);
    waitpid(*xvfb, nullptr, 0);
  }
  fs::remove_all(scratch);
  if (!app || !bare) return 1;
  std::printf("ratio tarvik / bare: first window %.2f (median), resident %.2f\n",
              app->medianSeconds / bare->medianSeconds, app->medianMB / bare->medianMB);
  std::printf("goals: first window under 0.3 s (%s), resident under 60 MB (%s)\n",
              app->medianSeconds < 0.3 ? "met" : "missed", app->medianMB < 60 ? "met" : "missed");
  return 0;
}
