/*
 * Checks how several ColorLink objects share one colour panel. Each test opens links on a
 * FakePanel, lets pick play the user's choice and looks at which receiver was told. The active
 * link is state shared by all links, so the tests also check that it is cleared when a link is
 * closed or destroyed.
 */
#include "CrandleUI/logic/colour_well.h"

#include <gtest/gtest.h>

#include <map>

namespace crandle::ui {
namespace {

class FakePanel final : public ColorPanel {
 public:
  void showAlpha(bool shown) override { alpha = shown; }
  void setColor(const Rgba& now) override { color_ = now; }
  Rgba color() const override { return color_; }
  std::size_t observe(std::function<void()> changed) override {
    observers[next] = std::move(changed);
    // Numbers only rise, so a forgotten registration's number is never given out again.
    return next++;
  }
  void forget(std::size_t registration) override { observers.erase(registration); }
  void orderFront() override { ++fronts; }

  // The user picks a colour.
  void pick(const Rgba& now) {
    // The colour is stored before anyone is told, so an observer that calls color() reads the new
    // one.
    color_ = now;
    // Works on a copy because a receiver may destroy its link, which erases the entry from
    // observers during the loop.
    const auto told = observers;
    for (const auto& [id, changed] : told) changed();
  }

  bool alpha = false;
  int fronts = 0;
  std::map<std::size_t, std::function<void()>> observers;

 private:
  Rgba color_;
  std::size_t next = 0;
};

constexpr Rgba kRed{1, 0, 0, 1};
constexpr Rgba kBlue{0, 0, 1, 0.5};

TEST(ColourWellTest, OnlyTheLinkOpenedLastReceivesColours) {
  auto panel = std::make_shared<FakePanel>();
  auto a = ColorLink::make(panel);
  auto b = ColorLink::make(panel);
  Rgba toA, toB;
  a->open(kRed, false, [&](const Rgba& c) { toA = c; });
  b->open(kRed, true, [&](const Rgba& c) { toB = c; });
  EXPECT_EQ(ColorLink::active(), b);
  EXPECT_TRUE(panel->alpha);
  panel->pick(kBlue);
  EXPECT_EQ(toB, kBlue);
  // Link a is still registered with the panel but no longer active, so its receiver hears nothing.
  EXPECT_EQ(toA, Rgba{});

  a->open(kRed, false, [&](const Rgba& c) { toA = c; });
  EXPECT_FALSE(panel->alpha);
  EXPECT_EQ(panel->observers.size(), 2u);  // opened again, still one registration each
  panel->pick(kRed);
  EXPECT_EQ(toA, kRed);
  EXPECT_EQ(toB, kBlue);
  // Each of the three open calls brings the panel to the front, the repeated one included.
  EXPECT_EQ(panel->fronts, 3);
}

TEST(ColourWellTest, AClosedActiveLinkLeavesNoneActive) {
  auto panel = std::make_shared<FakePanel>();
  auto a = ColorLink::make(panel);
  int heard = 0;
  a->open(kRed, false, [&](const Rgba&) { ++heard; });
  a->close();
  EXPECT_FALSE(a->listening());
  EXPECT_EQ(ColorLink::active(), nullptr);
  panel->pick(kBlue);
  EXPECT_EQ(heard, 0);

  // Closing a link that is not active leaves the active one alone.
  auto b = ColorLink::make(panel);
  b->open(kRed, false, [&](const Rgba&) { ++heard; });
  a->close();
  EXPECT_EQ(ColorLink::active(), b);
}

TEST(ColourWellTest, ALinkThatIsGoneReadsAsNoneAndForgetsItsRegistration) {
  auto panel = std::make_shared<FakePanel>();
  int heard = 0;
  {
    // Leaving the block drops the only owner, so this also shows that being active does not keep a
    // link alive.
    auto a = ColorLink::make(panel);
    a->open(kRed, false, [&](const Rgba&) { ++heard; });
  }
  EXPECT_EQ(ColorLink::active(), nullptr);
  EXPECT_TRUE(panel->observers.empty());
  panel->pick(kBlue);
  EXPECT_EQ(heard, 0);
}

TEST(ColourWellTest, AReceiverMayCloseItsOwnLink) {
  auto panel = std::make_shared<FakePanel>();
  auto a = ColorLink::make(panel);
  // The receiver resets the variable that owns the link while that link is still delivering the
  // colour.
  a->open(kRed, false, [&](const Rgba&) { a.reset(); });
  panel->pick(kBlue);
  EXPECT_EQ(a, nullptr);
  EXPECT_EQ(ColorLink::active(), nullptr);
}

}  // namespace
}  // namespace crandle::ui
