// The program `tarvik` with a tray: under the test's own X server and a private session bus
// that serves a StatusNotifierWatcher, its item registers, and an Activate call over D-Bus
// opens the panel under it while a second one closes it.

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QDBusMessage>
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
#include "TarvikCore/helper/helper_identity.h"

namespace tarvik {
namespace {

using crandle::ui::testing::waitFor;

// The widths of the top-level windows the X server shows now.
std::vector<int> shownWidths(const QString& display) {
  std::vector<int> widths;
  xcb_connection_t* connection = xcb_connect(display.toUtf8().constData(), nullptr);
  if (xcb_connection_has_error(connection)) {
    xcb_disconnect(connection);
    return widths;
  }
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  std::unique_ptr<xcb_query_tree_reply_t, decltype(&free)> tree(
      xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr), &free);
  if (tree) {
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
      std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&free)> attributes(
          xcb_get_window_attributes_reply(
              connection, xcb_get_window_attributes(connection, children[i]), nullptr),
          &free);
      if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) continue;
      std::unique_ptr<xcb_get_geometry_reply_t, decltype(&free)> geometry(
          xcb_get_geometry_reply(connection, xcb_get_geometry(connection, children[i]), nullptr),
          &free);
      if (geometry) widths.push_back(geometry->width);
    }
  }
  xcb_disconnect(connection);
  return widths;
}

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

bool panelShown(const QString& display) {
  return std::ranges::count(shownWidths(display), 380) > 0;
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
