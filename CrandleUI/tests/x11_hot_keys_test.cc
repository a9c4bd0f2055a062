#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <QProcess>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "CrandleUI/testing/screenshot.h"
#include "CrandleUI/testing/x_server.h"

namespace crandle::ui {
namespace {

// X key codes: evdev + 8.
constexpr xcb_keycode_t kControlKey = 29 + 8;
constexpr xcb_keycode_t kJ = 36 + 8;
constexpr xcb_keycode_t kK = 37 + 8;
constexpr xcb_keycode_t kQ = 16 + 8;
constexpr xcb_keycode_t kNumLock = 69 + 8;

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

  // Puts the NumLock key on the modifier `index` (0 Shift … 7 Mod5) alone.
  bool moveNumLockTo(int index) {
    auto* reply =
        xcb_get_modifier_mapping_reply(connection_, xcb_get_modifier_mapping(connection_), nullptr);
    if (!reply) return false;
    const int per = reply->keycodes_per_modifier;
    std::vector<xcb_keycode_t> keys(xcb_get_modifier_mapping_keycodes(reply),
                                    xcb_get_modifier_mapping_keycodes(reply) + 8 * per);
    std::free(reply);
    std::replace(keys.begin(), keys.end(), kNumLock, xcb_keycode_t(0));
    keys[index * per] = kNumLock;
    auto* set = xcb_set_modifier_mapping_reply(
        connection_, xcb_set_modifier_mapping(connection_, per, keys.data()), nullptr);
    const bool done = set && set->status == XCB_MAPPING_STATUS_SUCCESS;
    std::free(set);
    return done;
  }

  // Makes `key` type `lower` and `upper`.
  void remap(xcb_keycode_t key, xcb_keysym_t lower, xcb_keysym_t upper) {
    const xcb_keysym_t symbols[] = {lower, upper};
    xcb_change_keyboard_mapping(connection_, 1, key, 2, symbols);
    xcb_flush(connection_);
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

// Its own X server, another client of it and the probe, started when the test says.
class X11HotKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::ensureApplication();
    x_ = std::make_unique<testing::XServer>();
    ASSERT_FALSE(x_->display().isEmpty()) << "Xvfb did not start";
    other_ = std::make_unique<OtherClient>(x_->display());
    ASSERT_TRUE(other_->connected());
  }

  bool startProbe() {
    probe_ = std::make_unique<Probe>(*x_);
    return probe_->says("ready");
  }
  Probe& probe() { return *probe_; }
  OtherClient& other() { return *other_; }
  std::string said() const { return probe_->lines().join(" | ").toStdString(); }

 private:
  std::unique_ptr<testing::XServer> x_;
  std::unique_ptr<OtherClient> other_;
  std::unique_ptr<Probe> probe_;
};

TEST_F(X11HotKeysTest, GrabsAreRefusedWhereTakenFireOnPressesAndGoWhenCleared) {
  ASSERT_TRUE(other().grab(kK, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1));
  ASSERT_TRUE(startProbe()) << said();
  // "taken" is Control-Option-K (Mac key 40), "free" Control-J (Mac key 38).
  probe().tell("set taken 40 3 free 38 1");
  EXPECT_TRUE(probe().says("refused taken")) << said();

  other().pressWithControl(kJ);
  EXPECT_TRUE(probe().says("pressed free")) << said();
  EXPECT_FALSE(other().grab(kJ, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_2));  // NumLock's variant too

  probe().tell("clear");
  ASSERT_TRUE(probe().says("cleared"));
  EXPECT_TRUE(other().grab(kJ, XCB_MOD_MASK_CONTROL));
  EXPECT_TRUE(other().grab(kJ, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_LOCK));
}

// NumLock's variant of a grab follows the server's modifier map, here NumLock on Mod3.
TEST_F(X11HotKeysTest, GrabsFollowWhereTheModifierMapPutsNumLock) {
  ASSERT_TRUE(other().moveNumLockTo(5));
  ASSERT_TRUE(startProbe()) << said();
  probe().tell("set free 38 1");
  ASSERT_TRUE(probe().says("refused")) << said();
  EXPECT_FALSE(other().grab(kJ, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_3));
  EXPECT_FALSE(other().grab(kJ, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_3 | XCB_MOD_MASK_LOCK));
  EXPECT_TRUE(other().grab(kJ, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_2));
}

// A key's character follows a change of the server's keymap while the program runs.
TEST_F(X11HotKeysTest, TheLayoutsCharacterFollowsAKeymapChange) {
  ASSERT_TRUE(startProbe()) << said();
  probe().tell("char 12");  // the key right of Tab
  ASSERT_TRUE(probe().says("char q")) << said();
  other().remap(kQ, 'a', 'A');
  // The change reaches the probe in its own time: ask until it tells.
  EXPECT_TRUE(testing::waitFor(
      [&] {
        probe().tell("char 12");
        return probe().says("char a", 0.2);
      },
      10))
      << said();
}

}  // namespace
}  // namespace crandle::ui
