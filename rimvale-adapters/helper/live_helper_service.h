#ifndef TARVIK_RIMVALE_ADAPTERS_HELPER_LIVE_HELPER_SERVICE_H_
#define TARVIK_RIMVALE_ADAPTERS_HELPER_LIVE_HELPER_SERVICE_H_

// The service the removal tool's helper runs on the Mac folder its own root-owned
// configuration names (never a request's): the Mac's paths served from that folder, the policy
// over the places of a running Mac without a home ("/var/empty"), with root's parents
// required; tools run through the table of Mac tools; and each served user's Trash found by the
// one rule of the Mac's Trash folders, on the home of the Mac user that serves them (made by
// root on another volume, never in the home).

#include <cstdint>
#include <map>
#include <string>

#include "RimvaleCore/files/item_path.h"
#include "platform/mac_tools/mac_tool_table.h"
#include "rimvale-adapters/helper/helper_service.h"

namespace rimvale {

struct HelperMac {
  std::string folder;                            // the Mac folder, a host path
  std::string user;                              // the Mac user of the stand-ins' switches
  std::map<std::uint32_t, ItemPath> homes = {};  // for each served uid, its Mac user's home
};

// Nothing when the Mac folder cannot be opened. `temporary` is the helper's own temporary
// folder, a Mac path.
std::optional<HelperService> liveHelperService(
    const HelperMac& mac, const std::string& temporary,
    platform::MacTools tools = platform::MacTools::live());

}  // namespace rimvale

#endif  // TARVIK_RIMVALE_ADAPTERS_HELPER_LIVE_HELPER_SERVICE_H_
