#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <QProcess>
#include <cstdlib>

#include "CrandleUI/testing/screenshot.h"
#include "CrandleUI/testing/x_server.h"

namespace crandle::ui {
namespace {

// X key codes: evdev + 8.
constexpr xcb_keycode_t kControlKey = 29 + 8;
constexpr xcb_keycode_t kJ = 36 + 8;
constexpr xcb_keycode_t kK = 37 + 8;

// Another client of the same X server: it grabs combinations and fakes key presses.
class OtherClient {
 public:
  explicit OtherClient(const QString& display)
      : connection_(xcb_connect(display.toUtf8().constData(), nullptr)),
        root_(xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root) {}
  ~OtherClient() { xcb_disconnect(connection_); }

  bool connected() const { return !xcb_connection_has_error(connection_); }

  // Whether the server let this client grab the key with the modifier mask.
  bool grab(xcb_keycode_t key, std::uint16_t mask) {
    xcb_generic_error_t* error = xcb_request_check(
        connection_, xcb_grab_key_checked(connection_, 1, root_, mask, key, XCB_GRAB_MODE_ASYNC,
                                          XCB_GRAB_MODE_ASYNC));
    std::free(error);
    return error == nullptr;
  }

  // Presses and releases `key` while holding Control, through XTEST.
  void pressWithControl(xcb_keycode_t key) {
    for (const auto& [type, code] : {std::pair{XCB_KEY_PRESS, kControlKey},
                                     {XCB_KEY_PRESS, key},
                                     {XCB_KEY_RELEASE, key},
                                     {XCB_KEY_RELEASE, kControlKey}})
      xcb_test_fake_input(connection_, type, code, XCB_CURRENT_TIME, root_, 0, 0, 0);
    xcb_flush(connection_);
  }

 private:
  xcb_connection_t* connection_;
  xcb_window_t root_;
};

// The probe program, driven line by line.
class Probe {
 public:
  explicit Probe(const testing::XServer& x) {
    process_.setProcessEnvironment(x.programEnvironment());
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(TARVIK_HOT_KEY_PROBE, {});
  }
  ~Probe() {
    process_.closeWriteChannel();
    if (!process_.waitForFinished(5000)) process_.kill();
  }

  bool says(const QString& line, double seconds = 10) {
    return testing::waitFor(
        [&] {
          while (process_.canReadLine()) lines_ << QString::fromUtf8(process_.readLine()).trimmed();
          return lines_.contains(line);
        },
        seconds);
  }
  void tell(const QString& line) { process_.write((line + "\n").toUtf8()); }
  const QStringList& lines() const { return lines_; }

 private:
  QProcess process_;
  QStringList lines_;
};

TEST(X11HotKeysTest, GrabsAreRefusedWhereTakenFireOnPressesAndGoWhenCleared) {
  testing::ensureApplication();
  testing::XServer x;
  ASSERT_FALSE(x.display().isEmpty()) << "Xvfb did not start";
  OtherClient other(x.display());
  ASSERT_TRUE(other.connected());
  ASSERT_TRUE(other.grab(kK, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1));

  Probe probe(x);
  ASSERT_TRUE(probe.says("ready")) << probe.lines().join(" | ").toStdString();
  // "taken" is Control-Option-K (Mac key 40), "free" Control-J (Mac key 38).
  probe.tell("set taken 40 3 free 38 1");
  EXPECT_TRUE(probe.says("refused taken")) << probe.lines().join(" | ").toStdString();

  other.pressWithControl(kJ);
  EXPECT_TRUE(probe.says("pressed free")) << probe.lines().join(" | ").toStdString();
  EXPECT_FALSE(other.grab(kJ, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_2));  // NumLock's variant too

  probe.tell("clear");
  ASSERT_TRUE(probe.says("cleared"));
  EXPECT_TRUE(other.grab(kJ, XCB_MOD_MASK_CONTROL));
  EXPECT_TRUE(other.grab(kJ, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_LOCK));
}

}  // namespace
}  // namespace crandle::ui
