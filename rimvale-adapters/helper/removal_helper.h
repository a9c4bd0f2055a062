#ifndef TARVIK_RIMVALE_ADAPTERS_HELPER_REMOVAL_HELPER_H_
#define TARVIK_RIMVALE_ADAPTERS_HELPER_REMOVAL_HELPER_H_

// The removal tool's root helper as a program runs it: its root-owned configuration, the live
// service on the Mac folder that configuration names, and the host loop on its socket. The
// configuration is the shared helper format with one addition, the Mac user of each served uid:
//
//   {"mac": "/srv/Mac", "app": "/usr/bin/rimvale", "users": [1000],
//    "macUsers": {"1000": "ann"}}
//
// A served uid without a Mac user has no Trash. Every key is required; unknown keys are refused.

#include <sys/types.h>

#include <map>
#include <optional>
#include <stop_token>
#include <string>

#include "platform/helper_registration/helper_config.h"
#include "platform/mac_tools/mac_tool_table.h"

namespace rimvale {

struct RemovalHelperConfig {
  platform::HelperConfig helper;          // the Mac folder, the accepted program, the users
  std::map<uid_t, std::string> macUsers;  // a plain user name of the Mac for each uid
};

// The configuration at `path`, with readHelperConfigText's checks; nothing when it fails them,
// does not decode strictly, or names a Mac user that is not one plain name.
std::optional<RemovalHelperConfig> readRemovalHelperConfig(const std::string& path,
                                                           uid_t ownerUID = 0);

struct RemovalHelperPlaces {
  std::string config;     // the configuration file
  std::string socket;     // where the helper listens
  std::string temporary;  // the helper's own temporary folder, a Mac path
  uid_t configOwner = 0;
  platform::MacTools tools = platform::MacTools::live();

  // The install's: the configuration beside the shared helper's, named after the mach
  // service, and the socket of HelperClient.
  static RemovalHelperPlaces installed();
};

// Serves the helper until `stop` is asked or its socket fails; why it cannot start otherwise:
// a configuration missing or unsafe, a Mac folder that is not root's alone or cannot be opened,
// a socket that cannot be had.
std::optional<std::string> runRemovalHelper(const RemovalHelperPlaces& places,
                                            std::stop_token stop);

}  // namespace rimvale

#endif  // TARVIK_RIMVALE_ADAPTERS_HELPER_REMOVAL_HELPER_H_
