#ifndef TARVIK_DEMO_DEMO_FEED_H_
#define TARVIK_DEMO_DEMO_FEED_H_

#include <vector>

#include "RimvaleCore/files/item_path.h"
#include "demo/demo_mac.h"

namespace tarvik::demo {

// The demo Mac's rule feed, in "/Library/Application Support/Tarvik Demo Feed".
struct DemoFeed {
  // "feed.plist": the feed's configuration, "TarvikRulesURL" (on 127.0.0.1) and
  // "TarvikRulesKey"; the demo feed is laid out only while this file is missing.
  static rimvale::ItemPath configuration();

  // The feed's files: its configuration and a signed pack in "pack/", signed with a key pair
  // made anew on each call. Only the public key is kept (in the configuration); the private key
  // is dropped once the pack is signed. Empty when no key can be made.
  static std::vector<DemoEntry> entries();
};

}  // namespace tarvik::demo

#endif  // TARVIK_DEMO_DEMO_FEED_H_
