#include "CrandleUI/system_look.h"

#include <gtest/gtest.h>

#include <QDBusVariant>
#include <QTest>

#include "CrandleUI/testing/private_bus.h"
#include "CrandleUI/testing/screenshot.h"
#include "CrandleUI/testing/test_portal.h"

namespace crandle::ui {
namespace {

const QString kGnomeGroup = QStringLiteral("org.gnome.desktop.interface");

class SystemLookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::ensureApplication();
    bus_ = testing::PrivateBus::start();
    ASSERT_TRUE(bus_) << "dbus-daemon did not start";
    portal_ = std::make_unique<testing::TestPortal>(bus_->connect("portal"));
    ASSERT_TRUE(portal_->served());
  }

  std::unique_ptr<testing::PrivateBus> bus_;
  std::unique_ptr<testing::TestPortal> portal_;
};

TEST_F(SystemLookTest, GnomeAnimationsOffMeansReduceMotion) {
  portal_->set(kGnomeGroup, "enable-animations", false);
  SystemLook look(bus_->connect("reader"));
  EXPECT_TRUE(testing::waitFor([&] { return look.reduceMotion(); }));
}

TEST_F(SystemLookTest, FollowsTheColourSchemeAndItsChanges) {
  portal_->set("org.freedesktop.appearance", "color-scheme", 1u);
  SystemLook look(bus_->connect("reader"));
  EXPECT_TRUE(testing::waitFor([&] { return look.appearance() == AppearanceMatch::dark; }));
  int changes = 0;
  QObject::connect(&look, &SystemLook::changed, [&] { ++changes; });
  portal_->set("org.freedesktop.appearance", "color-scheme", 2u);
  EXPECT_TRUE(testing::waitFor([&] { return look.appearance() == AppearanceMatch::light; }));
  portal_->set("org.kde.kdeglobals.KDE", "AnimationDurationFactor", 0.0);
  EXPECT_TRUE(testing::waitFor([&] { return look.reduceMotion(); }));
  portal_->set("org.kde.kdeglobals.KDE", "AnimationDurationFactor", 1.0);
  EXPECT_TRUE(testing::waitFor([&] { return !look.reduceMotion(); }));
  EXPECT_GE(changes, 3);
}

TEST(SystemLookFallbackTest, WithoutAPortalThePaletteDecidesAndMotionIsNotReduced) {
  testing::ensureApplication();
  SystemLook look(std::nullopt);
  EXPECT_FALSE(look.reduceMotion());
  const QPalette saved = QGuiApplication::palette();
  QPalette dark = saved;
  dark.setColor(QPalette::Window, QColor(30, 30, 30));
  QGuiApplication::setPalette(dark);
  EXPECT_EQ(look.appearance(), AppearanceMatch::dark);
  QPalette light = saved;
  light.setColor(QPalette::Window, QColor(240, 240, 240));
  QGuiApplication::setPalette(light);
  EXPECT_EQ(look.appearance(), AppearanceMatch::light);
  QGuiApplication::setPalette(saved);
}

}  // namespace
}  // namespace crandle::ui
