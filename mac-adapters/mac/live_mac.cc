/*
 * Answers questions about the files of one chosen Mac: the bounds of a walk, its cron lines,
 * whether access is refused, where a file came from and when it was last used. `open` finds the
 * disk, and the constructor picks the source of attributes by the kind of Mac; the queries then
 * read through these two. What cannot be read is answered with an empty or absent value.
 */
#include "mac-adapters/mac/live_mac.h"

#include <fcntl.h>

#include <cerrno>
#include <string>
#include <string_view>
#include <unordered_set>

#include "TarvikCore/attributes/download_attributes.h"
#include "TarvikCore/startup/cron_lines.h"
#include "TarvikCore/startup/path_resolution.h"
#include "base/utf8.h"
#include "mac-adapters/mac/mac_attributes.h"
#include "rimvale-adapters/disk/mac_disk.h"

namespace tarvik {
namespace {

using rimvale::ItemPath;

// The firmlinks file of a Mac is about a kilobyte; anything far larger is not one.
constexpr std::size_t kFirmlinksLimit = 1024 * 1024;

// The text of the Mac's firmlinks file; empty when it cannot be read as such.
std::string firmlinksText(const rimvale::FileSystem& disk) {
  // One byte more than the limit is asked for, so that a file that is too large shows itself and
  // is dropped whole; cut at the limit, it could end in half a path.
  const auto bytes = disk.contents(ItemPath("/usr/share/firmlinks"), kFirmlinksLimit + 1);
  if (!bytes || bytes->size() > kFirmlinksLimit) return {};
  std::string text(bytes->begin(), bytes->end());
  return base::isValidUtf8(text) ? text : std::string();
}

// The first piece of a line split at every tab, empty pieces dropped; empty without one.
std::string_view firstPiece(std::string_view line) {
  // Leading tabs are the empty pieces: "\t/Users\tUsers" gives "/Users". With no later tab, find
  // gives npos and substr takes the rest of the line.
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
    // A last line without a newline has npos as its end, and npos + 1 wraps to 0: nothing would be
    // removed and the loop would not finish. The whole rest is removed instead.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  return listed;
}

// The two errors by which the kernel refuses access.
bool isRefusal(int error) { return error == EPERM || error == EACCES; }

}  // namespace

LiveMac::LiveMac(const platform::MacChoice& choice, rimvale::MacDisk mac)
    : kind_(choice.kind), mac_(std::move(mac)), facts_(mac_.fileSystem) {
  // `mac` has been moved from by now, so the body works with mac_. Only a Mac that is not the demo
  // gets Apple anchors here; when the roots file is absent or cannot be read, they stay as they
  // were built.
  if (kind_ == platform::MacChoice::Kind::demo) {
    attributes_ = std::make_shared<SidecarAttributes>(mac_.fileSystem);
  } else {
    attributes_ = std::make_shared<MountedAttributes>(mac_.fileSystem);
    const auto roots = appleRootsFile();
    if (auto apple = roots ? platform::CertificateAnchors::readPemFile(*roots) : std::nullopt)
      anchors_.apple = std::move(*apple);
  }
}

std::optional<LiveMac> LiveMac::open(const platform::MacChoice& choice) {
  auto mac = rimvale::openMacDisk(choice);
  if (!mac) return std::nullopt;
  return LiveMac(choice, std::move(*mac));
}

WalkBounds LiveMac::walkBounds() const { return WalkBounds::user(firmlinks()); }

WalkBounds LiveMac::walkBounds(const ItemPath& cleanSystemFor) const {
  return WalkBounds::cleanSystem(cleanSystemFor, firmlinks());
}

std::vector<ItemPath> LiveMac::firmlinks() const {
  std::vector<ItemPath> firmlinks;
  std::unordered_set<ItemPath> seen;
  const auto add = [&](const ItemPath& firmlink) {
    // The insert tells whether the path is new, so a firmlink both known and listed appears once,
    // at its first position. The known ones go first and remain even when the Mac's own file gives
    // nothing.
    if (seen.insert(firmlink).second) firmlinks.push_back(firmlink);
  };
  for (const ItemPath& known : WalkBounds::knownFirmlinks()) add(known);
  for (const ItemPath& listed : listedFirmlinks(firmlinksText(*mac_.fileSystem))) add(listed);
  return firmlinks;
}

std::vector<std::string> LiveMac::crontab() const {
  std::vector<std::string> lines = crontabOf(*mac_.fileSystem, mac_.roots).lines;
  std::erase_if(lines, [](const std::string& line) { return line.empty(); });
  return lines;
}

bool LiveMac::refused(const ItemPath& path) const {
  const auto relative = mac_.fileSystem->relativeOf(path);
  if (!relative) return false;
  const platform::RootedFolder& folder = mac_.fileSystem->folder();
  // Cleared so that an EPERM or EACCES left by an earlier call cannot pass for a refusal of this
  // path.
  errno = 0;
  const auto status = folder.status(*relative);
  if (!status) return isRefusal(errno);
  // Links, devices and pipes are not opened, and so never count as refused once their status can
  // be read.
  if (!status->isRegular() && !status->isFolder()) return false;
  // The status can be readable while the contents are not, so only opening settles it. O_NONBLOCK
  // keeps the open from waiting if a pipe has taken the name since the status was read.
  const platform::UniqueFd opened = folder.openEntry(*relative, O_RDONLY | O_NONBLOCK);
  if (opened) return false;
  return isRefusal(errno);
}

std::optional<Provenance> LiveMac::provenance(const ItemPath& path) const {
  if (liesInAnApp(path) || !facts_->lentStamp(path)) return std::nullopt;

  Provenance found;
  // The receipt and the download mark are read independently: either can fill its two fields
  // without the other, and only when neither gives anything is the answer nothing.
  if (const auto text = receiptText(path))
    if (const auto receipt = Provenance::receipt(*text)) {
      found.package = receipt->package;
      found.installed = receipt->installed;
    }
  if (const auto quarantine = quarantineText(*attributes_, path))
    if (const auto download = Provenance::download(*quarantine)) {
      found.app = download->app;
      found.downloaded = download->date;
    }
  if (found.isEmpty()) return std::nullopt;
  return found;
}

std::optional<std::string> LiveMac::receiptText(const ItemPath& path) const {
  const std::string_view relative = rimvale::DiskFileSystem::below(path);
  if (relative.empty()) return std::nullopt;
  // Without a shared holder, the index is read anew for this one question.
  if (!receipts_) return platform::ReceiptIndex::read(receiptFolder()).fileInfo(relative);
  // Callers that arrive together wait for a single read. The index is kept from then on, so
  // receipts added later do not show in it.
  std::call_once(receipts_->read,
                 [&] { receipts_->index = platform::ReceiptIndex::read(receiptFolder()); });
  return receipts_->index.fileInfo(relative);
}

platform::ReceiptFolder LiveMac::receiptFolder() const {
  return platform::ReceiptFolder::ofMac(mac_.fileSystem->folder(),
                                        kind_ == platform::MacChoice::Kind::demo);
}

std::optional<std::string> LiveMac::downloadedBy(const ItemPath& path) const {
  const auto quarantine = quarantineText(*attributes_, path);
  return quarantine ? quarantineAgent(*quarantine) : std::nullopt;
}

std::optional<DownloadMark> LiveMac::marks(const ItemPath& path) const {
  const DownloadTexts texts = downloadTexts(*attributes_, path);
  // The views point into `texts`, which has to stay alive until the read returns.
  return DownloadMark::read(
      texts.quarantine ? std::optional<std::string_view>(*texts.quarantine) : std::nullopt,
      texts.whereFrom ? std::optional<std::string_view>(*texts.whereFrom) : std::nullopt);
}

std::optional<base::Date> LiveMac::lastUsed(const ItemPath& path) const {
  return lastUsedDate(*attributes_, path);
}

std::optional<std::string> LiveMac::runTool(const MacTools& tools, const std::string& tool,
                                            const std::vector<std::string>& arguments) {
  auto run = tools.run(tool, arguments, MacTools::Streams::outputOnly, base::kOutputLimit);
  // What a tool printed before failing is dropped: output counts only with status 0.
  if (!run || run->status != 0) return std::nullopt;
  return std::move(run->output);
}

}  // namespace tarvik
