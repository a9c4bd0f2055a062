#include "mac-adapters/holding/holding.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <string_view>
#include <utility>

#include "CrandleKit/store/kit_log.h"
#include "TarvikCore/app/former_host_paths.h"
#include "TarvikCore/records/stored_path.h"
#include "base/bytes.h"
#include "base/json.h"
#include "base/uuid.h"
#include "platform/entry_writes.h"

namespace tarvik {
namespace {

// The most bytes a record may have; a larger "record.json" is not one of ours.
constexpr std::size_t kRecordLimit = 4 * 1024 * 1024;
constexpr std::string_view kLogSubsystem = "tarvik";

// A step of a hold takes moments; what has been left untouched this long was left by one that
// was cut short.
constexpr std::int64_t kLeftoverSeconds = 3600;

bool isBefore(const platform::Timestamp& time, const platform::Timestamp& before) {
  return time.seconds < before.seconds ||
         (time.seconds == before.seconds && time.nanoseconds < before.nanoseconds);
}

// The moment before which what a step left counts as left by one cut short.
platform::Timestamp anHourAgo() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return {.seconds =
              std::chrono::duration_cast<std::chrono::seconds>(now).count() - kLeftoverSeconds};
}

struct ReadRecord {
  HeldItem item;
  bool converted;  // read from former host paths
  bool stays;      // its paths as stored stay on the Mac
};

// Whether the paths a record stores (its original place and the stopped job's plist) stay on
// the Mac, judged on their texts before they decode.
bool pathsStay(const base::Json& record) {
  return staysOnTheMac(record, "original") && staysOnTheMac(record, "stoppedPlist");
}

// The record in `bytes` when it decodes and its own "id" text is `name` exactly (a record whose
// id names another folder, or the same id written in another case, is not this folder's), in
// Mac paths.
std::optional<ReadRecord> recordNamed(const base::Bytes& bytes, const std::string& name,
                                      std::string_view formerHostFolder) {
  auto json = base::parseJson(base::rawText(bytes));
  if (!json || !json->is_object()) return std::nullopt;
  const auto id = json->find("id");
  if (id == json->end() || !id->is_string() || id->get_ref<const std::string&>() != name)
    return std::nullopt;
  const bool converted = toMacPaths(*json, formerHostFolder);
  try {
    return ReadRecord{
        .item = base::fromJson<HeldItem>(*json), .converted = converted, .stays = pathsStay(*json)};
  } catch (const base::DecodeError&) {
    return std::nullopt;
  }
}

}  // namespace

Holding::Holding(rimvale::ItemPath folder, LaunchControl launch, std::shared_ptr<HoldingDisk> disk)
    : folder(std::move(folder)),
      launch(std::move(launch)),
      ownedByUser([](std::uint32_t owner) { return owner == ::getuid(); }),
      disk(std::move(disk)) {}

rimvale::ItemPath Holding::itemFolder(const base::UUID& id) const {
  return folder.appending(id.text());
}

std::shared_ptr<const HoldingStore> Holding::asking(Helper helper) const {
  auto copy = std::make_shared<Holding>(*this);
  copy->helper = std::move(helper);
  return copy;
}

void Holding::clearLeftovers(const HoldingDisk::Folder& holding, const std::string& name,
                             platform::Timestamp before) const {
  if (!base::isUUID(name)) return;
  const HoldingDisk::Place place{.folder = holding, .name = name};
  // The folder's own time before anything in it goes, which would make it new.
  const auto status = disk->status(place);
  const HoldingDisk::Folder itemFolder = disk->openIn(holding, name, std::nullopt);
  const auto names = disk->names(itemFolder);
  if (!status || !names) return;
  bool keeps = false;
  for (const std::string& entry : *names) {
    const HoldingDisk::Place inside{.folder = itemFolder, .name = entry};
    const auto entryStatus = disk->status(inside);
    if (platform::isWriteTemporary(entry) && entryStatus && entryStatus->isRegular() &&
        isBefore(entryStatus->modified, before) && disk->removeFile(inside) == 0)
      continue;
    keeps = true;
  }
  // Best effort: a stale folder that stays is looked at again next time.
  if (!keeps && isBefore(status->modified, before)) disk->removeTree(place).ignore();
}

std::vector<HeldItem> Holding::list() const {
  std::vector<HeldItem> found;
  const HoldingDisk::Folder holding = openFolder(false);
  for (const std::string& name : disk->names(holding).value_or(std::vector<std::string>{})) {
    clearLeftovers(holding, name, anHourAgo());
    const HoldingDisk::Folder itemFolder = disk->openIn(holding, name, std::nullopt);
    const auto bytes =
        disk->readFile({.folder = itemFolder, .name = std::string(kRecordName)}, kRecordLimit);
    if (!bytes) continue;
    const auto record = recordNamed(*bytes, name, formerHostFolder);
    if (!record) continue;
    if (!record->stays) {
      crandle::kitLog({.subsystem = std::string(kLogSubsystem),
                       .category = "holding",
                       .level = crandle::LogMessage::Level::error,
                       .text = setAsideLine("held record", name)});
      continue;
    }
    // A converted record is converted again at the next list until it is written.
    if (record->converted) writeRecord(record->item, itemFolder).ignore();
    found.push_back(record->item);
  }
  std::stable_sort(found.begin(), found.end(),
                   [](const HeldItem& a, const HeldItem& b) { return a.held > b.held; });
  return found;
}

std::optional<std::string> Holding::sha256(const rimvale::ItemPath& file) const {
  const auto place = disk->placeOf(file, std::nullopt);
  return place ? disk->digest(*place, std::nullopt) : std::nullopt;
}

HoldingDisk::Folder Holding::openFolder(bool make) const {
  return disk->openWithoutLinks(folder, make ? std::optional<mode_t>(0700) : std::nullopt);
}

base::ErrnoCode Holding::writeRecord(const HeldItem& item,
                                     const HoldingDisk::Folder& itemFolder) const {
  return disk->writeFile({.folder = itemFolder, .name = std::string(kRecordName)},
                         base::compactJson(base::toJson(item)));
}

base::ErrnoCode Holding::writeRecord(const HeldItem& item,
                                     const rimvale::ItemPath& itemFolder) const {
  const HoldingDisk::Folder opened = disk->openWithoutLinks(itemFolder, std::nullopt);
  return opened ? writeRecord(item, opened) : base::ErrnoCode(errno);
}

HoldSkip Holding::skipReason(int error) {
  switch (error) {
    case EPERM:
    case EACCES:
      return HoldSkip::needsAdmin;
    case EXDEV:
      return HoldSkip::otherDisk;
    case EROFS:
      return HoldSkip::readOnly;
    case ENOSPC:
    case EDQUOT:
      return HoldSkip::noRoom;
    default:
      return HoldSkip::failed;
  }
}

}  // namespace tarvik
