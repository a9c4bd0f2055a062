// The program `tarvik` with a tray: under the test's own X server and a private session bus
// that serves a StatusNotifierWatcher, its item registers, and an Activate call over D-Bus
// opens the panel under it while a second one closes it; its tooltip names the product.

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <memory>
#include <vector>

#include "CrandleUI/testing/private_bus.h"
#include "CrandleUI/testing/screenshot.h"
#include "CrandleUI/testing/test_status_watcher.h"
#include "CrandleUI/testing/x_server.h"
#include "Tarvik/app/tests/program_home.h"
#include "Tarvik/app/tests/shown_windows.h"
#include "TarvikCore/helper/helper_identity.h"

namespace tarvik {
namespace {

using crandle::ui::testing::waitFor;

// What the X server's screen shows now (a 24-bit screen, 32 bits a pixel).
QImage screenImage(const QString& display) {
  QImage image;
  xcb_connection_t* connection = xcb_connect(display.toUtf8().constData(), nullptr);
  if (!xcb_connection_has_error(connection)) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    std::unique_ptr<xcb_get_image_reply_t, decltype(&free)> reply(
        xcb_get_image_reply(connection,
                            xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, 0, 0,
                                          screen->width_in_pixels, screen->height_in_pixels, ~0u),
                            nullptr),
        &free);
    if (reply) {
      image = QImage(xcb_get_image_data(reply.get()), screen->width_in_pixels,
                     screen->height_in_pixels, QImage::Format_RGB32)
                  .copy();
    }
  }
  xcb_disconnect(connection);
  return image;
}

// The title of the item's tooltip (the StatusNotifierItem's ToolTip: icon name, icon pixmaps,
// title, text); empty when it cannot be read.
QString toolTipTitle(QDBusConnection& connection, const QString& item) {
  QDBusMessage get = QDBusMessage::createMethodCall(item, "/StatusNotifierItem",
                                                    "org.freedesktop.DBus.Properties", "Get");
  get << "org.kde.StatusNotifierItem"
      << "ToolTip";
  const QDBusMessage reply = connection.call(get);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
  const QDBusArgument toolTip =
      reply.arguments().first().value<QDBusVariant>().variant().value<QDBusArgument>();
  QString iconName;
  QString title;
  QString text;
  toolTip.beginStructure();
  toolTip >> iconName;
  toolTip.beginArray();
  while (!toolTip.atEnd()) {
    int width = 0;
    int height = 0;
    QByteArray pixels;
    toolTip.beginStructure();
    toolTip >> width >> height >> pixels;
    toolTip.endStructure();
  }
  toolTip.endArray();
  toolTip >> title >> text;
  toolTip.endStructure();
  return title;
}

bool panelShown(const QString& display) {
  return std::ranges::any_of(
      testing::shownWindows(display),
      [](const testing::ShownWindow& window) { return window.width == 380; });
}

class TrayProgramTest : public testing::ProgramHome {
 protected:
  // Lays out the demo Mac through a first launch, then marks the first run as done.
  void onboard() {
    QProcess first;
    first.setProcessEnvironment(offscreen());
    first.start(TARVIK_PROGRAM, {});
    ASSERT_TRUE(waitFor([&] { return QFile::exists(home.filePath("first-window")); }, 30));
    first.terminate();
    ASSERT_TRUE(first.waitForFinished(10'000));
    QFile::remove(home.filePath("first-window"));
    const QString folder =
        home.filePath("data/tarvik/demo-mac/Users/fixture/Library/Application Support/") +
        QString::fromStdString(HelperIdentity::bundleID(HelperIdentity::Program::app));
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile settings(QDir(folder).filePath("settings.json"));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly | QIODevice::Truncate));
    settings.write(R"({"onboarded":true})");
  }
};

TEST_F(TrayProgramTest, TheItemRegistersAndEachActivationTogglesThePanel) {
  crandle::ui::testing::XServer x;
  ASSERT_FALSE(x.display().isEmpty()) << "Xvfb did not start";
  const auto bus = crandle::ui::testing::PrivateBus::start();
  ASSERT_TRUE(bus) << "dbus-daemon did not start";
  QDBusConnection connection = bus->connect("watcher");
  crandle::ui::testing::TestStatusWatcher watcher(connection);
  ASSERT_TRUE(watcher.served());
  onboard();

  QProcess program;
  QProcessEnvironment tray = inHome(x.programEnvironment());
  tray.insert("DBUS_SESSION_BUS_ADDRESS", bus->address());
  program.setProcessEnvironment(tray);
  program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  program.start(TARVIK_PROGRAM, {});
  ASSERT_TRUE(waitFor([&] { return !watcher.items().isEmpty(); }, 30)) << "no item registered";
  EXPECT_TRUE(waitFor([&] {
    return toolTipTitle(connection, watcher.items().first()) == "Tarvik";
  })) << toolTipTitle(connection, watcher.items().first()).toStdString();
  ASSERT_TRUE(waitFor([&] { return QFile::exists(home.filePath("first-window")); }, 30));
  EXPECT_FALSE(panelShown(x.display()));

  const auto activate = [&] {
    QDBusMessage call = QDBusMessage::createMethodCall(
        watcher.items().first(), "/StatusNotifierItem", "org.kde.StatusNotifierItem", "Activate");
    call << 10 << 10;
    connection.call(call, QDBus::NoBlock);
  };
  activate();
  EXPECT_TRUE(waitFor([&] { return panelShown(x.display()); }, 10));
  // The main window on the Status area of the demo Mac, with the panel over it once it is in.
  QTest::qWait(3000);
  crandle::ui::testing::savePng(screenImage(x.display()), "tray-program-panel");
  activate();
  EXPECT_TRUE(waitFor([&] { return !panelShown(x.display()); }, 10));

  program.terminate();
  EXPECT_TRUE(program.waitForFinished(10'000));
}

}  // namespace
}  // namespace tarvik
