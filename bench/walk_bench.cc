// A scan's walk without a change journal through BulkDisk against `find` stating every entry
// once, on the same generated tree of 250,000 files in 2,551 folders, in the same run; prints
// the ratio of the two times at the end.
//
//   tarvik-bench-walk [benchmark flags]
//
// The walk lists every folder depth first within the user bounds, as a walk does whose journal
// cannot tell what changed; `find TREE -printf '%i %s %T@ %m %U\n'` reads every entry's status, its
// output thrown away. The tree is made in $TMPDIR (or /tmp) and removed afterwards. Both sides run
// warm: the tree was just written, and each side runs once before it is timed.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "TarvikCore/scan/walk_bounds.h"
#include "bench/bench_size.h"
#include "bench/ratio_reporter.h"
#include "mac-adapters/scan/bulk_disk.h"
#include "platform/testing/scratch_tree.h"

extern char** environ;

namespace {

using rimvale::ItemPath;
using rimvale::Node;

const int kTopFolders = tarvik::bench::sizeFor(50, 2);
const int kSubFolders = tarvik::bench::sizeFor(50, 2);
constexpr int kFilesPerFolder = 100;  // 50 x 50 x 100 = 250,000 files

platform::testing::ScratchTree makeTree() {
  platform::testing::ScratchTree tree("tarvik-bench");
  const std::string& root = tree.path();
  const std::string contents(100, 's');
  for (int top = 0; top < kTopFolders; ++top) {
    for (int sub = 0; sub < kSubFolders; ++sub) {
      const std::string folder = root + "/t" + std::to_string(top) + "/s" + std::to_string(sub);
      std::filesystem::create_directories(folder);
      for (int file = 0; file < kFilesPerFolder; ++file) {
        const std::string path = folder + "/file-" + std::to_string(file) + ".txt";
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0 || (file % 2 == 0 && ::write(fd, contents.data(), contents.size()) < 0))
          std::abort();
        ::close(fd);
      }
    }
  }
  return tree;
}

struct Counts {
  long long folders = 0;
  long long files = 0;
};

// Lists every folder below `root` depth first, in path order, entering those the bounds allow,
// as a scan's walk does.
Counts walk(const rimvale::FileSystem& disk, const tarvik::WalkBounds& bounds,
            const ItemPath& root) {
  Counts counts;
  std::vector<ItemPath> pending{root};
  while (!pending.empty()) {
    const ItemPath folder = std::move(pending.back());
    pending.pop_back();
    ++counts.folders;
    const std::vector<Node> listed = disk.children(folder);
    for (auto entry = listed.rbegin(); entry != listed.rend(); ++entry) {
      if (entry->isFolder()) {
        if (bounds.allowsDescent(entry->path)) pending.push_back(entry->path);
      } else {
        ++counts.files;
      }
    }
  }
  return counts;
}

// Runs `find tree -printf ...` with its output thrown away; false when it fails.
bool find(const std::string& tree) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  const char* arguments[] = {"find", tree.c_str(), "-printf", "%i %s %T@ %m %U\n", nullptr};
  pid_t child = 0;
  const int spawned =
      posix_spawnp(&child, "find", &actions, nullptr, const_cast<char**>(arguments), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const platform::testing::ScratchTree scratch = makeTree();
  const std::string& tree = scratch.path();
  const tarvik::BulkDisk disk(rimvale::DiskFileSystem::host());
  const ItemPath treePath(tree);
  const tarvik::WalkBounds bounds = tarvik::WalkBounds::user(tarvik::WalkBounds::knownFirmlinks());
  const Counts counts = walk(disk, bounds, treePath);
  if (!find(tree)) {
    std::fprintf(stderr, "find failed\n");
    return 1;
  }

  benchmark::RegisterBenchmark("BulkDiskWalk",
                               [&](benchmark::State& state) {
                                 for (auto _ : state)
                                   benchmark::DoNotOptimize(walk(disk, bounds, treePath));
                               })
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  benchmark::RegisterBenchmark("FindPrintf",
                               [&](benchmark::State& state) {
                                 for (auto _ : state) benchmark::DoNotOptimize(find(tree));
                               })
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();

  tarvik::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  std::printf("walked %lld folders and %lld files\n", counts.folders, counts.files);
  const auto& times = reporter.times();
  if (times.count("BulkDiskWalk") != 0 && times.count("FindPrintf") != 0)
    std::printf("walk time / find time = %.3f (goal: at most 1)\n",
                times.at("BulkDiskWalk") / times.at("FindPrintf"));
  benchmark::Shutdown();
  return 0;
}
