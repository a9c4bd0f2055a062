// The desktop's notification center on a private session bus with a fake server: the
// permission, what a post sends, markup escaping, and which clicks come back.

#include "Tarvik/app/notices/desktop_notices.h"

#include <gtest/gtest.h>

#include "CrandleUI/testing/private_bus.h"
#include "CrandleUI/testing/screenshot.h"
#include "Tarvik/app/tests/fake_notification_server.h"
#include "TarvikCore/testing/english_catalog.h"

namespace tarvik {
namespace {

using crandle::ui::testing::PrivateBus;
using crandle::ui::testing::waitFor;
using testing::FakeNotificationServer;
using Notify = FirstRun::Notify;

// The two capability lists differ in body-markup alone, so a difference in the body a server
// receives comes down to markup support.
const QStringList kMarkup{QStringLiteral("body"), QStringLiteral("body-markup"),
                          QStringLiteral("actions")};
const QStringList kPlain{QStringLiteral("body"), QStringLiteral("actions")};

// Wires a real DesktopNotices and Notices to a bus of the test's own. No server runs until a test
// calls serve(), so each test chooses whether one exists and what it can do.
class DesktopNoticesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    crandle::ui::testing::ensureApplication();
    testing::useEnglishCatalog();
    // A fatal failure here keeps the test body from running, so nothing below ever uses a missing
    // bus.
    bus = PrivateBus::start();
    ASSERT_TRUE(bus) << "dbus-daemon did not start";
    // The connection is handed over as a function, not made here, and it reads the bus member when
    // called. Identifiers of accepted clicks collect in clicked, in order of arrival.
    desktop = std::make_unique<DesktopNotices>(
        [this] { return bus->connect(QStringLiteral("app")); },
        [this](const std::string& identifier) { clicked.push_back(identifier); });
    notices = std::make_unique<Notices>(desktop->center(), "com.example.tarvik");
  }

  std::unique_ptr<FakeNotificationServer> serve(const QStringList& capabilities) {
    auto server = std::make_unique<FakeNotificationServer>(bus->connect(QStringLiteral("server")),
                                                           capabilities);
    // EXPECT, since ASSERT can't be used in a function that returns a value; a test goes on even
    // if the name was not obtained.
    EXPECT_TRUE(server->served());
    return server;
  }

  // Posts and waits until the server has it.
  void post(FakeNotificationServer& server, const std::string& id, const std::string& text) {
    // The count is taken before posting, so the wait ends on this notification and not on an
    // earlier one.
    const std::size_t before = server.posted().size();
    notices->post(id, text, text);
    ASSERT_TRUE(waitFor([&] { return server.posted().size() > before; }));
  }

  // Lets a signal arrive, whatever it leads to.
  static void settle() {
    // The condition never holds, so the event loop runs for the full 0.3 s. Tests that expect no
    // click need this: checked at once, the list would be empty simply because nothing had arrived
    // yet.
    waitFor([] { return false; }, 0.3);
  }

  // Members are destroyed in reverse order: the notices go before the desktop, and both before the
  // bus they talk over.
  std::unique_ptr<PrivateBus> bus;
  std::unique_ptr<DesktopNotices> desktop;
  std::unique_ptr<Notices> notices;
  std::vector<std::string> clicked;
};

TEST_F(DesktopNoticesTest, AllowedWhileAServerRunsRefusedWithout) {
  std::optional<Notify> state;
  notices->readState([&](Notify read) { state = read; });
  ASSERT_TRUE(waitFor([&] { return state.has_value(); }));
  EXPECT_EQ(state, Notify::refused);

  const auto server = serve(kPlain);
  // Without the reset the wait would end at once on the refused answer of the first read.
  state.reset();
  notices->readState([&](Notify read) { state = read; });
  ASSERT_TRUE(waitFor([&] { return state.has_value(); }));
  EXPECT_EQ(state, Notify::allowed);
}

// The bus is reached on the center's first call, and once.
TEST_F(DesktopNoticesTest, TheBusIsReachedOnFirstUseOnly) {
  int reached = 0;
  DesktopNotices later(
      [&] {
        ++reached;
        return bus->connect(QStringLiteral("later"));
      },
      [](const std::string&) {});
  Notices laterNotices(later.center(), "com.example.tarvik");
  EXPECT_EQ(reached, 0) << "made without the bus";
  std::vector<Notify> states;
  // Both reads are started before either answer is awaited, so the second must share the first
  // one's connection even while that read may be pending.
  for (int read = 0; read < 2; ++read)
    laterNotices.readState([&](Notify state) { states.push_back(state); });
  ASSERT_TRUE(waitFor([&] { return states.size() == 2; }));
  EXPECT_EQ(reached, 1);
  EXPECT_EQ(states, (std::vector<Notify>{Notify::refused, Notify::refused})) << "no server runs";
}

// Where no session bus was reached the state is read all the same: nothing can be shown.
TEST_F(DesktopNoticesTest, WithoutASessionBusNotificationsAreRefused) {
  // Naming a connection that was never opened gives a disconnected QDBusConnection; Qt opens
  // nothing here.
  DesktopNotices unconnected([] { return QDBusConnection(QStringLiteral("never connected")); },
                             [](const std::string&) {});
  Notices withoutBus(unconnected.center(), "com.example.tarvik");
  std::optional<Notify> state;
  withoutBus.readState([&](Notify read) { state = read; });
  ASSERT_TRUE(waitFor([&] { return state.has_value(); }));
  EXPECT_EQ(state, Notify::refused);
  std::optional<bool> allowed;
  withoutBus.ask([&](bool granted) { allowed = granted; });
  ASSERT_TRUE(waitFor([&] { return allowed.has_value(); }));
  EXPECT_FALSE(*allowed);
}

TEST_F(DesktopNoticesTest, APostSendsTheAppTheTextsAndTheDefaultAction) {
  const auto server = serve(kPlain);
  post(*server, "scan", "3 files match");
  const FakeNotificationServer::Posted& posted = server->posted().front();
  EXPECT_EQ(posted.app, "Tarvik");
  EXPECT_EQ(posted.icon, "tarvik");
  EXPECT_EQ(posted.summary, "3 files match");
  EXPECT_EQ(posted.body, "3 files match");
  // Actions travel as one flat list of key and label pairs: the key comes back in ActionInvoked,
  // the label is what the user sees.
  EXPECT_EQ(posted.actions,
            (QStringList{QStringLiteral("default"), QStringLiteral("Open Tarvik")}));
}

TEST_F(DesktopNoticesTest, TheBodyIsEscapedOnlyForAServerThatReadsMarkup) {
  const std::string text = "a<b>.pkg & co matches";
  {
    // The block ends this server's life and so frees the service name, which the plain server
    // below has to register.
    const auto server = serve(kMarkup);
    post(*server, "download|/a", text);
    // Only the body may hold markup, so < > and & become entities there while the summary keeps
    // the text as given.
    EXPECT_EQ(server->posted().front().body, "a&lt;b&gt;.pkg &amp; co matches");
    EXPECT_EQ(server->posted().front().summary, QString::fromStdString(text));
  }
  // A second center on its own connection, so that nothing the first may have learned about the
  // markup server can carry over.
  DesktopNotices fresh([this] { return bus->connect(QStringLiteral("app2")); },
                       [](const std::string&) {});
  Notices plainNotices(fresh.center(), "com.example.tarvik");
  const auto server = serve(kPlain);
  plainNotices.post("download|/a", text, text);
  ASSERT_TRUE(waitFor([&] { return !server->posted().empty(); }));
  EXPECT_EQ(server->posted().front().body, QString::fromStdString(text));
}

TEST_F(DesktopNoticesTest, AClickFromTheServerHandsBackTheIdentifierOnce) {
  const auto server = serve(kPlain);
  post(*server, "startup|/Library/LaunchAgents/x.plist", "changed");
  const uint id = server->posted().front().id;
  server->invoke(id, QStringLiteral("default"));
  ASSERT_TRUE(waitFor([&] { return !clicked.empty(); }));
  // The same signal again: the first click used up the id, so this one must add nothing to the
  // list.
  server->invoke(id, QStringLiteral("default"));
  settle();
  EXPECT_EQ(clicked, std::vector<std::string>{"startup|/Library/LaunchAgents/x.plist"});
}

TEST_F(DesktopNoticesTest, ClicksFromOtherClientsOrForUnknownIdsAreDropped) {
  const auto server = serve(kPlain);
  post(*server, "scan", "found");
  const uint id = server->posted().front().id;
  // Another client on the same bus, with a unique name that differs from the server's.
  const QDBusConnection intruder = bus->connect(QStringLiteral("intruder"));
  server->invoke(id, QStringLiteral("default"), intruder);
  // Addressed straight to the connection named app, the one the fixture's center uses, so the
  // sender has to be checked on receipt as well.
  server->invokeAt(id, QStringLiteral("default"), intruder,
                   bus->connect(QStringLiteral("app")).baseService());
  // Only one notification was posted, so an id 100 higher was never issued.
  server->invoke(id + 100, QStringLiteral("default"));
  server->invoke(id, QStringLiteral("other-action"));
  settle();
  EXPECT_TRUE(clicked.empty());
  // The genuine click still works, which shows that signals do arrive and that the dropped ones
  // did not use up the id.
  server->invoke(id, QStringLiteral("default"));
  EXPECT_TRUE(waitFor([&] { return clicked == std::vector<std::string>{"scan"}; }));
}

TEST_F(DesktopNoticesTest, ClosedAndOldNotificationsAreForgotten) {
  const auto server = serve(kPlain);
  post(*server, "closed", "a");
  // The close signal is given time to land before the posts that follow, so the closed entry is
  // dropped for being closed and not for its age.
  server->close(server->posted().front().id);
  settle();
  // The <= posts one more than the limit: with 256, n0 to n256 are 257 notifications, so n0 has to
  // go.
  for (std::size_t i = 0; i <= DesktopNotices::kIssuedLimit; ++i)
    post(*server, "n" + std::to_string(i), "b");
  // The closed one and the oldest open one are gone, the newest is still known.
  server->invoke(server->posted().front().id, QStringLiteral("default"));
  server->invoke(server->posted()[1].id, QStringLiteral("default"));
  settle();
  EXPECT_TRUE(clicked.empty());
  // Index 0 is the closed one and index 1 is n0, so index 2 is n1, the oldest still known.
  // Clicking the newest first gives the order n256, n1.
  server->invoke(server->posted().back().id, QStringLiteral("default"));
  server->invoke(server->posted()[2].id, QStringLiteral("default"));
  EXPECT_TRUE(waitFor([&] { return clicked.size() == 2; }));
  EXPECT_EQ(clicked, (std::vector<std::string>{"n256", "n1"}));
}

}  // namespace
}  // namespace tarvik
