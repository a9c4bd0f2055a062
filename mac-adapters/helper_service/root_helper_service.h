#ifndef TARVIK_MAC_ADAPTERS_HELPER_SERVICE_ROOT_HELPER_SERVICE_H_
#define TARVIK_MAC_ADAPTERS_HELPER_SERVICE_ROOT_HELPER_SERVICE_H_

// What TarvikHelper does with a decoded request: the policy checks it, and the service carries
// it out as root on the real disk and with launchctl in the system domain. A new service is
// built for every request; it holds nothing between requests but what it keeps on disk:
//
//   <holding>/<id>/record.json  the RootHeldRecord, mode 0600, written once
//   <holding>/<id>/item         the held file, mode 0400
//   <holding>/../Stopped/<label> the stop marker: the job's plist path, nothing else
//
// The policy looks at paths; the service then acts on descriptors, so a link swapped in
// between cannot redirect root. Every folder it acts in is opened from the host's "/" down
// without following a link, each one root's (`HelperMac::openRootFolder`), and checked again
// through its descriptor; files are opened without following a link and compared through
// fstat with what was checked; moves are renames between folder descriptors that never
// replace; the record and the markers are never written through a link or over a file.
//
// A hold keeps the order folder, digest, record, rename, mode: a helper killed midway leaves
// the file in place, or held beside its record. The item folder is locked (flock) from its
// making to the hold's end, so a put back or erase of a hold still underway is answered
// `failed` "still holding" rather than `notFound`, and the lock goes with the process, so a
// folder a killed hold left without a file or record is known as a leftover and removed.
// A put back gives the held file its mode before the no-replace rename, so the rename is the
// last change to it; one whose file is already in place (its digest, and its recorded or safe
// mode) finishes by clearing the record.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "RimvaleCore/files/file_system.h"
#include "TarvikCore/helper/root_helper_policy.h"
#include "TarvikCore/helper/root_helper_reply.h"
#include "TarvikCore/helper/root_helper_request.h"
#include "mac-adapters/helper_service/helper_mac.h"
#include "mac-adapters/helper_service/tool_run.h"

namespace tarvik {

struct RootHelperService {
  RootHelperPolicy policy;                        // rules, holding folder, rootParents
  std::shared_ptr<const rimvale::FileSystem> fs;  // how the policy looks at files
  ToolRunner run;                                 // how "/bin/launchctl" runs
  std::shared_ptr<const HelperMac> mac;           // where the changes are made
  // Whether the caller still waits for the reply: a hold whose caller has gone is not started.
  // Unset, it always waits.
  std::function<bool()> callerWaits{};
  // Told the name of each step of a hold or put back before it runs ("digest", "mode",
  // "move", "start", "clear"); tests slow a step down or end the process there.
  std::function<void(std::string_view step)> step{};

  // The service the helper runs for `mac`: its roots, the default holding folder of its local
  // Library, `rootParents` true with every folder's chain from the host's root checked, its
  // disk file system and the installed stand-in launchctl.
  static RootHelperService live(std::shared_ptr<const HelperMac> mac);
  // The same with `run` for launchctl.
  static RootHelperService live(std::shared_ptr<const HelperMac> mac, ToolRunner run);

  // The policy's refusal, or the verb carried out. Never throws.
  RootHelperReply handle(const RootHelperRequest& request) const;

  // Whether `folder` is fit to keep held files or stop markers in, made (mode 0700, with its
  // missing parents) when missing: no link on the way or at its place, a folder, and with
  // `rootParents` owned by root, closed to group and others and in a chain of root's folders.
  bool checkHoldingFolder(const rimvale::ItemPath& folder) const;
  // The plist path in the stop marker of `label`, read up to the policy's marker limit; nothing
  // when there is none, or it is no plain file.
  std::optional<std::string> stoppedPlist(std::string_view label) const;

 private:
  RootHelperReply hold(const RootHelperRequest& request) const;
  RootHelperReply putBack(const RootHelperRequest& request) const;
  RootHelperReply erase(const RootHelperRequest& request) const;
  RootHelperReply stopJob(const RootHelperRequest& request) const;
  RootHelperReply startJob(const RootHelperRequest& request) const;
  // For a put back or erase of `id`: `failed` "still holding" while a hold of it is underway;
  // else nothing, once a folder that a killed hold left with neither file nor record is gone.
  std::optional<RootHelperReply> settle(const std::string& id) const;
  // Ends a put back whose file is back: the job its hold stopped starts, then the record goes.
  RootHelperReply finishPutBack(const std::string& id, const RootHeldRecord& record) const;
  void tell(std::string_view stepName) const;
  // Removes the stop marker of `label`.
  void removeMarker(std::string_view label) const;
  // Starts the job of a marker again with "bootstrap system PLIST"; its status.
  int bootstrap(const std::string& plist) const;
};

}  // namespace tarvik

#endif  // TARVIK_MAC_ADAPTERS_HELPER_SERVICE_ROOT_HELPER_SERVICE_H_
