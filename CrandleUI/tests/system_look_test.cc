/*
 * Checks how SystemLook learns the appearance and the wish for less motion from a settings portal
 * on D-Bus, and what it falls back on without one. The fixture runs a private bus with a test
 * portal on one connection, and the look reads over another. Answers come asynchronously, so the
 * tests wait for a value instead of reading it at once.
 */
#include "CrandleUI/system_look.h"

#include <gtest/gtest.h>

#include <QDBusVariant>
#include <QTest>
#include <cstdlib>

#include "CrandleUI/testing/private_bus.h"
#include "CrandleUI/testing/screenshot.h"
#include "CrandleUI/testing/test_portal.h"

namespace crandle::ui {
namespace {

const QString kGnomeGroup = QStringLiteral("org.gnome.desktop.interface");

class SystemLookTest : public ::testing::Test {
 protected:
  // The order matters: the application, then the bus, then the portal that connects to it. A
  // failed assertion here keeps the test body from running, so the tests can use both pointers
  // unchecked.
  void SetUp() override {
    testing::ensureApplication();
    bus_ = testing::PrivateBus::start();
    ASSERT_TRUE(bus_) << "dbus-daemon did not start";
    portal_ = std::make_unique<testing::TestPortal>(bus_->connect("portal"));
    ASSERT_TRUE(portal_->served());
  }

  // The bus is declared first so that the portal is destroyed before the bus it is connected to.
  std::unique_ptr<testing::PrivateBus> bus_;
  std::unique_ptr<testing::TestPortal> portal_;
};

TEST_F(SystemLookTest, GnomeAnimationsOffMeansReduceMotion) {
  // The value is set before the look exists, so it has to be found by reading the portal and not
  // through a change.
  portal_->set(kGnomeGroup, "enable-animations", false);
  SystemLook look(bus_->connect("reader"));
  EXPECT_TRUE(testing::waitFor([&] { return look.reduceMotion(); }));
}

TEST_F(SystemLookTest, FollowsTheColourSchemeAndItsChanges) {
  portal_->set("org.freedesktop.appearance", "color-scheme", 1u);
  SystemLook look(bus_->connect("reader"));
  EXPECT_TRUE(testing::waitFor([&] { return look.appearance() == AppearanceMatch::dark; }));
  int changes = 0;
  // Connected only once the first value has arrived, so the count covers the three writes below:
  // light, motion reduced, motion restored. One write may signal more than once, hence at least 3.
  QObject::connect(&look, &SystemLook::changed, [&] { ++changes; });
  portal_->set("org.freedesktop.appearance", "color-scheme", 2u);
  EXPECT_TRUE(testing::waitFor([&] { return look.appearance() == AppearanceMatch::light; }));
  portal_->set("org.kde.kdeglobals.KDE", "AnimationDurationFactor", 0.0);
  EXPECT_TRUE(testing::waitFor([&] { return look.reduceMotion(); }));
  portal_->set("org.kde.kdeglobals.KDE", "AnimationDurationFactor", 1.0);
  EXPECT_TRUE(testing::waitFor([&] { return !look.reduceMotion(); }));
  EXPECT_GE(changes, 3);
}

// The first look in a program is made before anything else there names QDBusVariant, and it
// still hears the portal's changes: here the portal comes after the look, in a fresh start.
TEST(SystemLookFirstTest, TheFirstLookOfAProgramHearsThePortalsChanges) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // the child is a fresh start of this program
  EXPECT_EXIT(
      {
        testing::ensureApplication();
        const auto heard = [] {
          // The bus, look and portal are locals of this lambda because std::_Exit runs no
          // destructors. On return they end in reverse order, the bus last.
          const auto bus = testing::PrivateBus::start();
          if (!bus) return false;
          SystemLook look(bus->connect("reader"));
          testing::TestPortal portal(bus->connect("portal"));
          portal.set("org.freedesktop.appearance", "color-scheme", 1u);
          return portal.served() &&
                 testing::waitFor([&] { return look.appearance() == AppearanceMatch::dark; });
        };
        // The bus is stopped before the child leaves, so that it holds no pipe of the test's.
        std::_Exit(heard() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(SystemLookFallbackTest, WithoutAPortalThePaletteDecidesAndMotionIsNotReduced) {
  testing::ensureApplication();
  SystemLook look(std::nullopt);
  EXPECT_FALSE(look.reduceMotion());
  // The palette belongs to the whole application, so it is put back at the end for the tests that
  // follow.
  const QPalette saved = QGuiApplication::palette();
  QPalette dark = saved;
  dark.setColor(QPalette::Window, QColor(30, 30, 30));
  QGuiApplication::setPalette(dark);
  // No wait is needed here: the look answers from the palette as it is at the time of the call.
  EXPECT_EQ(look.appearance(), AppearanceMatch::dark);
  QPalette light = saved;
  light.setColor(QPalette::Window, QColor(240, 240, 240));
  QGuiApplication::setPalette(light);
  EXPECT_EQ(look.appearance(), AppearanceMatch::light);
  QGuiApplication::setPalette(saved);
}

}  // namespace
}  // namespace crandle::ui
