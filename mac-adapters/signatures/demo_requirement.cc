/*
 * Tests a compiled code requirement against a demo program whose identity is pieced together from
 * sidecar facts and its Info.plist, with no certificate read. `demoRequirementHolds` builds that
 * identity afresh on each call and gives it to the platform's evaluator. A missing fact leaves its
 * field empty and does not stop the rest.
 */
#include "mac-adapters/signatures/demo_requirement.h"

#include <map>
#include <set>
#include <string>

#include "mac-adapters/signatures/demo_signatures.h"

namespace tarvik {
namespace {

// The colon is part of the match: "Developer ID Application: Example" begins with it, "Developer
// ID Installer: Example" does not.
constexpr std::string_view kDeveloperIDSigner = "Developer ID Application:";
constexpr const char* kDeveloperIDLeafMarker = "1.2.840.113635.100.6.1.13";
constexpr const char* kDeveloperIDIntermediateMarker = "1.2.840.113635.100.6.2.6";

// For /Applications/A.app this reads /Applications/A.app/Contents/Info.plist. A program that is a
// single file has nothing below it and so gets no identifier, as does a bundle whose key is
// missing or holds something other than a string.
std::optional<std::string> bundleIdentifierOf(const rimvale::FileSystem& fs,
                                              const rimvale::ItemPath& path) {
  const auto info = fs.plist(path.appending(std::vector<std::string>{"Contents", "Info.plist"}));
  if (!info) return std::nullopt;
  const auto id = info->find("CFBundleIdentifier");
  if (id == info->end() || !id->second.string()) return std::nullopt;
  return *id->second.string();
}

}  // namespace

platform::CodeIdentity demoCodeIdentity(const std::shared_ptr<const rimvale::FileSystem>& fs,
                                        const rimvale::ItemPath& path) {
  const rimvale::SignatureFacts facts = DemoSignatures(fs).signature(path);
  // Any state but `signed_`, a broken one included, leaves the generic anchor unset, while a known
  // team and signer still fill the subject.
  const bool signedCode = facts.state == rimvale::SignatureFacts::State::signed_;
  std::map<std::string, std::string> subject;
  if (facts.teamID) subject["OU"] = *facts.teamID;
  if (facts.signer) subject["CN"] = *facts.signer;
  const bool developerID = facts.signer && facts.signer->starts_with(kDeveloperIDSigner);
  std::set<std::string> leaf, intermediate;
  if (developerID) {
    leaf.insert(kDeveloperIDLeafMarker);
    intermediate.insert(kDeveloperIDIntermediateMarker);
  }
  return platform::CodeIdentity{.identifier = bundleIdentifierOf(*fs, path),
                                .appleAnchor = facts.isApple,
                                .appleGenericAnchor = signedCode,
                                .leafSubject = std::move(subject),
                                .leafExtensions = std::move(leaf),
                                .intermediateExtensions = std::move(intermediate),
                                .cdHash = std::nullopt};
}

// The evaluator's answer is returned unchanged, so callers must tell an empty one from false.
std::optional<bool> demoRequirementHolds(const std::shared_ptr<const rimvale::FileSystem>& fs,
                                         const base::Bytes& requirement,
                                         const rimvale::ItemPath& path) {
  return platform::requirementHolds(requirement, demoCodeIdentity(fs, path));
}

}  // namespace tarvik
