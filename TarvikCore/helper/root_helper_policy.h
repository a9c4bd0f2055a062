#ifndef TARVIK_TARVIKCORE_HELPER_ROOT_HELPER_POLICY_H_
#define TARVIK_TARVIKCORE_HELPER_ROOT_HELPER_POLICY_H_

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "RimvaleCore/files/file_system.h"
#include "RimvaleCore/files/item_path.h"
#include "RimvaleCore/files/roots.h"
#include "TarvikCore/helper/root_held_record.h"
#include "TarvikCore/helper/root_helper_reply.h"
#include "TarvikCore/helper/root_helper_request.h"

namespace tarvik {

// What TarvikHelper may touch: the rules every request must pass before the helper acts. It
// reads through the file system it is given and never changes anything; no operation here
// makes a call of its own to the operating system.
//
// A hold id becomes a path component only once it is a UUID, and a label only once it has the
// shape of an identifier (`IDRules::looksLikeID`), so neither can name a place outside the
// helper's folders.
struct RootHelperPolicy {
  // The held record is read up to this many bytes; a longer one does not decode.
  static constexpr std::size_t kRecordLimit = 65536;
  // A stop marker is read up to this many bytes.
  static constexpr std::size_t kMarkerLimit = 4096;

  // Without `holding`, the holding folder is Application Support/Tarvik/Held in the local
  // Library.
  RootHelperPolicy(rimvale::Roots roots, std::optional<rimvale::ItemPath> holding,
                   bool rootParents);

  rimvale::Roots roots;       // only `localLibrary` is used
  rimvale::ItemPath holding;  // the helper's own holding folder
  // Whether a path's folder must be owned by root and closed to group and others; the live
  // helper sets it.
  bool rootParents;
  // With `rootParents`, whether a folder's whole chain from the host's root down is root's as
  // well; the live helper sets it, since the file system sees only the Mac's own folders.
  // Unset, the folder alone is looked at.
  std::function<bool(const rimvale::ItemPath& folder)> rootChain{};

  // The folders a path may lie directly in: LaunchDaemons, LaunchAgents and
  // PrivilegedHelperTools of the local Library, in this order.
  std::vector<rimvale::ItemPath> allowedParents() const;
  // The stop marker of a label: "Stopped" beside the holding folder, then the label. Nothing
  // unless the label looks like an identifier.
  std::optional<rimvale::ItemPath> stoppedMarker(std::string_view label) const;
  // The sub-folder of a hold id in the holding folder, the held file ("item") and the held
  // record ("record.json") in it. Nothing unless the id is a UUID.
  std::optional<rimvale::ItemPath> heldFolder(std::string_view id) const;
  std::optional<rimvale::ItemPath> heldFile(std::string_view id) const;
  std::optional<rimvale::ItemPath> heldRecordFile(std::string_view id) const;

  // Nothing when the request may be carried out, else the first refusal met. By verb:
  //   version   always passes.
  //   hold      the id (badID); the path rules; nothing there (notFound); not a file
  //             (notAFile); fileID, bytes or modified absent or unlike the node's, modified
  //             within 0.001 s (changed); a ".plist" whose "Label" is Apple's (apple).
  //   putBack   the id (badID); a held entry that is no file, or no record (notFound); the
  //             path rules on the record's original, whose walk stops at its folder; with the
  //             held file present, anything at all there, a link included (placeTaken). A
  //             record without its file passes: the service tells whether it is back in place.
  //   erase     the id (badID); no sub-folder of any kind for it (notFound).
  //   stopJob   the label (badID); an Apple label (apple); the path rules; unless the path is
  //             a ".plist" whose "Label" is exactly the label (notLoaded).
  //   startJob  the label, or an Apple label (badID); no stop marker (notLoaded); the path
  //             rules on the marker's text; not in LaunchDaemons, or its plist's "Label" is not
  //             exactly the label (notLoaded).
  // The label of a hold request is not looked at here.
  std::optional<RootHelperRefusal> check(const RootHelperRequest& request,
                                         const rimvale::FileSystem& fs) const;

  // The held record of a hold id, read up to kRecordLimit bytes; nothing when the id is not a
  // UUID, or the file is missing, not a plain file, unreadable or does not decode.
  std::optional<RootHeldRecord> record(std::string_view id, const rimvale::FileSystem& fs) const;

  // The path rules, in order: no path or one not beginning with "/" (notAbsolute); a "." or
  // ".." component once empty ones are dropped (dotParts); any existing prefix from the root
  // down, the path itself included, that is a link (link); a folder that is not one of
  // `allowedParents` (outsideAllowed); with `rootParents`, an existing folder not owned by
  // root or writable by group or others, or failing `rootChain` (outsideAllowed).
  std::optional<RootHelperRefusal> checkHelperPath(const std::optional<std::string>& path,
                                                   const rimvale::FileSystem& fs) const;

  // Whether `id` is present and a UUID in its 36-character form, in either letter case.
  static bool isValidHoldID(const std::optional<std::string>& id);

 private:
  // The path rules; `pathIncluded` false leaves the last component out of the walk for links.
  std::optional<RootHelperRefusal> pathRules(const std::optional<std::string>& path,
                                             bool pathIncluded,
                                             const rimvale::FileSystem& fs) const;
  std::optional<RootHelperRefusal> checkHold(const RootHelperRequest& request,
                                             const rimvale::FileSystem& fs) const;
  std::optional<RootHelperRefusal> checkPutBack(const RootHelperRequest& request,
                                                const rimvale::FileSystem& fs) const;
  std::optional<RootHelperRefusal> checkErase(const RootHelperRequest& request,
                                              const rimvale::FileSystem& fs) const;
  std::optional<RootHelperRefusal> checkStopJob(const RootHelperRequest& request,
                                                const rimvale::FileSystem& fs) const;
  std::optional<RootHelperRefusal> checkStartJob(const RootHelperRequest& request,
                                                 const rimvale::FileSystem& fs) const;
};

}  // namespace tarvik

#endif  // TARVIK_TARVIKCORE_HELPER_ROOT_HELPER_POLICY_H_
