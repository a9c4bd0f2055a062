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
  // `unavailable`; installed but not set up for them, or not listening, `off`; listening, `on`.
  // `needsApproval` has no form here.
  static Status status(const std::string& macFolder, uid_t user);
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
