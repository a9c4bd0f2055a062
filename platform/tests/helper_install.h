#ifndef TARVIK_PLATFORM_TESTS_HELPER_INSTALL_H_
#define TARVIK_PLATFORM_TESTS_HELPER_INSTALL_H_

// An install of a helper laid out in a test's folder: the helper, its units and the application
// (which is also the running program), with its configuration and socket places named.

#include <unistd.h>

#include "platform/helper_registration/helper_setup.h"
#include "platform/tests/temporary_folder.h"

namespace platform::testing {

inline HelperPlaces laidOutHelperInstall(const TemporaryFolder& folder) {
  for (const auto* file :
       {"libexec/tarvik-helper", "units/helper.socket", "units/helper.service", "bin/tarvik"}) {
    folder.file(file, "x");
  }
  return HelperPlaces{.helperProgram = folder.at("libexec/tarvik-helper"),
                      .socketUnit = folder.at("units/helper.socket"),
                      .serviceUnit = folder.at("units/helper.service"),
                      .config = folder.at("etc/helper.json"),
                      .socket = folder.at("run/helper"),
                      .installedApp = folder.at("bin/tarvik"),
                      .ownProgram = folder.at("bin/tarvik"),
                      .ownerUID = ::getuid()};
}

}  // namespace platform::testing

#endif  // TARVIK_PLATFORM_TESTS_HELPER_INSTALL_H_
