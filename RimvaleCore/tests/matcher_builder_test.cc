// The common checks every hit of a walk goes through, and the making of the findings.

#include <gtest/gtest.h>

#include "RimvaleCore/tests/matcher_fixture.h"

namespace rimvale {
namespace {

using test_doubles::appAt;
using test_doubles::MatcherMac;

TEST(MatcherBuilderTest, KeepsTheFirstCertainHitOnAPath) {
  MatcherMac mac;
  const std::string path = mac.fs->file(mac.user("Caches/example"), "x").string();
  Matcher::Builder walk = mac.builder();
  const ItemPath at(path);
  // The hits come in rising and then falling strength: certain replaces likely, but a second
  // certain hit and a kept one leave the first certain hit as it is.
  walk.add(at, Kind::caches, Tier::likely, Rule::r3, Reason::namedLike("Example"));
  walk.add(at, Kind::caches, Tier::certain, Rule::r1, Reason::exactID("first"));
  walk.add(at, Kind::caches, Tier::certain, Rule::r2, Reason::exactID("second"));
  walk.add(at, Kind::caches, Tier::kept, Rule::r4, Reason::group("kept"));
  ASSERT_EQ(walk.matches.size(), 1u);
  EXPECT_EQ(walk.matches.at(at).rule, Rule::r1);

  Matcher::Builder other = mac.builder();
  other.add(at, Kind::caches, Tier::likely, Rule::r3, Reason::namedLike("one"));
  // A kept hit does not replace a likely one either, so what is there first stays unless a certain
  // hit takes over.
  other.add(at, Kind::caches, Tier::kept, Rule::r4, Reason::group("two"));
  EXPECT_EQ(other.matches.at(at).reason, Reason::namedLike("one"));
}

TEST(MatcherBuilderTest, RecordsNothingForAMissingPathAndRefusesUnsafeOnes) {
  MatcherMac mac;
  mac.fs->folder(mac.user("Elsewhere/Caches/com.example.app"));
  mac.fs->link(mac.user("Caches"), mac.user("Elsewhere/Caches"));
  mac.fs->file("/Users/fixture/Documents/com.example.app.plist", "x");
  Matcher::Builder walk = mac.builder();
  // Nothing exists at this path, so the hit is dropped silently. It must not land in refused,
  // which is for paths that exist but may not be touched.
  walk.add(ItemPath(mac.user("Preferences/gone.plist")), Kind::preferences, Tier::certain, Rule::r1,
           Reason::exactID("gone"));
  EXPECT_TRUE(walk.matches.empty());
  EXPECT_TRUE(walk.refused.empty());

  // A Library subfolder that is a link; documents.
  const ItemPath behindLink(mac.user("Caches/com.example.app"));
  // Puts an entry at this very path, so that the hit gets past the check for missing paths and is
  // turned down because Caches is a link.
  mac.fs->folder(behindLink.string());
  walk.add(behindLink, Kind::caches, Tier::certain, Rule::r1, Reason::exactID("x"));
  walk.add(ItemPath("/Users/fixture/Documents/com.example.app.plist"), Kind::preferences,
           Tier::likely, Rule::r3, Reason::namedLike("x"));
  EXPECT_TRUE(walk.matches.empty());
  EXPECT_EQ(walk.refused.size(), 2u);

  // Kept and info hits, and the bundle, skip the test.
  walk.add(behindLink, Kind::caches, Tier::kept, Rule::r4, Reason::group("x"));
  EXPECT_EQ(walk.matches.count(behindLink), 1u);
}

TEST(MatcherBuilderTest, KeepsEveryHitWhileAnotherCopyIsInstalled) {
  MatcherMac mac;
  // The same identifier in other capitals still counts as a copy of the app under test.
  mac.others.push_back(appAt("/Applications/Old/Example.app", "COM.example.app"));
  const ItemPath prefs = mac.fs->file(mac.user("Preferences/com.example.app.plist"), "x");
  const ItemPath doc = mac.fs->file(mac.user("Caches/doc"), "x");
  Matcher::Builder walk = mac.builder();
  // Goes in as certain under r1 and comes out as kept under r19, with the path of the other copy
  // as the reason: the remaining copy still uses this file.
  walk.add(prefs, Kind::preferences, Tier::certain, Rule::r1, Reason::exactID("com.example.app"));
  // Documents and the bundle itself are left out of that change and keep the tier they were added
  // with.
  walk.add(doc, Kind::documents, Tier::likely, Rule::r3, Reason::documents());
  walk.add(mac.app.path, Kind::bundle, Tier::certain, Rule::bundle, Reason::theApp());
  const Match& kept = walk.matches.at(prefs);
  EXPECT_EQ(kept.tier, Tier::kept);
  EXPECT_EQ(kept.rule, Rule::r19);
  EXPECT_EQ(kept.reason, Reason::anotherCopy("/Applications/Old/Example.app"));
  EXPECT_EQ(walk.matches.at(doc).tier, Tier::likely);
  EXPECT_EQ(walk.matches.at(mac.app.path).tier, Tier::certain);
}

TEST(MatcherBuilderTest, WorksOutRootRightsAndSizes) {
  MatcherMac mac;
  const std::uint32_t me = MemoryFileSystem::user();
  // An owner that is surely not the current user, even when the tests run as root: then it is 1.
  const std::uint32_t root = me == 0 ? 1 : 0;
  struct Case {
    std::string name;
    std::uint32_t owner;
    std::uint32_t parentOwner;
    std::uint16_t parentMode;
    bool needsRoot;
  };
  // Root is needed when the item has another owner, or when its folder has another owner and is
  // not open to others for writing. With 0757 the last digit grants that writing, so the fourth
  // case needs no root though the folder's owner is the same as in the third.
  const std::vector<Case> cases{
      {"mine", me, me, 0755, false},
      {"roots", root, me, 0755, true},
      {"inRootFolder", me, root, 0755, true},
      {"inOpenRootFolder", me, root, 0757, false},
  };
  Matcher::Builder walk = mac.builder();
  for (const Case& c : cases) {
    // Each case gets a folder of its own, because the folder's owner and mode are part of what is
    // tested.
    const std::string folder = mac.local("Caches/" + c.name);
    mac.fs->folder(folder, 0, c.parentOwner);
    mac.fs->setMode(folder, c.parentMode);
    const ItemPath file = mac.fs->file(folder + "/com.example.app", "12345", 0, c.owner);
    walk.add(file, Kind::caches, Tier::certain, Rule::r1, Reason::exactID("x"));
    EXPECT_EQ(walk.matches.at(file).needsRoot, c.needsRoot) << c.name;
  }
  const ItemPath link = mac.fs->link(mac.user("Caches/com.example.app"), "");
  walk.add(link, Kind::caches, Tier::certain, Rule::r1, Reason::exactID("x"));
  EXPECT_EQ(walk.matches.at(link).size, 1);

  // For the bundle the flag on the app decides: the owner of its folder in the tree is not changed
  // here.
  mac.app.ownedByRoot = true;
  Matcher::Builder bundle = mac.builder();
  bundle.add(mac.app.path, Kind::bundle, Tier::certain, Rule::bundle, Reason::theApp());
  EXPECT_TRUE(bundle.matches.at(mac.app.path).needsRoot);
}

TEST(MatcherBuilderTest, NamesAnotherAppThatClaimsACertainHit) {
  MatcherMac mac;
  mac.others.push_back(appAt("/Applications/Tool.app", "com.other.tool", {}, "Tool"));
  const ItemPath named = mac.fs->file(mac.user("Preferences/com.other.tool.plist"), "x");
  const ItemPath deep = mac.fs->folder(mac.user("Application Support/Example"));
  // The identifier sits three levels below the folder and is still found. In the next folder it
  // sits five levels down, which is past the depth searched, so no clash is named there.
  mac.fs->file(deep.string() + "/a/b/com.other.tool.plist", "x");
  const ItemPath tooDeep = mac.fs->folder(mac.user("Application Support/Deep"));
  mac.fs->file(tooDeep.string() + "/a/b/c/d/com.other.tool.plist", "x");
  Matcher::Builder walk = mac.builder();
  walk.add(named, Kind::preferences, Tier::certain, Rule::r1, Reason::exactID("x"));
  walk.add(deep, Kind::support, Tier::certain, Rule::r3, Reason::namedLike("x"));
  walk.add(tooDeep, Kind::support, Tier::certain, Rule::r3, Reason::namedLike("x"));
  EXPECT_EQ(walk.matches.at(named).clash, "Tool");
  EXPECT_EQ(walk.matches.at(deep).clash, "Tool");
  EXPECT_EQ(walk.matches.at(tooDeep).clash, std::nullopt);

  // An app that is being removed in the same go no longer counts as a rival for the file.
  walk.alsoRemoving.insert("com.other.tool");
  // The earlier certain hit has to go first, since a second certain hit on the same path would not
  // replace it and the old clash would remain.
  walk.matches.clear();
  walk.add(named, Kind::preferences, Tier::certain, Rule::r1, Reason::exactID("x"));
  EXPECT_EQ(walk.matches.at(named).clash, std::nullopt);
}

TEST(MatcherBuilderTest, SortsFindingsByGroupThenPath) {
  MatcherMac mac;
  const ItemPath b = mac.fs->file(mac.user("Preferences/b.plist"), "x");
  const ItemPath a = mac.fs->file(mac.user("Preferences/a.plist"), "x");
  const ItemPath cache = mac.fs->file(mac.user("Caches/a"), "x");
  Matcher::Builder walk = mac.builder();
  // Added in the reverse of the expected order, so the order of insertion cannot make the test
  // pass. Preferences come before caches although the cache path sorts first by itself.
  walk.add(cache, Kind::caches, Tier::certain, Rule::r1, Reason::exactID("x"));
  walk.add(b, Kind::preferences, Tier::certain, Rule::r1, Reason::exactID("x"));
  walk.add(a, Kind::preferences, Tier::certain, Rule::r1, Reason::exactID("x"));
  // Both lists get the same unsorted paths with /z twice. The findings sort both, but drop the
  // repeat only from the unreadable ones.
  walk.refused = {ItemPath("/z"), ItemPath("/a"), ItemPath("/z")};
  walk.unreadable = {ItemPath("/z"), ItemPath("/a"), ItemPath("/z")};
  const Findings findings = walk.findings();
  ASSERT_EQ(findings.matches.size(), 3u);
  EXPECT_EQ(findings.matches[0].path, a);
  EXPECT_EQ(findings.matches[1].path, b);
  EXPECT_EQ(findings.matches[2].path, cache);
  EXPECT_EQ(findings.refused, (std::vector{ItemPath("/a"), ItemPath("/z"), ItemPath("/z")}));
  EXPECT_EQ(findings.unreadable, (std::vector{ItemPath("/a"), ItemPath("/z")}));
}

TEST(MatcherBuilderTest, CanReadRecordsFoldersThatFailToList) {
  MatcherMac mac;
  mac.fs->folder(mac.user("Caches"));
  mac.fs->setUnlistable(mac.user("Caches"));
  mac.fs->file(mac.user("file"), "x");
  Matcher::Builder walk = mac.builder();
  // Only this one is recorded: a folder that exists but does not list. The plain file and the
  // missing path also answer false, yet there is nothing in them that the user could be told was
  // left unread.
  EXPECT_FALSE(walk.canRead(ItemPath(mac.user("Caches"))));
  EXPECT_FALSE(walk.canRead(ItemPath(mac.user("file"))));
  EXPECT_FALSE(walk.canRead(ItemPath(mac.user("missing"))));
  // Never created by name; it exists as the parent of the entries made above.
  EXPECT_TRUE(walk.canRead(mac.roots.library()));
  EXPECT_EQ(walk.unreadable, std::vector{ItemPath(mac.user("Caches"))});
}

}  // namespace
}  // namespace rimvale
