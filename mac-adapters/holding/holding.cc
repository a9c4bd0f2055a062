#include "mac-adapters/holding/holding.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <utility>

#include "base/json.h"
#include "mac-adapters/helper/root_helper_client.h"

namespace tarvik {
namespace {

// The most bytes a record may have; a larger "record.json" is not one of ours.
constexpr std::size_t kRecordLimit = 4 * 1024 * 1024;

}  // namespace

Holding::Holding(rimvale::ItemPath folder, LaunchControl launch, std::shared_ptr<HoldingDisk> disk)
    : folder(std::move(folder)),
      launch(std::move(launch)),
      ownedByUser([](std::uint32_t owner) { return owner == ::getuid(); }),
      disk(std::move(disk)) {}

rimvale::ItemPath Holding::itemFolder(const base::UUID& id) const {
  return folder.appending(id.text());
}

std::vector<HeldItem> Holding::list() const {
  std::vector<HeldItem> found;
  for (const std::string& name : disk->names(folder).value_or(std::vector<std::string>{})) {
    const auto bytes =
        disk->readFile(folder.appending(name).appending(Holding::kRecordName), kRecordLimit);
    if (!bytes) continue;
    const auto item = base::parseJsonAs<HeldItem>(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    if (item && item->id.text() == name) found.push_back(*item);
  }
  std::stable_sort(found.begin(), found.end(),
                   [](const HeldItem& a, const HeldItem& b) { return a.held > b.held; });
  return found;
}

std::optional<std::string> Holding::sha256(const rimvale::ItemPath& file) const {
  return disk->digest(file, std::nullopt);
}

std::map<std::string, base::Bytes> Holding::readExtendedAttributes(
    const rimvale::ItemPath& path) const {
  return disk->attributes(path, std::nullopt);
}

int Holding::prepareFolder() const { return disk->makeFolder(folder, 0700, true); }

int Holding::writeRecord(const HeldItem& item, const rimvale::ItemPath& itemFolder) const {
  return disk->writeFile(itemFolder.appending(Holding::kRecordName),
                         base::compactJson(base::toJson(item)));
}

Holding::Helper Holding::liveHelper(const std::string& macFolder) {
  if (RootHelperClient::status(macFolder) != HelperState::on) return {};
  return [](const RootHelperRequest& request) {
    return RootHelperClient::send(request, RootHelperClient::kTimeout);
  };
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
    default:
      return HoldSkip::failed;
  }
}

}  // namespace tarvik
