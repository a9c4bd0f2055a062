#ifndef TARVIK_TARVIK_MODEL_STARTUP_NOTICES_H_
#define TARVIK_TARVIK_MODEL_STARTUP_NOTICES_H_

// The notifications of a batch of startup changes, and whether the screens show that
// notifications are off.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "TarvikCore/app/first_run.h"

namespace tarvik {

// One notification: its identifier, title and line.
struct Notice {
  std::string id;
  std::string title;
  std::string line;

  friend bool operator==(const Notice&, const Notice&) = default;
};

// Posts one to three notices one by one in order; four or more as one "startup-many" summary
// that counts them; none for none.
void postStartupNotices(const std::vector<Notice>& notices,
                        const std::function<void(const Notice&)>& notify);

// True when notifications were refused, or when the last ask failed and they are not allowed.
bool notificationsOff(const std::optional<FirstRun::Notify>& notify, bool notifyFailed);

}  // namespace tarvik

#endif  // TARVIK_TARVIK_MODEL_STARTUP_NOTICES_H_
