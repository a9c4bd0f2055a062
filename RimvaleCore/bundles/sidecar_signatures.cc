/*
 * Builds signature facts from a JSON file inside the bundle, without looking at a code signature.
 * The file is asked for through the file system at each call, and this class keeps no result. Each
 * key is read on its own, so a value of the wrong type costs that one fact and not the others.
 */
#include "RimvaleCore/bundles/sidecar_signatures.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace rimvale {
namespace {

std::optional<std::string> textAt(const base::Json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end() || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

bool trueAt(const base::Json& object, const char* key) {
  const auto found = object.find(key);
  return found != object.end() && found->is_boolean() && found->get<bool>();
}

// The list under "groups" when it holds texts only; empty otherwise.
std::vector<std::string> groupsAt(const base::Json& object) {
  const auto found = object.find("groups");
  if (found == object.end() || !found->is_array()) return {};
  std::vector<std::string> groups;
  for (const auto& group : *found) {
    if (!group.is_string()) return {};
    groups.push_back(group.get<std::string>());
  }
  return groups;
}

}  // namespace

// In the initializer `fs` means the parameter, which hides the member of the same name.
SidecarSignatures::SidecarSignatures(std::shared_ptr<const FileSystem> fs) : fs(std::move(fs)) {}

SignatureFacts SidecarSignatures::signature(const ItemPath& path) const {
  const auto json = fs->json(path.appending({"Contents", "Resources", std::string(file)}));
  if (!json || !json->is_object()) return SignatureFacts::unsigned_;
  auto teamID = textAt(*json, "team");
  const bool isApple = trueAt(*json, "apple");
  // Decided before the team is moved into the result. An empty text still counts as a team:
  // {"team": ""} gives `signed`, while {} gives `adHoc`. The state `broken` does not arise here.
  const auto state =
      teamID || isApple ? SignatureFacts::State::signed_ : SignatureFacts::State::adHoc;
  return SignatureFacts{.state = state,
                        .teamID = std::move(teamID),
                        .signer = textAt(*json, "signer"),
                        .isApple = isApple,
                        .notarized = trueAt(*json, "notarized"),
                        .groups = groupsAt(*json),
                        .identifier = isApple ? textAt(*json, "identifier") : std::nullopt};
}

}  // namespace rimvale
