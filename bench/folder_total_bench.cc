// The folder total of the live disk against `du -s -B1` on the same generated tree of
// 100,000 files, in the same run; prints the ratio of the two times at the end.
//
//   tarvik-bench-folder-total [benchmark flags]
//
// The tree is made in $TMPDIR (or /tmp) and removed afterwards. Both sides run warm: the tree
// was just written, and each side runs once before it is timed.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "bench/bench_size.h"
#include "bench/ratio_reporter.h"
#include "platform/testing/scratch_tree.h"
#include "rimvale-adapters/disk/disk_file_system.h"

extern char** environ;

namespace {

const int kTopFolders = tarvik::bench::sizeFor(100, 2);
constexpr int kSubFolders = 10;
constexpr int kFilesPerFolder = 100;  // 100 x 10 x 100 = 100,000 files

platform::testing::ScratchTree makeTree() {
  platform::testing::ScratchTree tree("tarvik-bench");
  const std::string& root = tree.path();
  const std::string small(100, 's');
  const std::string large(5000, 'l');
  for (int top = 0; top < kTopFolders; ++top) {
    for (int sub = 0; sub < kSubFolders; ++sub) {
      const std::string folder = root + "/t" + std::to_string(top) + "/s" + std::to_string(sub);
      std::filesystem::create_directories(folder);
      for (int file = 0; file < kFilesPerFolder; ++file) {
        const std::string path = folder + "/f" + std::to_string(file);
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const std::string& contents = file % 3 == 0 ? small : large;
        if (fd < 0 || (file % 3 != 2 && ::write(fd, contents.data(), contents.size()) < 0))
          std::abort();
        ::close(fd);
      }
    }
  }
  return tree;
}

// Runs `du -s -B1 tree` and gives the byte count it prints.
long long duTotal(const std::string& tree) {
  int output[2];
  if (::pipe2(output, O_CLOEXEC) != 0) std::abort();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
  const char* arguments[] = {"du", "-s", "-B1", tree.c_str(), nullptr};
  pid_t child = 0;
  if (posix_spawnp(&child, "du", &actions, nullptr, const_cast<char**>(arguments), environ) != 0)
    std::abort();
  posix_spawn_file_actions_destroy(&actions);
  ::close(output[1]);
  std::string text;
  char buffer[256];
  for (ssize_t got; (got = ::read(output[0], buffer, sizeof buffer)) > 0;) text.append(buffer, got);
  ::close(output[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return std::stoll(text);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const platform::testing::ScratchTree scratch = makeTree();
  const std::string& tree = scratch.path();
  const auto disk = rimvale::DiskFileSystem::host();
  const rimvale::ItemPath treePath(tree);
  const std::int64_t ours = disk->size(treePath);
  const long long du = duTotal(tree);

  benchmark::RegisterBenchmark("FolderTotal",
                               [&](benchmark::State& state) {
                                 for (auto _ : state)
                                   benchmark::DoNotOptimize(disk->size(treePath));
                               })
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  benchmark::RegisterBenchmark("DuSB1",
                               [&](benchmark::State& state) {
                                 for (auto _ : state) benchmark::DoNotOptimize(duTotal(tree));
                               })
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();

  tarvik::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  std::printf("files: %d; folder total %lld bytes (files only), du %lld bytes (folders too)\n",
              kTopFolders * kSubFolders * kFilesPerFolder, static_cast<long long>(ours), du);
  const auto& times = reporter.times();
  if (times.count("FolderTotal") != 0 && times.count("DuSB1") != 0)
    std::printf("folder total time / du time = %.3f (goal: at most 1)\n",
                times.at("FolderTotal") / times.at("DuSB1"));
  benchmark::Shutdown();
  return 0;
}
