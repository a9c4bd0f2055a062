#ifndef TARVIK_MAC_ADAPTERS_RULES_FEED_SESSION_H_
#define TARVIK_MAC_ADAPTERS_RULES_FEED_SESSION_H_

#include <memory>

#include "TarvikCore/scan/rule_feed.h"

namespace tarvik {

// A new session for the rule feed: HTTPS GETs through platform::httpGet (no redirects, no
// cookies, no cache, TLS verified, "User-Agent: Tarvik"), 60 seconds a request and at most 30
// seconds without data.
std::shared_ptr<const HttpGetting> ruleFeedSession();

}  // namespace tarvik

#endif  // TARVIK_MAC_ADAPTERS_RULES_FEED_SESSION_H_
