#ifndef TARVIK_RIMVALE_ADAPTERS_TESTS_SIGNED_BUNDLES_H_
#define TARVIK_RIMVALE_ADAPTERS_TESTS_SIGNED_BUNDLES_H_

// App bundles signed by the test signer under Developer-ID-shaped chains made at test time:
// a root that stands for Apple's, an authority marked as Developer ID's issuer, and leaves of
// any team.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/plist.h"
#include "platform/code_signature/signer/signer.h"
#include "platform/code_signature/signing_anchors.h"

namespace rimvale::testing {

inline constexpr const char* kDeveloperIdIssuerMarker = "1.2.840.113635.100.6.2.6";
inline constexpr const char* kDeveloperIdLeafMarker = "1.2.840.113635.100.6.1.13";

class TestTeams {
 public:
  TestTeams()
      : root_(platform::signing::makeRoot("Test Root CA")),
        authority_(platform::signing::makeAuthority(root_, "Developer ID Certification Authority",
                                                    "Apple Inc.", {kDeveloperIdIssuerMarker})) {}

  // A Developer ID application leaf of `team`; without the leaf marker it is shaped like an App
  // Store or development leaf.
  platform::signing::Identity leaf(const std::string& team, bool developerId = true) const {
    return platform::signing::makeLeaf(
        authority_, "Developer ID Application: Maker (" + team + ")", team,
        developerId ? std::vector<std::string>{kDeveloperIdLeafMarker}
                    : std::vector<std::string>{});
  }

  platform::SigningAnchors anchors() const {
    return {.apple =
                *platform::CertificateAnchors::fromPem(platform::signing::certificatePem(root_))};
  }
  // The anchors as a PEM file, for programs.
  void writeAnchors(const std::string& path) const {
    std::ofstream(path) << platform::signing::certificatePem(root_);
  }

 private:
  platform::signing::Identity root_;
  platform::signing::Identity authority_;
};

inline void writeText(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// Lays out an app bundle at `bundle`: its Info.plist, a resource, and a nested framework.
inline void layOutApp(const std::string& bundle, const std::string& identifier,
                      const std::string& version, const std::string& build) {
  const base::PlistDictionary info{
      {"CFBundleExecutable", "X"},
      {"CFBundleIdentifier", identifier},
      {"CFBundleName", "X"},
      {"CFBundlePackageType", "APPL"},
      {"CFBundleShortVersionString", version},
      {"CFBundleVersion", build},
  };
  writeText(bundle + "/Contents/Info.plist", *base::xmlPlist(info));
  writeText(bundle + "/Contents/Resources/strings.txt", "hello " + version);
  const base::PlistDictionary framework{
      {"CFBundleExecutable", "Y"},
      {"CFBundleIdentifier", identifier + ".framework"},
  };
  writeText(bundle + "/Contents/Frameworks/Y.framework/Contents/Info.plist",
            *base::xmlPlist(framework));
  writeText(bundle + "/Contents/Frameworks/Y.framework/Contents/Resources/data", "y");
}

// Signs the laid-out app (its framework first) with `signer`, or ad hoc without one.
inline void signApp(const std::string& bundle, const platform::signing::Identity* signer,
                    const std::string& team) {
  platform::signing::signBundle(bundle,
                                {.teamID = team,
                                 .flags = signer == nullptr ? platform::kCodeDirectoryAdHoc : 0u,
                                 .signer = signer},
                                {"Frameworks/Y.framework"});
}

}  // namespace rimvale::testing

#endif  // TARVIK_RIMVALE_ADAPTERS_TESTS_SIGNED_BUNDLES_H_
