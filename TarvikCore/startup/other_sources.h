#ifndef TARVIK_TARVIKCORE_STARTUP_OTHER_SOURCES_H_
#define TARVIK_TARVIKCORE_STARTUP_OTHER_SOURCES_H_

#include <vector>

#include "RimvaleCore/bundles/app_identity.h"
#include "RimvaleCore/files/node.h"
#include "TarvikCore/startup/inventory.h"
#include "TarvikCore/startup/startup_item.h"
#include "TarvikCore/startup/unopened_place.h"

namespace tarvik {

// A login item or system extension inside `app`: its bundle id as label, its executable as
// program, the bundle folder's signature, `app` as owner (inside), and its Info.plist and
// executable as pin files (pinBundleFiles). Nothing more is read.
StartupItem readBundleItem(const Inventory& inventory, const rimvale::Node& bundle,
                           StartupItem::Kind kind, const rimvale::AppIdentity& app);

// A kernel extension of the local library: its bundle id as label, the bundle folder as its
// program with the folder's signature, its owner, and its Info.plist and executable as pin
// files (pinBundleFiles). Nothing more is read.
StartupItem readKernelExtension(const Inventory& inventory, const rimvale::Node& bundle);

// The login and then the logout hook of the login window's preferences in the local library,
// each a non-empty text run as one argument: zero, one or two items, read to the end. The
// settings file is an unopened place when it gave nothing and the Mac refuses it.
StartupRead readLoginHooks(const Inventory& inventory);

}  // namespace tarvik

#endif  // TARVIK_TARVIKCORE_STARTUP_OTHER_SOURCES_H_
