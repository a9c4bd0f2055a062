#include "CrandleUI/tray_presence.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <memory>
#include <optional>

#include "CrandleUI/testing/private_bus.h"
#include "CrandleUI/testing/screenshot.h"
#include "CrandleUI/testing/silent_status_watcher.h"
#include "CrandleUI/testing/test_status_watcher.h"

namespace crandle::ui {
namespace {

using testing::waitFor;

class TrayPresenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::ensureApplication();
    bus = testing::PrivateBus::start();
    ASSERT_TRUE(bus) << "dbus-daemon did not start";
    app = bus->connect("presence-app");
    stranger = bus->connect("presence-stranger");
  }

  void follow() {
    presence.emplace(app, [this] { return xembedTray; });
  }

  // Another connection on the bus sends the watcher's signal `name` from the watcher's path.
  void strangerSays(const char* name) {
    stranger.send(QDBusMessage::createSignal("/StatusNotifierWatcher",
                                             "org.kde.StatusNotifierWatcher", name));
    // Once both connections have had an answer from the bus, the signal has reached the
    // presence's connection ahead of the answer, and the events run after hand it on.
    const QDBusMessage id = QDBusMessage::createMethodCall(
        "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetId");
    stranger.call(id);
    app.call(id);
    QCoreApplication::processEvents();
  }

  std::unique_ptr<testing::PrivateBus> bus;
  QDBusConnection app{QString()};
  QDBusConnection stranger{QString()};
  bool xembedTray = false;
  std::optional<TrayPresence> presence;
};

// The watcher's host comes and goes as the watcher says. Any connection can send a signal from
// the watcher's path; only the name's owner is heard.
TEST_F(TrayPresenceTest, FollowsTheWatchersOwnHostSignalsAlone) {
  testing::TestStatusWatcher watcher(bus->connect("presence-watcher"));
  ASSERT_TRUE(watcher.served());
  watcher.setHostRegistered(false);
  follow();
  ASSERT_TRUE(waitFor([&] { return presence->known(); }));
  EXPECT_FALSE(presence->shown());
  strangerSays("StatusNotifierHostRegistered");
  EXPECT_FALSE(waitFor([&] { return presence->shown(); }, 0.5));

  watcher.setHostRegistered(true);
  EXPECT_TRUE(waitFor([&] { return presence->shown(); }));
  watcher.setHostRegistered(false);
  EXPECT_TRUE(waitFor([&] { return !presence->shown(); }));
}

TEST_F(TrayPresenceTest, WithoutAWatcherTheXEmbedTrayCountsAndAHostSignalChangesNothing) {
  xembedTray = true;
  follow();
  ASSERT_TRUE(waitFor([&] { return presence->known(); }));
  EXPECT_TRUE(presence->shown());
  strangerSays("StatusNotifierHostUnregistered");
  EXPECT_FALSE(waitFor([&] { return !presence->shown(); }, 0.5));

  // A watcher that takes the name later is followed, and so is its leaving.
  auto watcher = std::make_unique<testing::TestStatusWatcher>(bus->connect("presence-watcher"));
  ASSERT_TRUE(watcher->served());
  watcher->setHostRegistered(false);
  EXPECT_TRUE(waitFor([&] { return !presence->shown(); }));
  watcher.reset();
  EXPECT_TRUE(waitFor([&] { return presence->shown(); }));
}

// A watcher that owns its name and never answers: nothing waits for it, and once the question
// has gone unanswered long enough there is no tray.
TEST_F(TrayPresenceTest, AWatcherThatNeverAnswersHoldsNothingUp) {
  testing::SilentStatusWatcher silent(bus->address());
  ASSERT_TRUE(silent.served());
  QElapsedTimer clock;
  clock.start();
  follow();
  EXPECT_FALSE(presence->shown());
  EXPECT_LT(clock.elapsed(), 1'000);
  EXPECT_TRUE(waitFor([&] { return presence->known(); }, TrayPresence::kAskTimeoutMs / 1000.0 + 5));
  EXPECT_FALSE(presence->shown());
}

}  // namespace
}  // namespace crandle::ui
