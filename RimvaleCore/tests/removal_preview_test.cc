// Previews of removal plans: what moves, what stays and why, and when an approval is given.

#include <gtest/gtest.h>

#include <memory>

#include "RimvaleCore/removal/preview.h"
#include "RimvaleCore/tests/removal_fixture.h"

namespace rimvale {
namespace {

using test_doubles::exApp;
using test_doubles::matchOf;
using test_doubles::removalRoots;
using Why = Preview::Why;

// A Trash that has a place for everything but the paths it is told.
class PreviewTrash final : public Trash {
 public:
  // Paths listed here are reported as having no Trash.
  std::set<ItemPath> without;
  bool hasTrash(const ItemPath& path) const override { return !without.contains(path); }
  TrashResult trash(const ItemPath&) override {
    // A preview must only look, so an attempt to move something fails the test. The failure does
    // not end the function, which is why a result is still returned.
    ADD_FAILURE() << "moved";
    return ItemPath();
  }
  RestoreResult restore(const ItemPath&, const ItemPath&) override { return std::nullopt; }
};

// Turns a plan into a preview with as little set-up as possible. By default no app runs, no file
// system is consulted and items that need root can be moved, so a test passes only what it wants
// to differ.
class PreviewTest : public testing::Test {
 protected:
  PreviewTrash trash;
  Safety safety{removalRoots()};

  Preview make(const Plan& plan, std::set<std::string> running = {}, const FileSystem* fs = nullptr,
               bool rootMoves = true) {
    // The last argument answers, for a match that needs root, whether it can be moved at all. Here
    // one flag answers for every match.
    return Preview::make(plan, trash, safety, running, fs,
                         [rootMoves](const Match&) { return rootMoves; });
  }

  static std::vector<ItemPath> pathsOf(const std::vector<Match>& matches) {
    std::vector<ItemPath> paths;
    for (const Match& match : matches) paths.push_back(match.path);
    return paths;
  }
};

const char* const kPrefs = "/Users/me/Library/Preferences/com.ex.app.plist";
const char* const kDaemon = "/Library/LaunchDaemons/com.ex.d.plist";

TEST_F(PreviewTest, TheFirstReasonThatAppliesKeepsAnItem) {
  Match clashed = matchOf("/Users/me/Library/Caches/com.ex.shared", Kind::caches);
  clashed.clash = "Other";
  // Each item but the first meets a different reason to stay, and the reasons come out in the
  // plan's order. The daemon is also unticked, being only likely, so its result shows that
  // needsPassword is tested before unticked.
  Plan plan(Purpose::uninstall, {exApp()},
            {matchOf(kPrefs), matchOf(kDaemon, Kind::launchDaemon, Tier::likely, 10, true),
             matchOf("/Users/me/Library/Caches/com.ex.app", Kind::caches, Tier::likely), clashed,
             matchOf("/Users/me/Documents/ex.txt", Kind::support),
             matchOf("/Users/me/Library/Logs/com.ex.app", Kind::logs)});
  // Clashed items start unticked. Without this tick the reason would be unticked instead of clash.
  plan.tick(clashed.path, true);
  plan.tick(ItemPath("/Users/me/Documents/ex.txt"), true);
  trash.without.insert(ItemPath("/Users/me/Library/Logs/com.ex.app"));
  // With rootMoves false, nothing that needs root can be moved.
  const Preview preview = make(plan, {}, nullptr, false);
  EXPECT_EQ(pathsOf(preview.moving()), std::vector<ItemPath>{ItemPath(kPrefs)});
  std::vector<Why> whys;
  for (const auto& item : preview.staying()) whys.push_back(item.why);
  EXPECT_EQ(whys, (std::vector<Why>{Why::needsPassword, Why::unticked, Why::clash, Why::refused,
                                    Why::noTrash}));
  EXPECT_FALSE(preview.approve()) << "the plan has a clash";
}

TEST_F(PreviewTest, ARunningAppKeepsEveryTickedItem) {
  const Plan plan(Purpose::uninstall, {exApp()},
                  {matchOf("/Applications/Ex.app", Kind::bundle), matchOf(kPrefs),
                   matchOf("/Users/me/Library/Caches/com.ex.app", Kind::caches, Tier::likely)});
  const Preview preview = make(plan, {"com.ex.app"});
  EXPECT_TRUE(preview.moving().empty());
  ASSERT_EQ(preview.staying().size(), 3u);
  EXPECT_EQ(preview.staying()[0].why, Why::running);
  EXPECT_EQ(preview.staying()[1].why, Why::running);
  // An unticked item says so even while its app runs, because its own choice is tested before the
  // running app.
  EXPECT_EQ(preview.staying()[2].why, Why::unticked);
  EXPECT_FALSE(preview.approve());
  // Only a running app that belongs to the plan holds it back; another app's ID has no effect.
  EXPECT_TRUE(make(plan, {"com.other"}).approve());
}

TEST_F(PreviewTest, InformationalItemsGoWithTheBundleOrAreKept) {
  const Match inside = matchOf("/Applications/Ex.app/Contents/x", Kind::support, Tier::info);
  const Match outside = matchOf("/Users/me/Library/Logs/x", Kind::logs, Tier::info);
  const Preview withApp =
      make(Plan(Purpose::uninstall, {exApp()},
                {matchOf("/Applications/Ex.app", Kind::bundle), inside, outside}));
  // The item inside the bundle is not listed, since it leaves together with the bundle. Only the
  // one outside is reported as kept.
  EXPECT_EQ(withApp.staying(), (std::vector<Preview::Staying>{{outside, Why::kept}}));
  // With no app and no bundle in the plan, the same inner item has nothing to go with and is kept.
  const Preview noApps = make(Plan(Purpose::items, {}, {inside, outside}));
  EXPECT_EQ(noApps.staying(),
            (std::vector<Preview::Staying>{{inside, Why::kept}, {outside, Why::kept}}));
  EXPECT_FALSE(noApps.approve()) << "nothing moves";
}

TEST_F(PreviewTest, FoldersHoldingStayingItemsStayLast) {
  Match folder = matchOf("/Users/me/Library/Application Support/Ex", Kind::support);
  folder.node.kind = Node::Kind::folder;
  Match other = folder;
  // A match carries its path twice, in itself and in its node, so both must change to describe the
  // second folder.
  other.path = other.node.path = ItemPath("/Users/me/Library/Application Support/Ex2");
  const Match kept =
      matchOf("/Users/me/Library/Application Support/Ex/shared", Kind::support, Tier::kept);
  const Match below = matchOf("/Users/me/Library/Application Support/Ex2/a", Kind::support);
  const Match unticked =
      matchOf("/Users/me/Library/Application Support/Ex2/b", Kind::support, Tier::likely);
  const Preview preview =
      make(Plan(Purpose::uninstall, {exApp()}, {folder, kept, other, below, unticked}));
  // The item Ex2/a is ticked but not listed on its own, because moving the folder Ex2 takes it
  // along.
  EXPECT_EQ(pathsOf(preview.moving()), std::vector<ItemPath>{other.path});
  // The folder Ex comes first in the plan but last here: it holds the kept item "shared", so it
  // can't move whole, and such folders are added after the items that stay for reasons of their
  // own.
  EXPECT_EQ(preview.staying(),
            (std::vector<Preview::Staying>{
                {kept, Why::kept}, {unticked, Why::unticked}, {folder, Why::holdsStaying}}));
}

TEST_F(PreviewTest, ReceiptRecordsPassPathSafety) {
  const Match record =
      matchOf("/var/db/receipts/com.ex.pkg.plist", Kind::receipt, Tier::certain, 10, true);
  const Match deeper =
      matchOf("/var/db/receipts/old/com.ex.pkg.plist", Kind::receipt, Tier::certain, 10, true);
  // This states the ground for the test: the general path rules refuse the record, so its place in
  // moving below comes from a special case for receipts.
  ASSERT_TRUE(safety.refusal(record.path));
  Plan plan(Purpose::uninstall, {}, {record, deeper});
  // Receipts do not start ticked without another ticked item that needs the password, so both are
  // ticked by hand.
  plan.tickAll(true);
  const Preview preview = make(plan);
  EXPECT_EQ(pathsOf(preview.moving()), std::vector<ItemPath>{record.path});
  // The special case covers records directly in the receipts folder. One folder deeper, the
  // ordinary refusal applies again.
  EXPECT_EQ(preview.staying(), (std::vector<Preview::Staying>{{deeper, Why::refused}}));
  // The refused record needs the password too but is not counted, since it does not move.
  EXPECT_EQ(preview.needingPassword(), 1u);
}

TEST_F(PreviewTest, LinksOnTheWayAreLookedAtOnlyWithAFileSystem) {
  MemoryFileSystem fs(base::Date(0));
  fs.folder("/Users/me/Library/Real");
  fs.link("/Users/me/Library/Caches", "/Users/me/Library/Real");
  const Plan plan(Purpose::uninstall, {}, {matchOf("/Users/me/Library/Caches/com.ex.app")});
  // Without a file system the link can't be seen, so the path is judged by its text alone and
  // passes.
  EXPECT_EQ(make(plan).moving().size(), 1u);
  const Preview checked = make(plan, {}, &fs);
  EXPECT_TRUE(checked.moving().empty());
  // The item's parent folder is a link to Real, so its true place is not the one the path names,
  // and it is refused.
  EXPECT_EQ(checked.staying()[0].why, Why::refused);
}

TEST_F(PreviewTest, SumsUpWhatMoves) {
  AppIdentity app = exApp();
  app.systemExtensions = {"com.ex.app.ext"};
  const Plan plan = Plan::uninstall(
      {Findings{app,
                {matchOf("/Applications/Ex.app", Kind::bundle, Tier::certain, 1000),
                 matchOf(kDaemon, Kind::launchDaemon, Tier::certain, 10, true), matchOf(kPrefs)},
                {},
                {}}});
  const Preview preview = make(plan);
  // The sum is 1000 for the bundle, 10 for the daemon and 100 for the preferences.
  EXPECT_EQ(preview.total(), 1110);
  EXPECT_EQ(preview.needingPassword(), 1u);
  EXPECT_EQ(preview.appsWithSystemPart(), std::vector<AppIdentity>{app});
  // The app's system extension is what makes this true; the moved items themselves play no part in
  // the set-up.
  EXPECT_TRUE(preview.runsUntilRestart());
  const std::optional<Approval> approval = preview.approve();
  ASSERT_TRUE(approval);
  // The approval carries the very preview it was given for, so what was shown can be compared with
  // what is to be done.
  EXPECT_EQ(approval->preview(), preview);
}

}  // namespace
}  // namespace rimvale
