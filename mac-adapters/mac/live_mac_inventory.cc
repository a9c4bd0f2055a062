// The startup inventory of the chosen Mac, demo or mounted, with its live facts.

#include <set>

#include "RimvaleCore/apps/installed_apps.h"
#include "RimvaleCore/bundles/bundle_reader.h"
#include "RimvaleCore/files/cached_file_system.h"
#include "TarvikCore/startup/cron_lines.h"
#include "TarvikCore/startup/one_look_memo.h"
#include "mac-adapters/access/finder_mac.h"
#include "mac-adapters/mac/live_mac.h"
#include "mac-adapters/mac/mac_attributes.h"
#include "mac-adapters/signatures/demo_requirement.h"
#include "mac-adapters/signatures/demo_signatures.h"
#include "mac-adapters/signatures/program_signatures.h"
#include "mac-adapters/signatures/signature_cache.h"
#include "platform/user_folders.h"
#include "rimvale-adapters/signatures/code_signatures.h"

namespace tarvik {
namespace {

// The scan is finished before this returns. It walks `fs` and reads each bundle's signature
// through `signatures`, so the apps agree with whatever else is read through the same two objects,
// and a caller who wants one consistent picture must pass a signature reading made over that same
// `fs`.
std::shared_ptr<const rimvale::InstalledApps> appsOf(
    const rimvale::Roots& roots, const std::shared_ptr<const rimvale::FileSystem>& fs,
    const std::shared_ptr<const rimvale::SignatureReading>& signatures) {
  const rimvale::BundleReader reader{.fs = fs, .signatures = signatures, .roots = roots};
  return std::make_shared<rimvale::InstalledApps>(
      rimvale::InstalledApps::scan(roots, *fs, reader, std::set<std::string>{}));
}

}  // namespace

// The copy shares the disk with this object through its pointers. A mounted Mac keeps its
// attribute reader as it is, so its attributes still come from the volume and not from the
// picture.
LiveMac LiveMac::readingFactsThrough(std::shared_ptr<const rimvale::FileSystem> fs) const {
  LiveMac copy = *this;
  // A demo Mac's sidecars are files of its disk: read through the picture, each is asked of
  // the disk once, and one that its folder's listing lacks not at all; each is parsed once for
  // all the look's questions about its file.
  if (kind_ == platform::MacChoice::Kind::demo)
    copy.attributes_ = SidecarAttributes::forOneLook(fs);
  // `fs` is moved only here, after the demo branch has taken its own copy; moved any earlier, it
  // would reach the sidecar reader as a null pointer.
  copy.facts_ = std::move(fs);
  // A fresh holder for each look: copies made of this copy share the pointer, and with it the
  // once_flag, so the receipts are read once for all of them, while another look reads its own.
  copy.receipts_ = std::make_shared<LookReceipts>();
  return copy;
}

Inventory LiveMac::inventory(std::shared_ptr<const TraitReading> traits,
                             std::shared_ptr<const RuleMatcher> matcher,
                             bool fullDiskAccess) const {
  return inventory(mac_.fileSystem, std::move(traits), std::move(matcher), fullDiskAccess);
}

Inventory LiveMac::inventory(std::shared_ptr<const rimvale::FileSystem> reads,
                             std::shared_ptr<const TraitReading> traits,
                             std::shared_ptr<const RuleMatcher> matcher,
                             bool fullDiskAccess) const {
  // `reads` is moved away here, so everything below must go through `fs`. The signatures, apps,
  // crontab and facts all use this one picture; reading one of them from the disk directly could
  // mix two states of a file in one inventory.
  const std::shared_ptr<const rimvale::FileSystem> fs = std::make_shared<rimvale::CachedFileSystem>(
      std::move(reads), rimvale::CachedFileSystem::Reads());
  const auto signatures = signaturesThrough(fs);
  // The functions below each capture `facts` by value, so the inventory stays usable after this
  // LiveMac is gone. Their copies still share one sidecar memo (on a demo Mac) and one set of
  // receipts through the pointers inside.
  const LiveMac facts = readingFactsThrough(fs);
  // Used twice: by the crontab reading now, and by the inventory's users later.
  const auto refused = [facts](const rimvale::ItemPath& path) { return facts.refused(path); };
  Crontab crontab = crontabOf(*fs, mac_.roots, refused);
  // Only lines of length zero go; a line of blanks stays. The lines "", " " and "@daily x" leave
  // the last two.
  std::erase_if(crontab.lines, [](const std::string& line) { return line.empty(); });
  // A null trait reader or matcher stays null instead of being wrapped, so that whoever uses the
  // inventory can still tell that none was given.
  return Inventory{
      .roots = mac_.roots,
      .fs = fs,
      .signatures = signatures,
      .apps = appsOf(mac_.roots, fs, signatures),
      .crontab = std::move(crontab.lines),
      .crontabCut = std::move(crontab.cut),
      .downloadedBy = [facts](const rimvale::ItemPath& path) { return facts.downloadedBy(path); },
      .provenance = [facts](const rimvale::ItemPath& path) { return facts.provenance(path); },
      .marks = [facts](const rimvale::ItemPath& path) { return facts.marks(path); },
      // Several items may name one file: its bytes are matched once in a look.
      .traits = traits ? std::make_shared<OneLookTraits>(std::move(traits)) : nullptr,
      .matcher = matcher ? std::make_shared<OneLookMatcher>(std::move(matcher)) : nullptr,
      .files = std::make_shared<OneLookFiles>(),
      .fullDiskAccess = fullDiskAccess,
      .user = mac_.user,
      .refused = refused,
      .crontabRefused = std::move(crontab.refused)};
}

Inventory LiveMac::inventory(const rimvale::Roots& roots,
                             std::shared_ptr<const rimvale::SignatureReading> signatures,
                             std::vector<std::string> crontab, Inventory::PathText downloadedBy,
                             Inventory::PathProvenance provenance) const {
  // The apps are read before the value is built because its initializers run in order:
  // `signatures` is moved into its member ahead of `.apps`, so a call written there would get a
  // null pointer.
  auto apps = appsOf(roots, mac_.fileSystem, signatures);
  // The disk stands here itself, with no CachedFileSystem before it, so later reads are not held
  // to one picture. `roots` is the caller's, while the user is this Mac's own.
  return Inventory{.roots = roots,
                   .fs = mac_.fileSystem,
                   .signatures = std::move(signatures),
                   .apps = std::move(apps),
                   .crontab = std::move(crontab),
                   .downloadedBy = std::move(downloadedBy),
                   .provenance = std::move(provenance),
                   .user = mac_.user};
}

// Only forms the path, without looking whether a file is there: a configuration folder
// "/home/u/.config" gives "/home/u/.config/tarvik/apple-roots.pem".
std::optional<std::string> LiveMac::appleRootsFile() {
  const auto config = platform::configHome();
  if (!config) return std::nullopt;
  return *config + "/tarvik/apple-roots.pem";
}

// The bundles are read from the disk without a picture, yet their signatures still pass through
// the process-wide SignatureCache.
std::shared_ptr<const rimvale::InstalledApps> LiveMac::installedApps() const {
  return appsOf(mac_.roots, mac_.fileSystem, signaturesThrough(mac_.fileSystem));
}

RequirementTest LiveMac::requirementTest() const {
  if (kind_ == platform::MacChoice::Kind::demo) {
    // The function holds its own share of the disk, not `this`, so it may outlive the LiveMac that
    // made it.
    return [fs = std::shared_ptr<const rimvale::FileSystem>(mac_.fileSystem)](
               const base::Bytes& requirement, const rimvale::ItemPath& program) {
      return demoRequirementHolds(fs, requirement, program);
    };
  }
  return signatureRequirementTest(
      std::make_shared<rimvale::CodeSignatures>(mac_.fileSystem, anchors_));
}

// Builds the reading from the inside out: the reader of this kind of Mac, then ProgramSignatures
// around it, then the cache outermost, so that it is asked first. The layers are all given the
// same `fs`, which keeps them on one picture of the disk.
std::shared_ptr<const rimvale::SignatureReading> LiveMac::signaturesThrough(
    const std::shared_ptr<const rimvale::FileSystem>& fs) const {
  const bool demo = kind_ == platform::MacChoice::Kind::demo;
  std::shared_ptr<const rimvale::SignatureReading> inner;
  if (demo) {
    inner = std::make_shared<DemoSignatures>(fs);
  } else {
    inner = std::make_shared<rimvale::CodeSignatures>(fs, anchors_);
  }
  // A demo Mac's signatures come from sidecars, so it gets an empty check; only a mounted Mac has
  // its code pages checked.
  auto strict = demo ? ProgramSignatures::StrictCheck() : ProgramSignatures::pageCheck(fs);
  return std::make_shared<CachedSignatures>(
      std::make_shared<ProgramSignatures>(std::move(inner), fs, std::move(strict)),
      SignatureCache::shared(), fs);
}

}  // namespace tarvik
