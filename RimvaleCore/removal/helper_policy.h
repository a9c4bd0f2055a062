#ifndef TARVIK_RIMVALECORE_REMOVAL_HELPER_POLICY_H_
#define TARVIK_RIMVALECORE_REMOVAL_HELPER_POLICY_H_

// The fixed names on which the removal tool and its privileged helper meet, and the policy the
// helper applies to every request before it acts as root.
//
// `check` is the first gate only. It looks at a path on the file system it is given; between
// the check and the act, a link could be put in place of a folder or of the item and redirect
// the action. So the helper's service must not act on the path text: it opens the path one
// component at a time from "/" without following a link, compares the item it then holds
// (device, file number, size, modification time) with the node that was checked, and acts on
// what it holds.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "RimvaleCore/files/file_system.h"
#include "RimvaleCore/files/item_path.h"
#include "RimvaleCore/files/roots.h"
#include "RimvaleCore/leftovers/safety.h"
#include "RimvaleCore/removal/helper_reply.h"
#include "RimvaleCore/removal/helper_request.h"

namespace rimvale {

class HelperPolicy {
 public:
  // The bundle identifier of the released removal tool.
  static constexpr std::string_view releaseID = "com.velquarin.crandle.rimvale";
  // The maker's signing team, which callers must carry.
  static constexpr std::string_view teamID = "ZW8KD1RXQ5";
  // The protocol version.
  static constexpr std::string_view version = "1";

  // The identifier of a build whose program has the bundle identifier `id`: ".helper",
  // ".trashwatch", ".findersync" and ".apptests" are stripped from its end in that order, each
  // once where the text then ends with it; what is left is the result when it is `release`
  // followed by ".debug". Every other identifier, and none, gives `release`.
  static std::string appID(std::optional<std::string_view> id, std::string_view release);
  // `appID` of the running program's own bundle identifier: the one this build was configured
  // with (RIMVALE_BUNDLE_ID), else none, since the programs of this tree are not the removal
  // tool. Worked out once; safe to call from any thread.
  static const std::string& appID();
  // `appID()` followed by ".helper": the helper's service name, after which the transport
  // names its socket and the helper's launchd property list is named (with ".plist").
  static const std::string& machService();
  // The code-signing requirement the helper sets on its callers, as the Mac's requirement
  // language writes it: Apple's chain, the identifier `appID()` and the maker's team. Linux
  // carries its meaning through the transport's peer check.
  static const std::string& callerRequirement();

  // The policy over a Mac's roots. With `rootParents`, every folder between an item and its
  // allowed parent must be root's and closed to other writers; the helper's service sets it.
  HelperPolicy(Roots roots, bool rootParents);

  const Roots& roots() const { return roots_; }
  const Safety& safety() const { return safety_; }
  bool rootParents() const { return rootParents_; }

  // The folders items may lie in: LaunchDaemons, LaunchAgents, PrivilegedHelperTools,
  // Extensions, Application Support, Caches, Preferences and Logs of the local Library, then
  // the command-line tool folders of the roots, in that order.
  std::vector<ItemPath> allowedParents() const;

  // The first refusal that applies to `request`, or nothing when it may be carried out:
  //   1. the bundle identifier is not an identifier (notAnID), 2. it is Apple's (appleID);
  //   version passes; stopService and forgetReceipt check their label or receipt: not an
  //   identifier (notAnID), not the bundle identifier or below it (noMatch); trash and size
  //   check their path: not absolute, dot parts, a link on the walk from "/" to the item, a
  //   denied place, the system folder, another user's home, no allowed parent or more than
  //   two levels below it (outsideAllowed), nothing there (notFound), with `rootParents` a
  //   folder on the way that is not root's or open to others (outsideAllowed), for trash a
  //   file number, size or time unlike the request's (changed), and a name that does not
  //   carry the bundle identifier (noMatch).
  // An identifier here has the shape `IDRules::looksLikeID` gives, at most 255 characters,
  // and does not begin with "-", since labels and receipts reach launchctl and the receipt
  // tool as arguments. Reads only `node` and `plist` of `fs`; changes nothing.
  std::optional<HelperRefusal> check(const HelperRequest& request, const FileSystem& fs) const;

 private:
  std::optional<HelperRefusal> checkPath(const HelperRequest& request, const FileSystem& fs) const;
  std::optional<HelperRefusal> checkFolders(const ItemPath& path, const ItemPath& parent,
                                            const FileSystem& fs) const;

  Roots roots_;
  Safety safety_;
  bool rootParents_;
  std::unordered_set<ItemPath> denied_;
};

}  // namespace rimvale

#endif  // TARVIK_RIMVALECORE_REMOVAL_HELPER_POLICY_H_
