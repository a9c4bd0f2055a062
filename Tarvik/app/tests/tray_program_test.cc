// The program `tarvik` with a tray: under the test's own X server and a private session bus
// that serves a StatusNotifierWatcher, its item registers, and an Activate call over D-Bus
// opens the panel under it while a second one closes it; its tooltip names the product. The
// panel's window on the screen is painted as the panel alone is, light and dark, with a
// compositor and without. Without a watcher there is no tray: the main window's menus open by
// mouse, and closing the window ends the program; a watcher that comes later gets the item. A
// tray host that never answers holds up neither the window nor the program's end.

#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "CrandleUI/alert_window.h"
#include "CrandleUI/backdrop.h"
#include "CrandleUI/testing/private_bus.h"
#include "CrandleUI/testing/screenshot.h"
#include "CrandleUI/testing/silent_status_watcher.h"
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
constexpr int kSettingsWidth = 640;

// What the X server's screen shows now in `area` (the whole screen when it is empty), on a
// 24-bit screen with 32 bits a pixel.
QImage screenImage(const QString& display, QRect area = {}) {
  QImage image;
  xcb_connection_t* connection = xcb_connect(display.toUtf8().constData(), nullptr);
  if (!xcb_connection_has_error(connection)) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (area.isEmpty()) area = QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels);
    std::unique_ptr<xcb_get_image_reply_t, decltype(&free)> reply(
        xcb_get_image_reply(
            connection,
            xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root,
                          static_cast<int16_t>(area.x()), static_cast<int16_t>(area.y()),
                          static_cast<uint16_t>(area.width()), static_cast<uint16_t>(area.height()),
                          ~0u),
            nullptr),
        &free);
    if (reply) {
      image =
          QImage(xcb_get_image_data(reply.get()), area.width(), area.height(), QImage::Format_RGB32)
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
    sync();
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
    sync();
  }

 private:
  // Returns once the server has carried out every request sent before: a connection that hangs
  // up right after writing a request may be dropped by the server before it reads that request.
  void sync() {
    free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
  }

  xcb_atom_t atom(const char* name) {
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> reply(
        xcb_intern_atom_reply(
            connection_,
            xcb_intern_atom(connection_, false, static_cast<uint16_t>(strlen(name)), name),
            nullptr),
        &free);
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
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

// Starts xcompmgr on `display`; false when it cannot be started.
bool startCompositor(QProcess& compositor, const QString& display) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("DISPLAY", display);
  compositor.setProcessEnvironment(env);
  compositor.start("xcompmgr", {});
  return compositor.waitForStarted(5'000);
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

  // Starts the program onboarded on the test's X server with `bus` as its session bus; false
  // when the onboarding failed.
  bool launch(const crandle::ui::testing::PrivateBus& bus) {
    onboard();
    if (HasFatalFailure()) return false;
    QProcessEnvironment desktop = inHome(x.programEnvironment());
    desktop.insert("DBUS_SESSION_BUS_ADDRESS", bus.address());
    program.setProcessEnvironment(desktop);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(TARVIK_PROGRAM, {});
    return true;
  }

  // launch() with a tray on the bus; false when its item did not register.
  bool startWithTray(const crandle::ui::testing::PrivateBus& bus) {
    return launch(bus) && waitFor([&] { return !watcher->items().isEmpty(); }, 30) &&
           waitFor([&] { return QFile::exists(home.filePath("first-window")); }, 30);
  }

  // launch() and the main window shown; false when it did not show.
  bool startToMainWindow(const crandle::ui::testing::PrivateBus& bus) {
    return launch(bus) &&
           waitFor([&] { return shownOfWidth(x.display(), kMainWidth).has_value(); }, 30);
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

  // The program quits on SIGTERM, while the test's tray goes on answering it.
  void TearDown() override {
    if (program.state() == QProcess::NotRunning) return;
    program.terminate();
    EXPECT_TRUE(waitFor([&] { return program.state() == QProcess::NotRunning; }, 10));
  }

  // The test's display outlives the program, which TearDown ends.
  crandle::ui::testing::XServer x;
  QDBusConnection watcherBus{QString()};
  std::unique_ptr<crandle::ui::testing::TestStatusWatcher> watcher;
  QProcess program;
};

// A property of the item (org.kde.StatusNotifierItem); invalid when it cannot be read.
QVariant itemProperty(QDBusConnection& connection, const QString& item, const char* name) {
  QDBusMessage get = QDBusMessage::createMethodCall(item, "/StatusNotifierItem",
                                                    "org.freedesktop.DBus.Properties", "Get");
  get << "org.kde.StatusNotifierItem" << name;
  const QDBusMessage reply = connection.call(get);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
  return reply.arguments().first().value<QDBusVariant>().variant();
}

// One entry of a com.canonical.dbusmenu layout: its id and label.
struct MenuEntry {
  int id = 0;
  QString label;
};

// The top level of the menu at `path` of `service`, in order, as a tray reads it (GetLayout);
// separators and entries without a label are left out.
std::vector<MenuEntry> menuEntries(QDBusConnection& connection, const QString& service,
                                   const QString& path) {
  QDBusMessage call =
      QDBusMessage::createMethodCall(service, path, "com.canonical.dbusmenu", "GetLayout");
  call << 0 << 1 << QStringList{"label", "type"};
  const QDBusMessage reply = connection.call(call);
  std::vector<MenuEntry> entries;
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() < 2) return entries;
  const QDBusArgument layout = reply.arguments().at(1).value<QDBusArgument>();
  int id = 0;
  QVariantMap properties;
  layout.beginStructure();
  layout >> id >> properties;
  layout.beginArray();
  while (!layout.atEnd()) {
    QDBusVariant child;
    layout >> child;
    const QDBusArgument entry = child.variant().value<QDBusArgument>();
    int childId = 0;
    QVariantMap childProperties;
    entry.beginStructure();
    entry >> childId >> childProperties;
    entry.endStructure();
    const QString label = childProperties.value("label").toString();
    if (!label.isEmpty()) entries.push_back({childId, label});
  }
  layout.endArray();
  layout.endStructure();
  return entries;
}

TEST_F(TrayProgramTest, TheItemRegistersAndEachActivationTogglesThePanel) {
  ASSERT_FALSE(x.display().isEmpty()) << "Xvfb did not start";
  const auto bus = crandle::ui::testing::PrivateBus::start();
  ASSERT_TRUE(bus) << "dbus-daemon did not start";
  serveTray(*bus);
  ASSERT_TRUE(startWithTray(*bus)) << "no item registered";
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

// The item is titled with the product's name and carries the usual menu, which a tray reads and
// clicks over the desktop's menu protocol: Settings… opens the settings window, Quit ends the
// program as the Quit command does.
TEST_F(TrayProgramTest, TheItemIsTitledAndItsMenuOpensSettingsAndQuits) {
  ASSERT_FALSE(x.display().isEmpty()) << "Xvfb did not start";
  const auto bus = crandle::ui::testing::PrivateBus::start();
  ASSERT_TRUE(bus) << "dbus-daemon did not start";
  serveTray(*bus);
  ASSERT_TRUE(startWithTray(*bus)) << "no item registered";
  const QString item = watcher->items().first();
  EXPECT_EQ(itemProperty(watcherBus, item, "Title").toString(), "Tarvik");
  const QString menu = itemProperty(watcherBus, item, "Menu").value<QDBusObjectPath>().path();
  ASSERT_FALSE(menu.isEmpty());
  ASSERT_NE(menu, "/NO_DBUSMENU");
  // The item's service is its bus name before the first slash.
  const QString service = item.section('/', 0, 0);
  std::vector<MenuEntry> entries;
  ASSERT_TRUE(waitFor([&] {
    entries = menuEntries(watcherBus, service, menu);
    return entries.size() == 4;
  })) << entries.size();
  QStringList labels;
  for (const MenuEntry& entry : entries) labels << entry.label;
  EXPECT_EQ(labels, (QStringList{"Open Tarvik", "Quick Scan", "Settings…", "Quit Tarvik"}));

  const auto click = [&](int id) {
    QDBusMessage event =
        QDBusMessage::createMethodCall(service, menu, "com.canonical.dbusmenu", "Event");
    event << id << QString("clicked") << QVariant::fromValue(QDBusVariant(0)) << 0u;
    watcherBus.call(event, QDBus::NoBlock);
  };
  ASSERT_TRUE(waitFor([&] { return shownOfWidth(x.display(), kMainWidth).has_value(); }, 30));
  click(entries[2].id);
  EXPECT_TRUE(waitFor([&] { return shownOfWidth(x.display(), kSettingsWidth).has_value(); }, 10))
      << "Settings… opened no settings window";
  click(entries[3].id);
  // The test's own tray answers the program while it quits.
  ASSERT_TRUE(waitFor([&] { return program.state() == QProcess::NotRunning; }, 15))
      << "Quit left the program running";
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0);
}

// Without a StatusNotifierWatcher there is no tray: the main window's menu button opens the
// menus, and closing the window ends the program.
TEST_F(TrayProgramTest, WithoutATrayTheMenusOpenByMouseAndClosingTheWindowEndsTheProgram) {
  ASSERT_FALSE(x.display().isEmpty()) << "Xvfb did not start";
  const auto bus = crandle::ui::testing::PrivateBus::start();
  ASSERT_TRUE(bus) << "dbus-daemon did not start";
  ASSERT_TRUE(startToMainWindow(*bus)) << "no main window";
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

// A desktop whose tray comes after the program started (a login item started before the
// panel): the program, which found no tray at its start, puts its item in the tray once it
// comes.
TEST_F(TrayProgramTest, ATrayThatComesAfterTheStartGetsTheItem) {
  ASSERT_FALSE(x.display().isEmpty()) << "Xvfb did not start";
  const auto bus = crandle::ui::testing::PrivateBus::start();
  ASSERT_TRUE(bus) << "dbus-daemon did not start";
  ASSERT_TRUE(startToMainWindow(*bus)) << "no main window";
  // The status item is made after the first frame, and finds no tray then.
  QTest::qWait(1500);
  serveTray(*bus);
  EXPECT_TRUE(waitFor([&] { return !watcher->items().isEmpty(); }, 15)) << "no item registered";
}

// How a person or the session ends the program.
enum class QuitBy { sigterm, closingTheWindow };

void PrintTo(QuitBy by, std::ostream* out) {
  *out << (by == QuitBy::sigterm ? "SIGTERM" : "closing the window");
}

class SilentTrayQuitTest : public TrayProgramTest, public ::testing::WithParamInterface<QuitBy> {};

// A tray host that owns its name on the bus and never answers: the program asks it without
// waiting, so the window opens, and closing it or SIGTERM ends the program at once, taking
// the tray as missing.
TEST_P(SilentTrayQuitTest, QuitsWithinASecond) {
  ASSERT_FALSE(x.display().isEmpty()) << "Xvfb did not start";
  const auto bus = crandle::ui::testing::PrivateBus::start();
  ASSERT_TRUE(bus) << "dbus-daemon did not start";
  crandle::ui::testing::SilentStatusWatcher silent(bus->address());
  ASSERT_TRUE(silent.served());
  ASSERT_TRUE(startToMainWindow(*bus)) << "no main window";
  // The status item is made after the first frame and asks the silent host then.
  QTest::qWait(1500);
  ASSERT_EQ(program.state(), QProcess::Running);
  QElapsedTimer clock;
  clock.start();
  if (GetParam() == QuitBy::sigterm) {
    program.terminate();
  } else {
    XDesk(x.display()).askToClose(shownOfWidth(x.display(), kMainWidth)->id);
  }
  ASSERT_TRUE(program.waitForFinished(10'000)) << "the program kept running";
  EXPECT_LT(clock.elapsed(), 1'000);
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(Ways, SilentTrayQuitTest,
                         ::testing::Values(QuitBy::sigterm, QuitBy::closingTheWindow));

// A display that goes away while the first look still runs on the workers ends the program at
// once: with status 1 after Qt's line, or by SIGPIPE where the program was writing to the
// display's socket as it closed. Either way no teardown at exit runs under the workers, so
// nothing but Qt's own lines follows.
TEST_F(TrayProgramTest, ADisplayThatGoesEndsTheProgramAtOnce) {
  std::optional<crandle::ui::testing::XServer> going(std::in_place);
  ASSERT_FALSE(going->display().isEmpty()) << "Xvfb did not start";
  const auto bus = crandle::ui::testing::PrivateBus::start();
  ASSERT_TRUE(bus) << "dbus-daemon did not start";
  onboard();
  QProcessEnvironment desktop = inHome(going->programEnvironment());
  desktop.insert("DBUS_SESSION_BUS_ADDRESS", bus->address());
  program.setProcessEnvironment(desktop);
  program.start(TARVIK_PROGRAM, {});
  ASSERT_TRUE(waitFor([&] { return QFile::exists(home.filePath("first-window")); }, 30));
  program.readAllStandardError();
  going.reset();
  ASSERT_TRUE(program.waitForFinished(10'000)) << "the program outlived its display";
  const QString said = QString::fromUtf8(program.readAllStandardError());
  // QProcess gives the signal's number as the exit code of a process a signal ended.
  const bool byItsLine = program.exitStatus() == QProcess::NormalExit && program.exitCode() == 1;
  const bool byThePipe =
      program.exitStatus() == QProcess::CrashExit && program.exitCode() == SIGPIPE;
  EXPECT_TRUE(byItsLine || byThePipe)
      << "status " << program.exitStatus() << ", code " << program.exitCode() << "\n"
      << said.toStdString();
  for (const QString& line : said.split('\n', Qt::SkipEmptyParts)) {
    EXPECT_TRUE(line.startsWith("qt.qpa.xcb: ") || line.startsWith("The X11 connection broke"))
        << line.toStdString();
  }
  if (byItsLine) {
    EXPECT_TRUE(said.contains("The X11 connection broke")) << said.toStdString();
  }
}

// A refused start on a display says why in a window of its own as well as on standard error,
// and that window, left alone, closes by itself: a script that started the program goes on.
TEST_F(TrayProgramTest, ARefusalAtStartShowsItsWindowAndEndsByItself) {
  ASSERT_FALSE(x.display().isEmpty()) << "Xvfb did not start";
  const auto bus = crandle::ui::testing::PrivateBus::start();
  ASSERT_TRUE(bus) << "dbus-daemon did not start";
  QProcessEnvironment desktop = inHome(x.programEnvironment());
  desktop.insert("DBUS_SESSION_BUS_ADDRESS", bus->address());
  program.setProcessEnvironment(desktop);
  QElapsedTimer clock;
  clock.start();
  program.start(TARVIK_PROGRAM, {"--mac", home.filePath("nothing-here")});
  std::optional<testing::ShownWindow> window;
  ASSERT_TRUE(waitFor(
      [&] {
        window = shownOfWidth(x.display(), crandle::ui::AlertWindow::kWidth);
        return window.has_value();
      },
      20))
      << "no window";
  QTest::qWait(500);
  crandle::ui::testing::savePng(screenImage(x.display(), window->frame), "refusal-window");
  ASSERT_TRUE(waitFor([&] { return program.state() == QProcess::NotRunning; }, 30))
      << "the window kept the program waiting";
  EXPECT_LT(clock.elapsed(), 30'000);
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 2);
  EXPECT_EQ(QString::fromUtf8(program.readAllStandardError()),
            "tarvik: There is no Mac folder at " + home.filePath("nothing-here") + ".\n");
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
  ASSERT_FALSE(x.display().isEmpty()) << "Xvfb did not start";
  QProcess compositor;
  if (scene.compositor && !startCompositor(compositor, x.display()))
    GTEST_SKIP() << "no xcompmgr to start";
  const auto bus = crandle::ui::testing::PrivateBus::start();
  ASSERT_TRUE(bus) << "dbus-daemon did not start";
  crandle::ui::testing::TestPortal portal(bus->connect("portal"));
  ASSERT_TRUE(portal.served());
  portal.set(
      "org.freedesktop.appearance", "color-scheme",
      QVariant::fromValue(static_cast<uint>(scene.look == crandle::ui::AppearanceMatch::dark)));
  serveTray(*bus);
  ASSERT_TRUE(startWithTray(*bus)) << "no item registered";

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

class TrayPanelTimingTest : public TrayProgramTest, public ::testing::WithParamInterface<bool> {};

// After a click the panel's window shows whole: whenever it is mapped it is at full opacity
// (or has none set), so no fade can hold it half shown, and its backdrop reaches the screen.
// Sampled every few milliseconds over three showings; how soon that happens is printed, not
// judged, since a machine busy with other work delays every paint alike.
TEST_P(TrayPanelTimingTest, ThePanelIsNeverMappedHalfShown) {
  const bool composited = GetParam();
  ASSERT_FALSE(x.display().isEmpty()) << "Xvfb did not start";
  QProcess compositor;
  if (composited && !startCompositor(compositor, x.display()))
    GTEST_SKIP() << "no xcompmgr to start";
  const auto bus = crandle::ui::testing::PrivateBus::start();
  ASSERT_TRUE(bus) << "dbus-daemon did not start";
  serveTray(*bus);
  ASSERT_TRUE(startWithTray(*bus)) << "no item registered";
  // The first showing waits for nothing the later ones do not: the start settles first.
  QTest::qWait(1500);

  constexpr std::uint32_t kOpaque = 0xffffffff;
  const auto near = [](const QColor& got, const QColor& want) {
    return std::abs(got.red() - want.red()) <= 8 && std::abs(got.green() - want.green()) <= 8 &&
           std::abs(got.blue() - want.blue()) <= 8;
  };
  std::vector<qint64> times;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("showing " + std::to_string(round + 1));
    QElapsedTimer clock;
    clock.start();
    activate();
    std::optional<qint64> whole;
    QStringList samples;
    while (!whole && clock.elapsed() < 15'000) {
      QCoreApplication::processEvents();
      const std::optional<testing::ShownWindow> panel = shownOfWidth(x.display(), kPanelWidth);
      if (!panel) continue;
      const std::uint32_t opacity = panel->opacity.value_or(kOpaque);
      const QImage shown = screenImage(x.display(), panel->frame);
      const QImage expected = backdropOf(panel->frame.size(), crandle::ui::AppearanceMatch::light);
      const int bottom = panel->frame.height() - 6;
      bool painted = !shown.isNull();
      for (const QPoint at : {QPoint(60, 7), QPoint(190, 7), QPoint(320, 7), QPoint(190, bottom)})
        painted = painted && near(shown.pixelColor(at), expected.pixelColor(at));
      samples << QString("%1 ms: opacity %2, %3")
                     .arg(clock.elapsed())
                     .arg(opacity)
                     .arg(painted ? "painted" : "not painted");
      EXPECT_EQ(opacity, kOpaque) << samples.join("\n").toStdString();
      if (painted) whole = clock.elapsed();
    }
    ASSERT_TRUE(whole.has_value()) << samples.join("\n").toStdString();
    times.push_back(*whole);
    activate();
    ASSERT_TRUE(waitFor([&] { return !panelShown(x.display()); }, 10));
    QTest::qWait(300);
  }
  std::printf("The panel shown whole after %lld, %lld and %lld ms\n",
              static_cast<long long>(times[0]), static_cast<long long>(times[1]),
              static_cast<long long>(times[2]));
}

INSTANTIATE_TEST_SUITE_P(Desktops, TrayPanelTimingTest, ::testing::Values(false, true),
                         [](const auto& info) {
                           return std::string(info.param ? "Composited" : "Plain");
                         });

}  // namespace
}  // namespace tarvik
