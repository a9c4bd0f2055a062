#ifndef TARVIK_RIMVALE_ADAPTERS_UPDATES_DOWNLOADS_H_
#define TARVIK_RIMVALE_ADAPTERS_UPDATES_DOWNLOADS_H_

// Update archives fetched over HTTPS straight into a file of the Mac's disk, within a hard
// byte limit, with progress, a stall time-out and cancellation: the live form of the update
// door's `download`. One object serves every download of a door; its downloads may run at once
// from several threads.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>

#include "RimvaleCore/files/file_error.h"
#include "RimvaleCore/files/item_path.h"
#include "RimvaleCore/updates/update_door.h"
#include "base/url.h"
#include "platform/http/http_session.h"
#include "rimvale-adapters/disk/disk_file_system.h"

namespace rimvale {

class Downloads {
 public:
  // Redirects followed for one download; one more counts as refused.
  static constexpr int kMostRedirects = 16;
  // The longest one request of a download may take, however steadily its bytes arrive.
  static constexpr std::chrono::seconds kDownloadDeadline{3600};

  // Downloads into `disk` (the Mac's), failing after `stallSeconds` without data. Tests name
  // the roots to trust in place of the system's.
  Downloads(std::shared_ptr<const DiskFileSystem> disk, double stallSeconds,
            std::optional<std::string> trustedRoots = std::nullopt);

  // Whether an address may be fetched: the scheme is exactly "https" and there is a host.
  static bool admits(const base::Url& url);

  // Fetches `url` into the new file `dest`. Nothing once the whole body lies there; else
  // (nothing at `dest` then, and no temporary file left):
  //   - appTransportSecurityRequiresSecureConnection for an address not admitted, before any
  //     request;
  //   - cancelled when the body passed `limit` or `stop` asked for the end;
  //   - timedOut after the stall time-out without data, or past kDownloadDeadline;
  //   - networkConnectionLost for a final status other than 200 (a refused redirect included:
  //     one to an address not admitted, or past kMostRedirects), a body shorter or longer than
  //     announced, or a transport failure;
  //   - the disk's error when the file cannot be made or moved to `dest`; an existing `dest`
  //     gives fileWriteFileExists and keeps its bytes.
  // The body goes to a file of mode 0600 made in `dest`'s folder, which is renamed to `dest`
  // without replacing. Progress is the bytes received over the announced length, or over the
  // limit when none was announced.
  std::optional<FileFailure> get(const base::Url& url, const ItemPath& dest, std::int64_t limit,
                                 const DownloadProgress& progress, std::stop_token stop) const;

 private:
  std::shared_ptr<const DiskFileSystem> disk_;
  platform::HttpSession session_;
};

}  // namespace rimvale

#endif  // TARVIK_RIMVALE_ADAPTERS_UPDATES_DOWNLOADS_H_
