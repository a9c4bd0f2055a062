#ifndef TARVIK_MAC_ADAPTERS_HOLDING_HOLDING_H_
#define TARVIK_MAC_ADAPTERS_HOLDING_HOLDING_H_

// Holding startup items and files: each file is moved aside into a folder of its own inside the
// holding folder, beside its record ("record.json", a HeldItem), and can later be put back or
// deleted for good. A file the user owns is moved here; any other is held by TarvikHelper
// through `helper`. No Qt and no user interface: a daemon may use it as well.
//
// Nothing is ever lost, whatever step fails or wherever the process stops:
//   - every move is a rename that never replaces anything;
//   - the record is saved, atomically and flushed, before the file moves, first with an empty
//     digest (an unfinished hold) and again with the digest once the file is held;
//   - a file goes back to its place only with its mode and attributes already restored, so the
//     move is the last step that changes it;
//   - a record whose file is gone is cleared by put back when its file is back in place, and
//     what a run cut short left is set right at the next start (`settle`).
//
// Each operation opens the folders it works in once (the holding folder with no link on its
// way, the folder of a file's place, the item folder) and makes every later step in them
// (HoldingDisk), so what it reports is what happened whatever is swapped for a link meanwhile.
//
// Layout of `folder`: <UPPER-UUID>/record.json, and <UPPER-UUID>/item for a file moved here.
// Every operation runs on the caller's thread and blocks it, also while `launch` and `helper`
// work; none has a lock, and the callers run one at a time.

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "RimvaleCore/files/item_path.h"
#include "TarvikCore/helper/root_helper_reply.h"
#include "TarvikCore/helper/root_helper_request.h"
#include "TarvikCore/holding/held_item.h"
#include "TarvikCore/holding/held_survey.h"
#include "TarvikCore/holding/hold_result.h"
#include "TarvikCore/holding/hold_skip.h"
#include "TarvikCore/holding/hold_target.h"
#include "TarvikCore/holding/holding_store.h"
#include "base/date.h"
#include "mac-adapters/holding/holding_disk.h"
#include "mac-adapters/launch/launch_control.h"
#include "platform/file_status.h"
#include "platform/process_start.h"

namespace tarvik {

struct Holding final : HoldingStore {
  // The names inside an item folder: the held file and its record.
  static constexpr std::string_view kItemName = "item";
  static constexpr std::string_view kRecordName = "record.json";

  rimvale::ItemPath folder;  // the holding folder
  LaunchControl launch;      // jobs of the user's own launchd domain
  Helper helper;             // one request to TarvikHelper; empty when the helper is absent
  std::function<bool(std::uint32_t owner)> ownedByUser;  // whether a file is moved here
  std::shared_ptr<HoldingDisk> disk;                     // every file operation
  // The host folder by whose paths older records name the Mac's files; their records are
  // rewritten in Mac paths as `list` reads them (TarvikCore/app/former_host_paths.h).
  std::string formerHostFolder = {};
  // When this run started: what an earlier one left was last changed before it (`settle`).
  std::optional<platform::Timestamp> started = platform::processStart();

  // `helper` empty; `ownedByUser` true for the real user id of this process.
  Holding(rimvale::ItemPath folder, LaunchControl launch, std::shared_ptr<HoldingDisk> disk);

  // Holds each target, in order: every one ends either among `held` (its record) or among
  // `skipped`. A path inside the holding folder is skipped `inHolding`: a held copy is never
  // held again. `label` is the launchd job of a startup item, stopped when its plist is held.
  HoldResult hold(const std::vector<HoldTarget>& targets, const std::optional<std::string>& label,
                  base::Date now) const override;
  // What a hold or put back cut short by the end of an earlier run left, set right before
  // anything else uses the folder: a record whose file never moved (no digest, its place
  // taken) goes; one whose file is in its item folder is completed from the file (its digest,
  // the held mode); a held file left its own mode wears the held one again; one whose file is
  // back at its place with the recorded digest goes, and the
  // job its hold stopped starts again, as does one whose file has both names, in its item
  // folder and at its place (a move cut short where the disk cannot rename without replacing),
  // its held name going; temporary files and empty item folders from before `started` go. Records
  // of files the helper holds are left to put back, which asks it.
  void settle() const override;
  // The records in the holding folder that read and whose id is their folder's name, newest
  // `held` first (equal dates in listing order), in Mac paths; [] when the folder cannot be
  // listed. A record whose paths do not stay on the Mac (TarvikCore/records/stored_path.h) is
  // set aside (left as it is, not listed) with a line in the log. What a step cut short left goes
  // on the way (`clearLeftovers`).
  std::vector<HeldItem> list() const;
  // The held items with what stands in the way of each (besides `recordIssues`: a held copy
  // gone from its item folder, something at the original place) and the entries of the folder
  // that are no held item. Reads names, records and statuses only; changes nothing.
  HeldSurvey survey() const override;
  // Returns held files to their places, with their mode and attributes, then starts the jobs
  // their holds stopped. `held`: the items back in place; `skipped`: (original, why).
  HoldResult putBack(const std::vector<HeldItem>& items) const override;
  // Puts a file the application holds back beside its taken place, in the same folder under the
  // first free name of "<name> (put back)", "<name> (put back 2)", ... (the extension kept at
  // the end), as `putBack` would otherwise; its stopped job is not started, since its
  // property list no longer has the job's place. A file the helper holds is skipped `failed`.
  HoldResult putBackBeside(const HeldItem& item) const override;
  // Removes held files and their records; gives the items deleted, in order.
  std::vector<HeldItem> deleteForGood(const std::vector<HeldItem>& items) const override;

  // The SHA-256 of the file's bytes as 64 lower-case hex digits, read in pieces of 1 MiB;
  // nothing when it cannot be opened as a regular file or a read fails.
  std::optional<std::string> sha256(const rimvale::ItemPath& file) const;
  // The holding folder, opened once with no link followed on the way below the Mac's folder,
  // for every step of one hold, put back or list; with `make`, it and its missing parents are
  // made first (mode 0700). Null, with errno telling why, when it cannot be opened.
  HoldingDisk::Folder openFolder(bool make) const;
  // Saves `item` as the "record.json" of the item folder open as `itemFolder`, atomically and
  // flushed; 0 or the errno.
  base::ErrnoCode writeRecord(const HeldItem& item, const HoldingDisk::Folder& itemFolder) const;
  // The same for the item folder at `itemFolder`, opened without following links.
  base::ErrnoCode writeRecord(const HeldItem& item, const rimvale::ItemPath& itemFolder) const;

  // The skip for a failed file operation's errno: EPERM and EACCES need the helper, EXDEV is
  // another disk, EROFS a read-only one, ENOSPC and EDQUOT no room, anything else a failure.
  static HoldSkip skipReason(int error);

  // The permission bits a held file wears: its own read and write bits and its owner's read,
  // never an execute or set-id bit. Its recorded mode comes back only on its way out.
  static mode_t heldMode(std::uint32_t mode) { return (mode & 0666) | 0400; }

  // The item folder of a held file.
  rimvale::ItemPath itemFolder(const base::UUID& id) const override;
  // Whether anything, a dangling link included, is at `path`.
  bool isTaken(const rimvale::ItemPath& path) const;

  // A copy of this store that asks `helper`, as the application's model takes it.
  std::shared_ptr<const HoldingStore> asking(Helper helper) const;

  // Removes from the item folder `name` of the holding folder open as `holding` the record's
  // temporary files that an atomic write cut short left, then the folder itself when nothing
  // else is in it; only what was last changed before `before` (an hour ago while holds may be
  // under way, the start of this run at its start), so no step under way loses a file. A
  // folder with a record, a held file or anything else in it stays.
  void clearLeftovers(const HoldingDisk::Folder& holding, const std::string& name,
                      platform::Timestamp before) const;
};

}  // namespace tarvik

#endif  // TARVIK_MAC_ADAPTERS_HOLDING_HOLDING_H_
