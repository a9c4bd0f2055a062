// Holding: `hold` and its undo.

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>

#include "RimvaleCore/leftovers/id_rules.h"
#include "mac-adapters/holding/holding.h"

namespace tarvik {
namespace {

// The one job a hold call stops, and who stopped it.
struct StoppedJob {
  std::string label;
  rimvale::ItemPath plist;
  bool byHelper = false;
};

// What one hold call carries from target to target.
struct HoldCall {
  const std::optional<std::string>& label;
  base::Date now;
  base::UUID group;
  HoldingDisk::Folder holding;  // the holding folder, opened once for the whole call
  std::optional<StoppedJob> stopped{};
  HoldResult result{};
};

double unixSecondsOf(const platform::Timestamp& time) {
  return static_cast<double>(time.seconds) + static_cast<double>(time.nanoseconds) / 1e9;
}

bool sameMoment(const base::Date& seen, const platform::Timestamp& now) {
  return std::fabs(seen.unixSeconds() - unixSecondsOf(now)) <= 0.001;
}

// A link cannot change in place, so one whose entry changed since it was seen was made anew,
// even where it took the old one's inode and the length of its text.
bool matchesSeen(const platform::FileStatus& status, const rimvale::Node& seen) {
  return seen.bytes == status.size && seen.fileID == status.inode &&
         sameMoment(seen.modified, status.modified) &&
         (!seen.isLink() || !seen.statusChanged || sameMoment(*seen.statusChanged, status.changed));
}

// Whether a target may stop the call's job: a label shaped like an identifier, no job stopped
// yet, and a property list at the path.
bool mayStopJob(const HoldCall& call, const rimvale::ItemPath& path) {
  return call.label && !call.stopped && rimvale::IDRules::looksLikeID(*call.label) &&
         path.name().ends_with(".plist");
}

HeldItem recordOf(const HoldTarget& target, const platform::FileStatus& status,
                  const HoldCall& call) {
  return HeldItem{.id = base::UUID::random(),
                  .group = call.group,
                  .original = target.path,
                  .mode = static_cast<std::uint16_t>(status.mode & 07777),
                  .xattrs = {},
                  .sha256 = {},
                  .bytes = status.size,
                  .title = target.title,
                  .why = target.why,
                  .held = call.now,
                  .owner = status.owner};
}

class Holder {
 public:
  Holder(const Holding& holding, HoldCall& call) : holding_(holding), call_(call) {}

  void holdOne(const HoldTarget& target) {
    if (target.path.isSameOrInside(holding_.folder)) return skip(target, HoldSkip::inHolding);
    // The file's folder is opened once: the file judged is the one moved.
    const auto place = holding_.disk->placeOf(target.path, std::nullopt);
    const auto status = place ? holding_.disk->status(*place) : std::nullopt;
    if (!status) return skip(target, HoldSkip::missing);
    if (!status->isRegular() && !status->isLink()) return skip(target, HoldSkip::folder);
    if ((target.seen && !matchesSeen(*status, *target.seen)) ||
        (target.seenSha256 && holding_.disk->digest(*place, status->inode) != target.seenSha256))
      return skipChanged(target, *place, *status);
    // A link is moved itself, never what it leads to; the helper moves files only.
    if (status->isLink() && !holding_.ownedByUser(status->owner))
      return skip(target, HoldSkip::othersLink);
    if (holding_.ownedByUser(status->owner)) {
      if (status->links >= 2) return skip(target, HoldSkip::failed);
      return moveHere(target, *place, *status);
    }
    if (!holding_.helper) return skip(target, HoldSkip::needsAdmin);
    if (status->links >= 2) return skip(target, HoldSkip::failed);
    holdThroughHelper(target, *status);
  }

 private:
  void skip(const HoldTarget& target, HoldSkip why) {
    call_.result.skipped.push_back({.path = target.path, .why = why});
  }

  // The file is not what the user saw: left alone, and for a link, where it leads now.
  void skipChanged(const HoldTarget& target, const HoldingDisk::Place& place,
                   const platform::FileStatus& status) {
    std::optional<rimvale::ItemPath> leadsTo;
    if (status.isLink()) {
      if (const auto text = holding_.disk->linkText(place)) {
        leadsTo = text->starts_with('/')
                      ? rimvale::ItemPath(*text)
                      : rimvale::ItemPath(target.path.parent().string() + "/" + *text);
      }
    }
    call_.result.skipped.push_back(
        {.path = target.path, .why = HoldSkip::changed, .leadsTo = leadsTo});
  }

  // Why a step of moving the file failed with `error`.
  static HoldSkip moveSkip(int error) {
    return error == EPERM ? HoldSkip::refused : Holding::skipReason(error);
  }

  // The application moves the file: the record is saved before the file moves, and saved
  // again with the digest once the file is held.
  void moveHere(const HoldTarget& target, const HoldingDisk::Place& place,
                const platform::FileStatus& status) {
    if (mayStopJob(call_, target.path) && holding_.launch.isLoaded(*call_.label, target.path)) {
      holding_.launch.stop(*call_.label);
      call_.stopped = StoppedJob{.label = *call_.label, .plist = target.path};
    }
    HeldItem record = recordOf(target, status, call_);
    record.xattrs = holding_.disk->attributes(place, status.inode);
    if (call_.stopped && !call_.stopped->byHelper && call_.stopped->plist == target.path) {
      record.stoppedLabel = call_.stopped->label;
      record.stoppedPlist = target.path;
    }
    const HoldingDisk::Folder folder =
        holding_.disk->openIn(call_.holding, record.id.text(), mode_t{0700});
    if (!folder) return skip(target, moveSkip(errno));
    const HoldingDisk::Place item{.folder = folder, .name = std::string(Holding::kItemName)};
    if (const int error = holding_.writeRecord(record, folder); error != 0)
      return undo(target, place, record, item, moveSkip(error));
    if (const int error = holding_.disk->move(place, item); error != 0)
      return undo(target, place, record, item, moveSkip(error));
    const auto digest = holding_.disk->digest(item, status.inode);
    if (!digest) return undo(target, place, record, item, moveSkip(EIO));
    // The file moved is judged too: one rewritten since the check before the move goes back.
    if (target.seenSha256 && *digest != *target.seenSha256)
      return undo(target, place, record, item, HoldSkip::changed);
    if (const int error = holding_.disk->setMode(item, Holding::heldMode(record.mode)); error != 0)
      return undo(target, place, record, item, moveSkip(error));
    record.sha256 = *digest;
    if (const int error = holding_.writeRecord(record, folder); error != 0)
      return undo(target, place, record, item, moveSkip(error));
    call_.result.held.push_back(std::move(record));
  }

  // After a failure once the item folder exists: the file goes back when it was moved and its
  // place is free, with its mode restored before the move; when it cannot go back, it wears the
  // held mode again and its record stays, so it remains a listed held item that put back
  // finishes.
  void undo(const HoldTarget& target, const HoldingDisk::Place& place, const HeldItem& record,
            const HoldingDisk::Place& item, HoldSkip why) {
    const auto held = holding_.disk->status(item);
    const bool neverMoved = !held && errno == ENOENT;  // any other failure tells nothing
    // Best effort: the file is back in place whether or not its folder goes.
    if (neverMoved || (held && movedBack(item, place, record.mode)))
      holding_.disk->removeTree({.folder = call_.holding, .name = record.id.text()}).ignore();
    skip(target, why);
  }

  bool movedBack(const HoldingDisk::Place& item, const HoldingDisk::Place& place, mode_t mode) {
    if (holding_.disk->setMode(item, mode) != 0) return false;
    if (holding_.disk->move(item, place) == 0) return true;
    // Best effort: it stays in the holding folder, which only its owner can enter.
    holding_.disk->setMode(item, Holding::heldMode(mode)).ignore();
    return false;
  }

  // TarvikHelper holds the file. Only a refusal other than `failed` proves that the helper left
  // the file alone; after any other failure the helper is asked to put the file back before the
  // record goes.
  void holdThroughHelper(const HoldTarget& target, const platform::FileStatus& status) {
    HeldItem record = recordOf(target, status, call_);
    record.helperHeld = true;
    const HoldingDisk::Place place{.folder = call_.holding, .name = record.id.text()};
    const HoldingDisk::Folder folder = holding_.disk->openIn(call_.holding, place.name, 0700);
    if (!folder) return skip(target, roomOr(errno, HoldSkip::failed));
    if (const int error = holding_.writeRecord(record, folder); error != 0) {
      holding_.disk->removeTree(place).ignore();  // best effort: nothing was asked of the helper
      return skip(target, roomOr(error, HoldSkip::failed));
    }
    std::optional<std::string> stoppedLabel;
    if (mayStopJob(call_, target.path)) {
      const RootHelperReply stopped = holding_.helper(RootHelperRequest{
          .verb = RootHelperVerb::stopJob, .path = target.path.string(), .label = *call_.label});
      if (stopped.ok()) stoppedLabel = *call_.label;
    }
    const RootHelperReply reply =
        holding_.helper(RootHelperRequest{.verb = RootHelperVerb::hold,
                                          .id = record.id.text(),
                                          .path = target.path.string(),
                                          .label = stoppedLabel,
                                          .fileID = status.inode,
                                          .bytes = status.size,
                                          .modified = unixSecondsOf(status.modified)});
    // A file the helper found other than the look saw goes back; it is left alone.
    if (reply.ok() && reply.sha256 && target.seenSha256 && *reply.sha256 != *target.seenSha256) {
      record.sha256 = *reply.sha256;
      return giveBack(target, record, place, HoldSkip::changed);
    }
    if (reply.ok() && reply.sha256) {
      record.sha256 = *reply.sha256;
      if (stoppedLabel) {
        record.stoppedLabel = stoppedLabel;
        record.stoppedPlist = target.path;
        call_.stopped = StoppedJob{.label = *stoppedLabel, .plist = target.path, .byHelper = true};
      }
      // The record must carry the digest and the stopped job, or put back could neither check
      // the file nor start the job again: without it the helper gives the file back.
      if (holding_.writeRecord(record, folder) != 0)
        return giveBack(target, record, place, HoldSkip::failed);
      call_.result.held.push_back(std::move(record));
      return;
    }
    const bool leftAlone = reply.refusal && *reply.refusal != RootHelperRefusal::failed;
    // The helper may still be at work on a hold it did not answer in time: its record stays, so
    // the file is listed as held, and put back asks the helper for it.
    if (!leftAlone && !helperGaveBack(record)) return skip(target, HoldSkip::stillHolding);
    holding_.disk->removeTree(place).ignore();  // best effort: the file was never held
    // Best effort: the hold is given up whether or not the job starts again.
    if (stoppedLabel) {
      holding_.helper(RootHelperRequest{.verb = RootHelperVerb::startJob, .label = stoppedLabel})
          .ignore();
    }
    skip(target, helperSkip(reply));
  }

  // Why the helper did not hold a file it left alone.
  static HoldSkip helperSkip(const RootHelperReply& reply) {
    if (reply.refusal == RootHelperRefusal::changed) return HoldSkip::changed;
    if (reply.detail == kNoRoomDetail) return HoldSkip::noRoom;
    return HoldSkip::needsAdmin;
  }

  // `otherwise`, or noRoom when `error` says the disk is full.
  static HoldSkip roomOr(int error, HoldSkip otherwise) {
    return error == ENOSPC || error == EDQUOT ? HoldSkip::noRoom : otherwise;
  }

  // The helper holds the file, but the record that says so in full could not be written: the
  // helper gives the file back (and starts the job it stopped), so the hold is undone whole.
  // When it cannot, the record written before the request keeps the item listed, and put back
  // through the helper finishes it.
  void giveBack(const HoldTarget& target, HeldItem record, const HoldingDisk::Place& folder,
                HoldSkip why) {
    if (!helperGaveBack(record)) {
      call_.result.held.push_back(std::move(record));
      return;
    }
    if (call_.stopped && call_.stopped->plist == target.path) call_.stopped.reset();
    holding_.disk->removeTree(folder).ignore();  // best effort: the file is back
    skip(target, why);
  }

  // Whether the helper, asked to put back a hold it may have made, holds nothing for it now.
  bool helperGaveBack(const HeldItem& record) {
    const RootHelperReply reply =
        holding_.helper(RootHelperRequest{.verb = RootHelperVerb::putBack, .id = record.id.text()});
    return reply.ok() || reply.refusal == RootHelperRefusal::notFound;
  }

  const Holding& holding_;
  HoldCall& call_;
};

}  // namespace

HoldResult Holding::hold(const std::vector<HoldTarget>& targets,
                         const std::optional<std::string>& label, base::Date now) const {
  HoldCall call{
      .label = label, .now = now, .group = base::UUID::random(), .holding = openFolder(true)};
  if (!call.holding) {
    for (const HoldTarget& target : targets)
      call.result.skipped.push_back({.path = target.path, .why = HoldSkip::failed});
    return call.result;
  }
  Holder holder(*this, call);
  for (const HoldTarget& target : targets) holder.holdOne(target);
  // A job stopped here whose plist did not get held runs again. A start that fails is not told:
  // the plist stayed in its place, so launchd loads the job at the next login.
  if (call.stopped && !call.stopped->byHelper) {
    const bool plistHeld =
        std::any_of(call.result.held.begin(), call.result.held.end(),
                    [&](const HeldItem& item) { return item.stoppedLabel == call.stopped->label; });
    if (!plistHeld) static_cast<void>(launch.start(call.stopped->plist));
  }
  return call.result;
}

}  // namespace tarvik
