/*
 * Builds the access board of one Mac from its disk, roots and attributes, all taken from the same
 * `LiveMac`. Grants and declared usage are read independently; the finder's facts need the grants,
 * and the merge needs all three. The same `look.now` dates the reading and the merge, so both
 * judge time alike.
 */
#include "mac-adapters/access/access_look.h"

#include "RimvaleCore/apps/use_records.h"
#include "TarvikCore/access/access_list.h"
#include "mac-adapters/access/access_finder.h"
#include "mac-adapters/access/access_reader.h"
#include "mac-adapters/access/finder_mac.h"
#include "mac-adapters/access/privacy_files.h"
#include "mac-adapters/mac/system_version.h"

namespace tarvik {

using rimvale::ItemPath;

GrantRead readMacGrants(const LiveMac& mac, const AccessLook& look) {
  const rimvale::FileSystem& fs = *mac.disk();
  // The folder that holds the users folder: for users at /Volumes/Copy/Users it is /Volumes/Copy.
  // The system version and the privacy files are both looked up from it.
  const ItemPath base = mac.roots().users.parent();
  const PrivacyFiles files =
      PrivacyFiles::live(look.on, look.fullDiskAccess, macMajorVersion(fs, base), mac.roots().home,
                         look.scripted, PrivacyFiles::read(mac.disk()), base);
  return readAccess(files, look.now);
}

AccessList declaredAccess(const LiveMac& mac) {
  const rimvale::FileSystem& fs = *mac.disk();
  const AccessList list = AccessList::read(
      mac.roots().applications, fs,
      [](const ItemPath&, const std::optional<std::string>&) -> std::optional<rimvale::LastSeen> {
        // No dates on this first pass: the use records are read by bundle identifier, and the
        // identifiers are known only once the list exists. `seen` fills the dates in below.
        return std::nullopt;
      });
  const rimvale::UseRecords records = rimvale::UseRecords::read(list.bundleIDs(), fs, mac.roots());
  const MacAttributes& attributes = *mac.attributes();
  return list.seen([&](const ItemPath& app, const std::optional<std::string>& bundleID) {
    // An app without a bundle identifier is still looked up, by its path and its last-used date,
    // with empty text for the identifier.
    return records.lastSeen(app, bundleID.value_or(""), lastUsedDate(attributes, app));
  });
}

AccessFacts macAccessFacts(const LiveMac& mac, const GrantRead& grants, const LiveUse& live,
                           const std::set<std::string>& selfIDs) {
  const AccessFinder::Mac finder =
      finderMac(mac.installedApps(), mac.attributes(), mac.requirementTest());
  return AccessFinder::facts(grants, finder, live, selfIDs, *mac.disk(), mac.roots());
}

AccessBoard lookAtAccess(const LiveMac& mac, const AccessLook& look) {
  const GrantRead grants = readMacGrants(mac, look);
  const AccessList declared = declaredAccess(mac);
  const AccessFacts facts = macAccessFacts(mac, grants, LiveUse::none, look.selfIDs);
  return declared.merge(grants, facts, look.now);
}

}  // namespace tarvik
