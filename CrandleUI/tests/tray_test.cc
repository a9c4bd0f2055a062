/*
 * Runs the probe program under a private X server and message bus and follows it from outside. The
 * probe registers its icon with the test's watcher, the test activates the icon over D-Bus, and
 * the probe's printed lines tell when the panel was shown and closed. The probe switches the
 * desktop itself once the panel is up, so the test just waits for the last line.
 */
#include <gtest/gtest.h>

#include <QDBusMessage>
#include <QProcess>

#include "CrandleUI/testing/private_bus.h"
#include "CrandleUI/testing/screenshot.h"
#include "CrandleUI/testing/test_status_watcher.h"
#include "CrandleUI/testing/x_server.h"

namespace crandle::ui {
namespace {

TEST(TrayTest, TheIconRegistersOverDBusItsActivationShowsThePanelAndADesktopSwitchClosesIt) {
  testing::ensureApplication();
  testing::XServer x;
  ASSERT_FALSE(x.display().isEmpty()) << "Xvfb did not start";
  const auto bus = testing::PrivateBus::start();
  ASSERT_TRUE(bus) << "dbus-daemon did not start";
  QDBusConnection connection = bus->connect("watcher");
  testing::TestStatusWatcher watcher(connection);
  // The watcher must own its name before the probe starts and looks for a tray.
  ASSERT_TRUE(watcher.served());

  QProcess probe;
  QProcessEnvironment environment = x.programEnvironment();
  environment.insert("DBUS_SESSION_BUS_ADDRESS", bus->address());
  probe.setProcessEnvironment(environment);
  // Errors go to the test's own output, leaving standard output for the lines read below.
  probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  probe.start(TARVIK_TRAY_PROBE, {});
  QStringList lines;
  const auto readLines = [&] {
    while (probe.canReadLine()) lines << QString::fromUtf8(probe.readLine()).trimmed();
  };
  ASSERT_TRUE(testing::waitFor([&] { return !watcher.items().isEmpty(); }, 20))
      << "no item registered";
  EXPECT_TRUE(testing::waitFor([&] { return readLines(), lines.contains("tray available"); }));

  QDBusMessage activate = QDBusMessage::createMethodCall(
      watcher.items().first(), "/StatusNotifierItem", "org.kde.StatusNotifierItem", "Activate");
  activate << 10 << 10;
  connection.call(activate, QDBus::NoBlock);
  EXPECT_TRUE(testing::waitFor([&] { return readLines(), lines.contains("shown"); }, 10))
      << lines.join(" | ").toStdString();
  EXPECT_TRUE(testing::waitFor([&] { return readLines(), lines.contains("closed"); }, 10))
      << lines.join(" | ").toStdString();
  // The probe's event loop does not end by itself.
  probe.kill();
  probe.waitForFinished(5000);
}

}  // namespace
}  // namespace crandle::ui
