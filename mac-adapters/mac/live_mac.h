#ifndef TARVIK_MAC_ADAPTERS_MAC_LIVE_MAC_H_
#define TARVIK_MAC_ADAPTERS_MAC_LIVE_MAC_H_

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "RimvaleCore/apps/installed_apps.h"
#include "RimvaleCore/files/file_system.h"
#include "RimvaleCore/files/item_path.h"
#include "TarvikCore/attributes/mac_attributes.h"
#include "TarvikCore/scan/rule_matcher.h"
#include "TarvikCore/scan/walk_bounds.h"
#include "TarvikCore/startup/inventory.h"
#include "TarvikCore/startup/provenance.h"
#include "TarvikCore/startup/traits.h"
#include "base/bytes.h"
#include "mac-adapters/checks/mac_tools.h"
#include "platform/code_signature/signing_anchors.h"
#include "platform/mac_choice.h"
#include "platform/receipts/receipt_index.h"
#include "rimvale-adapters/disk/mac_disk.h"

namespace tarvik {

// Whether the program at a path meets a compiled code requirement; nothing when it cannot tell.
using RequirementTest =
    std::function<std::optional<bool>(const base::Bytes&, const rimvale::ItemPath&)>;

// What the chosen Mac's own files say for the scans and the startup inventory: its firmlinks
// and the walk bounds made with them, the inventory of its startup items, its crontab, whether
// a path is refused, where a file came from and when it was last used. Every answer is read afresh
// from the Mac, through its confined disk (never the host's files) and the stand-ins of its tools,
// and speaks the Mac's paths, on the demo Mac as on a mounted one. The readers may be called
// from any thread.
class LiveMac {
 public:
  // The Mac `choice` read through `mac` (its `rimvale::openMacDisk`). A mounted Mac's
  // signatures are checked against the roots of appleRootsFile().
  LiveMac(const platform::MacChoice& choice, rimvale::MacDisk mac);
  // The Mac `choice` through its own disk; nothing when its folder cannot be opened.
  static std::optional<LiveMac> open(const platform::MacChoice& choice);

  const std::shared_ptr<rimvale::DiskFileSystem>& disk() const { return mac_.fileSystem; }
  const rimvale::Roots& roots() const { return mac_.roots; }
  // The Mac's extended attributes: the demo's sidecars, or a mounted volume's own.
  const std::shared_ptr<const MacAttributes>& attributes() const { return attributes_; }

  // The Mac's installed apps, scanned now from its disk, their signatures read as the
  // inventory reads them.
  std::shared_ptr<const rimvale::InstalledApps> installedApps() const;
  // Whether the program at a path meets a compiled requirement, nothing when it cannot tell:
  // tested against the demo's sidecar facts (demoRequirementHolds) or a mounted Mac's code
  // identities (signatureRequirementTest).
  RequirementTest requirementTest() const;

  // The bounds of every scan: `WalkBounds::user` with the firmlinks.
  WalkBounds walkBounds() const;
  // The bounds of the system alone: `WalkBounds::cleanSystem` with `home` (a path of the Mac as
  // its file system speaks, such as its `Roots::home`) and the firmlinks.
  WalkBounds walkBounds(const rimvale::ItemPath& cleanSystemFor) const;

  // The firmlinks from the Mac's "/": the 19 known ones and those its "/usr/share/firmlinks"
  // names (of each line the first piece between tabs, kept when it begins with "/"), each once,
  // in no particular order. The file is read without following a link; a file that is missing,
  // unreadable, not UTF-8 or longer than 1 MiB names none.
  std::vector<rimvale::ItemPath> firmlinks() const;

  // The inventory of one look: the Mac's roots and user; one frozen picture of its disk (a
  // fresh CachedFileSystem that remembers its reads, dropped with the value); signatures
  // through the process-wide SignatureCache over ProgramSignatures over the Mac's reader (the
  // demo's sidecars, or a mounted Mac's code signatures with its page check); its installed
  // apps, read at once; its crontab; and downloadedBy, provenance and marks as below, the
  // provenance of every file from one reading of the Mac's receipts, made on the first question;
  // the trait reader and matcher given, each answering the same bytes, unless few, once
  // (OneLookTraits, OneLookMatcher); and what the look finds in each file, found once
  // (OneLookFiles).
  Inventory inventory(std::shared_ptr<const TraitReading> traits,
                      std::shared_ptr<const RuleMatcher> matcher, bool fullDiskAccess) const;
  // The same, the picture read through `reads`, which serves the paths of the Mac's disk (the
  // disk itself, or a form that watches what is read of it).
  Inventory inventory(std::shared_ptr<const rimvale::FileSystem> reads,
                      std::shared_ptr<const TraitReading> traits,
                      std::shared_ptr<const RuleMatcher> matcher, bool fullDiskAccess) const;
  // An inventory of the given parts over the Mac's disk, with its apps read through
  // `signatures`: no marks, no trait reader, no matcher, no Full Disk Access.
  Inventory inventory(const rimvale::Roots& roots,
                      std::shared_ptr<const rimvale::SignatureReading> signatures,
                      std::vector<std::string> crontab, Inventory::PathText downloadedBy,
                      Inventory::PathProvenance provenance) const;

  // The app that downloaded the file at `path`: the third field of its quarantine text.
  std::optional<std::string> downloadedBy(const rimvale::ItemPath& path) const;
  // The download mark of its quarantine text and first where-from address.
  std::optional<DownloadMark> marks(const rimvale::ItemPath& path) const;
  // When the Mac last saw the file used (its last-used attribute).
  std::optional<base::Date> lastUsed(const rimvale::ItemPath& path) const;

  // The file of Apple's root certificates (PEM) that a mounted Mac's signatures are checked
  // against: tarvik/apple-roots.pem in $XDG_CONFIG_HOME, else in ~/.config.
  static std::optional<std::string> appleRootsFile();

  // The lines of the user's crontab (`crontabOf`: no crontab program runs on a Mac folder),
  // in order and untrimmed, without its empty lines.
  std::vector<std::string> crontab() const;

  // Whether the Mac refuses this process the entry at `path`: its status, or opening it, fails
  // with EPERM or EACCES. Only a regular file or a folder is opened (read-only, non-blocking,
  // never through a link), so a device or a pipe answers false without any side effect; a
  // missing path and a link answer false.
  bool refused(const rimvale::ItemPath& path) const;

  // Where the file at `path` came from: its installer package, from the package tool's
  // "--file-info" answer as the Mac's receipts give it (read in this process, never by running
  // the tool: in the facts of one look once for the whole look, otherwise on every call), and
  // the app and day of its download, from its quarantine text. Nothing for a path inside an app
  // bundle or a missing one.
  std::optional<Provenance> provenance(const rimvale::ItemPath& path) const;

  // One run with standard error to the null device: the text of standard output when the tool
  // exits with 0; nothing otherwise or without an answer.
  static std::optional<std::string> runTool(const MacTools& tools, const std::string& tool,
                                            const std::vector<std::string>& arguments);

 private:
  // The receipts of one look, read on the first question.
  struct LookReceipts {
    std::once_flag read;
    platform::ReceiptIndex index;
  };

  // A copy whose stamps and demo sidecars are read through `fs`, a picture of the Mac's disk,
  // and whose receipts are read once for all its questions.
  LiveMac readingFactsThrough(std::shared_ptr<const rimvale::FileSystem> fs) const;
  // What the package tool answers for "--file-info" and `path`.
  std::optional<std::string> receiptText(const rimvale::ItemPath& path) const;
  platform::ReceiptFolder receiptFolder() const;
  // The signature reading of the Mac through `fs`.
  std::shared_ptr<const rimvale::SignatureReading> signaturesThrough(
      const std::shared_ptr<const rimvale::FileSystem>& fs) const;

  platform::MacChoice::Kind kind_;
  rimvale::MacDisk mac_;
  std::shared_ptr<const MacAttributes> attributes_;
  // What stamps, and a demo Mac's sidecars, are read through: the Mac's disk, or in the facts
  // of one look its picture (see `inventory`).
  std::shared_ptr<const rimvale::FileSystem> facts_;
  std::shared_ptr<LookReceipts> receipts_;  // in the facts of one look; none outside one
  platform::SigningAnchors anchors_;
};

}  // namespace tarvik

#endif  // TARVIK_MAC_ADAPTERS_MAC_LIVE_MAC_H_
