#include "Tarvik/app/launch_refusal.h"

#include <cstdio>
#include <vector>

#include "TarvikCore/text/words.h"
#include "base/utf8.h"

namespace tarvik {

std::string shownPath(std::string_view path) {
  const std::string repaired = base::repairUtf8(path);
  std::string shown;
  shown.reserve(repaired.size());
  for (const char c : repaired) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\n') {
      shown += "\\n";
    } else if (c == '\t') {
      shown += "\\t";
    } else if (byte < 0x20 || byte == 0x7f) {
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02x", byte);
      shown += escape;
    } else {
      shown.push_back(c);
    }
  }
  return shown;
}

std::string refusalText(const platform::MacRefusal& refusal) {
  using Reason = platform::MacRefusal::Reason;
  const std::string folder = shownPath(refusal.folder);
  std::vector<std::string> users;
  for (const std::string& user : refusal.users) users.push_back(shownPath(user));
  switch (refusal.reason) {
    case Reason::badArguments:
      return Words::launchNeedsValue(refusal.option);
    case Reason::noDataFolder:
      return Words::launchNoDataFolder();
    case Reason::missingFolder:
      return Words::launchNoFolder(folder);
    case Reason::unreadableFolder:
      return Words::launchUnreadable(folder);
    case Reason::noUsers:
      return Words::launchNoUsers(folder);
    case Reason::unknownUser:
      return Words::launchUnknownUser(folder, shownPath(refusal.user), users);
    case Reason::severalUsers:
      return Words::launchSeveralUsers(folder, users);
  }
  return shownPath(refusal.message);
}

}  // namespace tarvik
