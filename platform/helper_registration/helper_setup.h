#ifndef TARVIK_PLATFORM_HELPER_REGISTRATION_HELPER_SETUP_H_
#define TARVIK_PLATFORM_HELPER_REGISTRATION_HELPER_SETUP_H_

// How far the helper is set up for one Mac folder and one user, read from the files of the
// install: the helper's program and systemd units, its configuration and its socket.

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/helper_registration/helper_config.h"

namespace platform {

// The files that tell, and the owner they must have. `installed` gives those of this build's
// install; tests place them in a folder of their own.
struct HelperPlaces {
  std::string helperProgram;  // <prefix>/libexec/tarvik/tarvik-helper
  std::string socketUnit;     // <systemd unit folder>/<mach service>.socket
  std::string serviceUnit;    // <systemd unit folder>/<mach service>.service
  std::string config;         // the helper's configuration file
  std::string socket;         // /run/tarvik/<mach service>
  std::string installedApp;   // the installed application's executable
  std::string ownProgram;     // the running program's executable
  uid_t ownerUID = 0;         // of the configuration and the socket
  // Reads the configuration: the shared format, unless a helper's own adds to it.
  std::function<std::optional<HelperConfig>(const std::string& path, uid_t owner)> readConfig =
      [](const std::string& path, uid_t owner) { return readHelperConfig(path, owner); };

  static HelperPlaces installed(std::string_view machService);
};

// The unit names of the helper serving `machService`.
std::string helperSocketUnit(std::string_view machService);
std::string helperServiceUnit(std::string_view machService);

enum class HelperSetup {
  notInstalled,   // no helper or units with this install, or this program is not the installed
                  // application (a copy run from a build tree is not)
  notConfigured,  // no configuration, or it names another Mac folder or not this user
  notListening,   // configured, but no socket of the owner
  listening,      // configured, with the owner's socket in place
};

// First match wins, in the order of the cases. Mac folders compare by device and inode; root
// is served whatever the configuration lists.
HelperSetup helperSetup(const HelperPlaces& places, const std::string& macFolder, uid_t user);

}  // namespace platform

#endif  // TARVIK_PLATFORM_HELPER_REGISTRATION_HELPER_SETUP_H_
