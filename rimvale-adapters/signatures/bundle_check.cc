/*
 * Presents a bundle on the disk as a tree of callbacks (list a folder, open a file, read a link's
 * text) and hands it to the strict signature check. Each callback first passes its relative path
 * through one shared gate, which gives a place on the disk only if the folders leading there are
 * the bundle's own. The questions about the signer run that whole check afresh on each call and
 * then look at the signing information it gave; no result is kept.
 */
#include "rimvale-adapters/signatures/bundle_check.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>
#include <unistd.h>

#include <memory>

#include "platform/code_signature/strict_check.h"
#include "platform/read_at.h"

namespace rimvale {
namespace {

// A kind without a counterpart falls out of the switch and becomes "other".
platform::BundleEntry::Kind kindOf(Node::Kind kind) {
  switch (kind) {
    case Node::Kind::file:
      return platform::BundleEntry::Kind::file;
    case Node::Kind::folder:
      return platform::BundleEntry::Kind::folder;
    case Node::Kind::link:
      return platform::BundleEntry::Kind::link;
  }
  return platform::BundleEntry::Kind::other;
}

// The files below `bundle`, each request confined as the disk's own.
platform::BundleTree treeOf(const DiskFileSystem& disk, const ItemPath& bundle) {
  // The place of an entry below the bundle, only when no link lies on the way from the bundle
  // to it.
  const auto bundlePlace = disk.relativeOf(bundle);
  // The bundle's own resolved place is worked out once and serves as the base for each later
  // comparison, so a link above the bundle does not count against its entries.
  const auto bundleReal = bundlePlace ? disk.folder().resolved(*bundlePlace) : std::nullopt;
  const auto at = [&disk, bundle,
                   bundleReal](std::string_view relative) -> std::optional<std::string> {
    const ItemPath path = relative.empty() ? bundle : bundle.appending(relative);
    const auto place = disk.relativeOf(path);
    // The empty path means the bundle itself and skips the link test; strictly has already made
    // sure that it is a folder.
    if (!place || relative.empty()) return place;
    if (!bundleReal) return std::nullopt;
    const std::size_t slash = relative.rfind('/');
    const std::string inner(slash == std::string_view::npos ? "" : relative.substr(0, slash));
    // Where the entry's folder must resolve to if no link intervenes. With the bundle at
    // "Applications/A.app", "Contents/MacOS/a" has the inner part "Contents/MacOS" and expects
    // "Applications/A.app/Contents/MacOS". An empty base gets no "/" in front of the inner part.
    const std::string expected = inner.empty()         ? *bundleReal
                                 : bundleReal->empty() ? inner
                                                       : *bundleReal + "/" + inner;
    // Only the parent is resolved, not the entry: a link as the last part must still be reachable,
    // so that linkText can read it.
    const auto parent = disk.relativeOf(path.parent());
    if (!parent || disk.folder().resolved(*parent) != expected) return std::nullopt;
    return place;
  };
  // The callbacks hold the disk by reference, so the tree must not outlive it; the bundle path and
  // the gate are copied in.
  return {
      .list = [&disk, bundle,
               at](std::string_view relative) -> std::optional<std::vector<platform::BundleEntry>> {
        const ItemPath folder = relative.empty() ? bundle : bundle.appending(relative);
        if (!at(relative)) return std::nullopt;
        const auto node = disk.node(folder);
        // A folder that may not be listed gives nothing, which the check can tell apart from a
        // folder that is empty.
        if (!node || node->kind != Node::Kind::folder || !disk.canList(folder)) return std::nullopt;
        std::vector<platform::BundleEntry> entries;
        for (const Node& child : disk.children(folder))
          entries.push_back({child.path.name(), kindOf(child.kind)});
        return entries;
      },
      .file = [&disk, at](std::string_view relative) -> std::optional<platform::FileBytes> {
        const auto path = at(relative);
        platform::FileStatus status;
        // The descriptor is shared because the read callback below keeps it after this function
        // returns, and copies of that callback must use the same one. A null pointer means that
        // the gate refused the path; an invalid descriptor means that the open failed.
        auto fd = path ? std::make_shared<platform::UniqueFd>(
                             disk.folder().openRegularFile(*path, &status))
                       : nullptr;
        if (!fd || !*fd) return std::nullopt;
        const auto size = static_cast<std::uint64_t>(status.size);
        return platform::FileBytes{
            .size = size,
            .read = [fd, size](std::uint64_t offset,
                               std::uint64_t length) -> std::optional<base::Bytes> {
              auto bytes = platform::readAt(fd->get(), offset, length, size);
              // A short read counts as a failure, so the check never gets fewer bytes than it
              // asked for.
              if (!bytes || bytes->size() != length) return std::nullopt;
              return bytes;
            }};
      },
      .linkText = [&disk, at](std::string_view relative) -> std::optional<std::string> {
        const auto path = at(relative);
        return path ? disk.folder().linkText(*path) : std::nullopt;
      },
  };
}

}  // namespace

std::optional<platform::SigningInformation> BundleCheck::strictly(
    const DiskFileSystem& disk, const ItemPath& bundle, const platform::SigningAnchors& anchors) {
  const auto node = disk.node(bundle);
  if (!node || node->kind != Node::Kind::folder) return std::nullopt;
  // The tree is a temporary used within this call, while the disk it refers to is still alive.
  return platform::checkBundleStrictly(treeOf(disk, bundle), anchors);
}

bool BundleCheck::isTeamText(std::string_view team) {
  std::int32_t at = 0;
  const auto length = static_cast<std::int32_t>(team.size());
  while (at < length) {
    UChar32 character = 0;
    U8_NEXT(team.data(), at, length, character);
    // Ill-formed UTF-8 gives a negative value and fails the text.
    if (character < 0) return false;
    const auto category = U_GET_GC_MASK(character);
    // "A1B2" passes; "A-1" fails at the hyphen, whose category is neither letter nor number.
    if ((category & (U_GC_L_MASK | U_GC_N_MASK)) == 0) return false;
  }
  return true;
}

bool BundleCheck::meetsTeam(const DiskFileSystem& disk, const ItemPath& bundle,
                            std::string_view team, const platform::SigningAnchors& anchors) {
  if (!isTeamText(team)) return false;
  const auto information = strictly(disk, bundle, anchors);
  return information && platform::isDeveloperIdApplication(*information, team);
}

bool BundleCheck::isDeveloperIdSigned(const DiskFileSystem& disk, const ItemPath& bundle,
                                      const platform::SigningAnchors& anchors) {
  const auto information = strictly(disk, bundle, anchors);
  // Passing no team drops the comparison that meetsTeam asks for; the rest of the test is the
  // same.
  return information && platform::isDeveloperIdApplication(*information, std::nullopt);
}

}  // namespace rimvale
