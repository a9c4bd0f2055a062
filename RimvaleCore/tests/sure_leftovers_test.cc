// Removed apps and the leftovers of theirs that are sure enough to remove at once.

#include "RimvaleCore/leftovers/sure_leftovers.h"

#include <gtest/gtest.h>

#include "RimvaleCore/files/memory_file_system.h"
#include "RimvaleCore/tests/removal_fixture.h"

namespace rimvale {
namespace {

using test_doubles::appAt;
using test_doubles::journalRunOf;

constexpr base::Date kJudged(700'000'000);
// One second as a fraction of a day, since ages in the file tree are given in days.
constexpr double kSecond = 1.0 / 86400;

// The runs are read in order and their apps kept in that order. A run counts only if it is an
// uninstall, has not been put back and has a bundle among what it moved.
TEST(RemovedAppTest, OnlyUninstallsThatMovedABundleAndStayCount) {
  JournalRun putBack = journalRunOf({"Back"}, {"com.maker.back"});
  putBack.putBack = base::Date(2);
  // The first run has three identifiers but only two names and two teams. The third app therefore
  // takes its identifier as its name and has no team.
  const Journal journal{
      .runs = {
          journalRunOf({"New", "Two"}, {"com.maker.new", "com.maker.two", "com.maker.three"},
                       {Kind::caches, Kind::bundle},
                       std::vector<std::optional<std::string>>{"TEAMA", std::nullopt}),
          putBack,
          journalRunOf({"Reset"}, {"com.maker.reset"}, {Kind::bundle}, std::nullopt,
                       Purpose::reset),
          journalRunOf({"Caches"}, {"com.maker.caches"}, {Kind::caches}),
          journalRunOf({"Old"}, {"com.maker.new"}, {Kind::bundle},
                       std::vector<std::optional<std::string>>{"TEAMB"}),
      }};
  // com.maker.new appears twice because duplicates are kept here. Which one wins is settled later
  // by removedApp, which takes the first.
  EXPECT_EQ(RemovedApp::fromJournal(journal),
            (std::vector<RemovedApp>{{"com.maker.new", "New", "TEAMA"},
                                     {"com.maker.two", "Two", std::nullopt},
                                     {"com.maker.three", "com.maker.three", std::nullopt},
                                     {"com.maker.new", "Old", "TEAMB"}}));
}

TEST(RemovedAppTest, StoredFormLeavesAnUnsetTeamOut) {
  const RemovedApp app{.id = "com.maker.tool", .name = "Tool", .team = std::nullopt};
  EXPECT_EQ(base::compactJson(base::toJson(app)), R"({"id":"com.maker.tool","name":"Tool"})");
  // The team may be missing, but not the name: the object with only an id gives no value instead
  // of an exception.
  EXPECT_EQ(base::parseJsonAs<RemovedApp>(R"({"id":"a","name":"b","team":"T"})"),
            (RemovedApp{"a", "b", "T"}));
  EXPECT_EQ(base::parseJsonAs<RemovedApp>(R"({"id":"a"})"), std::nullopt);
}

// Holds everything a judgement depends on as plain members that a test changes before it calls
// sure(). The defaults describe one removed app, com.maker.tool, with nothing installed and no
// receipts, so tool() passes until a test spoils one condition.
class SureLeftoversTest : public testing::Test {
 protected:
  std::shared_ptr<MemoryFileSystem> fs = std::make_shared<MemoryFileSystem>(kJudged);
  Roots roots = Roots::fixture(ItemPath("/"));
  std::vector<AppIdentity> apps;
  std::vector<RemovedApp> removed{{"com.maker.tool", "Tool", "TEAMT"}};
  std::vector<Receipt> receipts;

  // Builds a new judge from the members as they are now, so a change to apps, removed or receipts
  // takes effect at the next call. Its failedLine gives the number of the condition that fails, or
  // nullopt when the leftover is sure: 1 name and rule, 2 known as removed, 3 not installed, 4 no
  // sibling app, 5 kind, 6 age and tree size, 7 ownership, 8 protected identifier or place.
  SureLeftovers sure(const SignatureReading* signatures = nullptr) const {
    return SureLeftovers(fs, roots,
                         std::make_shared<const InstalledApps>(apps, std::set<std::string>{}),
                         kJudged, removed, receipts, signatures, MemoryFileSystem::user());
  }
  std::string user(const std::string& below) const {
    return roots.library().appending(below).string();
  }
  // A leftover as the search reports it, of a file made `age` days ago.
  Match leftover(const std::string& path, const std::string& id, Kind kind = Kind::preferences,
                 double age = 40) {
    // An item that exists already is left alone, and then `age` has no effect. Tests use this to
    // prepare a folder, another owner or an exact age first.
    if (!fs->node(ItemPath(path))) fs->file(path, "x", age);
    const Node node = *fs->node(ItemPath(path));
    // The likely tier, rule r15 and a leftover reason are what the search gives such items.
    // Condition 1 looks at the rule and the reason, so tests change these to make it fail.
    return Match{.path = node.path,
                 .kind = kind,
                 .tier = Tier::likely,
                 .rule = Rule::r15,
                 .reason = Reason::leftover(id),
                 .size = 1,
                 .node = node,
                 .needsRoot = false};
  }
  Match tool() { return leftover(user("Preferences/com.maker.tool.plist"), "com.maker.tool"); }
};

TEST_F(SureLeftoversTest, AnOldPreferencesFileOfARemovedAppIsSure) {
  EXPECT_EQ(sure().failedLine(tool()), std::nullopt);
}

// The identifier must match with its exact case, while the ending may be in any case:
// Com.Maker.Tool.plist fails but com.maker.tool.LOG passes. Only one ending is taken off, so
// .plist.plist leaves a name that is not the identifier. A cache folder needs no ending.
TEST_F(SureLeftoversTest, TheNameMustBeTheIdentifierWithOneKnownEnding) {
  const struct {
    std::string name;
    Kind kind;
    std::optional<int> failed;
  } cases[] = {
      {"Preferences/Com.Maker.Tool.plist", Kind::preferences, 1},
      {"Preferences/.plist", Kind::preferences, 1},
      {"Preferences/com.maker.tool.plist.plist", Kind::preferences, 1},
      {"Saved Application State/com.maker.tool.savedState", Kind::savedState, std::nullopt},
      {"Caches/com.maker.tool", Kind::caches, std::nullopt},
      {"Logs/com.maker.tool.LOG", Kind::logs, std::nullopt},
  };
  for (const auto& [name, kind, failed] : cases) {
    EXPECT_EQ(sure().failedLine(leftover(user(name), "com.maker.tool", kind)), failed) << name;
  }
  // The file stays the same in both changes, so first the reason and then the rule alone is what
  // fails.
  Match other = tool();
  other.reason = Reason::exactID("com.maker.tool");
  EXPECT_EQ(sure().failedLine(other), 1);
  other = tool();
  other.rule = Rule::r1;
  EXPECT_EQ(sure().failedLine(other), 1);
  // Even when the identifier equals the whole file name, nothing is left in front of the ending,
  // and that is not accepted.
  EXPECT_EQ(sure().failedLine(leftover(user("Preferences/.plist"), ".plist")), 1);
}

TEST_F(SureLeftoversTest, TheAppMustBeKnownToBeRemovedAndGone) {
  // With no journal entry, receipt, container or trashed app, nothing shows that the app was ever
  // installed.
  removed.clear();
  EXPECT_EQ(sure().failedLine(tool()), 2);
  // Unlike the file name, the identifier of the removed app is matched in any case, and so is that
  // of an installed app below.
  removed = {{"COM.MAKER.TOOL", "Tool", std::nullopt}};
  EXPECT_EQ(sure().failedLine(tool()), std::nullopt);
  apps = {appAt("/Applications/Tool.app", "com.Maker.Tool")};
  EXPECT_EQ(sure().failedLine(tool()), 3);
}

TEST_F(SureLeftoversTest, NoOtherAppOfTheMakerOrTeamMayStay) {
  // The shared com.maker start is enough to fail, even though the team is a different one.
  apps = {appAt("/Applications/Other.app", "com.maker.other")};
  apps[0].signature.teamID = "OTHERTEAM";
  EXPECT_EQ(sure().failedLine(tool()), 4);
  // Now only the team links the two apps. It is compared exactly, so "teamt" in lower case is no
  // match for "TEAMT" and the leftover is sure again.
  apps = {appAt("/Applications/Other.app", "org.elsewhere.other")};
  apps[0].signature.teamID = "TEAMT";
  EXPECT_EQ(sure().failedLine(tool()), 4);
  apps[0].signature.teamID = "teamt";
  EXPECT_EQ(sure().failedLine(tool()), std::nullopt);
}

// Both names fit the identifier and both items are old enough, so the kind alone is refused.
TEST_F(SureLeftoversTest, OnlyKindsThatHoldNoUserDataAreSure) {
  EXPECT_EQ(sure().failedLine(leftover(user("Application Support/com.maker.tool"), "com.maker.tool",
                                       Kind::support)),
            5);
  EXPECT_EQ(sure().failedLine(leftover(user("Group Containers/com.maker.tool"), "com.maker.tool",
                                       Kind::groupContainer)),
            5);
}

// The age must be more than thirty days: thirty days and one second passes, exactly thirty fails.
TEST_F(SureLeftoversTest, NothingInsideMayHaveChangedForThirtyDays) {
  EXPECT_EQ(sure().failedLine(leftover(user("Caches/com.maker.tool"), "com.maker.tool",
                                       Kind::caches, 30 + kSecond)),
            std::nullopt);
  // Made before leftover() is called, which then keeps this age of 30 instead of its default of
  // 40.
  fs->file(user("Logs/com.maker.tool.log"), "x", 30);
  EXPECT_EQ(
      sure().failedLine(leftover(user("Logs/com.maker.tool.log"), "com.maker.tool", Kind::logs)),
      6);
  const std::string folder = user("Containers/com.maker.tool");
  fs->folder(folder, 60);
  fs->folder(folder + "/Data", 60);
  // The container and its Data folder are 60 days old, but one file deep inside is from yesterday.
  // The newest date in the whole tree decides, not that of the top folder.
  fs->file(folder + "/Data/new", "x", 1);
  EXPECT_EQ(sure().failedLine(leftover(folder, "com.maker.tool", Kind::container)), 6);
  fs->file(folder + "/Data/new", "x", 60);
  EXPECT_EQ(sure().failedLine(leftover(folder, "com.maker.tool", Kind::container)), std::nullopt);
}

TEST_F(SureLeftoversTest, TreesOfMoreThanTwoThousandEntriesAreTooLargeToJudge) {
  const std::string folder = user("Caches/com.maker.tool");
  fs->folder(folder, 40);
  fs->folder(folder + "/d", 40);
  // With the folder d this makes 2,000 entries below the cache folder, the most that is still
  // judged.
  for (int i = 0; i < 1999; ++i) fs->file(folder + "/d/" + std::to_string(i), "x", 40);
  const Match match = leftover(folder, "com.maker.tool", Kind::caches);
  EXPECT_EQ(sure().failedLine(match), std::nullopt);
  // The entry that goes over the limit, 2,001 below the folder.
  fs->file(folder + "/one-more", "x", 40);
  // Sets the folder back to 40 days, so its age can't be the cause of the failure and only the
  // count is left.
  fs->folder(folder, 40);
  EXPECT_EQ(sure().failedLine(match), 6);
}

TEST_F(SureLeftoversTest, OnlyTheUsersOwnUnchangedItemsAreSure) {
  Match match = tool();
  match.needsRoot = true;
  EXPECT_EQ(sure().failedLine(match), 7);
  match = tool();
  // Only the match is changed here; the file itself still belongs to the user.
  match.node.owner = MemoryFileSystem::user() + 1;
  EXPECT_EQ(sure().failedLine(match), 7);
  const Match gone = leftover(user("Caches/com.maker.tool"), "com.maker.tool", Kind::caches);
  fs->move(gone.path, ItemPath("/elsewhere"));
  EXPECT_EQ(sure().failedLine(gone), 6);  // a tree that is gone has no newest change
  const std::string path = user("Logs/com.maker.tool.log");
  fs->file(path, "x", 40, MemoryFileSystem::user() + 1);
  Match changedOwner = leftover(path, "com.maker.tool", Kind::logs);
  // The opposite case: the match claims the user as owner, but the file belongs to someone else.
  // It fails because the owner is read again from the tree, so a match from an earlier search is
  // not enough.
  changedOwner.node.owner = MemoryFileSystem::user();
  EXPECT_EQ(sure().failedLine(changedOwner), 7);
}

TEST_F(SureLeftoversTest, TheSystemsIdentifiersAndUnsafePlacesAreNeverSure) {
  // Both apps are listed as removed so that condition 2 holds. com.applesauce.tool is refused
  // because its text starts with com.apple, with no dot needed after it.
  removed = {{"com.applesauce.tool", "Sauce", std::nullopt},
             {"org.cups.tool", "Cups", std::nullopt}};
  EXPECT_EQ(sure().failedLine(
                leftover(user("Preferences/com.applesauce.tool.plist"), "com.applesauce.tool")),
            8);
  EXPECT_EQ(sure().failedLine(leftover(user("Preferences/org.cups.tool.plist"), "org.cups.tool")),
            8);
  // An ordinary identifier this time, so the refusal comes from the place: the file lies in
  // Documents and not in the library.
  removed = {{"com.maker.tool", "Tool", std::nullopt}};
  EXPECT_EQ(sure().failedLine(leftover(
                roots.home.appending("Documents/com.maker.tool.plist").string(), "com.maker.tool")),
            8);
}

TEST_F(SureLeftoversTest, RemovedAppsComeFromTheFirstSourceThatKnowsThem) {
  // Two entries for one identifier in different case. The first wins with its name and team, and
  // is returned with its own spelling, not the one asked for.
  removed = {{"com.maker.tool", "Tool", "T1"}, {"COM.maker.tool", "Later", "T2"}};
  EXPECT_EQ(sure().removedApp("com.maker.TOOL"), (RemovedApp{"com.maker.tool", "Tool", "T1"}));

  // With the list empty, the containers are the only source left. A container counts only if the
  // identifier in its metadata is that of its folder, compared without case. The box agrees and
  // names the app by its identifier; the odd one doesn't and gives nothing.
  removed.clear();
  fs->plistFile(user("Containers/com.maker.box/.com.apple.containermanagerd.metadata.plist"),
                {{"MCMMetadataIdentifier", "COM.maker.box"}});
  fs->plistFile(user("Containers/com.maker.odd/.com.apple.containermanagerd.metadata.plist"),
                {{"MCMMetadataIdentifier", "com.maker.other"}});
  EXPECT_EQ(sure().removedApp("com.maker.box"), (RemovedApp{"com.maker.box", "com.maker.box", {}}));
  EXPECT_EQ(sure().removedApp("com.maker.odd"), std::nullopt);
}

TEST_F(SureLeftoversTest, AReceiptWhoseAppsAreGoneNamesTheApp) {
  removed.clear();
  // The name comes from the outer bundle, Tool.app, and not from Helper.app inside it.
  receipts = {Receipt{.id = "com.maker.tool.pkg",
                      .version = "1",
                      .prefix = ItemPath("/"),
                      .files = {"Applications/Tool.app", "Applications/Tool.app/Contents",
                                "Applications/Tool.app/Contents/Helper.app"}}};
  EXPECT_EQ(sure().removedApp("com.maker.tool"), (RemovedApp{"com.maker.tool", "Tool", {}}));
  // Once the bundle exists again the receipt no longer shows a removal, so the app is unknown.
  fs->folder("/Applications/Tool.app");
  EXPECT_EQ(sure().removedApp("com.maker.tool"), std::nullopt);
  // A copy in the trash is evidence of its own and counts although /Applications/Tool.app is still
  // there. Its property list has no name, so the file name without its ending, "Tool 2", is used.
  fs->plistFile(roots.trash().appending("Tool 2.app/Contents/Info.plist").string(),
                {{"CFBundleIdentifier", "com.maker.tool"}});
  EXPECT_EQ(sure().removedApp("com.maker.tool"), (RemovedApp{"com.maker.tool", "Tool 2", {}}));
}

TEST_F(SureLeftoversTest, AppsInTheTrashCarryTheirNameAndTeam) {
  // Answers the same team for any path, which shows that the team of a trashed app comes from the
  // signature reader.
  struct Teams final : SignatureReading {
    SignatureFacts signature(const ItemPath&) const override {
      return SignatureFacts{.state = SignatureFacts::State::signed_, .teamID = "TRASHTEAM"};
    }
  } teams;
  const std::string trash = roots.trash().string();
  fs->plistFile(trash + "/Editor.app/Contents/Info.plist",
                {{"CFBundleIdentifier", "com.maker.Editor"}, {"CFBundleName", "The Editor"}});
  // Has a valid property list but no .app ending, so it is passed over. The bundle after it is
  // skipped because it has no identifier to look it up by.
  fs->plistFile(trash + "/Notes.txt/Contents/Info.plist",
                {{"CFBundleIdentifier", "com.maker.notes"}});
  fs->plistFile(trash + "/NoID.app/Contents/Info.plist", {{"CFBundleName", "No"}});
  const SureLeftovers judged = sure(&teams);
  // Keys are in lower case so that lookups ignore case, while the value keeps the identifier as
  // the bundle spells it.
  EXPECT_EQ(judged.trashed(),
            (std::map<std::string, RemovedApp>{
                {"com.maker.editor", RemovedApp{"com.maker.Editor", "The Editor", "TRASHTEAM"}}}));
  // Here the result carries the identifier as it was asked for, unlike an entry from the removed
  // list, which keeps its own.
  EXPECT_EQ(judged.removedApp("COM.maker.editor"),
            (RemovedApp{"COM.maker.editor", "The Editor", "TRASHTEAM"}));
  // Without a signature reader the app is still found, only its team is unset.
  EXPECT_EQ(sure().trashed().at("com.maker.editor").team, std::nullopt);
}

TEST_F(SureLeftoversTest, SplitKeepsTheInputOrder) {
  const Match first = tool();
  // Three days old and so too young. It stands between two sure ones to show that taking it out
  // doesn't disturb their order.
  const Match young = leftover(user("Caches/com.maker.tool"), "com.maker.tool", Kind::caches, 3);
  const Match last = leftover(user("Logs/com.maker.tool.log"), "com.maker.tool", Kind::logs);
  const auto split = sure().split({first, young, last});
  EXPECT_EQ(split.sure, (std::vector<Match>{first, last}));
  EXPECT_EQ(split.unsure, std::vector<Match>{young});
}

TEST_F(SureLeftoversTest, ByAppCountsLeftoversUnderTheirAppsNameInFinderOrder) {
  // Two identifiers share the name "App 9", so their leftovers are counted together.
  removed = {{"com.maker.ten", "App 10", std::nullopt},
             {"com.maker.nine", "App 9", std::nullopt},
             {"com.maker.nine2", "App 9", std::nullopt}};
  Match other = tool();
  // A match whose reason is not a leftover is not counted, so com.maker.tool has no entry in the
  // result.
  other.reason = Reason::exactID("com.maker.tool");
  const auto counts = sure().byApp({
      leftover(user("Preferences/com.unknown.b.plist"), "com.unknown.b"),
      leftover(user("Preferences/com.maker.ten.plist"), "com.maker.ten"),
      leftover(user("Preferences/com.maker.nine.plist"), "com.maker.nine"),
      leftover(user("Caches/com.maker.nine2"), "com.maker.nine2", Kind::caches),
      leftover(user("Preferences/com.unknown.a.plist"), "com.unknown.a"),
      leftover(user("Caches/com.unknown.a"), "com.unknown.a", Kind::caches),
      other,
  });
  // Numbers inside names sort by value, which puts App 9 before App 10. Apps that no source knows
  // are listed under their identifier, and com.unknown.a gets 2 for its preferences file and its
  // cache.
  EXPECT_EQ(counts, (std::vector<std::pair<std::string, int>>{
                        {"App 9", 2}, {"App 10", 1}, {"com.unknown.a", 2}, {"com.unknown.b", 1}}));
  EXPECT_EQ(sure().name("com.unknown.a"), "com.unknown.a");
  EXPECT_EQ(sure().name("com.maker.ten"), "App 10");
}

}  // namespace
}  // namespace rimvale
