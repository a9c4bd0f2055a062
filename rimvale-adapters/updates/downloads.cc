/*
 * Downloads a file over HTTPS into a hidden part file and renames it into place once the body is
 * complete. `get` checks the address and opens the part file, fetchInto follows the redirects, and
 * `get` then checks the last answer against the bytes on disk. PartFile removes the temporary file
 * on every return that did not move it. Each call makes its own part file, so calls share only the
 * disk and the session.
 */
#include "rimvale-adapters/updates/downloads.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>

#include "base/uuid.h"
#include "platform/entry_writes.h"

namespace rimvale {
namespace {

FileFailure failure(FileError code) { return FileFailure::of(code); }

FileFailure diskFailure(int error) {
  switch (error) {
    case EEXIST:
      return failure(FileError::fileWriteFileExists);
    case ENOENT:
    case ENOTDIR:
      return failure(FileError::fileNoSuchFile);
    case EROFS:
      return failure(FileError::fileWriteVolumeReadOnly);
    default:
      return failure(FileError::fileWriteUnknown);
  }
}

// A body over the limit is reported as cancelled, the same as a stop request; errors not named
// here count as a lost connection.
FileFailure transferFailure(platform::HttpError error) {
  switch (error) {
    case platform::HttpError::cancelled:
    case platform::HttpError::overLimit:
      return failure(FileError::cancelled);
    case platform::HttpError::timedOut:
      return failure(FileError::timedOut);
    default:
      return failure(FileError::networkConnectionLost);
  }
}

// The file the body goes to, beside the destination; removed unless moved into place.
class PartFile {
 public:
  PartFile(platform::EntrySlot slot, base::UniqueFd fd)
      : slot_(std::move(slot)), fd_(std::move(fd)) {}
  ~PartFile() {
    if (!moved_) platform::unlinkAt(slot_).ignore();  // best effort: a part file left behind
  }
  PartFile(const PartFile&) = delete;
  PartFile& operator=(const PartFile&) = delete;

  int fd() const { return fd_.get(); }
  // Empties the file for another answer.
  bool clear() const {
    // Truncating leaves the descriptor's offset where it was, so without the seek the next write
    // would start past the end and leave a gap of zeros.
    return ::ftruncate(fd_.get(), 0) == 0 && ::lseek(fd_.get(), 0, SEEK_SET) == 0;
  }
  std::int64_t size() const {
    struct stat status {};
    return ::fstat(fd_.get(), &status) == 0 ? status.st_size : -1;
  }
  int moveTo(const platform::EntrySlot& dest) {
    const int error = platform::renameWithoutReplacing(slot_, dest);
    // After a failed rename this stays false, and the destructor still removes the part file.
    moved_ = error == 0;
    return error;
  }

 private:
  platform::EntrySlot slot_;
  base::UniqueFd fd_;
  bool moved_ = false;
};

// Where an address leads: the answer of the last hop, or why there is none.
std::variant<platform::HttpHead, FileFailure> fetchInto(
    const platform::HttpSession& session, const base::Url& url, const PartFile& part,
    std::int64_t limit, const platform::HttpSession::Progress& progress,
    const std::stop_token& stop) {
  std::string address = url.text();
  for (int hop = 0;; ++hop) {
    // Drops whatever an earlier redirect answer wrote, so the size checked in `get` is that of the
    // last body alone.
    if (!part.clear()) return failure(FileError::fileWriteUnknown);
    auto answer = session.download(address, part.fd(), limit, progress, stop);
    if (const auto* error = std::get_if<platform::HttpError>(&answer))
      return transferFailure(*error);
    const auto& head = std::get<platform::HttpHead>(answer);
    const auto target = head.redirect ? base::Url::parse(*head.redirect) : std::nullopt;
    // A redirect that is not followed is returned as the final answer, and its 3xx status makes
    // `get` fail. Hops count from 0, so with kMostRedirects at 16 the 17th request is the last.
    if (head.status / 100 != 3 || !target || !Downloads::admits(*target) ||
        hop == Downloads::kMostRedirects)
      return head;
    address = target->text();
  }
}

}  // namespace

// The stall time is rounded up to whole seconds and is at least 1: 2.3 becomes 3, and 0 becomes 1.
Downloads::Downloads(std::shared_ptr<const DiskFileSystem> disk, double stallSeconds,
                     std::optional<std::string> trustedRoots)
    : disk_(std::move(disk)),
      session_({.userAgent = "Rimvale update",
                .idleTimeout = std::chrono::seconds(
                    std::max<long>(1, static_cast<long>(std::ceil(stallSeconds)))),
                .deadline = kDownloadDeadline,
                .trustedRoots = std::move(trustedRoots)}) {}

// Used for the first address and again for each redirect target, so a redirect cannot lead to
// plain HTTP.
bool Downloads::admits(const base::Url& url) { return url.scheme() == "https" && url.host(); }

std::optional<FileFailure> Downloads::get(const base::Url& url, const ItemPath& dest,
                                          std::int64_t limit, const DownloadProgress& progress,
                                          std::stop_token stop) const {
  if (!admits(url)) return failure(FileError::appTransportSecurityRequiresSecureConnection);
  const auto relative = disk_->relativeOf(dest);
  const auto parent = disk_->relativeOf(dest.parent());
  if (!relative || !parent) return failure(FileError::fileNoSuchFile);
  auto destSlot = disk_->folder().slot(*relative);
  // The part file sits in the destination's folder so that a rename can finish the job, and the
  // random UUID keeps parallel downloads of one name apart. An empty `parent` is the Mac folder
  // itself and takes no slash.
  const std::string partName = "." + dest.name() + "." + base::UUID::random().text() + ".part";
  auto partSlot = disk_->folder().slot(parent->empty() ? partName : *parent + "/" + partName);
  if (!destSlot || !partSlot) return diskFailure(errno);
  base::UniqueFd fd = platform::createFileAt(*partSlot, 0600);
  if (!fd) return diskFailure(errno);
  PartFile part(std::move(*partSlot), std::move(fd));

  const auto measured = [&progress, limit](std::int64_t received,
                                           std::optional<std::int64_t> length) {
    // With 50 bytes received, an announced length of 200 gives 0.25; with no length and a limit of
    // 1000 it gives 0.05. The floor of 1 avoids a division by zero when the limit is 0.
    const double whole =
        static_cast<double>(std::max<std::int64_t>(1, length && *length >= 1 ? *length : limit));
    if (progress) progress(static_cast<double>(received) / whole);
  };
  auto last = fetchInto(session_, url, part, limit, measured, stop);
  if (const auto* failed = std::get_if<FileFailure>(&last)) return *failed;
  const auto& head = std::get<platform::HttpHead>(last);
  const std::int64_t size = part.size();
  // The size is read from the file itself: 900 bytes on disk against 1000 announced is a failure,
  // and so is -1 from a failed fstat.
  if (head.status != 200 || size < 0 || size > limit ||
      (head.contentLength && *head.contentLength != size))
    return failure(FileError::networkConnectionLost);
  // The destination's name appears only here, after all checks, so a reader never finds a partial
  // file under it.
  if (const int error = part.moveTo(*destSlot); error != 0) return diskFailure(error);
  return std::nullopt;
}

}  // namespace rimvale
