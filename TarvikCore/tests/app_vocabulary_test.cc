// Areas, the first run's buttons and the strict reading of scan links.

#include <gtest/gtest.h>

#include "TarvikCore/app/area.h"
#include "TarvikCore/app/first_run.h"
#include "TarvikCore/app/tarvik_link.h"

namespace tarvik {
namespace {

using Action = FirstRun::Action;
using Button = FirstRun::Button;
using Notify = FirstRun::Notify;

TEST(AreaTest, RawTextsAreExactCaseNames) {
  const auto areas = base::allCases<Area>();
  ASSERT_EQ(areas.size(), 6u);
  EXPECT_EQ(areas.front(), Area::status);
  EXPECT_EQ(areas.back(), Area::log);
  EXPECT_EQ(base::caseNamed<Area>("held"), Area::held);
  EXPECT_EQ(base::caseNamed<Area>("Held"), std::nullopt);
  EXPECT_EQ(base::caseNamed<Area>(""), std::nullopt);
}

TEST(FirstRunTest, ButtonsPerStep) {
  using Buttons = std::vector<Button>;
  // Shared by two checks below: step 2 without an answer about notifications, and a step past the
  // end.
  const Buttons notifyStep{{Action::allowNotifications, false},
                           {Action::notNow, false},
                           {Action::back, false},
                           {Action::runQuickScan, true}};
  EXPECT_EQ(FirstRun::buttons(0, false, Notify::refused), (Buttons{{Action::next, true}}));
  EXPECT_EQ(FirstRun::buttons(1, false, Notify::notAsked),
            (Buttons{{Action::openSystemSettings, true},
                     {Action::quitAndReopen, false},
                     {Action::back, false},
                     {Action::notNow, false}}));
  // With access granted the true flag moves from openSystemSettings to continueOn, and
  // quitAndReopen and notNow disappear. Each list expected in this test has exactly one button
  // with that flag.
  EXPECT_EQ(
      FirstRun::buttons(1, true, Notify::notAsked),
      (Buttons{
          {Action::openSystemSettings, false}, {Action::back, false}, {Action::continueOn, true}}));
  EXPECT_EQ(FirstRun::buttons(2, false, Notify::notAsked), notifyStep);
  EXPECT_EQ(
      FirstRun::buttons(2, true, Notify::allowed),
      (Buttons{{Action::notNow, false}, {Action::back, false}, {Action::runQuickScan, true}}));
  EXPECT_EQ(FirstRun::buttons(2, true, Notify::refused),
            (Buttons{{Action::openNotificationSettings, false},
                     {Action::notNow, false},
                     {Action::back, false},
                     {Action::runQuickScan, true}}));
  // A step number beyond 2 is not an error; it gives the same buttons as step 2.
  EXPECT_EQ(FirstRun::buttons(5, false, Notify::notAsked), notifyStep);
}

TEST(FirstRunTest, EscapeOnlyLeavesTheAccessStepWithoutAccess) {
  // Escape stands for notNow in this one state, where the step does offer that button; with access
  // the button is gone, and so is the escape.
  EXPECT_EQ(FirstRun::escape(1, false), Action::notNow);
  EXPECT_EQ(FirstRun::escape(1, true), std::nullopt);
  EXPECT_EQ(FirstRun::escape(0, false), std::nullopt);
  EXPECT_EQ(FirstRun::escape(2, false), std::nullopt);
}

TEST(ScanLinkTest, AcceptedLinksGiveTheStandardizedPath) {
  // What the reading tolerates: doubled and trailing slashes are folded away, and the part after
  // the host, the fragment, the user and the port are ignored. Percent escapes are decoded in the
  // query's name too, so %70ath is path. A plus sign stays a plus and does not become a space.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"quodlane-tarvik://scan?path=/a//b/", "/a/b"},
      {"quodlane-tarvik://scan?path=%2FUsers%2Fa%20b", "/Users/a b"},
      {"quodlane-tarvik://scan/ignored?path=/a#frag", "/a"},
      {"quodlane-tarvik://scan?path=/a+b", "/a+b"},
      {"quodlane-tarvik://user@scan:7?%70ath=/x", "/x"},
  };
  for (const auto& [link, path] : cases) {
    const auto parsed = parseScanLink(link);
    ASSERT_TRUE(parsed) << link;
    EXPECT_EQ(parsed->string(), path) << link;
  }
}

TEST(ScanLinkTest, RefusedLinks) {
  // Scheme and host must match in exact case, and the query must hold the single item path. Its
  // value must be absolute, not the root, and free of . and .. components; "//" is refused because
  // it folds to the root. After decoding, control characters are refused, including U+0085, which
  // is C2 85 in UTF-8, as are bytes that are not UTF-8 (%FF) and incomplete or non-hex escapes.
  for (std::string_view link : {
           "quodlane-tarvik://Scan?path=/a",
           "Quodlane-Tarvik://scan?path=/a",
           "other://scan?path=/a",
           "quodlane-tarvik://scan?path=/a&path=/b",
           "quodlane-tarvik://scan?path=/a&x=1",
           "quodlane-tarvik://scan?path=a",
           "quodlane-tarvik://scan?path=/a/./b",
           "quodlane-tarvik://scan?path=/a/../b",
           "quodlane-tarvik://scan?path=/",
           "quodlane-tarvik://scan?path=//",
           "quodlane-tarvik://scan?path=",
           "quodlane-tarvik://scan?path",
           "quodlane-tarvik://scan?",
           "quodlane-tarvik://scan",
           "quodlane-tarvik:scan?path=/a",
           "quodlane-tarvik://scan?path=/a%00b",
           "quodlane-tarvik://scan?path=/a%0Ab",
           "quodlane-tarvik://scan?path=/a%7Fb",
           "quodlane-tarvik://scan?path=/a%C2%85b",
           "quodlane-tarvik://scan?path=/a%FFb",
           "quodlane-tarvik://scan?path=/a%zz",
           "quodlane-tarvik://scan?path=/a%2",
       }) {
    EXPECT_EQ(parseScanLink(link), std::nullopt) << link;
  }
}

}  // namespace
}  // namespace tarvik
