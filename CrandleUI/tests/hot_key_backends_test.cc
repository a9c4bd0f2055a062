/*
 * Checks which hot-key mechanism is picked for a platform and session, and how the registry and
 * the launch step behave on top of a backend. Small backends stand in for the system's, so no real
 * key is grabbed.
 */
#include "CrandleUI/hot_key_backends.h"

#include <gtest/gtest.h>

namespace crandle::ui {
namespace {

TEST(HotKeyBackendsTest, X11GrabsServeXcbOutsideWaylandThenThePortalWhereOffered) {
  EXPECT_EQ(hotKeyRoute("xcb", "x11", true), HotKeyRoute::x11);
  EXPECT_EQ(hotKeyRoute("xcb", "", false), HotKeyRoute::x11);
  // The xcb platform alone is not enough: a Wayland session rules out X11 grabs, and then only an
  // offered portal helps.
  EXPECT_EQ(hotKeyRoute("xcb", "wayland", false), HotKeyRoute::unavailable);  // XWayland
  EXPECT_EQ(hotKeyRoute("xcb", "wayland", true), HotKeyRoute::portal);
  EXPECT_EQ(hotKeyRoute("wayland", "wayland", true), HotKeyRoute::portal);
  EXPECT_EQ(hotKeyRoute("wayland", "wayland", false), HotKeyRoute::unavailable);
  EXPECT_EQ(hotKeyRoute("offscreen", "x11", false), HotKeyRoute::unavailable);
}

TEST(HotKeyBackendsTest, WhereUnavailableEveryBindingIsRefusedAndReported) {
  HotKeys keys(unavailableHotKeys());
  std::vector<HotKeys::Names> told;
  keys.setOnRefused([&](const HotKeys::Names& names) { told.push_back(names); });
  const Shortcut a{0, Shortcut::Modifiers::command}, b{11, Shortcut::Modifiers::control};
  // Refused names come back both as the result and through the callback, which must be set before
  // this call to hear of them.
  EXPECT_EQ(keys.set({{"a", a}, {"b", b}}, [](const std::string&) {}), (HotKeys::Names{"a", "b"}));
  EXPECT_EQ(told, (std::vector<HotKeys::Names>{{"a", "b"}}));
  EXPECT_EQ(keys.registeredCount(), 0u);
}

// Counts what a launch registers.
class CountingBackend final : public HotKeyBackend {
 public:
  explicit CountingBackend(int& adds) : adds_(adds) {}
  bool add(const HotKeyId&, const std::string&, const Shortcut&) override { return ++adds_, true; }
  void remove(const HotKeyId&) override {}

 private:
  // The count lives with the test because the registry owns the backend.
  int& adds_;
};

TEST(HotKeyBackendsTest, NoHotkeysCountsOnlyInDebugBuilds) {
  const std::map<std::string, Shortcut> bindings{{"scan", {1, Shortcut::Modifiers::command}}};
  struct Case {
    std::vector<std::string> arguments;
    bool debug;
    bool installs;
  } cases[] = {
      {{"tarvik", "--no-hotkeys"}, false, true},
      {{"tarvik", "--no-hotkeys"}, true, false},
      {{"tarvik", "--login-item"}, true, true},
  };
  for (const Case& c : cases) {
    int adds = 0;
    HotKeys keys(std::make_unique<CountingBackend>(adds));
    const auto refused = installHotKeysAtLaunch(
        keys, bindings, [](const std::string&) {}, c.arguments, c.debug);
    // No value means the install step was skipped, which differs from an install that refused
    // nothing. The flag is ignored when debug is false, so that case still adds one key.
    EXPECT_EQ(refused.has_value(), c.installs) << c.debug;
    EXPECT_EQ(adds, c.installs ? 1 : 0) << c.debug;
  }
}

}  // namespace
}  // namespace crandle::ui
