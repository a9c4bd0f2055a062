// tarvik-bench-rules [THREADS] [CORPUS_MIB]: matches the built-in rule pack against a corpus of
// mixed files through the bridge (YaraMatcher, one read and one match per file on each worker
// thread) and through the rules engine's own `yara` command with the same rules, the same
// thread count and the same files, and reports both throughputs and their ratio. The corpus
// (at least 200 MiB by default) is made in a temporary folder and removed afterwards.

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "base/bytes.h"
#include "mac-adapters/rules/yara_matcher.h"
#include "platform/testing/scratch_tree.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kMiB = 1024 * 1024;

std::string readText(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Text that reads like scripts and property lists.
std::string scriptText(std::mt19937_64& random, std::size_t size) {
  static const std::vector<std::string> lines{
      "#!/bin/bash\n",
      "export PATH=/usr/local/bin:$PATH\n",
      "if [ -d \"$HOME/Library/Application Support\" ]; then echo ok; fi\n",
      "<key>ProgramArguments</key><array><string>/usr/bin/true</string></array>\n",
      "for f in *.txt; do wc -l \"$f\"; done\n",
      "defaults read com.example.app LastRun 2>/dev/null\n",
      "curl -s https://example.invalid/status.json -o /tmp/status.json\n",
      "osascript -e 'tell application \"Finder\" to get name of front window'\n"};
  std::string text;
  while (text.size() < size) text += lines[random() % lines.size()];
  text.resize(size);
  return text;
}

std::string fileContents(std::mt19937_64& random, int index) {
  const std::size_t size = (64 * 1024) + random() % (2 * kMiB);
  std::string bytes;
  switch (index % 4) {
    case 0: {  // random binary, with a Mach-O header now and then
      bytes.resize(size);
      for (auto& byte : bytes) byte = static_cast<char>(random());
      if (index % 8 == 0) bytes.replace(0, 4, "\xcf\xfa\xed\xfe", 4);
      break;
    }
    case 1:
      bytes = scriptText(random, size);
      break;
    case 2: {  // mostly zeros, as in disk images and sparse data
      bytes.assign(size, '\0');
      for (std::size_t i = 0; i < size; i += 4096) bytes[i] = static_cast<char>(random());
      break;
    }
    default: {  // JSON-like text with long runs of Base64 letters
      static const char kLetters[] =
          "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
      bytes = "{\"data\": \"";
      while (bytes.size() < size - 2) bytes += kLetters[random() % 64];
      bytes += "\"}";
    }
  }
  if (index % 50 == 7)  // a few files that a rule matches
    bytes.replace(bytes.size() / 2, 68,
                  "X5O!P%@AP[4\\PZX54(P^)7CC)7}$EICAR-STANDARD-ANTIVIRUS-TEST-FILE!$H+H*");
  return bytes;
}

std::vector<fs::path> makeCorpus(const fs::path& folder, std::size_t target, std::size_t& total) {
  std::mt19937_64 random(20240601);
  std::vector<fs::path> files;
  total = 0;
  for (int index = 0; total < target; ++index) {
    const fs::path path = folder / ("file-" + std::to_string(index) + ".bin");
    const std::string bytes = fileContents(random, index);
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    total += bytes.size();
    files.push_back(path);
  }
  return files;
}

// Reads a whole file into `bytes`, reusing its storage, as a scan worker keeps one buffer.
void readFile(const fs::path& path, base::Bytes& bytes) {
  bytes.clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat status {};
  if (fd < 0 || ::fstat(fd, &status) != 0) return;
  bytes.resize(static_cast<std::size_t>(status.st_size));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
  }
  ::close(fd);
  bytes.resize(done);
}

// Seconds for one pass of the bridge over the corpus; `hits` counts matching rules.
double bridgePass(const tarvik::YaraMatcher& matcher, const std::vector<fs::path>& files,
                  int threads, std::size_t& hits) {
  std::atomic<std::size_t> next = 0;
  std::atomic<std::size_t> found = 0;
  const auto start = Clock::now();
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t)
    workers.emplace_back([&] {
      base::Bytes buffer;
      for (std::size_t i = next++; i < files.size(); i = next++) {
        readFile(files[i], buffer);
        const auto result = matcher.match(buffer);
        if (result) found += result->size();
      }
    });
  for (auto& worker : workers) worker.join();
  hits = found;
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Seconds for one run of the `yara` command over the corpus; `hits` counts its output lines.
double commandPass(const fs::path& rules, const fs::path& corpus, int threads, std::size_t& hits) {
  const std::string command = "yara -w -r -p " + std::to_string(threads) + " '" + rules.string() +
                              "' '" + corpus.string() + "'";
  const auto start = Clock::now();
  FILE* pipe = ::popen(command.c_str(), "r");
  hits = 0;
  char line[4096];
  while (pipe != nullptr && std::fgets(line, sizeof line, pipe) != nullptr) ++hits;
  const int status = pipe != nullptr ? ::pclose(pipe) : -1;
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (status != 0) std::fprintf(stderr, "yara exited with status %d\n", status);
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  const int threads = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2;
  const std::size_t target = (argc > 2 ? std::max(1, std::atoi(argv[2])) : 200) * kMiB;
  const fs::path rulesFile = fs::path(TARVIK_RULES_FOLDER) / "rules.yar";
  auto made = tarvik::YaraMatcher::compile(readText(rulesFile));
  if (auto* failure = std::get_if<tarvik::YaraMatcher::Failure>(&made)) {
    std::fprintf(stderr, "the built-in rules do not compile: %s\n", failure->message.c_str());
    return 1;
  }
  const auto matcher = std::get<std::shared_ptr<tarvik::YaraMatcher>>(made);

  const platform::testing::ScratchTree scratch("tarvik-rules-bench");
  const fs::path corpus(scratch.path());
  std::size_t total = 0;
  const auto files = makeCorpus(corpus, target, total);
  std::printf("corpus: %zu files, %.1f MiB; %lld rules; %d threads\n", files.size(),
              static_cast<double>(total) / kMiB, static_cast<long long>(matcher->count()), threads);

  // One warm-up pass each, then the best of three.
  std::size_t bridgeHits = 0;
  std::size_t commandHits = 0;
  bridgePass(*matcher, files, threads, bridgeHits);
  commandPass(rulesFile, corpus, threads, commandHits);
  double bridge = 1e9;
  double command = 1e9;
  for (int round = 0; round < 3; ++round) {
    bridge = std::min(bridge, bridgePass(*matcher, files, threads, bridgeHits));
    command = std::min(command, commandPass(rulesFile, corpus, threads, commandHits));
  }
  const double mib = static_cast<double>(total) / kMiB;
  std::printf("bridge:       %8.1f MiB/s (%.3f s, %zu hits)\n", mib / bridge, bridge, bridgeHits);
  std::printf("yara command: %8.1f MiB/s (%.3f s, %zu hits)\n", mib / command, command,
              commandHits);
  std::printf("ratio bridge / yara command: %.2f\n", command / bridge);

  return bridgeHits == commandHits ? 0 : 1;
}
