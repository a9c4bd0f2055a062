#ifndef TARVIK_RIMVALE_ADAPTERS_UPDATES_CURRENT_SYSTEM_H_
#define TARVIK_RIMVALE_ADAPTERS_UPDATES_CURRENT_SYSTEM_H_

#include "RimvaleCore/updates/system_facts.h"
#include "platform/mac_choice.h"

namespace rimvale {

// The facts of the chosen Mac, from its SystemVersion.plist read through its own disk: "0.0.0"
// when the folder cannot be opened or states no version.
SystemFacts currentSystemFacts(const platform::MacChoice& mac);

}  // namespace rimvale

#endif  // TARVIK_RIMVALE_ADAPTERS_UPDATES_CURRENT_SYSTEM_H_
