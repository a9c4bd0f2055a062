#include "rimvale-adapters/signatures/code_signatures.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/plist.h"
#include "platform/code_signature/signing_information.h"

namespace rimvale {
namespace {

using Status = platform::EmbeddedSignature::Status;

constexpr const char* kApplicationGroups = "com.apple.security.application-groups";

// Whether `name` names an entry of one folder, never a path into another.
bool isPlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

std::vector<std::string> groupsOf(const std::optional<base::PlistDictionary>& entitlements) {
  if (!entitlements) return {};
  const auto found = entitlements->find(kApplicationGroups);
  if (found == entitlements->end() || !found->second.array()) return {};
  std::vector<std::string> groups;
  for (const base::PlistValue& group : *found->second.array()) {
    if (!group.string()) return {};
    groups.push_back(*group.string());
  }
  return groups;
}

SignatureFacts::State stateOf(const platform::SigningInformation& information) {
  if (!information.valid) return SignatureFacts::State::broken;
  return information.adHoc ? SignatureFacts::State::adHoc : SignatureFacts::State::signed_;
}

}  // namespace

CodeSignatures::CodeSignatures(std::shared_ptr<const FileSystem> fs,
                               platform::SigningAnchors anchors)
    : fs(std::move(fs)), anchors(std::move(anchors)) {}

std::optional<ItemPath> CodeSignatures::executableOf(const ItemPath& bundle) const {
  const ItemPath contents = bundle.appending("Contents");
  // A link below the bundle could lead anywhere: the executable's folders must be its own.
  auto info = fs->isFolder(contents) ? fs->plist(contents.appending("Info.plist")) : std::nullopt;
  ItemPath folder = contents.appending("MacOS");
  if (!info) {
    info = fs->plist(bundle.appending("Info.plist"));
    folder = bundle;
  }
  if (!info || !fs->isFolder(folder)) return std::nullopt;
  const auto name = info->find("CFBundleExecutable");
  if (name == info->end() || !name->second.string() || !isPlainName(*name->second.string())) {
    return std::nullopt;
  }
  return folder.appending(*name->second.string());
}

SignatureFacts CodeSignatures::signature(const ItemPath& path) const {
  const std::optional<ItemPath> program = fs->isFolder(path) ? executableOf(path) : path;
  if (!program) return SignatureFacts::unsigned_;
  const auto bytes = fs->contents(*program, kExecutableLimit);
  if (!bytes) return SignatureFacts::unsigned_;

  platform::SigningInformation information = platform::readSigningInformation(*bytes, anchors);
  switch (information.status) {
    case Status::none:
      return SignatureFacts::unsigned_;
    case Status::unreadable:
      return SignatureFacts{.state = SignatureFacts::State::broken};
    case Status::read:
      break;
  }
  return SignatureFacts{.state = stateOf(information),
                        .teamID = std::move(information.teamID),
                        .signer = std::move(information.signer),
                        .isApple = information.apple,
                        .notarized = false,
                        .groups = groupsOf(information.entitlements)};
}

}  // namespace rimvale
