#ifndef TARVIK_PLATFORM_INSTALL_PLACES_H_
#define TARVIK_PLATFORM_INSTALL_PLACES_H_

// Where an install of this build puts its files, fixed when the build is configured. The build
// tree keeps the same layout below its own folder (bin/, libexec/tarvik/).

#include <string>
#include <string_view>

namespace platform {

struct InstallPlaces {
  static std::string_view prefix();             // /usr for a /usr install
  static std::string_view application();        // <prefix>/bin/tarvik
  static std::string_view libexecFolder();      // <prefix>/libexec/tarvik
  static std::string_view helperConfig();       // /etc/tarvik/helper.json for a /usr install
  static std::string_view systemdUnitFolder();  // <prefix>/lib/systemd/system
};

// The program `name` of the install's libexec/tarvik folder.
std::string installedTool(std::string_view name);

}  // namespace platform

#endif  // TARVIK_PLATFORM_INSTALL_PLACES_H_
