#ifndef TARVIK_RIMVALE_ADAPTERS_HELPER_HELPER_CLIENT_H_
#define TARVIK_RIMVALE_ADAPTERS_HELPER_HELPER_CLIENT_H_

// The app's side of the removal tool's root helper: how far it is set up, and one request sent
// to it over its socket ("/run/tarvik/" + the mach service), one connection per request. No
// program of this system ships this helper, its units or a setup tool, so it is found set up
// only where an install put those files.

#include <sys/types.h>

#include <optional>
#include <string>

#include "RimvaleCore/removal/helper_reply.h"
#include "RimvaleCore/removal/helper_request.h"
#include "platform/helper_registration/helper_setup.h"

namespace rimvale {

class HelperClient {
 public:
  HelperClient() = delete;

  enum class Status { off, needsApproval, on, unavailable };

  // The helper's launchd property list: the mach service and ".plist".
  static const std::string& plistName();
  // The helper's socket.
  static std::string socketPath();

  // From the install's files for the Mac folder and the user: no helper installed gives
  // `unavailable`; installed but not configured for them `off`; configured, but its socket not
  // there yet (the administrator has not let it run), `needsApproval`; listening, `on`.
  static Status status(const std::string& macFolder, uid_t user);
  // The same from the files of `places`, whose configuration is read as the removal helper's.
  static Status status(platform::HelperPlaces places, const std::string& macFolder, uid_t user);
  // The install's files of the removal helper.
  static platform::HelperPlaces installedPlaces();
  // Setting the helper up is the install's work; both give why they cannot (never nothing here).
  static std::optional<std::string> turnOn();
  static std::optional<std::string> turnOff();
  // There is no Login Items pane to open; does nothing.
  static void openSettings();

  // One exchange within `timeout` seconds, refused before the request is written when the
  // server is not root's. Never fails: a connection error gives `failed` with its text, no reply
  // in time "no answer", a reply that does not decode `failed` without a detail.
  static HelperReply send(const HelperRequest& request, double timeout);
  // The same on another socket, with the server's expected uid; for tests.
  static HelperReply send(const HelperRequest& request, double timeout, const std::string& socket,
                          uid_t serverUID);
};

}  // namespace rimvale

#endif  // TARVIK_RIMVALE_ADAPTERS_HELPER_HELPER_CLIENT_H_
