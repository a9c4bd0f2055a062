// The stand-in of the Mac's `spctl`. The assessment of a bundle for execution,
//   spctl [--anchors PEMFILE] --assess --type execute PATH
// runs the full code check of the bundle at the host path PATH and exits 0 only when it passes
// with a Developer ID application signature of any team, else 3. The chains end at the Apple
// roots of the user's tarvik/apple-roots.pem in the configuration folder, or at those of
// PEMFILE (for tests). Notarization cannot be checked offline, and the output says so. Every
// other call (the Gatekeeper status of a Mac folder) goes to the stand-in of the Mac's
// protection tools beside this program.

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/code_signature/signing_anchors.h"
#include "platform/user_folders.h"
#include "rimvale-adapters/signatures/bundle_check.h"

namespace {

constexpr int kRejected = 3;
constexpr int kUsage = 64;

std::optional<std::string> rootsFile() {
  const auto config = platform::configHome();
  if (!config) return std::nullopt;
  return *config + "/tarvik/apple-roots.pem";
}

int assess(const std::optional<std::string>& anchorsFile, const std::string& path) {
  if (!path.starts_with("/")) {
    std::fputs("spctl: the path must be absolute\n", stderr);
    return kUsage;
  }
  const auto file = anchorsFile ? anchorsFile : rootsFile();
  const auto roots = file ? platform::CertificateAnchors::readPemFile(*file) : std::nullopt;
  const platform::SigningAnchors anchors{.apple = roots.value_or(platform::CertificateAnchors())};
  const rimvale::ItemPath bundle(path);
  const bool accepted =
      rimvale::BundleCheck::isDeveloperIdSigned(*rimvale::DiskFileSystem::host(), bundle, anchors);
  std::printf("%s: %s\nsource=%s\nnotarization: not checked (cannot be checked offline)\n",
              path.c_str(), accepted ? "accepted" : "rejected",
              accepted ? "Developer ID" : "no usable signature");
  return accepted ? 0 : kRejected;
}

// Runs the protection tools' stand-in, which lies beside this program, as `spctl` with the
// same arguments.
int handOver(char** arguments) {
  std::error_code error;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  const std::string program = (self.parent_path() / "mac-tools").string();
  arguments[0] = const_cast<char*>("spctl");
  if (!error) ::execv(program.c_str(), arguments);
  std::perror("spctl");
  return 1;
}

}  // namespace

int main(int count, char** arguments) {
  std::vector<std::string> given(arguments + 1, arguments + count);
  std::optional<std::string> anchorsFile;
  if (given.size() >= 2 && given[0] == "--anchors") {
    anchorsFile = given[1];
    given.erase(given.begin(), given.begin() + 2);
  }
  if (given.size() == 4 && given[0] == "--assess" && given[1] == "--type" && given[2] == "execute")
    return assess(anchorsFile, given[3]);
  if (anchorsFile || (!given.empty() && given[0] == "--assess")) {
    std::fputs("usage: spctl [--anchors PEMFILE] --assess --type execute PATH\n", stderr);
    return kUsage;
  }
  return handOver(arguments);
}
