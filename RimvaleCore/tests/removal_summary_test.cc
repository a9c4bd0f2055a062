// The removal summary: its lines, lists, notes and button.

#include "RimvaleCore/removal/removal_summary.h"

#include <gtest/gtest.h>

#include "RimvaleCore/tests/removal_fixture.h"

namespace rimvale {
namespace {

using Button = RemovalSummary::Button;
using crandle::TickState;
using test_doubles::appAt;
using test_doubles::exApp;
using test_doubles::matchOf;

// These matches are made from paths alone, with no file system behind them. The explicit size of
// 5000 is what the app line must report.
const Match kSummaryBundle = matchOf("/Applications/Ex.app", Kind::bundle, Tier::certain, 5000);
const Match kSummaryPrefs = matchOf("/Users/me/Library/Preferences/com.ex.app.plist");
const Match kSummaryCaches = matchOf("/Users/me/Library/Caches/com.ex.app", Kind::caches);

// Reduces the summary to the kinds of its lines, in their order, so that a test can compare which
// lines appear without spelling out their items.
std::vector<RemovalKind> kindsOf(const RemovalSummary& summary) {
  std::vector<RemovalKind> kinds;
  for (const auto& line : summary.kinds()) kinds.push_back(line.kind);
  return kinds;
}

TEST(RemovalSummaryTest, OneAppWithItsFiles) {
  // The login item lies inside the bundle. It gets no line of its own and is not among the app
  // line's items, but it makes keepsLoginRow true.
  const Match login =
      matchOf("/Applications/Ex.app/Contents/Library/LoginItems/L.app", Kind::loginItem);
  const Plan plan = Plan::uninstall(
      {Findings{exApp(), {kSummaryCaches, kSummaryBundle, login, kSummaryPrefs}, {}, {}}});
  const RemovalSummary summary(plan, {}, {});
  // The lines follow the order of the kinds and not that of the matches, which were given with the
  // caches first.
  EXPECT_EQ(kindsOf(summary), (std::vector<RemovalKind>{RemovalKind::app, RemovalKind::settings,
                                                        RemovalKind::caches}));
  EXPECT_EQ(summary.kinds()[0].items, std::vector<Match>{kSummaryBundle});
  EXPECT_EQ(summary.kinds()[0].size, 5000);
  EXPECT_EQ(summary.button(), (Button{.kind = Button::Case::uninstall, .name = "Ex"}));
  EXPECT_TRUE(summary.canRun());
  // Two of the four matches count as files: the bundle has the button's name to stand for it, and
  // the login item goes with the bundle.
  EXPECT_EQ(summary.fileCount(), 2u);
  EXPECT_TRUE(summary.keepsLoginRow());
  EXPECT_TRUE(summary.notes().empty());
}

TEST(RemovalSummaryTest, ReceiptsClashesAndUntickedLines) {
  const Match receipt = matchOf("/var/db/receipts/com.ex.pkg.plist", Kind::receipt);
  Match clashed = matchOf("/Users/me/Library/Preferences/com.ex.shared.plist");
  clashed.clash = "Other";
  const Match likely = matchOf("/Users/me/Library/Caches/ex", Kind::caches, Tier::likely);
  // Nothing is ticked by hand yet. The receipt and the clashed file start among the items that
  // stay, and the likely match goes to the maybe list, so none of the three makes a line.
  Plan plan(Purpose::uninstall, {exApp()},
            {kSummaryBundle, receipt, clashed, kSummaryCaches, likely});
  plan.tick(kSummaryCaches.path, false);
  const RemovalSummary unticked(plan, {}, {});
  EXPECT_EQ(unticked.stays(), (std::vector<Match>{receipt, clashed}));
  EXPECT_EQ(unticked.maybe(), std::vector<Match>{likely});
  EXPECT_EQ(kindsOf(unticked), (std::vector<RemovalKind>{RemovalKind::app, RemovalKind::caches}));
  // An unticked item keeps its line, so it can still be ticked again. The line turns off and its
  // size falls to 0, as only ticked items add to it.
  EXPECT_EQ(unticked.kinds()[1].state, TickState::off);
  EXPECT_EQ(unticked.kinds()[1].size, 0);
  // Ticking the receipt takes it out of the staying items and gives it an installer line, which
  // comes last. The clashed file stays where it was.
  plan.tick(receipt.path, true);
  const RemovalSummary ticked(plan, {}, {});
  EXPECT_EQ(ticked.stays(), std::vector<Match>{clashed});
  EXPECT_EQ(ticked.kinds().back().kind, RemovalKind::installer);
}

TEST(RemovalSummaryTest, ButtonsByPurposeAndApps) {
  const AppIdentity other = appAt("/Applications/Other.app", "com.other", {}, "Other");
  const Match otherBundle = matchOf("/Applications/Other.app", Kind::bundle);
  const Plan two(Purpose::uninstall, {exApp(), other}, {kSummaryBundle, otherBundle});
  // Both sets hold bundle IDs. With com.other open the button counts 2 apps, 1 of them open. With
  // com.other refused only Ex is left, so the button gives a name instead of a count. With both
  // refused there is nothing to run.
  struct Case {
    std::set<std::string> open;
    std::set<std::string> refused;
    Button button;
  };
  const Case cases[] = {
      {{}, {}, {.kind = Button::Case::uninstallMany, .count = 2}},
      {{"com.other"}, {}, {.kind = Button::Case::quitAndUninstallMany, .count = 2, .open = 1}},
      {{"com.other"}, {"com.other"}, {.kind = Button::Case::quitAndUninstall, .name = "Ex"}},
      {{}, {"com.ex.app", "com.other"}, {.kind = Button::Case::refused}},
  };
  for (const Case& c : cases) {
    const RemovalSummary summary(two, c.open, c.refused);
    // The kind is cast to a number because a scoped enum has no stream output of its own.
    EXPECT_EQ(summary.button(), c.button) << static_cast<int>(c.button.kind);
    EXPECT_EQ(summary.canRun(), c.button.kind != Button::Case::refused);
  }
  EXPECT_EQ(RemovalSummary(two, {"com.other"}, {}).notes().front(),
            RemovalSummary::Note(RemovalSummary::OpenNote{{"Other"}}));

  // Leftovers leave out the bundle, so three matches give a count of 2.
  const Plan leftovers =
      Plan::leftoversOf(Findings{exApp(), {kSummaryBundle, kSummaryPrefs, kSummaryCaches}, {}, {}});
  EXPECT_EQ(RemovalSummary(leftovers, {}, {}).button(),
            (Button{.kind = Button::Case::removeLeftovers, .count = 2}));
  Plan nothingTicked = leftovers;
  // The plan still has its items, but with none ticked there is nothing to remove and the summary
  // cannot run.
  nothingTicked.tickAll(false);
  EXPECT_FALSE(RemovalSummary(nothingTicked, {}, {}).canRun());
  // A reset gets the default button, and leftovers need no app: the count comes from the one
  // ticked match.
  EXPECT_EQ(RemovalSummary(Plan(Purpose::reset, {}, {kSummaryPrefs}), {}, {}).button(), Button{});
  EXPECT_EQ(RemovalSummary(Plan(Purpose::leftovers, {}, {kSummaryPrefs}), {}, {}).button(),
            (Button{.kind = Button::Case::removeLeftovers, .count = 1}));
}

TEST(RemovalSummaryTest, NotesInTheirOrder) {
  AppIdentity app = exApp();
  app.systemExtensions = {"com.ex.app.ext"};
  const Match daemon1 =
      matchOf("/Library/LaunchDaemons/a.plist", Kind::launchDaemon, Tier::certain, 1, true);
  const Match daemon2 =
      matchOf("/Library/LaunchDaemons/b.plist", Kind::launchDaemon, Tier::certain, 1, true);
  const Plan plan = Plan::uninstall({Findings{app, {kSummaryBundle, daemon1, daemon2}, {}, {}}});
  using Note = RemovalSummary::Note;
  EXPECT_EQ(
      RemovalSummary(plan, {"com.ex.app"}, {}).notes(),
      (std::vector<Note>{RemovalSummary::OpenNote{{"Ex"}}, RemovalSummary::PasswordNote{2},
                         RemovalSummary::SystemPartNote{"Ex"}, RemovalSummary::RestartNote{}}));
  Plan withoutBundle = plan;
  // Unticking the bundle takes away the note on its system part but not the restart note, which
  // therefore does not hang on the bundle's tick. The open note is gone because no open app is
  // passed this time.
  withoutBundle.tick(kSummaryBundle.path, false);
  EXPECT_EQ(RemovalSummary(withoutBundle, {}, {}).notes(),
            (std::vector<Note>{RemovalSummary::PasswordNote{2}, RemovalSummary::RestartNote{}}));
}

TEST(RemovalSummaryTest, KindsAndRawValues) {
  EXPECT_EQ(removalKind(Kind::receipt), RemovalKind::installer);
  // The two enums share the name installer but do not map onto each other here: receipts fall
  // under the installer line, while an installer match has no line at all.
  EXPECT_EQ(removalKind(Kind::installer), std::nullopt);
  EXPECT_EQ(removalKind(Kind::makerFolder), std::nullopt);
  EXPECT_EQ(removalKind(Kind::browserHost), RemovalKind::plugIns);
  // Raw numbers are checked against the range. 6 is the last valid value, so 7 and -1 give nullopt
  // instead of an invalid enum value.
  EXPECT_EQ(removalKind(6), RemovalKind::installer);
  EXPECT_EQ(removalKind(7), std::nullopt);
  EXPECT_EQ(removalKind(-1), std::nullopt);
}

}  // namespace
}  // namespace rimvale
