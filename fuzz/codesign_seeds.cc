// Writes the seed corpus of the code-signature fuzz target into the folder named on the command
// line: small executables made by the project's test signer, thin and universal, unsigned, ad
// hoc and CMS-signed by a test authority made for the run, with the hash-agility attributes
// that name every code directory.
//
//   codesign_seeds fuzz/corpus/codesign

#include <fstream>
#include <iostream>
#include <string>

#include "base/plist.h"
#include "platform/code_signature/code_directory.h"
#include "platform/code_signature/signer/signer.h"

namespace {

namespace signing = platform::signing;

void write(const std::string& folder, const std::string& name, const base::Bytes& bytes) {
  std::ofstream(folder + "/" + name, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: codesign_seeds FOLDER\n";
    return 2;
  }
  const std::string folder = argv[1];
  const auto root = signing::makeRoot("Seed Root");
  const auto leaf = signing::makeLeaf(root, "Seed Developer", "SEEDTEAM");
  const auto entitlements = base::xmlPlist(base::PlistDictionary{
      {"com.apple.security.application-groups", base::PlistArray{"SEEDTEAM.one", "SEEDTEAM.two"}}});
  const std::size_t code = 64;

  write(folder, "thin-unsigned", signing::unsignedMachO(platform::kCpuTypeArm64, code));
  const base::Bytes adHoc = signing::signedMachO({.flags = platform::kCodeDirectoryAdHoc,
                                                  .entitlements = entitlements,
                                                  .hashType = platform::kHashSha1,
                                                  .cpuType = platform::kCpuTypeX86_64,
                                                  .codeSize = code});
  write(folder, "thin-adhoc", adHoc);
  const base::Bytes signed_ = signing::signedMachO(
      {.teamID = "SEEDTEAM", .entitlements = entitlements, .signer = &leaf, .codeSize = code});
  write(folder, "thin-signed", signed_);
  write(folder, "thin-signed-alternates",
        signing::signedMachO({.teamID = "SEEDTEAM",
                              .signer = &leaf,
                              .hashType = platform::kHashSha1,
                              .alternateHashTypes = {platform::kHashSha256},
                              .codeSize = code}));
  write(folder, "universal", signing::universalMachO({adHoc, signed_}, 4));
  return 0;
}
