// Removal plans: building, ticks, the purposes' item rules and the stored form.

#include <gtest/gtest.h>

#include "RimvaleCore/removal/plan.h"
#include "RimvaleCore/tests/removal_fixture.h"
#include "base/text.h"

namespace rimvale {
namespace {

using crandle::TickState;
using test_doubles::exApp;
using test_doubles::matchOf;

// Checks how plans are built from matches and how their ticks behave, through to the stored form
// and a rescan. A plan holds items, unique by path, and the set of ticked paths. Building it
// decides which items start ticked, and tick and tickAll change that set afterwards. Totals,
// clashes and blocking are then read from the ticked items. The named builders apply each
// purpose's own rules about which matches become items.
TEST(PlanTest, TwoMatchesOfOnePathKeepTheFirst) {
  Match first = matchOf("/Users/me/Library/Caches/com.ex.app", Kind::caches, Tier::likely, 5);
  Match second = matchOf("/Users/me/Library/Caches/com.ex.app", Kind::caches, Tier::certain, 9);
  const Plan plan(Purpose::uninstall, {}, {first, second});
  ASSERT_EQ(plan.items().size(), 1u);
  EXPECT_EQ(plan.items()[0], first);
  // The first match is only likely, so the item starts unticked. The tier of the dropped certain
  // match has no effect.
  EXPECT_TRUE(plan.ticked().empty());
}

TEST(PlanTest, NoFindingsMakeAnEmptyPlan) {
  const Plan plan = Plan::uninstall({});
  EXPECT_TRUE(plan.apps().empty());
  EXPECT_TRUE(plan.items().empty());
  EXPECT_TRUE(plan.ticked().empty());
  EXPECT_EQ(plan.total(), 0);
  EXPECT_TRUE(plan.clashes().empty());
  // Paths the plan does not know read as off, just like an empty list.
  EXPECT_EQ(plan.tickState({ItemPath("/a"), ItemPath("/b")}), TickState::off);
  EXPECT_EQ(plan.tickState({}), TickState::off);
  // Two plans built from the same empty findings still get different ids.
  EXPECT_NE(Plan::uninstall({}).id(), plan.id());
}

TEST(PlanTest, ClashedItemsStartUntickedAndBlockWhenTicked) {
  Match clashed = matchOf("/Users/me/Library/Preferences/com.ex.shared.plist");
  clashed.clash = "Other";
  Plan plan(Purpose::uninstall, {exApp()}, {clashed, matchOf("/Users/me/Library/Caches/x")});
  EXPECT_FALSE(plan.isTicked(clashed.path));
  EXPECT_FALSE(plan.isBlocked());
  // Only the cache item's 100 counts, since the unticked clash adds nothing to the total.
  EXPECT_EQ(plan.total(), 100);
  plan.tick(clashed.path, true);
  EXPECT_EQ(plan.clashes(), std::vector<Match>{clashed});
  // The clash blocks only once its item is ticked; just before, the same plan was not blocked.
  EXPECT_TRUE(plan.isBlocked());
}

TEST(PlanTest, TickOfUnknownKeptOrInfoItemsChangesNothing) {
  const Plan plan(Purpose::uninstall, {exApp()},
                  {matchOf("/k", Kind::support, Tier::kept), matchOf("/i", Kind::logs, Tier::info),
                   matchOf("/c")});
  for (const char* path : {"/nowhere", "/k", "/i"}) {
    for (bool on : {true, false}) {
      // A new copy for each case keeps one tick from hiding another. Comparing whole plans also
      // catches a path that is stored in the ticked set without belonging to a movable item.
      Plan changed = plan;
      changed.tick(ItemPath(path), on);
      EXPECT_EQ(changed, plan) << path << on;
    }
  }
}

TEST(PlanTest, ReceiptsFollowThePasswordNeedingItems) {
  const Match daemon =
      matchOf("/Library/LaunchDaemons/com.ex.d.plist", Kind::launchDaemon, Tier::certain, 10, true);
  const Match receipt =
      matchOf("/var/db/receipts/com.ex.pkg.plist", Kind::receipt, Tier::certain, 10, true);
  Plan plan = Plan::uninstall({Findings{exApp(), {daemon, receipt}, {}, {}}});
  // The receipt starts ticked because the daemon, which needs the password too, is ticked.
  EXPECT_TRUE(plan.isTicked(receipt.path));
  plan.tick(daemon.path, false);
  // Without the daemon no other ticked item needs the password, so the receipt loses its tick as
  // well.
  EXPECT_FALSE(plan.isTicked(receipt.path));
  plan.tick(daemon.path, true);
  // The link works one way only: ticking the daemon again does not bring back the receipt's tick.
  EXPECT_FALSE(plan.isTicked(receipt.path));

  // A receipt that needs the password does not tick the receipts itself.
  const Plan alone = Plan::uninstall({Findings{exApp(), {receipt}, {}, {}}});
  EXPECT_FALSE(alone.isTicked(receipt.path));
}

TEST(PlanTest, TickAllTicksEveryMovableItem) {
  Match clashed = matchOf("/clash");
  clashed.clash = "Other";
  Plan plan(Purpose::uninstall, {},
            {matchOf("/likely", Kind::caches, Tier::likely), clashed,
             matchOf("/receipt", Kind::receipt), matchOf("/kept", Kind::support, Tier::kept)});
  plan.tickAll(true);
  // Ticking all reaches items that do not start ticked, such as the likely one and the clash, but
  // still passes over the kept one.
  EXPECT_EQ(plan.ticked(),
            (std::set<ItemPath>{ItemPath("/likely"), ItemPath("/clash"), ItemPath("/receipt")}));
  EXPECT_TRUE(plan.isBlocked());
  // The kept item can't be ticked, so it is left out of the reckoning; otherwise this would read
  // as mixed.
  EXPECT_EQ(plan.tickState({ItemPath("/likely"), ItemPath("/clash"), ItemPath("/kept")}),
            TickState::on);
  plan.tick(ItemPath("/likely"), false);
  EXPECT_EQ(plan.tickState({ItemPath("/likely"), ItemPath("/clash")}), TickState::mixed);
  plan.tickAll(false);
  EXPECT_TRUE(plan.ticked().empty());
  // Given a group, tickAll changes only that group's items. The group here is that of /likely, so
  // the clash and the receipt stay unticked.
  plan.tickAll(plan.items()[0].group(), true);
  EXPECT_EQ(plan.ticked(), std::set<ItemPath>{ItemPath("/likely")});
}

TEST(PlanTest, ResetOnlyForTrustedAppsOutsideApple) {
  const Match prefs = matchOf("/Users/me/Library/Preferences/com.apple.x.plist");
  AppIdentity appleSigned = exApp();
  appleSigned.signature.isApple = true;
  AppIdentity appleID = exApp();
  appleID.bundleID = "com.apple.Notes";
  // The copy keeps the com.apple.Notes ID, so being a web app is the only thing that sets it apart
  // from the refused appleID case.
  AppIdentity webApp = appleID;
  webApp.webApp = WebApp{};
  AppIdentity untrusted = exApp();
  // The spaces make this no valid bundle ID, so the app's data can't be tied to it and no reset
  // plan is given.
  untrusted.bundleID = "not an id";
  EXPECT_FALSE(Plan::reset(Findings{appleSigned, {prefs}, {}, {}}));
  EXPECT_FALSE(Plan::reset(Findings{appleID, {prefs}, {}, {}}));
  EXPECT_FALSE(Plan::reset(Findings{untrusted, {prefs}, {}, {}}));
  const std::optional<Plan> plan = Plan::reset(Findings{webApp, {prefs}, {}, {}});
  // Reset returns an optional, so this assert must come before plan is dereferenced.
  ASSERT_TRUE(plan);
  EXPECT_EQ(plan->purpose(), Purpose::reset);
  EXPECT_TRUE(plan->isTicked(prefs.path));
}

TEST(PlanTest, ResetAndLeftoversLeaveTheBundleSelfRemovalTakesAll) {
  const std::vector<Match> matches = {
      matchOf("/Applications/Ex.app", Kind::bundle),
      matchOf("/Applications/Ex.app/Contents/Info.plist", Kind::support),
      matchOf("/Users/me/Library/Preferences/com.ex.app.plist"),
      matchOf("/Users/me/Library/LaunchAgents/com.ex.app.plist", Kind::launchAgent),
  };
  const Findings findings{exApp(), matches, {}, {}};
  const std::optional<Plan> reset = Plan::reset(findings);
  ASSERT_TRUE(reset);
  // Reset also drops the launch agent at index 3, which the leftovers plan below keeps.
  EXPECT_EQ(reset->items(), std::vector<Match>{matches[2]});
  const Plan leftovers = Plan::leftoversOf(findings);
  EXPECT_EQ(leftovers.items(), (std::vector<Match>{matches[2], matches[3]}));
  EXPECT_EQ(leftovers.purpose(), Purpose::uninstall);
  EXPECT_EQ(Plan::selfRemoval(findings).items(), matches);
}

TEST(PlanTest, StoredFormRoundTripsAndNeedsEveryKey) {
  Plan plan = Plan::uninstall(
      {Findings{exApp(), {matchOf("/a"), matchOf("/b", Kind::caches, Tier::likely)}, {}, {}}});
  // A likely item starts unticked, so this tick exists only in the stored set. A reader that
  // worked the ticks out again from the tiers would fail the comparison.
  plan.tick(ItemPath("/b"), true);
  const base::Json json = base::toJson(plan);
  const Plan read = base::fromJson<Plan>(json);
  EXPECT_EQ(read, plan);
  // Equal plans must hash alike, or a plan read back would not be found in a hashed container.
  EXPECT_EQ(std::hash<Plan>()(read), std::hash<Plan>()(plan));
  EXPECT_EQ(base::fromJson<Plan>(base::parseJson(base::compactJson(json)).value()), plan);
  for (const char* key : {"id", "purpose", "apps", "items", "ticked"}) {
    base::Json missing = json;
    missing.erase(key);
    EXPECT_THROW(base::fromJson<Plan>(missing), base::DecodeError) << key;
  }
  base::Json badPurpose = json;
  // Purpose names are matched by exact case, so a capital letter is enough to make decoding fail.
  badPurpose["purpose"] = "Uninstall";
  EXPECT_THROW(base::fromJson<Plan>(badPurpose), base::DecodeError);
  base::Json lowerID = json;
  // The case of the id's letters does not matter: the lower-cased text reads back as the same id.
  lowerID["id"] = base::lowercased(plan.id().text());
  EXPECT_EQ(base::fromJson<Plan>(lowerID).id(), plan.id());
}

TEST(PlanTest, ARescanKeepsTheUsersTicksOfMovableItems) {
  const Match certain = matchOf("/Users/me/Library/Caches/com.ex.app", Kind::caches);
  const Match likely = matchOf("/Users/me/Library/Logs/Ex", Kind::logs, Tier::likely);
  const Match kept = matchOf("/Users/me/Library/Application Support/Ex", Kind::support, Tier::kept);
  const Match fresh = matchOf("/Users/me/Library/Preferences/com.ex.app.plist");
  Plan old = Plan::uninstall({Findings{exApp(), {certain, likely, kept}, {}, {}}});
  // Both ticks are turned against their defaults, certain off and likely on, so the rescan can't
  // pass by applying the defaults again.
  old.tick(certain.path, false);
  old.tick(likely.path, true);
  const Plan plan =
      Plan::rescanned({Findings{exApp(), {fresh, certain, likely, kept}, {}, {}}}, old);
  EXPECT_EQ(plan.purpose(), Purpose::uninstall);
  EXPECT_NE(plan.id(), old.id());
  // The new certain item has no earlier choice and gets its default tick. The certain cache stays
  // off and the likely log stays on, as the user left them, and the kept item is never ticked.
  EXPECT_EQ(plan.ticked(), (std::set<ItemPath>{fresh.path, likely.path}));
}

TEST(PlanTest, ARescanOfAnotherPurposeTakesEveryMatchOfEveryFindings) {
  const Match one = matchOf("/Users/me/Library/Caches/com.ex.app", Kind::caches);
  const Match two = matchOf("/Users/me/Library/Caches/com.two.app", Kind::caches, Tier::likely);
  const AppIdentity second = test_doubles::appAt("/Applications/Two.app", "com.two.app");
  // The old plan knows only one app, so the second app expected below can come only from the new
  // findings.
  Plan old(Purpose::leftovers, {exApp()}, {one, two});
  old.tick(two.path, true);
  const Plan plan =
      Plan::rescanned({Findings{exApp(), {one}, {}, {}}, Findings{second, {two}, {}, {}}}, old);
  EXPECT_EQ(plan.purpose(), Purpose::leftovers);
  EXPECT_EQ(plan.apps(), (std::vector<AppIdentity>{exApp(), second}));
  EXPECT_EQ(plan.items(), (std::vector<Match>{one, two}));
  // The first path was ticked by default and the second by hand; both carry over.
  EXPECT_EQ(plan.ticked(), (std::set<ItemPath>{one.path, two.path}));
}

}  // namespace
}  // namespace rimvale
