// Texts for what the desktop lacks: a tray, a file manager, settings, notifications.

#include "TarvikCore/text/word_lookup.h"
#include "TarvikCore/text/words.h"

namespace tarvik {

using words::kept;
using words::say;

// Supplies the texts for quitting while work is under way and for things the desktop does not
// offer; fixed lines are returned by reference, and those that take names are built on each call.
const std::string& Words::quitWhileBusy() { return kept<"desktop.quitBusy">(); }
std::string Words::quitAsk(std::string_view name) { return say<"desktop.quitAsk">(name); }
const std::string& Words::quitWorkDone() { return kept<"desktop.quitDone">(); }
// Both names are text, so a swapped call would compile: `here` goes in first, then `onTheMac`.
std::string Words::noFileManager(std::string_view here, std::string_view onTheMac) {
  return say<"desktop.noFileManager">(here, onTheMac);
}
const std::string& Words::noLoginSettings() { return kept<"desktop.noLoginSettings">(); }
const std::string& Words::noTray() { return kept<"desktop.noTray">(); }
const std::string& Words::noNotifications() { return kept<"desktop.noNotifications">(); }
const std::string& Words::noNotificationsLine() { return kept<"desktop.noNotifications.line">(); }

}  // namespace tarvik
