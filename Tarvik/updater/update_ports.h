#ifndef TARVIK_TARVIK_UPDATER_UPDATE_PORTS_H_
#define TARVIK_TARVIK_UPDATER_UPDATE_PORTS_H_

// What the project's own update framework reaches outside itself through: the network, the
// user's Downloads folder and the user.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/bytes.h"

namespace tarvik {

class UpdateFetch {
 public:
  virtual ~UpdateFetch() = default;
  // The body of a 200 answer to GET `url`, at most `limit` bytes of it. Nothing for anything
  // else: an address that is not https, a redirect or any other status, a body over the limit,
  // a failed connection or TLS check. Safe on any thread.
  virtual std::optional<base::Bytes> get(const std::string& url, std::size_t limit) const = 0;
};

class UpdateDownloads {
 public:
  virtual ~UpdateDownloads() = default;
  // Writes `bytes` as a new file in the Downloads folder under `name` (a plain file name), or
  // under a free name made from it when that is taken, never replacing anything and never with
  // an execute bit. The path written; nothing when it could not be written, and then no file is
  // left. Safe on any thread.
  virtual std::optional<std::string> save(std::string_view name,
                                          const base::Bytes& bytes) const = 0;
};

// What the user sees of the framework. Loop thread only.
class UpdatePrompts {
 public:
  struct Offer {
    std::string text;                        // "Tarvik 2.3 is available."
    std::optional<std::string> releasePage;  // an https address, for "Open Release Page"
  };

  virtual ~UpdatePrompts() = default;
  // Offers a release; `download` fetches, checks and keeps it.
  virtual void offer(const Offer& offer, std::function<void()> download) = 0;
  // A one-line notice.
  virtual void tell(const std::string& text) = 0;
  // Shows a kept download in the file manager; it is never opened.
  virtual void reveal(const std::string& path) = 0;
};

}  // namespace tarvik

#endif  // TARVIK_TARVIK_UPDATER_UPDATE_PORTS_H_
