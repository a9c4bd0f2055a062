/*
 * Finds the launch jobs that belong to an app and drives the three handed-in operations over them.
 * stopParts and allowParts each read the labels afresh from the bundle through parts, so both need
 * the bundle readable at app.path; before works on a single match instead.
 */
#include "RimvaleCore/removal/launch_stop.h"

#include <algorithm>
#include <set>

#include "base/text.h"

namespace rimvale {
namespace {

std::optional<std::string> stringAt(const std::optional<base::PlistDictionary>& plist,
                                    const std::string& key) {
  if (!plist) return std::nullopt;
  const auto found = plist->find(key);
  // An unread plist, a missing key and a value that is no string all give nothing, so callers skip
  // such an item.
  if (found == plist->end() || found->second.string() == nullptr) return std::nullopt;
  return *found->second.string();
}

}  // namespace

std::vector<std::string> LaunchStop::parts(const AppIdentity& app, const FileSystem& fs) {
  const ItemPath library = app.path.appending(std::vector<std::string>{"Contents", "Library"});
  std::vector<std::string> candidates;
  for (const Node& child : fs.children(library.appending("LoginItems"))) {
    if (!child.isFolder()) continue;
    const auto info =
        fs.plist(child.path.appending(std::vector<std::string>{"Contents", "Info.plist"}));
    if (auto id = stringAt(info, "CFBundleIdentifier")) candidates.push_back(std::move(*id));
  }
  for (const Node& child : fs.children(library.appending("LaunchAgents"))) {
    if (!child.path.name().ends_with(".plist")) continue;
    if (auto label = stringAt(fs.plist(child.path), "Label")) {
      candidates.push_back(std::move(*label));
    }
  }
  std::set<std::string> nested;
  for (const std::string& id : app.nestedIDs) nested.insert(base::lowercased(id));
  std::set<std::string> labels;
  for (const std::string& candidate : candidates) {
    // With the nested ID com.example.Agent, a label com.example.agent passes and is kept as
    // written on disk; the set then sorts and removes exact repeats.
    if (nested.contains(base::lowercased(candidate))) labels.insert(candidate);
  }
  return {labels.begin(), labels.end()};
}

void LaunchStop::stopParts(const AppIdentity& app, const FileSystem& fs) const {
  for (const std::string& label : parts(app, fs)) {
    // Disabling comes first, as launchd could otherwise start the job again right after the stop.
    disabler(label);
    stopper(label);
  }
}

void LaunchStop::allowParts(const AppIdentity& app, const FileSystem& fs) const {
  for (const std::string& label : parts(app, fs)) enabler(label);
}

std::optional<Skip> LaunchStop::before(const Match& match) const {
  if (match.kind != Kind::launchAgent || match.needsRoot || !match.label) return std::nullopt;
  const Result result = stopper(*match.label);
  // NotLoaded lets the item move just like Stopped, since there is no loaded job to stop; only
  // Failed yields a skip.
  if (const Failed* failed = std::get_if<Failed>(&result)) {
    return Skip{match.path, Skip::Why::couldNotStop, failed->text};
  }
  return std::nullopt;
}

}  // namespace rimvale
