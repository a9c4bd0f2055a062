#ifndef TARVIK_RIMVALE_ADAPTERS_SIGNATURES_BUNDLE_CHECK_H_
#define TARVIK_RIMVALE_ADAPTERS_SIGNATURES_BUNDLE_CHECK_H_

// The full static code check of a bundle on the Mac's disk (platform::checkBundleStrictly over
// the bundle's files, read as the disk reads them: never through a link), and the two questions
// an update asks of it. The team and the verdict come from the code signature inside the
// bundle, never from a sidecar file: whoever made a download wrote its sidecar.

#include <optional>
#include <string_view>

#include "RimvaleCore/files/item_path.h"
#include "platform/code_signature/signing_anchors.h"
#include "platform/code_signature/signing_information.h"
#include "rimvale-adapters/disk/disk_file_system.h"

namespace rimvale {

class BundleCheck {
 public:
  BundleCheck() = delete;

  // The signing information of the bundle folder at `bundle` when the whole check passes;
  // nothing for a bundle that fails it, a link or anything that is no folder.
  static std::optional<platform::SigningInformation> strictly(
      const DiskFileSystem& disk, const ItemPath& bundle, const platform::SigningAnchors& anchors);

  // Whether a team identifier is one: every character a letter or a number in the Unicode
  // sense (the empty text passes).
  static bool isTeamText(std::string_view team);

  // Whether the bundle passes the check with a Developer ID application signature of `team`;
  // false at once, without reading the bundle, for a team that fails isTeamText.
  static bool meetsTeam(const DiskFileSystem& disk, const ItemPath& bundle, std::string_view team,
                        const platform::SigningAnchors& anchors);

  // Whether it passes with a Developer ID application signature of any team: what the
  // assessment for execution asks offline (notarization cannot be checked offline).
  static bool isDeveloperIdSigned(const DiskFileSystem& disk, const ItemPath& bundle,
                                  const platform::SigningAnchors& anchors);
};

}  // namespace rimvale

#endif  // TARVIK_RIMVALE_ADAPTERS_SIGNATURES_BUNDLE_CHECK_H_
