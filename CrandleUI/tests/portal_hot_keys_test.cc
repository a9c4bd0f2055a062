/*
 * Runs global shortcuts against a fake portal on a private D-Bus daemon, so the user's session bus
 * is not involved. Bindings go from the client connection to the portal, whose refusals and key
 * presses come back later as messages, which is why the test waits for them.
 */
#include "CrandleUI/portal_hot_keys.h"

#include <gtest/gtest.h>

#include "CrandleUI/testing/private_bus.h"
#include "CrandleUI/testing/screenshot.h"
#include "CrandleUI/testing/test_global_shortcuts.h"

namespace crandle::ui {
namespace {

using Modifiers = Shortcut::Modifiers;

TEST(PortalHotKeysTest, BindsEveryBindingReportsTheMissingLaterAndFiresBoundIds) {
  testing::ensureApplication();
  const auto bus = testing::PrivateBus::start();
  ASSERT_TRUE(bus) << "dbus-daemon did not start";
  testing::TestGlobalShortcuts portal(bus->connect("portal"));
  ASSERT_TRUE(portal.served());
  QDBusConnection client = bus->connect("client");
  EXPECT_TRUE(PortalHotKeys::offered(client));

  // The refusal and the handler for it are both in place before the keys are set, so the answer
  // cannot be missed.
  portal.refuse({"hold"});
  HotKeys keys(std::make_unique<PortalHotKeys>(client));
  std::vector<HotKeys::Names> refusals;
  keys.setOnRefused([&](const HotKeys::Names& names) { refusals.push_back(names); });
  std::vector<std::string> presses;
  const auto refusedAtOnce = keys.set(
      {{"scan", {1, Modifiers::shift | Modifiers::command}}, {"hold", {4, Modifiers::control}}},
      [&](const std::string& name) { presses.push_back(name); });
  EXPECT_TRUE(refusedAtOnce.empty());  // the portal answers later

  ASSERT_TRUE(testing::waitFor([&] { return !refusals.empty(); }));
  EXPECT_EQ(refusals, std::vector<HotKeys::Names>{{"hold"}});
  ASSERT_EQ(portal.asked().size(), 2);
  // The portal sees "hold" before "scan", although "scan" is given first.
  EXPECT_EQ(portal.asked()[1].id, "scan");
  // Shift and command become SHIFT and LOGO, and key code 1 becomes the letter s.
  EXPECT_EQ(portal.asked()[1].properties.value("preferred_trigger").toString(), "SHIFT+LOGO+s");
  EXPECT_EQ(keys.registeredCount(), 1u);

  portal.activate("scan");
  portal.activate("hold");
  portal.activate("unknown");
  ASSERT_TRUE(testing::waitFor([&] { return !presses.empty(); }));
  // The condition never holds, so this just lets time pass for stray presses of the refused or
  // unknown id to arrive.
  testing::waitFor([] { return false; }, 0.2);
  EXPECT_EQ(presses, std::vector<std::string>{"scan"});
}

TEST(PortalHotKeysTest, ABusWithoutThePortalDoesNotOfferIt) {
  testing::ensureApplication();
  const auto bus = testing::PrivateBus::start();
  ASSERT_TRUE(bus) << "dbus-daemon did not start";
  // The daemon runs, but nothing on it serves the portal.
  EXPECT_FALSE(PortalHotKeys::offered(bus->connect("alone")));
}

}  // namespace
}  // namespace crandle::ui
