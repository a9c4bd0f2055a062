/*
 * Sets interface values on widgets three levels deep and reads them from the innermost: a value
 * set on an ancestor is inherited, the nearest setting wins, and without any the default holds.
 */
#include "CrandleUI/ui_env.h"

#include <gtest/gtest.h>

#include "CrandleUI/testing/screenshot.h"

namespace crandle::ui {
namespace {

TEST(UiEnvTest, ValuesReachTheSubtreeAndTheNearestWins) {
  testing::ensureApplication();
  QWidget root;
  QWidget middle(&root);
  QWidget leaf(&middle);
  EXPECT_EQ(UiEnv::accent(&leaf).name, "selvor");
  EXPECT_FALSE(UiEnv::offscreen(&leaf));
  EXPECT_FALSE(UiEnv::showSettings(&leaf).has_value());
  EXPECT_EQ(UiEnv::reduceMotionOverride(&leaf), std::nullopt);
  EXPECT_FALSE(UiEnv::reduceMotion(&leaf));  // the test's system look does not reduce

  UiEnv::setAccent(&root, Accent(AccentPair::tarvik));
  UiEnv::setReduceMotionOverride(&root, true);
  // An explicit false is a setting of its own: it stops the root's true from reaching the leaf,
  // which an unset value would let through.
  UiEnv::setReduceMotionOverride(&middle, false);
  UiEnv::setOffscreen(&middle, true);
  int opened = 0;
  UiEnv::setShowSettings(&root, SettingsOpener{[&] { ++opened; }});
  EXPECT_EQ(UiEnv::accent(&leaf).name, "tarvik");
  EXPECT_FALSE(UiEnv::reduceMotion(&leaf));
  EXPECT_TRUE(UiEnv::reduceMotion(&root));
  EXPECT_TRUE(UiEnv::offscreen(&leaf));
  // Values travel downwards, so the root does not see what the middle widget was given.
  EXPECT_FALSE(UiEnv::offscreen(&root));
  UiEnv::showSettings(&leaf)->open();
  EXPECT_EQ(opened, 1);

  UiEnv::setAppearance(&middle, AppearanceMatch::dark);
  EXPECT_EQ(UiEnv::appearance(&leaf), AppearanceMatch::dark);
  EXPECT_EQ(UiEnv::appearance(&root), AppearanceMatch::light);
}

}  // namespace
}  // namespace crandle::ui
