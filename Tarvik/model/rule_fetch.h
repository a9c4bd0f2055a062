#ifndef TARVIK_TARVIK_MODEL_RULE_FETCH_H_
#define TARVIK_TARVIK_MODEL_RULE_FETCH_H_

// One question to the rule feed, as the live sources ask it.

#include <optional>
#include <string_view>

#include "Tarvik/model/rule_check.h"
#include "TarvikCore/scan/rule_feed.h"
#include "TarvikCore/scan/rule_store.h"

namespace tarvik {

// Without a feed: notSetUp. Otherwise fetches the feed's pack through `session` (a failure
// answers offline or the feed's refusal) and hands it to `store`, which installs it when it
// verifies and is newer: its refusal, or new with the installed pack. `appVersion` is the
// application's short version, which a pack may require to be recent enough. Blocks; call it
// off the loop.
RuleCheck fetchRules(const std::optional<RuleFeed>& feed, const HttpGetting& session,
                     RuleStore& store, std::string_view appVersion);

}  // namespace tarvik

#endif  // TARVIK_TARVIK_MODEL_RULE_FETCH_H_
