// tarvik-bench-code-check [MIB]: signs an app bundle whose executable holds MIB MiB of code
// (1024 by default) with the signer, runs the full code check over it, and runs
// `sha256sum` over the executable in the same run. The check hashes each page once (plus the
// small sealed files), so it should take at most 1.2 times the one digest. The folder is made in
// $TMPDIR (else /var/tmp, which lies on a disk) and removed afterwards.

#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "base/plist.h"
#include "platform/code_signature/signer/signer.h"
#include "platform/testing/scratch_tree.h"
#include "rimvale-adapters/signatures/bundle_check.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double secondsOf(const std::function<void()>& run) {
  const auto start = Clock::now();
  run();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  const long mebibytes = argc > 1 ? std::atol(argv[1]) : 1024;
  const platform::testing::ScratchTree scratch("tarvik-bench",
                                               platform::testing::temporaryFolder("/var/tmp"));
  const std::string bundle = scratch.at("X.app");
  fs::create_directories(bundle + "/Contents/Resources");
  std::ofstream(bundle + "/Contents/Info.plist") << *base::xmlPlist(
      base::PlistDictionary{{"CFBundleExecutable", "X"}, {"CFBundleIdentifier", "com.maker.x"}});
  std::ofstream(bundle + "/Contents/Resources/strings.txt") << "hello";

  namespace signing = platform::signing;
  const signing::Identity root = signing::makeRoot("Bench Root");
  const signing::Identity leaf = signing::makeLeaf(
      signing::makeAuthority(root, "Developer ID Certification Authority", "Apple Inc.",
                             {"1.2.840.113635.100.6.2.6"}),
      "Developer ID Application: Bench (ABCDE12345)", "ABCDE12345", {"1.2.840.113635.100.6.1.13"});
  signing::signBundle(bundle, {.teamID = "ABCDE12345",
                               .signer = &leaf,
                               .codeSize = static_cast<std::size_t>(mebibytes) << 20});
  const platform::SigningAnchors anchors{
      .apple = *platform::CertificateAnchors::fromPem(signing::certificatePem(root))};

  const std::string command = "sha256sum '" + bundle + "/Contents/MacOS/X' > /dev/null";
  const double digest = secondsOf([&] {
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "sha256sum failed\n");
  });
  bool passed = false;
  const double check = secondsOf([&] {
    passed = rimvale::BundleCheck::meetsTeam(*rimvale::DiskFileSystem::host(),
                                             rimvale::ItemPath(bundle), "ABCDE12345", anchors);
  });

  std::printf("executable        %ld MiB\n", mebibytes);
  std::printf("sha256sum once    %.3f s\n", digest);
  std::printf("full code check   %.3f s\n", check);
  std::printf("ratio             %.2f (goal: at most 1.20)\n", check / digest);
  if (!passed) {
    std::fprintf(stderr, "the bundle did not pass the check\n");
    return 1;
  }
  return 0;
}
