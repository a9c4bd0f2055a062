#include "TarvikCore/helper/root_helper_policy.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "RimvaleCore/leftovers/id_rules.h"
#include "base/plist.h"
#include "base/text.h"
#include "base/utf8.h"
#include "base/uuid.h"

namespace tarvik {
namespace {

using rimvale::FileSystem;
using rimvale::ItemPath;
using rimvale::Node;
using Refusal = RootHelperRefusal;

// A request's modification time may differ from the file's by less than this.
constexpr double kModifiedTolerance = 0.001;

bool isAppleLabel(std::string_view label) {
  return base::lowercased(label).starts_with("com.apple.");
}

bool isPlistName(const ItemPath& path) { return path.name().ends_with(".plist"); }

// The "Label" text of the property list at `path`, when it reads and has one.
std::optional<std::string> plistLabel(const ItemPath& path, const FileSystem& fs) {
  const auto plist = fs.plist(path);
  if (!plist) return std::nullopt;
  const auto found = plist->find("Label");
  if (found == plist->end() || found->second.string() == nullptr) return std::nullopt;
  return *found->second.string();
}

// Whether the file is still what the sender saw: the same inode number, size and modification
// time, this last one within kModifiedTolerance.
bool isAsSeen(const RootHelperRequest& request, const Node& node) {
  return request.fileID == node.fileID && request.bytes == node.bytes && request.modified &&
         std::fabs(*request.modified - node.modified.unixSeconds()) < kModifiedTolerance;
}

bool looksLikeLabel(const std::optional<std::string>& label) {
  return label && rimvale::IDRules::looksLikeID(*label);
}

// Whether some prefix of `path` from the root down is a link: every prefix, the path itself
// included, or only its folders.
bool linkOnTheWalk(const ItemPath& path, bool pathIncluded, const FileSystem& fs) {
  ItemPath prefix;
  const auto components = path.components();
  const std::size_t walked =
      pathIncluded || components.empty() ? components.size() : components.size() - 1;
  for (std::size_t i = 0; i < walked; ++i) {
    prefix = prefix.appending(components[i]);
    const auto node = fs.node(prefix);
    if (node && node->isLink()) return true;
  }
  return false;
}

}  // namespace

RootHelperPolicy::RootHelperPolicy(rimvale::Roots roots, std::optional<ItemPath> holding,
                                   bool rootParents)
    : roots(std::move(roots)),
      holding(holding ? std::move(*holding)
                      : this->roots.localLibrary.appending(
                            std::vector<std::string>{"Application Support", "Tarvik", "Held"})),
      rootParents(rootParents) {}

std::vector<ItemPath> RootHelperPolicy::allowedParents() const {
  return {roots.localLibrary.appending("LaunchDaemons"),
          roots.localLibrary.appending("LaunchAgents"),
          roots.localLibrary.appending("PrivilegedHelperTools")};
}

std::optional<ItemPath> RootHelperPolicy::stoppedMarker(std::string_view label) const {
  if (!rimvale::IDRules::looksLikeID(label)) return std::nullopt;
  return holding.parent().appending("Stopped").appending(label);
}

std::optional<ItemPath> RootHelperPolicy::heldFolder(std::string_view id) const {
  if (!base::isUUID(id)) return std::nullopt;
  return holding.appending(id);
}

std::optional<ItemPath> RootHelperPolicy::heldFile(std::string_view id) const {
  const auto folder = heldFolder(id);
  if (!folder) return std::nullopt;
  return folder->appending("item");
}

std::optional<ItemPath> RootHelperPolicy::heldRecordFile(std::string_view id) const {
  const auto folder = heldFolder(id);
  if (!folder) return std::nullopt;
  return folder->appending("record.json");
}

bool RootHelperPolicy::isValidHoldID(const std::optional<std::string>& id) {
  return id && base::isUUID(*id);
}

std::optional<RootHeldRecord> RootHelperPolicy::record(std::string_view id,
                                                       const FileSystem& fs) const {
  const auto file = heldRecordFile(id);
  if (!file) return std::nullopt;
  const auto bytes = fs.contents(*file, kRecordLimit);
  if (!bytes) return std::nullopt;
  return base::parseJsonAs<RootHeldRecord>(base::rawText(*bytes));
}

std::optional<Refusal> RootHelperPolicy::checkHelperPath(const std::optional<std::string>& text,
                                                         const FileSystem& fs) const {
  return pathRules(text, /*pathIncluded=*/true, fs);
}

std::optional<Refusal> RootHelperPolicy::pathRules(const std::optional<std::string>& text,
                                                   bool pathIncluded, const FileSystem& fs) const {
  if (!text || !text->starts_with("/")) return Refusal::notAbsolute;
  const ItemPath path(*text);
  if (path.hasDotParts()) return Refusal::dotParts;
  if (linkOnTheWalk(path, pathIncluded, fs)) return Refusal::link;
  const ItemPath parent = path.parent();
  const auto allowed = allowedParents();
  if (std::find(allowed.begin(), allowed.end(), parent) == allowed.end()) {
    return Refusal::outsideAllowed;
  }
  if (!rootParents) return std::nullopt;
  const auto folder = fs.node(parent);
  if (!folder) return std::nullopt;
  if (folder->owner != 0 || (folder->mode & 022) != 0) return Refusal::outsideAllowed;
  if (rootChain && !rootChain(parent)) return Refusal::outsideAllowed;
  return std::nullopt;
}

std::optional<Refusal> RootHelperPolicy::check(const RootHelperRequest& request,
                                               const FileSystem& fs) const {
  switch (request.verb) {
    case RootHelperVerb::version:
      return std::nullopt;
    case RootHelperVerb::hold:
      return checkHold(request, fs);
    case RootHelperVerb::putBack:
      return checkPutBack(request, fs);
    case RootHelperVerb::erase:
      return checkErase(request, fs);
    case RootHelperVerb::stopJob:
      return checkStopJob(request, fs);
    case RootHelperVerb::startJob:
      return checkStartJob(request, fs);
  }
  return Refusal::badID;
}

std::optional<Refusal> RootHelperPolicy::checkHold(const RootHelperRequest& request,
                                                   const FileSystem& fs) const {
  if (!isValidHoldID(request.id)) return Refusal::badID;
  if (auto refusal = checkHelperPath(request.path, fs)) return refusal;
  const ItemPath path(*request.path);
  const auto node = fs.node(path);
  if (!node) return Refusal::notFound;
  if (node->kind != Node::Kind::file) return Refusal::notAFile;
  if (!isAsSeen(request, *node)) return Refusal::changed;
  if (isPlistName(path)) {
    if (const auto label = plistLabel(path, fs); label && isAppleLabel(*label)) {
      return Refusal::apple;
    }
  }
  return std::nullopt;
}

std::optional<Refusal> RootHelperPolicy::checkPutBack(const RootHelperRequest& request,
                                                      const FileSystem& fs) const {
  if (!isValidHoldID(request.id)) return Refusal::badID;
  const auto item = fs.node(*heldFile(*request.id));
  if (item && item->kind != Node::Kind::file) return Refusal::notFound;
  const auto held = record(*request.id, fs);
  if (!held) return Refusal::notFound;
  // Whatever is at the original place, a link included, takes it; the walk looks at its folders.
  if (auto refusal = pathRules(held->original, /*pathIncluded=*/false, fs)) return refusal;
  // A record without its file may be one whose file is already back: the service looks.
  if (item && fs.exists(ItemPath(held->original))) return Refusal::placeTaken;
  return std::nullopt;
}

std::optional<Refusal> RootHelperPolicy::checkErase(const RootHelperRequest& request,
                                                    const FileSystem& fs) const {
  if (!isValidHoldID(request.id)) return Refusal::badID;
  if (!fs.exists(*heldFolder(*request.id))) return Refusal::notFound;
  return std::nullopt;
}

std::optional<Refusal> RootHelperPolicy::checkStopJob(const RootHelperRequest& request,
                                                      const FileSystem& fs) const {
  if (!looksLikeLabel(request.label)) return Refusal::badID;
  if (isAppleLabel(*request.label)) return Refusal::apple;
  if (auto refusal = checkHelperPath(request.path, fs)) return refusal;
  const ItemPath path(*request.path);
  if (!isPlistName(path) || plistLabel(path, fs) != *request.label) return Refusal::notLoaded;
  return std::nullopt;
}

std::optional<Refusal> RootHelperPolicy::checkStartJob(const RootHelperRequest& request,
                                                       const FileSystem& fs) const {
  if (!looksLikeLabel(request.label) || isAppleLabel(*request.label)) return Refusal::badID;
  const auto marker = fs.contents(*stoppedMarker(*request.label), kMarkerLimit);
  if (!marker) return Refusal::notLoaded;
  const std::string plistText = base::repairUtf8(*marker);
  if (auto refusal = checkHelperPath(plistText, fs)) return refusal;
  const ItemPath plistPath(plistText);
  if (plistPath.parent() != roots.localLibrary.appending("LaunchDaemons")) {
    return Refusal::notLoaded;
  }
  if (plistLabel(plistPath, fs) != *request.label) return Refusal::notLoaded;
  return std::nullopt;
}

}  // namespace tarvik
