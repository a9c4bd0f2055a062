// Reading the signatures of 300 signed programs (150 single files, 150 app bundles) made with
// the signer on a mounted Mac, three ways: the plain reader; CachedSignatures over it on a
// first pass (a fresh cache each time); and CachedSignatures on a second pass over the
// unchanged files, which reads no signature, so its time is that of the stamps alone. Prints
// the ratio of the second pass to the plain reader at the end.
//
//   tarvik-bench-signature-cache [benchmark flags]
//
// The Mac is made in $TMPDIR (or /tmp) and removed afterwards.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/plist.h"
#include "bench/bench_size.h"
#include "bench/ratio_reporter.h"
#include "mac-adapters/signatures/signature_cache.h"
#include "platform/code_signature/signer/signer.h"
#include "platform/testing/scratch_tree.h"
#include "rimvale-adapters/disk/disk_file_system.h"
#include "rimvale-adapters/signatures/code_signatures.h"

namespace {

namespace signing = platform::signing;
using rimvale::ItemPath;

const int kPrograms = tarvik::bench::sizeFor(150, 4);  // and as many bundles

// The plain reader, counting the signatures it reads.
class CountingSignatures final : public rimvale::SignatureReading {
 public:
  explicit CountingSignatures(std::shared_ptr<const rimvale::SignatureReading> inner)
      : inner_(std::move(inner)) {}

  rimvale::SignatureFacts signature(const ItemPath& path) const override {
    reads.fetch_add(1, std::memory_order_relaxed);
    return inner_->signature(path);
  }

  mutable std::atomic<long> reads{0};

 private:
  std::shared_ptr<const rimvale::SignatureReading> inner_;
};

void writeFile(const std::filesystem::path& path, const std::string& contents) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << contents;
}

// Lays out the programs below a new folder; gives the folder and the programs' Mac paths.
platform::testing::ScratchTree makeMac(const signing::Identity& leaf,
                                       std::vector<ItemPath>& programs) {
  platform::testing::ScratchTree tree("tarvik-bench");
  const std::string& root = tree.path();
  for (int i = 0; i < kPrograms; ++i) {
    const std::string name = "tool-" + std::to_string(i);
    const std::string code = base::rawText(signing::signedMachO(
        {.identifier = "com.example." + name, .teamID = "EXAMPLE123", .signer = &leaf}));
    writeFile(root + "/usr/local/bin/" + name, code);
    programs.emplace_back("/usr/local/bin/" + name);

    const std::string app = "App " + std::to_string(i);
    const std::string contents = root + "/Applications/" + app + ".app/Contents";
    writeFile(contents + "/Info.plist",
              *base::xmlPlist(base::PlistDictionary{
                  {"CFBundleExecutable", app},
                  {"CFBundleIdentifier", "com.example.app" + std::to_string(i)}}));
    writeFile(contents + "/MacOS/" + app, code);
    programs.emplace_back("/Applications/" + app + ".app");
  }
  return tree;
}

void readAll(const rimvale::SignatureReading& reader, const std::vector<ItemPath>& programs) {
  for (const ItemPath& program : programs) benchmark::DoNotOptimize(reader.signature(program));
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const signing::Identity root = signing::makeRoot("Bench Root CA");
  const signing::Identity leaf =
      signing::makeLeaf(signing::makeAuthority(root, "Bench Certification Authority", "Bench Org"),
                        "Developer ID Application: Example (EXAMPLE123)", "EXAMPLE123");
  std::vector<ItemPath> programs;
  const platform::testing::ScratchTree mac = makeMac(leaf, programs);
  const std::string& folder = mac.path();

  const auto disk = rimvale::DiskFileSystem::mountedMac(folder);
  const platform::SigningAnchors anchors{
      .apple = {}, .other = *platform::CertificateAnchors::fromPem(signing::certificatePem(root))};
  const auto counting = std::make_shared<CountingSignatures>(
      std::make_shared<rimvale::CodeSignatures>(disk, anchors));

  benchmark::RegisterBenchmark("PlainReader",
                               [&](benchmark::State& state) {
                                 for (auto _ : state) readAll(*counting, programs);
                               })
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  benchmark::RegisterBenchmark("CachedFirstPass",
                               [&](benchmark::State& state) {
                                 for (auto _ : state) {
                                   const tarvik::CachedSignatures cached(
                                       counting, std::make_shared<tarvik::SignatureCache>(), disk);
                                   readAll(cached, programs);
                                 }
                               })
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  benchmark::RegisterBenchmark("CachedSecondPass",
                               [&](benchmark::State& state) {
                                 const tarvik::CachedSignatures cached(
                                     counting, std::make_shared<tarvik::SignatureCache>(), disk);
                                 readAll(cached, programs);
                                 const long before = counting->reads.load();
                                 for (auto _ : state) readAll(cached, programs);
                                 // Signatures read during the timed passes: none when every answer
                                 // came from the cache.
                                 state.counters["signature reads"] =
                                     static_cast<double>(counting->reads.load() - before);
                               })
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();

  tarvik::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  std::printf("programs: %zu (%d single files, %d bundles)\n", programs.size(), kPrograms,
              kPrograms);
  const auto& times = reporter.times();
  if (times.count("CachedSecondPass") != 0 && times.count("PlainReader") != 0)
    std::printf("cached second pass time / plain reader time = %.3f\n",
                times.at("CachedSecondPass") / times.at("PlainReader"));
  benchmark::Shutdown();
  return 0;
}
