// The program `tarvik` with a tray: under the test's own X server and a private session bus
// that serves a StatusNotifierWatcher, its item registers, and an Activate call over D-Bus
// opens the panel under it while a second one closes it; its tooltip names the product. The
// panel's window on the screen is painted as the panel alone is, light and dark, with a
// compositor and without. Without a watcher there is no tray: the main window's menus open by
// mouse, and closing the window ends the program.

#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "CrandleUI/backdrop.h"
#include "CrandleUI/testing/private_bus.h"
#include "CrandleUI/testing/screenshot.h"
#include "CrandleUI/testing/test_portal.h"
#include "CrandleUI/testing/test_status_watcher.h"
#include "CrandleUI/testing/x_server.h"
#include "CrandleUI/ui_env.h"
#include "Tarvik/app/tests/program_home.h"
#include "Tarvik/app/tests/shown_windows.h"
#include "TarvikCore/helper/helper_identity.h"

namespace tarvik {
namespace {

using crandle::ui::testing::waitFor;

constexpr int kPanelWidth = 380;
constexpr int kMainWidth = 980;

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

// Talks to the test's X server as a person and a window manager would: clicks, and the close
// a window manager asks of a window.
class XDesk {
 public:
  explicit XDesk(const QString& display)
      : connection_(xcb_connect(display.toUtf8().constData(), nullptr)) {}
  ~XDesk() { xcb_disconnect(connection_); }

  // A click of the first button at `at` on the screen.
  void click(QPoint at) {
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    xcb_test_fake_input(connection_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root,
                        static_cast<int16_t>(at.x()), static_cast<int16_t>(at.y()), 0);
    xcb_test_fake_input(connection_, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, root, 0, 0, 0);
    xcb_test_fake_input(connection_, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, root, 0, 0, 0);
    xcb_flush(connection_);
  }

  // Asks the top-level window `window` to close, as a window manager does.
  void askToClose(std::uint32_t window) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom("WM_PROTOCOLS");
    message.data.data32[0] = atom("WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(connection_, false, window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection_);
  }

 private:
  xcb_atom_t atom(const char* name) {
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> reply(
        xcb_intern_atom_reply(
            connection_,
            xcb_intern_atom(connection_, false, static_cast<uint16_t>(strlen(name)), name),
            nullptr),
        &free);
    return reply ? reply->atom : XCB_ATOM_NONE;
  }

  xcb_connection_t* connection_;
};

// The shown top-level window `width` wide, when there is one.
std::optional<testing::ShownWindow> shownOfWidth(const QString& display, int width) {
  for (const testing::ShownWindow& window : testing::shownWindows(display))
    if (window.frame.width() == width) return window;
  return std::nullopt;
}

bool panelShown(const QString& display) { return shownOfWidth(display, kPanelWidth).has_value(); }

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

  // Starts the program onboarded on the test's X server, with a tray on the bus; false when
  // its item did not register.
  bool startWithTray(const crandle::ui::testing::XServer& x,
                     const crandle::ui::testing::PrivateBus& bus) {
    onboard();
    if (HasFatalFailure()) return false;
    QProcessEnvironment tray = inHome(x.programEnvironment());
    tray.insert("DBUS_SESSION_BUS_ADDRESS", bus.address());
    program.setProcessEnvironment(tray);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(TARVIK_PROGRAM, {});
    return waitFor([&] { return !watcher->items().isEmpty(); }, 30) &&
           waitFor([&] { return QFile::exists(home.filePath("first-window")); }, 30);
  }

  // The tray's activation of the item, as a click on its icon.
  void activate() {
    QDBusMessage call = QDBusMessage::createMethodCall(
        watcher->items().first(), "/StatusNotifierItem", "org.kde.StatusNotifierItem", "Activate");
    call << 10 << 10;
    watcherBus.call(call, QDBus::NoBlock);
  }

  void serveTray(const crandle::ui::testing::PrivateBus& bus) {
    watcherBus = bus.connect("watcher");
    watcher = std::make_unique<crandle::ui::testing::TestStatusWatcher>(watcherBus);
    ASSERT_TRUE(watcher->served());
  }

  void TearDown() override {
    if (program.state() == QProcess::NotRunning) return;
    program.terminate();
    EXPECT_TRUE(program.waitForFinished(10'000));
  }

  QDBusConnection watcherBus{QString()};
  std::unique_ptr<crandle::ui::testing::TestStatusWatcher> watcher;
  QProcess program;
};

TEST_F(TrayProgramTest, TheItemRegistersAndEachActivationTogglesThePanel) {
  crandle::ui::testing::XServer x;
  ASSERT_FALSE(x.display().isEmpty()) << "Xvfb did not start";
  const auto bus = crandle::ui::testing::PrivateBus::start();
  ASSERT_TRUE(bus) << "dbus-daemon did not start";
  serveTray(*bus);
  ASSERT_TRUE(startWithTray(x, *bus)) << "no item registered";
  EXPECT_TRUE(waitFor([&] {
    return toolTipTitle(watcherBus, watcher->items().first()) == "Tarvik";
  })) << toolTipTitle(watcherBus, watcher->items().first()).toStdString();
  EXPECT_FALSE(panelShown(x.display()));

  activate();
  EXPECT_TRUE(waitFor([&] { return panelShown(x.display()); }, 10));
  // The main window on the Status area of the demo Mac, with the panel over it once it is in.
  QTest::qWait(3000);
  crandle::ui::testing::savePng(screenImage(x.display()), "tray-program-panel");
  activate();
  EXPECT_TRUE(waitFor([&] { return !panelShown(x.display()); }, 10));
}

// Without a StatusNotifierWatcher there is no tray: the main window's menu button opens the
// menus, and closing the window ends the program.
TEST_F(TrayProgramTest, WithoutATrayTheMenusOpenByMouseAndClosingTheWindowEndsTheProgram) {
  crandle::ui::testing::XServer x;
  ASSERT_FALSE(x.display().isEmpty()) << "Xvfb did not start";
  const auto bus = crandle::ui::testing::PrivateBus::start();
  ASSERT_TRUE(bus) << "dbus-daemon did not start";
  onboard();
  QProcessEnvironment noTray = inHome(x.programEnvironment());
  noTray.insert("DBUS_SESSION_BUS_ADDRESS", bus->address());
  program.setProcessEnvironment(noTray);
  program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  program.start(TARVIK_PROGRAM, {});
  ASSERT_TRUE(waitFor([&] { return shownOfWidth(x.display(), kMainWidth).has_value(); }, 30))
      << "no main window";
  QTest::qWait(500);
  const testing::ShownWindow main = *shownOfWidth(x.display(), kMainWidth);
  const std::size_t shown = testing::shownWindows(x.display()).size();

  XDesk desk(x.display());
  // The menu button stands third after the close and minimize buttons, at the top leading
  // corner.
  desk.click(main.frame.topLeft() + QPoint(12 + 2 * 22 + 7, 12 + 7));
  ASSERT_TRUE(waitFor([&] { return testing::shownWindows(x.display()).size() > shown; }, 10))
      << "no menu opened";
  QTest::qWait(300);
  crandle::ui::testing::savePng(screenImage(x.display()), "program-menus-without-tray");
  desk.click(main.frame.topLeft() + QPoint(main.frame.width() / 2, main.frame.height() - 20));
  ASSERT_TRUE(waitFor([&] { return testing::shownWindows(x.display()).size() == shown; }, 10));

  desk.askToClose(main.id);
  ASSERT_TRUE(program.waitForFinished(15'000)) << "closing the window left the program running";
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0);
}

struct PanelScene {
  crandle::ui::AppearanceMatch look;
  bool compositor;
};

void PrintTo(const PanelScene& scene, std::ostream* out) {
  *out << (scene.look == crandle::ui::AppearanceMatch::dark ? "dark" : "light")
       << (scene.compositor ? ", composited" : "");
}

class TrayPanelPaintTest : public TrayProgramTest,
                           public ::testing::WithParamInterface<PanelScene> {};

// The panel's backdrop as the kit paints it, at the size of `frame`, in `look`.
QImage backdropOf(QSize size, crandle::ui::AppearanceMatch look) {
  QWidget reader;
  crandle::ui::UiEnv::setAppearance(&reader, look);
  crandle::ui::UiEnv::setAccent(&reader, crandle::ui::Accent(crandle::AccentPair::tarvik));
  crandle::ui::UiEnv::setOffscreen(&reader, false);
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  crandle::ui::Backdrop::paint(painter, QRectF(QPointF(0, 0), QSizeF(size)), &reader);
  return image;
}

TEST_P(TrayPanelPaintTest, ThePanelOnTheScreenShowsItsBackdrop) {
  const PanelScene scene = GetParam();
  crandle::ui::testing::XServer x;
  ASSERT_FALSE(x.display().isEmpty()) << "Xvfb did not start";
  QProcess compositor;
  if (scene.compositor) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", x.display());
    compositor.setProcessEnvironment(env);
    compositor.start("xcompmgr", {});
    if (!compositor.waitForStarted(5'000)) GTEST_SKIP() << "no xcompmgr to start";
  }
  const auto bus = crandle::ui::testing::PrivateBus::start();
  ASSERT_TRUE(bus) << "dbus-daemon did not start";
  crandle::ui::testing::TestPortal portal(bus->connect("portal"));
  ASSERT_TRUE(portal.served());
  portal.set(
      "org.freedesktop.appearance", "color-scheme",
      QVariant::fromValue(static_cast<uint>(scene.look == crandle::ui::AppearanceMatch::dark)));
  serveTray(*bus);
  ASSERT_TRUE(startWithTray(x, *bus)) << "no item registered";

  activate();
  ASSERT_TRUE(waitFor([&] { return panelShown(x.display()); }, 10));
  const QRect frame = shownOfWidth(x.display(), kPanelWidth)->frame;
  // Points where only the backdrop shows: above the name, and along the bottom edge.
  const QImage expected = backdropOf(frame.size(), scene.look);
  const int bottom = frame.height() - 6;
  const std::vector<QPoint> points = {QPoint(60, 7), QPoint(190, 7), QPoint(320, 7),
                                      QPoint(190, bottom)};
  const auto near = [](const QColor& got, const QColor& want) {
    return std::abs(got.red() - want.red()) <= 8 && std::abs(got.green() - want.green()) <= 8 &&
           std::abs(got.blue() - want.blue()) <= 8;
  };
  // The panel's motion and the compositor take their time on a loaded machine: the backdrop
  // must settle, however long that takes within the limit.
  QImage shown;
  waitFor(
      [&] {
        shown = screenImage(x.display()).copy(frame);
        return std::all_of(points.begin(), points.end(), [&](const QPoint at) {
          return near(shown.pixelColor(at), expected.pixelColor(at));
        });
      },
      10);
  const QString name = QString("tray-program-panel-%1%2")
                           .arg(scene.look == crandle::ui::AppearanceMatch::dark ? "dark" : "light")
                           .arg(scene.compositor ? "-composited" : "");
  crandle::ui::testing::savePng(shown, name);
  for (const QPoint at : points) {
    SCOPED_TRACE(std::to_string(at.x()) + "," + std::to_string(at.y()));
    const QColor want = expected.pixelColor(at);
    const QColor got = shown.pixelColor(at);
    EXPECT_NEAR(got.red(), want.red(), 8);
    EXPECT_NEAR(got.green(), want.green(), 8);
    EXPECT_NEAR(got.blue(), want.blue(), 8);
  }
}

INSTANTIATE_TEST_SUITE_P(Scenes, TrayPanelPaintTest,
                         ::testing::Values(PanelScene{crandle::ui::AppearanceMatch::light, false},
                                           PanelScene{crandle::ui::AppearanceMatch::dark, false},
                                           PanelScene{crandle::ui::AppearanceMatch::dark, true}),
                         [](const auto& info) {
                           return std::string(info.param.look == crandle::ui::AppearanceMatch::dark
                                                  ? "dark"
                                                  : "light") +
                                  (info.param.compositor ? "Composited" : "");
                         });

}  // namespace
}  // namespace tarvik
