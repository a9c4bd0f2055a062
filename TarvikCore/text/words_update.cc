// The update check's texts.

#include "TarvikCore/text/word_lookup.h"
#include "TarvikCore/text/words.h"

namespace tarvik {

using words::kept;
using words::say;

// The version is inserted as the caller gives it: nothing here parses or compares versions.
// Deciding which update text applies is up to the caller, and these functions only supply the
// wording for each outcome.
std::string Words::updateAvailable(std::string_view displayVersion) {
  return say<"update.available">(displayVersion);
}
const std::string& Words::updateDownload() { return kept<"update.download">(); }
const std::string& Words::updateReleasePage() { return kept<"update.releasePage">(); }
const std::string& Words::updateBadSignature() { return kept<"update.badSignature">(); }
std::string Words::updateNewest(std::string_view version) { return say<"update.newest">(version); }
const std::string& Words::updateFailed() { return kept<"update.failed">(); }

}  // namespace tarvik
