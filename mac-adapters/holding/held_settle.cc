// Holding: `settle`, what a start does with the holds and put backs an earlier run cut short.

#include <cerrno>

#include "mac-adapters/holding/holding.h"

namespace tarvik {
namespace {

class Settler {
 public:
  Settler(const Holding& holding, HoldingDisk::Folder folder)
      : holding_(holding), folder_(std::move(folder)) {}

  void settle(const HeldItem& item) {
    if (item.helperHeld.value_or(false)) return;
    const HoldingDisk::Place record{.folder = folder_, .name = item.id.text()};
    const HoldingDisk::Place held{
        .folder = holding_.disk->openIn(folder_, record.name, std::nullopt),
        .name = std::string(Holding::kItemName)};
    if (const auto status = holding_.disk->status(held)) {
      if (isAtItsPlaceToo(item, *status)) return leaveInPlace(item, record, held);
      if (item.sha256.empty()) return complete(item, held, *status);
      // A put back that stopped before its move left the file its own mode (set-id bits and
      // all): held, it wears the held mode again. Best effort: the folder is the owner's alone.
      if ((status->mode & 07777) != Holding::heldMode(item.mode))
        holding_.disk->setMode(held, Holding::heldMode(item.mode)).ignore();
      return;
    }
    if (errno != ENOENT) return;
    const auto place = holding_.disk->placeOf(item.original, std::nullopt);
    const auto there = place ? holding_.disk->status(*place) : std::nullopt;
    if (!there) return;  // gone from both places: Held shows it missing
    // Never moved: the hold stopped between its first record and the move. The job it stopped
    // for this file runs again, as the hold would have started it. A start that fails is not
    // told: the file is in its place, so launchd loads the job at the next login.
    if (item.sha256.empty()) {
      if (holding_.disk->removeTree(record) == 0 && item.stoppedPlist)
        static_cast<void>(holding_.launch.start(*item.stoppedPlist));
      return;
    }
    // Back in place: the put back stopped between the move and the record's removal. As above,
    // a job that does not start loads at the next login.
    if ((there->isRegular() || there->isLink()) &&
        holding_.disk->digest(*place, there->inode) == item.sha256) {
      if (holding_.disk->removeTree(record) != 0) return;
      if (item.stoppedPlist) static_cast<void>(holding_.launch.start(*item.stoppedPlist));
    }
  }

 private:
  // Whether the held copy is the file at its place as well: a move where the disk cannot rename
  // without replacing gives the file its new name before it takes the old one away, and a hold
  // or a put back cut short between the two leaves it with both.
  bool isAtItsPlaceToo(const HeldItem& item, const platform::FileStatus& held) const {
    if (held.links < 2) return false;
    const auto place = holding_.disk->placeOf(item.original, std::nullopt);
    const auto there = place ? holding_.disk->status(*place) : std::nullopt;
    return there && there->sameEntryAs(held);
  }

  // The file is at its place, as before the hold or after the put back: its name in the item
  // folder goes, then its record, and the job its hold stopped starts again (one that does not
  // start loads at the next login).
  void leaveInPlace(const HeldItem& item, const HoldingDisk::Place& record,
                    const HoldingDisk::Place& held) {
    if (holding_.disk->removeFile(held) != 0 || holding_.disk->removeTree(record) != 0) return;
    if (item.stoppedPlist) static_cast<void>(holding_.launch.start(*item.stoppedPlist));
  }

  // The file moved but its record was not completed: it is, from the file, as the hold would
  // have. A file that cannot be read stays unfinished, for put back to settle.
  void complete(HeldItem item, const HoldingDisk::Place& held, const platform::FileStatus& status) {
    const auto digest = holding_.disk->digest(held, status.inode);
    if (!digest) return;
    // Best effort: the folder is the owner's alone, and put back gives the mode back.
    holding_.disk->setMode(held, Holding::heldMode(item.mode)).ignore();
    item.sha256 = *digest;
    // Best effort: a record that stays unfinished is settled at the next start or put back.
    holding_.writeRecord(item, held.folder).ignore();
  }

  const Holding& holding_;
  HoldingDisk::Folder folder_;
};

}  // namespace

void Holding::settle() const {
  const HoldingDisk::Folder holding = openFolder(false);
  if (!holding || !started) return;
  for (const std::string& name : disk->names(holding).value_or(std::vector<std::string>{}))
    clearLeftovers(holding, name, *started);
  Settler settler(*this, holding);
  for (const HeldItem& item : list()) settler.settle(item);
}

}  // namespace tarvik
