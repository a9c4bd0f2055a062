#include "mac-adapters/mac/live_mac.h"

#include <string>
#include <string_view>
#include <unordered_set>

#include "base/utf8.h"
#include "rimvale-adapters/disk/mac_disk.h"

namespace tarvik {
namespace {

using rimvale::ItemPath;

// The firmlinks file of a Mac is about a kilobyte; anything far larger is not one.
constexpr std::size_t kFirmlinksLimit = 1024 * 1024;

// The text of the Mac's firmlinks file; empty when it cannot be read as such.
std::string firmlinksText(const rimvale::FileSystem& disk, const ItemPath& top) {
  const auto bytes = disk.contents(
      top.appending(std::vector<std::string>{"usr", "share", "firmlinks"}), kFirmlinksLimit + 1);
  if (!bytes || bytes->size() > kFirmlinksLimit) return {};
  std::string text(bytes->begin(), bytes->end());
  return base::isValidUtf8(text) ? text : std::string();
}

// The first piece of a line split at every tab, empty pieces dropped; empty without one.
std::string_view firstPiece(std::string_view line) {
  const std::size_t start = line.find_first_not_of('\t');
  if (start == std::string_view::npos) return {};
  line.remove_prefix(start);
  return line.substr(0, line.find('\t'));
}

// The paths the lines of the firmlinks file name.
std::vector<ItemPath> listedFirmlinks(std::string_view text) {
  std::vector<ItemPath> listed;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view piece = firstPiece(text.substr(0, end));
    if (piece.starts_with('/')) listed.emplace_back(piece);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  return listed;
}

}  // namespace

LiveMac::LiveMac(const platform::MacChoice& choice, std::shared_ptr<const rimvale::FileSystem> disk)
    : disk_(std::move(disk)),
      top_(choice.kind == platform::MacChoice::Kind::demo ? ItemPath(choice.folder) : ItemPath()) {}

std::optional<LiveMac> LiveMac::open(const platform::MacChoice& choice) {
  auto mac = rimvale::openMacDisk(choice);
  if (!mac) return std::nullopt;
  return LiveMac(choice, std::move(mac->fileSystem));
}

WalkBounds LiveMac::walkBounds() const { return WalkBounds::user(firmlinks(), top_); }

WalkBounds LiveMac::walkBounds(const ItemPath& cleanSystemFor) const {
  return WalkBounds::cleanSystem(cleanSystemFor, firmlinks(), top_);
}

std::vector<ItemPath> LiveMac::firmlinks() const {
  std::vector<ItemPath> firmlinks;
  std::unordered_set<ItemPath> seen;
  const auto add = [&](const ItemPath& firmlink) {
    if (seen.insert(firmlink).second) firmlinks.push_back(firmlink);
  };
  for (const ItemPath& known : WalkBounds::knownFirmlinks()) add(known);
  for (const ItemPath& listed : listedFirmlinks(firmlinksText(*disk_, top_))) add(listed);
  return firmlinks;
}

}  // namespace tarvik
