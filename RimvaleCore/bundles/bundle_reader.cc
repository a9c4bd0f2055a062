#include "RimvaleCore/bundles/bundle_reader.h"

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "RimvaleCore/bundles/macho_header.h"
#include "RimvaleCore/leftovers/id_rules.h"
#include "base/text.h"

namespace rimvale {
namespace {

using Parts = std::vector<std::string>;

constexpr int kDeepestNestedLevel = 3;
constexpr std::size_t kExecutableHeadBytes = 4096;

// The update framework's keys for its feed address and its public update-signing key.
constexpr const char* kFeedURLKey = "SUFeedURL";
constexpr const char* kEdKeyKey = "SUPublicEDKey";

// Where nested code lies below a bundle folder, in the order they are looked at.
const std::array<Parts, 11> kNestedFolders{{{"Contents", "Library", "LoginItems"},
                                            {"Contents", "XPCServices"},
                                            {"Contents", "PlugIns"},
                                            {"Contents", "Extensions"},
                                            {"Contents", "Library", "SystemExtensions"},
                                            {"Contents", "Frameworks"},
                                            {"Contents", "Helpers"},
                                            {"Contents", "MacOS"},
                                            {"Contents", "Library", "QuickLook"},
                                            {"Contents", "Library", "Spotlight"},
                                            {"Contents", "Library", "Automator"}}};

// A bundle's own executables' folder.
const Parts kExecutablesFolder{"Contents", "MacOS"};

const std::set<std::string, std::less<>> kNestedExtensions{
    "app",        "appex",  "xpc",    "systemextension", "qlgenerator",
    "mdimporter", "plugin", "bundle", "action"};

std::optional<std::string> textAt(const base::PlistDictionary& dictionary, const char* key) {
  const auto found = dictionary.find(key);
  if (found == dictionary.end() || found->second.string() == nullptr) return std::nullopt;
  return *found->second.string();
}

// The non-empty "CFBundleIdentifier" of a dictionary.
std::optional<std::string> identifierIn(const base::PlistDictionary& info) {
  auto id = textAt(info, "CFBundleIdentifier");
  if (!id || id->empty()) return std::nullopt;
  return id;
}

std::string withoutEveryApp(std::string name) {
  constexpr std::string_view app = ".app";
  std::string result;
  std::size_t start = 0;
  for (std::size_t found; (found = name.find(app, start)) != std::string::npos;
       start = found + app.size())
    result.append(name, start, found - start);
  return result.append(name, start);
}

// "com.maker." for com.maker.app: the identifier but its last piece, with a dot behind.
std::string makerPrefix(std::string_view lowerID) {
  return base::allButLastDottedPiece(lowerID) + ".";
}

// The candidates that belong to the maker of `bundleID`, distinct and ascending.
std::vector<std::string> sameMaker(const std::string& bundleID,
                                   const std::vector<std::string>& candidates) {
  const std::string lowerID = base::lowercased(bundleID);
  const std::string maker = makerPrefix(lowerID);
  std::set<std::string> accepted;
  for (const auto& candidate : candidates) {
    const std::string lower = base::lowercased(candidate);
    if (lower == lowerID || lower.starts_with("com.apple.") || !IDRules::looksLikeID(candidate))
      continue;
    if (lower.starts_with(lowerID + ".") || lower.starts_with(maker)) accepted.insert(candidate);
  }
  std::vector<std::string> result(accepted.begin(), accepted.end());
  sortAscending(result);
  return result;
}

struct NestedBundles {
  std::vector<std::string> ids;
  std::vector<std::string> systemExtensions;
};

class Reading {
 public:
  // `seen`, when given, is the node of the bundle folder that the caller already holds.
  Reading(const BundleReader& reader, ItemPath bundle, std::optional<Node> seen)
      : reader_(reader), fs_(*reader.fs), bundle_(std::move(bundle)), seen_(std::move(seen)) {}

  std::optional<AppIdentity> wrapped() const {
    // A linked "Wrapper" would lend the folder the identity and signature of an app elsewhere.
    const ItemPath wrapper = bundle_.appending("Wrapper");
    if (!fs_.isFolder(wrapper)) return std::nullopt;
    for (const Node& child : fs_.children(wrapper)) {
      if (!child.isFolder() || !child.path.string().ends_with(".app")) continue;
      auto inner = reader_.read(child);
      if (!inner) return std::nullopt;
      const auto node = nodeOfBundle();
      inner->path = bundle_;
      inner->source = AppSource::iPhone;
      inner->ownedByRoot = node && node->owner == 0;
      if (node) inner->modified = node->modified;
      return inner;
    }
    return std::nullopt;
  }

  // `info`: the bundle's Info.plist (BundleReader::info), when the caller read it already.
  std::optional<AppIdentity> plain(std::optional<base::PlistDictionary> info) const {
    if (!info) info = reader_.info(bundle_);
    if (!info) return std::nullopt;
    auto bundleID = identifierIn(*info);
    if (!bundleID) return std::nullopt;
    const auto node = nodeOfBundle();
    // The walk lists Contents/MacOS, and the executable is read, before the signature is asked
    // for, so that its look at them is one the picture already holds.
    NestedBundles nested;
    walk(bundle_, 0, nested);
    auto executable = textAt(*info, "CFBundleExecutable");
    std::vector<std::string> architectures =
        executable ? this->architectures(*executable) : std::vector<std::string>();
    SignatureFacts signature =
        node ? reader_.signatures->signatureOfSeen(*node) : reader_.signatures->signature(bundle_);
    std::vector<std::string> candidates = std::move(nested.ids);
    appendJobLabels(candidates);
    std::vector<std::string> helperTools = helperToolNames();
    candidates.insert(candidates.end(), helperTools.begin(), helperTools.end());
    sortAscending(helperTools);
    sortAscending(nested.systemExtensions);

    auto webApp = WebApps::read(*info, *bundleID);
    const bool apple = signature.isApple;
    return AppIdentity{
        .path = bundle_,
        .bundleID = *bundleID,
        .name = textAt(*info, "CFBundleName").value_or(withoutEveryApp(bundle_.name())),
        .displayName = textAt(*info, "CFBundleDisplayName"),
        .executable = executable,
        .version = textAt(*info, "CFBundleShortVersionString"),
        .build = textAt(*info, "CFBundleVersion"),
        .signature = std::move(signature),
        .nestedIDs = sameMaker(*bundleID, candidates),
        .helperTools = std::move(helperTools),
        .systemExtensions = std::move(nested.systemExtensions),
        .source = source(apple),
        .architectures = std::move(architectures),
        .ownedByRoot = node && node->owner == 0,
        .modified = node ? node->modified : base::Date::distantPast(),
        .feedURL = textAt(*info, kFeedURLKey),
        .minimumSystem = textAt(*info, "LSMinimumSystemVersion"),
        .copyright = textAt(*info, "NSHumanReadableCopyright"),
        .edKey = textAt(*info, kEdKeyKey),
        .webApp = std::move(webApp)};
  }

 private:
  std::optional<Node> nodeOfBundle() const { return seen_ ? seen_ : fs_.node(bundle_); }

  // The names and kinds of the items in `place` below `folder`, all the walk needs. The
  // bundle's own executables' folder is listed without a look at each item, as the executable's
  // read gives its node; every other place (nested code the inventory looks at again) with
  // their nodes.
  std::vector<ListedItem> itemsOf(const ItemPath& folder, const Parts& place) const {
    const ItemPath where = folder.appending(place);
    if (place == kExecutablesFolder && folder == bundle_) return fs_.listing(where);
    return listedItems(fs_.children(where));
  }

  void walk(const ItemPath& folder, int depth, NestedBundles& found) const {
    if (depth > kDeepestNestedLevel) return;
    for (const Parts& place : kNestedFolders) {
      const std::vector<ListedItem> children = itemsOf(folder, place);
      // A linked place can lead back to a folder above, and the walk would go through it again
      // at every level.
      if (children.empty() || !fs_.reachedWithoutLinks(folder, place)) continue;
      for (const ListedItem& child : children) {
        const std::string name = child.path.name();
        if (child.kind != Node::Kind::folder ||
            !kNestedExtensions.contains(base::lowercased(pathExtension(name).value_or(""))))
          continue;
        auto info = fs_.plist(child.path.appending(Parts{"Contents", "Info.plist"}));
        if (!info) info = fs_.plist(child.path.appending(Parts{"Resources", "Info.plist"}));
        if (const auto id = info ? identifierIn(*info) : std::nullopt) {
          found.ids.push_back(*id);
          if (name.ends_with(".systemextension")) found.systemExtensions.push_back(*id);
        }
        walk(child.path, depth + 1, found);
      }
    }
  }

  void appendJobLabels(std::vector<std::string>& labels) const {
    for (const char* jobs : {"LaunchAgents", "LaunchDaemons"}) {
      for (const Node& child :
           fs_.children(bundle_.appending(Parts{"Contents", "Library", jobs}))) {
        if (!child.path.string().ends_with(".plist")) continue;
        const auto job = fs_.plist(child.path);
        if (auto label = job ? textAt(*job, "Label") : std::nullopt) labels.push_back(*label);
      }
    }
  }

  std::vector<std::string> helperToolNames() const {
    std::vector<std::string> names;
    for (const Node& child :
         fs_.children(bundle_.appending(Parts{"Contents", "Library", "LaunchServices"})))
      names.push_back(child.path.name());
    return names;
  }

  AppSource source(bool signedByApple) const {
    if (fs_.exists(bundle_.appending(Parts{"Contents", "_MASReceipt", "receipt"})))
      return AppSource::appStore;
    const Roots& roots = reader_.roots;
    const bool systemPlace =
        bundle_.isInside(roots.system) ||
        std::ranges::any_of(roots.systemApplications,
                            [&](const ItemPath& folder) { return bundle_.isInside(folder); });
    if (signedByApple || systemPlace) return AppSource::apple;
    const std::vector<std::string> components = bundle_.components();
    if (std::ranges::find(components, "Setapp") != components.end()) return AppSource::otherStore;
    return AppSource::other;
  }

  std::vector<std::string> architectures(const std::string& executable) const {
    if (!containsNoSlash(executable)) return {};
    const ItemPath contents = bundle_.appending("Contents");
    const ItemPath file = fs_.exists(contents) ? contents.appending("MacOS").appending(executable)
                                               : bundle_.appending(executable);
    return MachO::architectures(fs_.contents(file, kExecutableHeadBytes).value_or(base::Bytes()));
  }

  const BundleReader& reader_;
  const FileSystem& fs_;
  const ItemPath bundle_;
  const std::optional<Node> seen_;
};

}  // namespace

std::optional<base::PlistDictionary> BundleReader::info(const ItemPath& bundle) const {
  if (auto info = fs->plist(bundle.appending(Parts{"Contents", "Info.plist"}))) return info;
  return fs->plist(bundle.appending("Info.plist"));
}

std::optional<AppIdentity> BundleReader::read(const ItemPath& bundle) const {
  return read(bundle, std::nullopt);
}

std::optional<AppIdentity> BundleReader::read(const Node& bundle) const {
  return read(bundle.path, bundle);
}

std::optional<AppIdentity> BundleReader::read(const ItemPath& bundle,
                                              std::optional<Node> seen) const {
  const Reading reading(*this, bundle, std::move(seen));
  // Read before anything else is asked of it, the Info.plist needs no look of its own.
  const ItemPath infoFile = bundle.appending(Parts{"Contents", "Info.plist"});
  auto info = fs->plist(infoFile);
  if (!info && !fs->exists(infoFile)) {
    if (auto wrapped = reading.wrapped()) return wrapped;
  }
  return reading.plain(std::move(info));
}

}  // namespace rimvale
