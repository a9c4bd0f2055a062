// What the notification control shows for each permission and failed request.

#include "Tarvik/screens/logic/notify_control_look.h"

#include <gtest/gtest.h>

namespace tarvik::screens {
namespace {

using Notify = FirstRun::Notify;
using Does = NotifyControlLook::Button::Does;

// Compares the notification control's whole look for each pairing of permission and failed
// request. A look has three optional parts, the text when allowed, the line when off and a button,
// and the unset parts must be unset in the result too.
TEST(NotifyControlLookTest, TheSixRows) {
  struct Row {
    bool failed;
    std::optional<Notify> state;
    NotifyControlLook look;
  };
  const auto look = [](std::optional<std::string> allowed, std::optional<std::string> offLine,
                       std::optional<NotifyControlLook::Button> button) {
    return NotifyControlLook{.allowed = allowed, .offLine = offLine, .button = button};
  };
  const NotifyControlLook on = look("On", std::nullopt, std::nullopt);
  const NotifyControlLook settings =
      look(std::nullopt, std::nullopt, {{"Open Settings", Does::openSettings}});
  // After a failed request Allow is no longer offered: unless the permission is allowed, the
  // button opens the settings, even when the state is unknown. The off line belongs to a refusal
  // without a failed request.
  const Row rows[] = {
      {true, Notify::allowed, on},
      {true, Notify::refused, settings},
      {true, Notify::notAsked, settings},
      {true, std::nullopt, settings},
      {false, Notify::notAsked, look(std::nullopt, std::nullopt, {{"Allow", Does::allow}})},
      {false, Notify::allowed, on},
      {false, Notify::refused,
       look(std::nullopt, "Off in System Settings", {{"Open Settings", Does::openSettings}})},
      {false, std::nullopt, {}},
  };
  for (const Row& row : rows) {
    // An unknown permission is printed as -1, which keeps it apart from the enum's values.
    EXPECT_EQ(notifyControlLook(row.state, row.failed), row.look)
        << row.failed << " " << (row.state ? static_cast<int>(*row.state) : -1);
  }
  // With no permission known and no failure there is nothing to show.
  EXPECT_TRUE(notifyControlLook(std::nullopt, false).empty());
}

}  // namespace
}  // namespace tarvik::screens
