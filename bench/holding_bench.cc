// tarvik-bench-holding [MIB]: holds a file of MIB MiB (1024 by default) in a temporary Mac folder
// and puts it back, and runs `sha256sum` over the same file twice in the same run. Each
// direction reads the file once for its digest and its rename costs nothing, so the hold and
// the put back together should take at most 1.1 times the two digests. The folder is made in
// $TMPDIR (else /var/tmp, which lies on a disk) and removed afterwards.

#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "mac-adapters/holding/holding.h"
#include "platform/testing/scratch_tree.h"
#include "rimvale-adapters/disk/disk_file_system.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double secondsOf(const std::function<void()>& run) {
  const auto start = Clock::now();
  run();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void writeFile(const std::string& path, long mebibytes) {
  std::ofstream file(path, std::ios::binary);
  std::string piece(1024 * 1024, '\0');
  for (std::size_t i = 0; i < piece.size(); ++i) piece[i] = static_cast<char>(i * 7);
  for (long i = 0; i < mebibytes; ++i) file << piece;
}

}  // namespace

int main(int argc, char** argv) {
  const long mebibytes = argc > 1 ? std::atol(argv[1]) : 1024;
  const platform::testing::ScratchTree scratch("tarvik-bench",
                                               platform::testing::temporaryFolder("/var/tmp"));
  const std::string& base = scratch.path();
  const std::string file = base + "/Users/ann/big.bin";
  fs::create_directories(base + "/Users/ann");
  writeFile(file, mebibytes);

  const auto mac = rimvale::DiskFileSystem::mountedMac(base);
  const tarvik::Holding holding(rimvale::ItemPath("/Users/ann/Held"), tarvik::LaunchControl{},
                                tarvik::HoldingDisk::live(mac));
  const std::string command = "sha256sum '" + file + "' > /dev/null";
  const double digests = secondsOf([&] {
    for (int i = 0; i < 2; ++i)
      if (std::system(command.c_str()) != 0) std::fprintf(stderr, "sha256sum failed\n");
  });
  tarvik::HoldResult held;
  const double hold = secondsOf([&] {
    held = holding.hold({tarvik::HoldTarget{.path = rimvale::ItemPath("/Users/ann/big.bin"),
                                            .seen = std::nullopt,
                                            .title = "big",
                                            .why = {}}},
                        std::nullopt, base::Date(0));
  });
  const double putBack = secondsOf([&] { holding.putBack(held.held); });
  const bool whole = held.held.size() == 1 && fs::exists(file);

  std::printf("file              %ld MiB\n", mebibytes);
  std::printf("sha256sum twice   %.3f s\n", digests);
  std::printf("hold              %.3f s\n", hold);
  std::printf("put back          %.3f s\n", putBack);
  std::printf("ratio             %.2f (goal: at most 1.10)\n", (hold + putBack) / digests);
  if (!whole) {
    std::fprintf(stderr, "the file did not come back\n");
    return 1;
  }
  return 0;
}
