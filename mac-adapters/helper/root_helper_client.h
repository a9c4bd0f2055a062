#ifndef TARVIK_MAC_ADAPTERS_HELPER_ROOT_HELPER_CLIENT_H_
#define TARVIK_MAC_ADAPTERS_HELPER_ROOT_HELPER_CLIENT_H_

// The application's side of TarvikHelper: whether the helper is set up for the Mac it looks at,
// setting it up, and one request with its reply. The helper listens on a Unix-domain socket in
// a root-owned folder; each request has a connection of its own, and the client checks that the
// server is root's before it writes a byte.

#include <sys/types.h>

#include <optional>
#include <stdexcept>
#include <string>

#include "TarvikCore/helper/helper_state.h"
#include "TarvikCore/helper/root_helper_reply.h"
#include "TarvikCore/helper/root_helper_request.h"
#include "platform/helper_registration/helper_setup.h"

namespace tarvik {

// Why the helper could not be set up: the setup tool's own message where it gave one.
class HelperSetupError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class RootHelperClient {
 public:
  // How long the application waits for a reply.
  static constexpr double kTimeout = 30.0;
  // How long the administrator has to answer the password prompt.
  static constexpr double kSetupLimit = 300.0;

  // The helper's mach service of this build.
  static const std::string& machService();
  // `machService()` followed by ".plist".
  static const std::string& plistName();

  // Sends `request` to the helper and waits at most `timeout` seconds. Never throws: every
  // failure is a reply with the refusal `failed` (detail: the connection error's text, "the
  // helper is not root's", "the helper closed the connection", "no answer"; none when the reply
  // does not decode). The helper's own refusals come back unchanged.
  static RootHelperReply send(const RootHelperRequest& request, double timeout);
  // The same to the socket at `socketPath` whose server runs as `serverUID`.
  static RootHelperReply send(const RootHelperRequest& request, double timeout,
                              const std::string& socketPath, uid_t serverUID);

  // Whether the helper is set up for the Mac folder `macFolder` and this user.
  static HelperState status(const std::string& macFolder);
  static HelperState status(const platform::HelperPlaces& places, const std::string& macFolder,
                            uid_t user);

  // What setting the helper up runs: pkexec with the install's setup tool.
  struct SetupRun {
    std::string pkexec = "/usr/bin/pkexec";
    std::string setupTool{};  // <prefix>/libexec/tarvik/tarvik-helper-setup
    double limit = kSetupLimit;
  };
  static SetupRun installedSetup();

  // The folder on the way to `macFolder` that keeps the helper from serving it: the first one
  // from "/" down that is not root's alone (platform::firstOpenFolderOnWay); none when every
  // folder is.
  static std::optional<std::string> blockedBy(const std::string& macFolder);

  // Sets the helper up for `macFolder` and getuid(): an administrator approves it once through
  // polkit. Throws HelperSetupError, without asking anyone, when the helper cannot serve the
  // folder (`blockedBy`), and when pkexec is missing, finds no one to ask, the prompt is
  // dismissed or the tool fails.
  static void turnOn(const std::string& macFolder);
  static void turnOn(const SetupRun& run, const std::string& macFolder, uid_t user);
};

}  // namespace tarvik

#endif  // TARVIK_MAC_ADAPTERS_HELPER_ROOT_HELPER_CLIENT_H_
