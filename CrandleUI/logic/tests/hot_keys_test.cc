/*
 * Drives a HotKeys registry against a backend that writes into a plain struct, so the state of the
 * desktop can be compared after each step. The fixture gives the registry its backend and a
 * refusal callback; the tests then call set, hold, fire and refusedLater and read back the grabs,
 * refusals and presses. The backend holds only a reference to the desktop struct, so that struct
 * must outlive the registry.
 */
#include "CrandleUI/logic/hot_keys.h"

#include <gtest/gtest.h>

namespace crandle::ui {
namespace {

using Names = HotKeys::Names;

// Records what the registry asks of the desktop; refuses the combinations in `taken`.
struct FakeDesktop {
  std::map<HotKeyId, std::string> grabbed;
  std::vector<Shortcut> taken;
  // Counts attempts, refused ones included, so zero proves that the backend was not asked at all.
  int adds = 0;
};

class FakeBackend final : public HotKeyBackend {
 public:
  explicit FakeBackend(FakeDesktop& desktop) : desktop_(desktop) {}

  bool add(const HotKeyId& id, const std::string& name, const Shortcut& shortcut) override {
    ++desktop_.adds;
    if (std::find(desktop_.taken.begin(), desktop_.taken.end(), shortcut) != desktop_.taken.end())
      return false;
    // emplace keeps an entry that is already there, so a second add under an id that was not
    // removed would leave the old name in place.
    desktop_.grabbed.emplace(id, name);
    return true;
  }
  void remove(const HotKeyId& id) override { desktop_.grabbed.erase(id); }

 private:
  FakeDesktop& desktop_;
};

const Shortcut kA{0, Shortcut::Modifiers::command};
const Shortcut kB{11, Shortcut::Modifiers::command};
const Shortcut kC{8, Shortcut::Modifiers::command};

HotKeyId idOf(std::uint32_t number) { return {HotKeyId::familySignature, number}; }

class HotKeysTest : public ::testing::Test {
 protected:
  HotKeysTest() : keys_(std::make_unique<FakeBackend>(desktop_)) {
    keys_.setOnRefused([this](const Names& names) { refusals_.push_back(names); });
  }

  HotKeys::Handler recordPresses() {
    return [this](const std::string& name) { presses_.push_back(name); };
  }

  // Stands before keys_ because members are destroyed in reverse order: the desktop must still
  // exist when the registry releases its grabs.
  FakeDesktop desktop_;
  HotKeys keys_;
  std::vector<Names> refusals_;
  std::vector<std::string> presses_;
};

TEST_F(HotKeysTest, BindingsAreNumberedByNameAndARefusalLeavesTheOthers) {
  desktop_.taken = {kB};
  // Numbers follow the sorted names, not the order given: a is 1, b is 2, c is 3. The refused b
  // still uses up its number, so c is grabbed as 3.
  EXPECT_EQ(keys_.set({{"b", kB}, {"a", kA}, {"c", kC}}, recordPresses()), Names{"b"});
  EXPECT_EQ(refusals_, std::vector<Names>{{"b"}});
  EXPECT_EQ(keys_.registeredCount(), 2u);
  EXPECT_EQ(desktop_.grabbed, (std::map<HotKeyId, std::string>{{idOf(1), "a"}, {idOf(3), "c"}}));
  keys_.fire(idOf(3));
  EXPECT_EQ(presses_, std::vector<std::string>{"c"});
}

TEST_F(HotKeysTest, AnEmptySetUnregistersEverything) {
  keys_.set({{"a", kA}, {"b", kB}}, recordPresses());
  EXPECT_EQ(keys_.set({}, recordPresses()), Names{});
  EXPECT_EQ(keys_.registeredCount(), 0u);
  EXPECT_TRUE(desktop_.grabbed.empty());
}

TEST_F(HotKeysTest, WhileHeldNothingIsRegisteredUntilTheLastHoldGoes) {
  std::vector<bool> heldChanges;
  keys_.setOnHeldChanged([&](bool held) { heldChanges.push_back(held); });
  keys_.hold("a", true);
  keys_.hold("b", true);
  desktop_.taken = {kB};
  // Empty although kB is already taken: while held, nothing is tried, so nothing can be refused
  // yet.
  EXPECT_EQ(keys_.set({{"a", kA}, {"b", kB}}, recordPresses()), Names{});
  EXPECT_EQ(desktop_.adds, 0);
  EXPECT_TRUE(refusals_.empty());
  keys_.hold("a", false);
  // Releasing a name that never held must not count against b, whose hold is still in force.
  keys_.hold("nobody", false);
  EXPECT_TRUE(keys_.isHeld());
  EXPECT_EQ(desktop_.adds, 0);
  keys_.hold("b", false);
  EXPECT_FALSE(keys_.isHeld());
  EXPECT_EQ(keys_.registeredCount(), 1u);
  EXPECT_EQ(refusals_, std::vector<Names>{{"b"}});  // the held registration's refusal, now
  // Two holds give a single true, since the callback hears only the change between held and not
  // held.
  EXPECT_EQ(heldChanges, (std::vector<bool>{true, false}));
}

TEST_F(HotKeysTest, APressMustMatchACurrentIdWhole) {
  keys_.set({{"a", kA}, {"b", kB}, {"c", kC}}, recordPresses());
  keys_.set({{"a", kA}}, recordPresses());
  // Number 3 was c in the first set; the second set has only number 1.
  keys_.fire(idOf(3));                  // from the older registration
  keys_.fire(HotKeyId{0x41424344, 1});  // another signature, a current number
  EXPECT_TRUE(presses_.empty());
  keys_.fire(idOf(1));
  EXPECT_EQ(presses_, std::vector<std::string>{"a"});
}

TEST_F(HotKeysTest, LateRefusalsDropTheirBindingsAndAreReported) {
  keys_.set({{"a", kA}, {"b", kB}}, recordPresses());
  // Number 9 belongs to no binding, so the report names b alone.
  keys_.refusedLater({idOf(2), idOf(9)});
  EXPECT_EQ(refusals_, std::vector<Names>{{"b"}});
  EXPECT_EQ(keys_.registeredCount(), 1u);
  keys_.fire(idOf(2));
  EXPECT_TRUE(presses_.empty());
}

TEST_F(HotKeysTest, EndingTheRegistryReleasesEveryGrab) {
  FakeDesktop desktop;
  {
    HotKeys keys(std::make_unique<FakeBackend>(desktop));
    keys.set({{"a", kA}, {"b", kB}}, {});
    EXPECT_EQ(desktop.grabbed.size(), 2u);
  }
  EXPECT_TRUE(desktop.grabbed.empty());
}

TEST(HotKeysAllowedTest, OnlyDebugBuildsHonourNoHotkeys) {
  EXPECT_TRUE(HotKeys::allowed({"tarvik", "--no-hotkeys"}, false));
  EXPECT_FALSE(HotKeys::allowed({"tarvik", "--no-hotkeys"}, true));
  EXPECT_TRUE(HotKeys::allowed({"tarvik"}, true));
}

}  // namespace
}  // namespace crandle::ui
