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

namespace tarvik {
namespace {

// The most bytes a record may have; a larger "record.json" is not one of ours.
constexpr std::size_t kRecordLimit = 4 * 1024 * 1024;
constexpr std::string_view kLogSubsystem = "tarvik";

// A step of a hold takes moments; what has been left untouched this long was left by one that
// was cut short.
constexpr std::int64_t kLeftoverSeconds = 3600;

bool isStale(const platform::FileStatus& status) {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return std::chrono::duration_cast<std::chrono::seconds>(now).count() - status.modified.seconds >
         kLeftoverSeconds;
}

// A record's temporary file, as an atomic write names it before the rename.
bool isRecordTemporary(std::string_view name) {
  return name.starts_with(".record.json.") && name.ends_with(".tmp");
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

void Holding::clearLeftovers(const std::string& name) const {
  if (!base::isUUID(name)) return;
  const rimvale::ItemPath itemFolder = folder.appending(name);
  // The folder's own time before anything in it goes, which would make it new.
  const auto status = disk->status(itemFolder);
  const auto names = disk->names(itemFolder);
  if (!status || !names) return;
  bool keeps = false;
  for (const std::string& entry : *names) {
    const rimvale::ItemPath path = itemFolder.appending(entry);
    const auto entryStatus = disk->status(path);
    if (isRecordTemporary(entry) && entryStatus && entryStatus->isRegular() &&
        isStale(*entryStatus) && disk->removeFile(path) == 0)
      continue;
    keeps = true;
  }
  // Best effort: a stale folder that stays is looked at again next time.
  if (!keeps && isStale(*status)) disk->removeTree(itemFolder).ignore();
}

std::vector<HeldItem> Holding::list() const {
  std::vector<HeldItem> found;
  for (const std::string& name : disk->names(folder).value_or(std::vector<std::string>{})) {
    clearLeftovers(name);
    const auto bytes =
        disk->readFile(folder.appending(name).appending(Holding::kRecordName), kRecordLimit);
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
    if (record->converted) writeRecord(record->item, folder.appending(name)).ignore();
    found.push_back(record->item);
  }
  std::stable_sort(found.begin(), found.end(),
                   [](const HeldItem& a, const HeldItem& b) { return a.held > b.held; });
  return found;
}

std::optional<std::string> Holding::sha256(const rimvale::ItemPath& file) const {
  return disk->digest(file, std::nullopt);
}

int Holding::prepareFolder() const { return disk->makeFolder(folder, 0700, true); }

base::ErrnoCode Holding::writeRecord(const HeldItem& item,
                                     const rimvale::ItemPath& itemFolder) const {
  return disk->writeFile(itemFolder.appending(Holding::kRecordName),
                         base::compactJson(base::toJson(item)));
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
