/*
 * Passes a batch of startup notices to the given callback, singly or as one counted summary, and
 * reduces the notification permission to a yes or no.
 */
#include "Tarvik/model/startup_notices.h"

#include "TarvikCore/text/words.h"

namespace tarvik {

void postStartupNotices(const std::vector<Notice>& notices,
                        const std::function<void(const Notice&)>& notify) {
  if (notices.size() <= 3) {
    for (const Notice& notice : notices) notify(notice);
    return;
  }
  notify({"startup-many", Words::changesMany(static_cast<std::int64_t>(notices.size())),
          Words::changesManyLine()});
}

bool notificationsOff(const std::optional<FirstRun::Notify>& notify, bool notifyFailed) {
  using Notify = FirstRun::Notify;
  // An unread permission (nullopt) counts as off only after a failed ask.
  return notify == Notify::refused || (notifyFailed && notify != Notify::allowed);
}

}  // namespace tarvik
