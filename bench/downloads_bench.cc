// tarvik-bench-downloads [MIB]: downloads a body of MIB MiB (1024 by default) from the tests'
// HTTPS server on 127.0.0.1 through `Downloads` into a temporary Mac folder, and the same body
// with the `curl` command trusting the same root, in the same run: three rounds, the two taking
// turns, and the best time of each counts. Both write the body to a file on the same disk, so
// `Downloads` should take at most 1.1 times curl's time. The folder is made in $TMPDIR (else
// /var/tmp) and removed afterwards.

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/testing/scratch_tree.h"
#include "platform/tests/loopback_http_server.h"
#include "rimvale-adapters/updates/downloads.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double secondsOf(const std::function<bool()>& run, bool& ok) {
  const auto start = Clock::now();
  ok = run();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  const long mebibytes = argc > 1 ? std::atol(argv[1]) : 1024;
  const std::uint64_t bytes = static_cast<std::uint64_t>(mebibytes) * 1024 * 1024;
  const platform::testing::ScratchTree scratch("tarvik-bench",
                                               platform::testing::temporaryFolder("/var/tmp"));
  const std::string& base = scratch.path();
  platform::testing::LoopbackHttpServer server(
      platform::testing::LoopbackHttpServer::Transport::tls);
  server.answer("/big.zip", {.status = 200, .generated = bytes});

  const rimvale::Downloads downloads(rimvale::DiskFileSystem::mountedMac(base), 30,
                                     server.rootsFile());
  const auto ours = [&] {
    fs::remove(base + "/ours.zip");
    return !downloads.get(base::Url::parse(server.url("/big.zip")).value(),
                          rimvale::ItemPath("/ours.zip"), static_cast<std::int64_t>(bytes),
                          [](double) {}, {}) &&
           fs::file_size(base + "/ours.zip") == bytes;
  };
  const std::string command = "curl --silent --fail --cacert '" + server.rootsFile() + "' -o '" +
                              base + "/curl.zip' '" + server.url("/big.zip") + "'";
  const auto theirs = [&] {
    fs::remove(base + "/curl.zip");
    return std::system(command.c_str()) == 0 && fs::file_size(base + "/curl.zip") == bytes;
  };
  double bestOurs = 1e9;
  double bestTheirs = 1e9;
  bool whole = true;
  for (int round = 0; round < 3; ++round) {
    bool ok = false;
    bestOurs = std::min(bestOurs, secondsOf(ours, ok));
    whole = whole && ok;
    bestTheirs = std::min(bestTheirs, secondsOf(theirs, ok));
    whole = whole && ok;
  }

  const double mib = static_cast<double>(mebibytes);
  std::printf("body              %ld MiB\n", mebibytes);
  std::printf("Downloads         %.3f s (%.0f MiB/s)\n", bestOurs, mib / bestOurs);
  std::printf("curl              %.3f s (%.0f MiB/s)\n", bestTheirs, mib / bestTheirs);
  std::printf("ratio             %.2f (goal: at most 1.10)\n", bestOurs / bestTheirs);
  if (!whole) {
    std::fprintf(stderr, "a download did not arrive whole\n");
    return 1;
  }
  return 0;
}
