#ifndef TARVIK_RIMVALECORE_UPDATES_UPDATE_DOOR_H_
#define TARVIK_RIMVALECORE_UPDATES_UPDATE_DOOR_H_

// Everything an update run needs of the Mac, as one record of operations. The live form fills
// it with real operations; tests fill it with recording ones; `inert` changes nothing.
//
// Every function value may be called from any thread and from several at once. The long
// operations block their caller and take a stop token: a stop asks them to end early. Copying
// a door shares its functions and its trash.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <variant>
#include <vector>

#include "RimvaleCore/bundles/app_identity.h"
#include "RimvaleCore/files/file_error.h"
#include "RimvaleCore/files/item_path.h"
#include "RimvaleCore/removal/trash.h"
#include "RimvaleCore/updates/update_finding.h"
#include "RimvaleCore/updates/update_step.h"
#include "base/bytes.h"
#include "base/url.h"

namespace rimvale {

// A fraction of a download received so far, 0 to 1; called from any thread.
using DownloadProgress = std::function<void(double)>;

// What a program printed and how it ended.
struct ToolOutput {
  int status;
  std::string out;
  // Whether it printed more than was kept, so `out` is only the start of it.
  bool cut = false;
  friend bool operator==(const ToolOutput&, const ToolOutput&) = default;
};

// The bundles an archive held, or why it could not be unpacked.
using UnpackResult = std::variant<std::vector<ItemPath>, UpdateTimeout, FileFailure>;

struct UpdateDoor {
  // Fetches the address into the file at the path, within the byte limit; nothing once the
  // whole archive lies there, else why not (a passed limit included).
  std::function<std::optional<FileFailure>(const base::Url&, const ItemPath&, std::int64_t,
                                           const DownloadProgress&, std::stop_token)>
      download;
  // The bytes available on the volume of a folder; nothing when the volume gives no figure.
  std::function<std::optional<std::int64_t>(const ItemPath&)> freeSpace;
  // A file's whole contents; nothing when it cannot be read.
  std::function<std::optional<base::Bytes>(const ItemPath&)> bytes;
  // Unpacks the archive of a kind into a folder; the app bundles it held, now in that folder.
  std::function<UnpackResult(const ItemPath&, UpdateRoute::Archive, const ItemPath&,
                             std::stop_token)>
      unpack;
  // The identity of the bundle at a path; nothing when it is not a readable app bundle.
  std::function<std::optional<AppIdentity>(const ItemPath&)> read;
  // Whether the bundle's code signature is valid and was made by the team.
  std::function<bool(const ItemPath&, const std::string&)> meetsTeam;
  // Whether the system's Gatekeeper assessment accepts the bundle.
  std::function<bool(const ItemPath&, std::stop_token)> gatekeeper;
  // Where old bundles go, and from where they come back.
  std::shared_ptr<Trash> trash;
  // Moves an item; nothing on success, else why not.
  std::function<std::optional<FileFailure>(const ItemPath&, const ItemPath&)> move;
  // A new, empty, writable folder for one update of the app at the path.
  std::function<std::variant<ItemPath, FileFailure>(const ItemPath&)> workFolder;
  // Whether any process of the app runs.
  std::function<bool(const AppIdentity&)> running;
  // Asks the app to quit and returns without waiting.
  std::function<void(const AppIdentity&)> quit;
  // Starts the app at the path and returns without waiting.
  std::function<void(const ItemPath&)> launch;
  // Runs Homebrew with the arguments within the time limit in seconds; nothing when it did not
  // start or did not end in time.
  std::function<std::optional<ToolOutput>(const std::vector<std::string>&, double, std::stop_token)>
      brew;
  // Opens an address (a store link, a file address, the settings); whether the system did.
  std::function<bool(const base::Url&, std::stop_token)> open;
  // How long a run waits for a quit app to end.
  std::chrono::duration<double> quitWait;

  // A door that changes nothing and refuses or denies everything but the given trash:
  // `download`, `move` and `workFolder` fail with `featureUnsupported`; `freeSpace`, `bytes`,
  // `read` and `brew` give nothing; `unpack` gives no bundles; `meetsTeam`, `gatekeeper`,
  // `running` and `open` answer false; `quit` and `launch` do nothing; `quitWait` is 20 s.
  static UpdateDoor inert(std::shared_ptr<Trash> trash);
};

}  // namespace rimvale

#endif  // TARVIK_RIMVALECORE_UPDATES_UPDATE_DOOR_H_
