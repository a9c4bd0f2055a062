/*
 * Picks the catalog sentence for the reason a Mac was refused, first passing the folder and user
 * names it writes in through base::oneLine.
 */
#include "Tarvik/app/launch_refusal.h"

#include <vector>

#include "TarvikCore/text/words.h"
#include "base/one_line.h"

namespace tarvik {

std::string refusalText(const platform::MacRefusal& refusal) {
  using Reason = platform::MacRefusal::Reason;
  const std::string folder = base::oneLine(refusal.folder);
  std::vector<std::string> users;
  for (const std::string& user : refusal.users) users.push_back(base::oneLine(user));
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
      return Words::launchUnknownUser(folder, base::oneLine(refusal.user), users);
    case Reason::severalUsers:
      return Words::launchSeveralUsers(folder, users);
  }
  // Every case above returns, so this is reached only for a reason that none of them lists; the
  // refusal's own message then stands in for a catalog sentence.
  return base::oneLine(refusal.message);
}

}  // namespace tarvik
