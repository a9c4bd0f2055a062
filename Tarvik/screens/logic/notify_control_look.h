#ifndef TARVIK_TARVIK_SCREENS_LOGIC_NOTIFY_CONTROL_LOOK_H_
#define TARVIK_TARVIK_SCREENS_LOGIC_NOTIFY_CONTROL_LOOK_H_

// What the notification control shows for the permission as last read and whether the last
// request for it failed: the "On" mark, a button that asks or opens the settings, the line
// that says it is off, or nothing while the permission has not been read.

#include <optional>
#include <string>

#include "TarvikCore/app/first_run.h"

namespace tarvik::screens {

struct NotifyControlLook {
  struct Button {
    enum class Does { allow, openSettings };
    std::string title;
    Does does;

    friend bool operator==(const Button&, const Button&) = default;
  };

  // The check mark in the accent's ink and this text beside it.
  std::optional<std::string> allowed;
  // Over the button, in the caption font.
  std::optional<std::string> offLine;
  std::optional<Button> button;

  bool empty() const { return !allowed && !offLine && !button; }

  friend bool operator==(const NotifyControlLook&, const NotifyControlLook&) = default;
};

NotifyControlLook notifyControlLook(std::optional<FirstRun::Notify> state, bool failed);

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_LOGIC_NOTIFY_CONTROL_LOOK_H_
