// Holding: `putBack` and `deleteForGood`.

#include <cerrno>
#include <utility>

#include "mac-adapters/holding/holding.h"

namespace tarvik {
namespace {

// An unfinished hold: its record was saved before the file moved, and never again.
bool isUnfinished(const HeldItem& item) { return item.sha256.empty(); }

class PutBacker {
 public:
  explicit PutBacker(const Holding& holding)
      : holding_(holding), folder_(holding.openFolder(false)) {}

  void putBackOne(const HeldItem& item) {
    if (!folder_) return skip(item, HoldSkip::failed);
    if (item.helperHeld.value_or(false)) return putBackThroughHelper(item);
    // The item's folder and the folder of its place are opened once: the file checked is the
    // one moved, and it goes where its place was checked free.
    const HoldingDisk::Folder folder = holding_.disk->openIn(folder_, item.id.text(), std::nullopt);
    if (!folder && errno != ENOENT) return skip(item, HoldSkip::failed);
    const HoldingDisk::Place held{.folder = folder, .name = std::string(Holding::kItemName)};
    const auto status = holding_.disk->status(held);
    if (!status) return errno == ENOENT ? settleMissing(item) : skip(item, HoldSkip::failed);
    if (!status->isRegular() && !status->isLink()) return skip(item, HoldSkip::damaged);
    if (!isUnfinished(item) && holding_.disk->digest(held, status->inode) != item.sha256)
      return skip(item, HoldSkip::damaged);
    const auto place = holding_.disk->placeOf(item.original, std::nullopt);
    if (place && holding_.disk->status(*place)) return skip(item, HoldSkip::placeTaken);
    const auto made = place ? place : holding_.disk->placeOf(item.original, mode_t{0777});
    if (!made) return skip(item, Holding::skipReason(errno));
    // The file gets its mode and attributes while it is still held, so that once it is back
    // nothing is left to do to it; a move that fails gives it the held mode again, so no
    // set-id or writable copy stays behind.
    if (const int error = holding_.disk->setMode(held, item.mode))
      return skip(item, Holding::skipReason(error));
    for (const auto& [name, value] : item.xattrs) {
      // An attribute the disk refuses is lost; the file goes back all the same.
      holding_.disk->setAttribute(held, name, value).ignore();
    }
    if (const int error = holding_.disk->move(held, *made)) {
      // Best effort: the file stays in the holding folder, which only its owner can enter.
      holding_.disk->setMode(held, Holding::heldMode(item.mode)).ignore();
      return skip(item, error == EEXIST ? HoldSkip::placeTaken : Holding::skipReason(error));
    }
    finish(item);
  }

  HoldResult takeResult() {
    for (const auto& [plist, original] : stoppedJobs_)
      if (!holding_.launch.start(plist)) result_.notStarted.push_back(original);
    return std::move(result_);
  }

 private:
  void skip(const HeldItem& item, HoldSkip why) {
    result_.skipped.push_back({.path = item.original, .why = why});
  }

  // The item is back: its record goes, and the job its hold stopped here starts once all are
  // handled (the helper starts the jobs it stopped itself).
  void finish(const HeldItem& item) {
    // Best effort: the file is back whether or not its folder goes.
    holding_.disk->removeTree(recordPlace(item)).ignore();
    if (item.stoppedPlist && !item.helperHeld.value_or(false))
      stoppedJobs_.emplace_back(*item.stoppedPlist, item.original);
    result_.held.push_back(item);
  }

  // The held file is gone from its item folder. It is already in place after a put back that
  // stopped after its move (the file at `original` has the recorded digest), and after a hold
  // that stopped before its move (unfinished, and something is at `original`).
  void settleMissing(const HeldItem& item) {
    const auto place = holding_.disk->placeOf(item.original, std::nullopt);
    const auto there = place ? holding_.disk->status(*place) : std::nullopt;
    const bool inPlace = there && (isUnfinished(item) ||
                                   ((there->isRegular() || there->isLink()) &&
                                    holding_.disk->digest(*place, there->inode) == item.sha256));
    if (!inPlace) return skip(item, HoldSkip::missing);
    finish(item);
  }

  // Whether a file the helper no longer holds is back at its place: a put back whose reply came
  // too late for the client finished there. The file is the held one by its digest, or taken to
  // be when the application may not read it (the helper's files are root's).
  bool isBackInPlace(const HeldItem& item) const {
    const auto place = holding_.disk->placeOf(item.original, std::nullopt);
    const auto there = place ? holding_.disk->status(*place) : std::nullopt;
    if (!there || !there->isRegular()) return false;
    const auto digest = holding_.disk->digest(*place, there->inode);
    return !digest || *digest == item.sha256;
  }

  HoldingDisk::Place recordPlace(const HeldItem& item) const {
    return {.folder = folder_, .name = item.id.text()};
  }

  void putBackThroughHelper(const HeldItem& item) {
    if (!holding_.helper) return skip(item, HoldSkip::needsAdmin);
    const RootHelperReply reply =
        holding_.helper(RootHelperRequest{.verb = RootHelperVerb::putBack, .id = item.id.text()});
    if (reply.ok()) {
      if (reply.detail == kNotStartedDetail) result_.notStarted.push_back(item.original);
      return finish(item);
    }
    if (reply.refusal == RootHelperRefusal::notFound && isUnfinished(item)) {
      // The helper holds nothing for a hold it never finished: the record goes (best effort).
      holding_.disk->removeTree(recordPlace(item)).ignore();
      if (holding_.isTaken(item.original)) {
        result_.held.push_back(item);
        return;
      }
      return skip(item, HoldSkip::missing);
    }
    if (reply.refusal == RootHelperRefusal::notFound && isBackInPlace(item)) return finish(item);
    switch (*reply.refusal) {
      case RootHelperRefusal::placeTaken:
        return skip(item, HoldSkip::placeTaken);
      case RootHelperRefusal::damaged:
        return skip(item, HoldSkip::damaged);
      default:
        return skip(item, HoldSkip::failed);
    }
  }

  const Holding& holding_;
  HoldingDisk::Folder folder_;  // the holding folder, opened once for the whole call
  HoldResult result_;
  // The plists of stopped jobs, started once all are handled, and the items they came back with.
  std::vector<std::pair<rimvale::ItemPath, rimvale::ItemPath>> stoppedJobs_;
};

}  // namespace

HoldResult Holding::putBack(const std::vector<HeldItem>& items) const {
  PutBacker putBacker(*this);
  for (const HeldItem& item : items) putBacker.putBackOne(item);
  return putBacker.takeResult();
}

std::vector<HeldItem> Holding::deleteForGood(const std::vector<HeldItem>& items) const {
  std::vector<HeldItem> deleted;
  const HoldingDisk::Folder holding = openFolder(false);
  for (const HeldItem& item : items) {
    const HoldingDisk::Place place{.folder = holding, .name = item.id.text()};
    const HoldingDisk::Folder folder = disk->openIn(holding, place.name, std::nullopt);
    if (!folder) continue;
    if (item.helperHeld.value_or(false)) {
      if (!helper) continue;
      const RootHelperReply reply =
          helper(RootHelperRequest{.verb = RootHelperVerb::erase, .id = item.id.text()});
      const bool nothingHeld = reply.refusal == RootHelperRefusal::notFound && isUnfinished(item);
      if (!reply.ok() && !nothingHeld) continue;
    }
    // The held file goes before its record, so no held file is ever left without one.
    const int error = disk->removeFile({.folder = folder, .name = std::string(Holding::kItemName)});
    if (error != 0 && error != ENOENT) continue;
    if (disk->removeTree(place) == 0) deleted.push_back(item);
  }
  return deleted;
}

}  // namespace tarvik
