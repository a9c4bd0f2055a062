// RootHelperService: holding a file, putting it back and erasing it, on descriptors.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <cmath>

#include "RimvaleCore/leftovers/id_rules.h"
#include "base/json.h"
#include "mac-adapters/helper_service/held_entries.h"
#include "mac-adapters/helper_service/root_helper_service.h"
#include "mac-adapters/helper_service/service_replies.h"
#include "platform/file_status.h"
#include "platform/helper_socket/frame.h"

namespace tarvik {
namespace {

using platform::UniqueFd;
using rimvale::ItemPath;
namespace entries = held_entries;

constexpr std::string_view kItem = "item";
constexpr std::string_view kRecord = "record.json";
constexpr double kModifiedTolerance = 0.001;

using service_replies::failed;
using service_replies::refused;

RootHelperReply unreadable() {
  return RootHelperReply{.refusal = RootHelperRefusal::notAFile, .detail = "linked or unreadable"};
}

// Whether the opened file is the one the request describes.
bool isAsRequested(const struct stat& status, const RootHelperRequest& request) {
  const double modified = static_cast<double>(status.st_mtim.tv_sec) +
                          static_cast<double>(status.st_mtim.tv_nsec) / 1e9;
  return request.fileID == status.st_ino && request.bytes == status.st_size && request.modified &&
         std::fabs(*request.modified - modified) < kModifiedTolerance;
}

// The record as encoded; nothing when it cannot be.
std::optional<std::string> encoded(const RootHeldRecord& record) {
  try {
    return base::compactJson(base::toJson(record));
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// The held sub-folder `id` of the open holding folder, opened for reading so it can be locked.
UniqueFd openItemFolder(const UniqueFd& holding, const std::string& id) {
  if (!holding) return UniqueFd();
  return UniqueFd(
      ::openat(holding.get(), id.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// Takes the open item folder's lock without waiting: false while a hold holds it.
bool lockItemFolder(const UniqueFd& item) {
  return item && ::flock(item.get(), LOCK_EX | LOCK_NB) == 0;
}

RootHelperReply stillHolding() { return failed("still holding"); }

// Whether a write failed for want of room on the disk (or in the user's share of it).
bool noRoom(int error) { return error == ENOSPC || error == EDQUOT; }

// Whether the file `file` is the held one back in place: its digest, and the mode a put back
// gives it or, when the hold ended before its move, the mode it always had.
bool isInPlace(const UniqueFd& file, const RootHeldRecord& record) {
  const auto status = entries::statusOf(file.get());
  if (!status || !S_ISREG(status->st_mode)) return false;
  const auto mode = static_cast<std::uint16_t>(status->st_mode & 07777);
  if (mode != RootHeldRecord::safe(record.mode) && mode != record.mode) return false;
  return entries::digestOf(file.get()) == record.sha256;
}

// The record in the open item folder; nothing when it does not read.
std::optional<RootHeldRecord> recordIn(const UniqueFd& item) {
  if (!item) return std::nullopt;
  const auto bytes = entries::readFile(item, std::string(kRecord), RootHelperPolicy::kRecordLimit);
  return bytes ? base::parseJsonAs<RootHeldRecord>(*bytes) : std::nullopt;
}

}  // namespace

RootHelperReply RootHelperService::hold(const RootHelperRequest& request) const {
  const std::string& id = *request.id;
  const ItemPath path(*request.path);
  if (!checkHoldingFolder(policy.holding)) return failed("the holding folder isn't the helper's");

  // The file, through its folder checked again on its descriptor.
  const UniqueFd from = mac->openRootFolder(path.parent());
  if (!from || !entries::isRootFolder(from, 022)) return refused(RootHelperRefusal::outsideAllowed);
  const UniqueFd file = entries::openFile(from, path.name());
  const auto status = entries::statusOf(file.get());
  if (!status || status->st_nlink != 1) return unreadable();
  if (!isAsRequested(*status, request)) return refused(RootHelperRefusal::changed);

  // The item folder exists, locked, before the long digest, so that from now on the id is
  // answered for; a caller that has gone by then gets no hold at all.
  const UniqueFd holding = mac->openRootFolder(policy.holding);
  if (!holding || !entries::isRootFolder(holding, 077))
    return failed("the holding folder isn't the helper's");
  if (const int error = platform::makeFolderAt(entries::slotIn(holding, id), 0700); error != 0)
    return failed(noRoom(error) ? std::string(kNoRoomDetail) : "no folder for it");
  const UniqueFd item = openItemFolder(holding, id);
  // Best effort: the file was never moved into it.
  const auto dropFolder = [&] { platform::removeTreeAt(entries::slotIn(holding, id)).ignore(); };
  if (!lockItemFolder(item)) {
    dropFolder();
    return failed("no folder for it");
  }
  if (callerWaits && !callerWaits()) {
    dropFolder();
    return failed("the caller has gone");
  }
  tell("digest");
  const auto digest = entries::digestOf(file.get());
  if (!digest) {
    dropFolder();
    return unreadable();
  }

  std::optional<std::string> stoppedLabel;
  if (request.label && rimvale::IDRules::looksLikeID(*request.label) &&
      stoppedPlist(*request.label) == *request.path) {
    stoppedLabel = request.label;
  }
  const auto mode = static_cast<std::uint16_t>(status->st_mode & 07777);
  const auto record = encoded(RootHeldRecord{
      .original = *request.path, .sha256 = *digest, .mode = mode, .stoppedLabel = stoppedLabel});
  const int written =
      record ? platform::writeNewFileAt(entries::slotIn(item, std::string(kRecord)), *record, 0600)
             : base::ErrnoCode(EINVAL);
  if (written != 0) {
    dropFolder();
    return failed(noRoom(written) ? std::string(kNoRoomDetail) : "no record");
  }

  tell("move");
  if (const int error = platform::renameWithoutReplacing(entries::slotIn(from, path.name()),
                                                         entries::slotIn(item, std::string(kItem)));
      error != 0) {
    dropFolder();
    return failed(platform::systemErrorText(error));
  }
  // The entry moved must be the inode hashed; one swapped in meanwhile goes back. Where it
  // cannot, it stays held beside its record, and the reply says a step failed.
  const auto moved = platform::statusAt(item.get(), kItem.data());
  if (!moved || moved->inode != status->st_ino) {
    if (platform::renameWithoutReplacing(entries::slotIn(item, std::string(kItem)),
                                         entries::slotIn(from, path.name())) != 0)
      return failed("the file changed while it was held");
    dropFolder();
    return refused(RootHelperRefusal::changed);
  }
  // A held file that keeps a writable or set-id mode is no hold: the reply says a step failed,
  // and the application asks for the file back.
  if (const int error = platform::setModeOf(file.get(), 0400); error != 0)
    return failed(platform::systemErrorText(error));
  return RootHelperReply{.held = policy.heldFile(id)->string(), .sha256 = *digest, .mode = mode};
}

RootHelperReply RootHelperService::putBack(const RootHelperRequest& request) const {
  const std::string& id = *request.id;
  const UniqueFd holding = mac->openRootFolder(policy.holding);
  const UniqueFd item = openItemFolder(holding, id);
  if (item && !lockItemFolder(item)) return stillHolding();
  const auto record = recordIn(item);
  if (!record) return refused(RootHelperRefusal::notFound);

  const ItemPath original(record->original);
  const UniqueFd to = mac->openRootFolder(original.parent());
  if (!to || !entries::isRootFolder(to, 022)) return refused(RootHelperRefusal::outsideAllowed);
  if (!platform::statusAt(item.get(), kItem.data())) {
    // A put back ended after its move, or a hold before its own: the file is in place.
    if (isInPlace(entries::openFile(to, original.name()), *record))
      return finishPutBack(id, *record);
    return refused(RootHelperRefusal::notFound);
  }
  const UniqueFd file = entries::openFile(item, std::string(kItem));
  const auto digest = entries::digestOf(file.get());
  if (!digest || *digest != record->sha256) return refused(RootHelperRefusal::damaged);

  // The mode first, so that the move is the last change the file sees; it goes back to the held
  // mode when the move fails.
  tell("mode");
  if (const int error = platform::setModeOf(file.get(), RootHeldRecord::safe(record->mode)))
    return failed(platform::systemErrorText(error));
  tell("move");
  if (const int error = platform::renameWithoutReplacing(entries::slotIn(item, std::string(kItem)),
                                                         entries::slotIn(to, original.name()));
      error != 0) {
    // Best effort: it stays in the holding folder, which only root can enter.
    platform::setModeOf(file.get(), 0400).ignore();
    return error == EEXIST ? refused(RootHelperRefusal::placeTaken)
                           : failed(platform::systemErrorText(error));
  }
  return finishPutBack(id, *record);
}

RootHelperReply RootHelperService::finishPutBack(const std::string& id,
                                                 const RootHeldRecord& record) const {
  // The job starts before the record goes, so a put back ended between the two still starts
  // it when tried again; its marker goes with the start, so it starts once.
  tell("start");
  bool started = true;
  if (record.stoppedLabel) {
    if (const auto plist = stoppedPlist(*record.stoppedLabel)) {
      // As with startJob, the marker goes whether or not the job starts: a failed start is told.
      started = bootstrap(*plist) == 0;
      removeMarker(*record.stoppedLabel);
    }
  }
  tell("clear");
  const UniqueFd holding = mac->openRootFolder(policy.holding);
  if (!holding) return failed("the holding folder isn't the helper's");
  if (const int error = platform::removeTreeAt(entries::slotIn(holding, id)); error != 0)
    return failed(platform::systemErrorText(error));
  if (!started) return RootHelperReply{.detail = std::string(kNotStartedDetail)};
  return RootHelperReply{};
}

std::optional<RootHelperReply> RootHelperService::settle(const std::string& id) const {
  const UniqueFd holding = mac->openRootFolder(policy.holding);
  const UniqueFd item = openItemFolder(holding, id);
  if (!item) return std::nullopt;
  if (!lockItemFolder(item)) return stillHolding();
  // With neither a held file nor a record, nothing was moved: the rename comes after the record.
  // Best effort: nothing was moved either way.
  if (!platform::statusAt(item.get(), kItem.data()) && !recordIn(item))
    platform::removeTreeAt(entries::slotIn(holding, id)).ignore();
  return std::nullopt;
}

RootHelperReply RootHelperService::erase(const RootHelperRequest& request) const {
  const std::string& id = *request.id;
  const UniqueFd holding = mac->openRootFolder(policy.holding);
  if (!holding) return failed("the holding folder isn't the helper's");
  if (const auto record = recordIn(openItemFolder(holding, id)); record && record->stoppedLabel)
    removeMarker(*record->stoppedLabel);
  if (const int error = platform::removeTreeAt(entries::slotIn(holding, id)); error != 0)
    return failed(platform::systemErrorText(error));
  return RootHelperReply{};
}

}  // namespace tarvik
