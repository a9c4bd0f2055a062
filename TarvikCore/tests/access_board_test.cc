/*
 * Tests how `AccessList::merge` joins the apps that declare an access, the grants read from three
 * stores and the facts about programs into a board with one tab per access kind. The helpers build
 * plain inputs, and each test changes just the fields it is about. The results are then read back
 * as sections, entries, flags and counts. The time is passed in as a constant, so limits on age
 * can be tested to the second.
 */
#include "TarvikCore/access/access_board.h"

#include <gtest/gtest.h>

#include "TarvikCore/access/access_list.h"

namespace tarvik {
namespace {

using rimvale::ItemPath;
using rimvale::LastSeen;
using Flag = AccessFlag::Case;
using Section = AccessSectionKind;

constexpr base::Date kBoardNow(800000000);
constexpr double kBoardDay = 86400;

// The scope stays `thisAccount` even for grants that a test hands over as Mac-wide: the store is
// decided by the argument of `readOf` that holds the grant.
Grant grantOf(AccessKind kind, GrantClient client, GrantAnswer answer = GrantAnswer::allowed) {
  return Grant{.kind = kind,
               .everyFile = false,
               .client = std::move(client),
               .answer = answer,
               .setBy = GrantSetBy::settings,
               .changed = std::nullopt,
               .target = std::nullopt,
               .requirement = std::nullopt,
               .scope = GrantScope::thisAccount};
}

GrantClient id(const std::string& text) { return GrantClient::bundleID(text); }

// The fixed `why` lets a test see that an entry took its text from the declaring app.
AccessApp declaring(const std::string& name, const std::string& path,
                    std::optional<std::string> bundleID = std::nullopt) {
  return AccessApp{.name = name,
                   .path = ItemPath(path),
                   .bundleID = std::move(bundleID),
                   .why = "because",
                   .lastSeen = std::nullopt};
}

// Taken by value because `apps[kind]` inserts an empty list for a kind the test left out; each
// kind thus gets a group, in the order of `allCases`.
AccessList listOf(std::map<AccessKind, std::vector<AccessApp>> apps) {
  AccessList list;
  for (AccessKind kind : base::allCases<AccessKind>()) {
    list.groups.push_back(AccessGroup{.kind = kind, .apps = apps[kind]});
  }
  return list;
}

// Every store read, with these grants.
GrantRead readOf(std::vector<Grant> macWide, std::vector<Grant> account,
                 std::vector<Grant> location = {}) {
  return GrantRead{.at = kBoardNow,
                   .macWide = GrantCoverage::read(std::move(macWide), {}),
                   .account = GrantCoverage::read(std::move(account), {}),
                   .location = GrantCoverage::read(std::move(location), {})};
}

// An allowed client that neither `apps` nor a declaring app accounts for comes out flagged as
// gone, so a test that wants an entry without that flag has to name its program here.
AccessFacts factsOf(std::unordered_map<GrantClient, FoundApp> apps = {}) {
  return AccessFacts{.apps = std::move(apps),
                     .requirement = {},
                     .lastSeen = {},
                     .live = LiveUse::none,
                     .selfIDs = {}};
}

FoundApp found(const std::string& name, const std::string& path) {
  return FoundApp{.name = name, .path = ItemPath(path)};
}

// Keeps the order of the entries, so comparing with a list of names checks the sorting too.
std::vector<std::string> names(const std::vector<AccessEntry>& entries) {
  std::vector<std::string> result;
  for (const AccessEntry& entry : entries) result.push_back(entry.name);
  return result;
}

LiveProgram keyReader(const std::string& name, std::optional<std::string> bundleID,
                      std::optional<std::string> path) {
  return LiveProgram{.name = name,
                     .bundleID = std::move(bundleID),
                     .path = path ? std::optional<ItemPath>(ItemPath(*path)) : std::nullopt,
                     .signer = ProgramSigner::of(ProgramSigner::Case::notSigned)};
}

TEST(AccessBoardValuesTest, IdsFlagsAndSections) {
  AccessEntry entry{.name = "Tool",
                    .app = std::nullopt,
                    .client = GrantClient::path(ItemPath("/usr/local/bin/tool")),
                    .standing = AccessStanding::allowed,
                    .changed = std::nullopt,
                    .setBy = std::nullopt,
                    .why = std::nullopt,
                    .lastSeen = std::nullopt,
                    .targets = {},
                    .flags = {AccessFlag::of(Flag::byOrganisation), AccessFlag::of(Flag::byMacOS)},
                    .everyFile = true};
  // The id is the standing, the every-file mark and a subject, joined by bars. The subject is the
  // client if there is one, then the app's path, then the name; the two ids further down take the
  // client away to reach the others.
  EXPECT_EQ(entry.id(), "allowed|true|/usr/local/bin/tool");
  // Flags that tell who set a grant do not ask for a look; a changed signature does, although it
  // is not counted.
  EXPECT_FALSE(entry.needsLook());
  entry.flags.push_back(AccessFlag::of(Flag::signedDifferently));
  EXPECT_TRUE(entry.needsLook());
  EXPECT_FALSE(AccessFlag::of(Flag::signedDifferently).counted());
  // The date is part of the flag, so two programs last opened at different times carry unequal
  // flags.
  EXPECT_NE(AccessFlag::notOpened(base::Date(1)), AccessFlag::notOpened(base::Date(2)));

  entry.client.reset();
  entry.standing = AccessStanding::canAsk;
  entry.everyFile = false;
  EXPECT_EQ(entry.id(), "canAsk|false|Tool");
  entry.app = ItemPath("/Applications/Editor.app");
  EXPECT_EQ(entry.id(), "canAsk|false|/Applications/Editor.app");

  // A running program is known by its path, and by its name when it has none.
  EXPECT_EQ(LiveProgram{.name = "n"}.id(), "n");
  EXPECT_EQ(keyReader("n", std::nullopt, "/bin/x").id(), "/bin/x");
  EXPECT_EQ(AccessReading::read(GrantScope::thisAccount),
            AccessReading::read(GrantScope::thisAccount));
  EXPECT_NE(AccessReading::read(GrantScope::thisAccount),
            AccessReading::read(GrantScope::everyAccount));
}

TEST(AccessBoardValuesTest, AbsentSectionsAreEmptyAndALiveReaderIsNotEmpty) {
  const AccessBoard board = listOf({}).merge(readOf({}, {}), factsOf(), kBoardNow);
  const AccessTab& camera = board.tab(AccessKind::camera);
  // A tab keeps its sections when nothing is in them, so `isEmpty` has to go by their entries and
  // not by their number.
  EXPECT_EQ(camera.sections.size(), 6u);
  EXPECT_TRUE(camera.section(Section::canAsk).empty());
  EXPECT_TRUE(camera.section(Section::readingKeys).empty());
  EXPECT_TRUE(camera.isEmpty());
  EXPECT_EQ(board.flagged, 0);
  EXPECT_EQ(board.firstFlagged, std::nullopt);
  // With nothing flagged, `onlyGone` holds trivially; it says something only together with
  // `flagged`.
  EXPECT_TRUE(board.onlyGone);
  // A store that was read and held no grants still counts as read.
  EXPECT_TRUE(board.read());

  AccessFacts facts = factsOf();
  facts.live.keys.push_back(keyReader("logger", std::nullopt, "/usr/bin/logger"));
  const AccessTab keyboard =
      listOf({}).merge(readOf({}, {}), facts, kBoardNow).tab(AccessKind::keyboard);
  // A program reading keys fills the tab by itself, without any grant or declaring app.
  EXPECT_FALSE(keyboard.isEmpty());
  ASSERT_EQ(keyboard.section(Section::readingKeys).size(), 1u);
  const AccessEntry& running = keyboard.section(Section::readingKeys)[0];
  EXPECT_EQ(running.standing, AccessStanding::running);
  EXPECT_TRUE(running.live);
  EXPECT_EQ(running.app, ItemPath("/usr/bin/logger"));
  EXPECT_EQ(running.signer, ProgramSigner::of(ProgramSigner::Case::notSigned));
}

TEST(AccessBoardTest, NothingReadLeavesOnlyTheDeclaringAppsAndTheKeyReaders) {
  // The three stores fail in different ways, so that each tab's reading shows which store it came
  // from.
  GrantRead read{.at = kBoardNow,
                 .macWide = GrantCoverage::of(GrantCoverage::Case::refused),
                 .account = GrantCoverage::of(GrantCoverage::Case::locked),
                 .location = GrantCoverage::of(GrantCoverage::Case::noFullDiskAccess)};
  AccessFacts facts = factsOf();
  facts.live.keys.push_back(keyReader("Typist", "com.example.typist", std::nullopt));
  const AccessList list =
      listOf({{AccessKind::camera, {declaring("Cam", "/Applications/Cam.app")}},
              {AccessKind::files, {declaring("Box", "/Applications/Box.app")}}});
  const AccessBoard board = list.merge(read, facts, kBoardNow);

  EXPECT_FALSE(board.read());
  EXPECT_EQ(board.flagged, 0);
  EXPECT_TRUE(board.onlyGone);
  for (AccessKind kind : base::allCases<AccessKind>()) {
    const AccessTab& tab = board.tab(kind);
    EXPECT_EQ(tab.allowed + tab.notAllowed + tab.unreadable, 0);
    for (const auto& [section, entries] : tab.sections) {
      for (const AccessEntry& entry : entries) {
        // Without grants there is no answer to show, so an entry is either a declaring app that
        // can ask or a program running now.
        EXPECT_EQ(entry.standing, section == Section::readingKeys ? AccessStanding::running
                                                                  : AccessStanding::canAsk);
      }
    }
  }
  EXPECT_EQ(names(board.tab(AccessKind::camera).section(Section::canAsk)),
            std::vector<std::string>{"Cam"});
  EXPECT_EQ(board.tab(AccessKind::camera).canAsk, 1);
  EXPECT_EQ(names(board.tab(AccessKind::keyboard).section(Section::readingKeys)),
            std::vector<std::string>{"Typist"});
  // Each tab names the failure of its first store.
  EXPECT_EQ(board.tab(AccessKind::camera).reading, AccessReading::of(AccessReading::Case::locked));
  // The camera tab starts from the account store, the screen tab from the Mac-wide one and the
  // location tab from its own.
  EXPECT_EQ(board.tab(AccessKind::screen).reading, AccessReading::of(AccessReading::Case::refused));
  EXPECT_EQ(board.tab(AccessKind::location).reading,
            AccessReading::of(AccessReading::Case::noFullDiskAccess));
}

TEST(AccessBoardTest, ARefusedMacWideStoreStillShowsTheAccountsFileGrants) {
  // The files kind draws on the Mac-wide store and then on the account's. Only the first is
  // refused here, so the tab reports that failure and still lists what the second one gave.
  GrantRead read = readOf({}, {grantOf(AccessKind::files, id("com.example.box"))});
  read.macWide = GrantCoverage::of(GrantCoverage::Case::refused);
  const AccessTab tab =
      listOf({{AccessKind::files, {declaring("Box", "/Applications/Box.app", "com.example.box")}}})
          .merge(read, factsOf({{id("com.example.box"), found("Box", "/Applications/Box.app")}}),
                 kBoardNow)
          .tab(AccessKind::files);
  EXPECT_EQ(tab.reading, AccessReading::of(AccessReading::Case::refused));
  EXPECT_EQ(names(tab.section(Section::allowed)), std::vector<std::string>{"Box"});
  // The account store, the last of the files kind, was read.
  EXPECT_TRUE(tab.section(Section::neverAsked).empty());
  // Looks in the map itself, because `section` gives an empty list for a section that is absent as
  // well as for one without entries.
  EXPECT_EQ(tab.sections.count(Section::canAsk), 0u);
  EXPECT_FALSE(tab.foldersLocked);
}

// Two rules are tested on one client. Automation grants in the same store fold into one entry,
// while for files the Mac-wide refusal stands against the account's permission.
TEST(AccessBoardTest, GrantsOfOneClientMergeWithinAStoreAndTheFirstStoreWins) {
  Grant allowA = grantOf(AccessKind::automation, id("com.example.a"));
  allowA.target = "A";
  allowA.changed = base::Date(10);
  Grant refuseB = grantOf(AccessKind::automation, id("com.example.a"), GrantAnswer::notAllowed);
  refuseB.target = "B";
  refuseB.changed = base::Date(20);
  Grant macWideFiles = grantOf(AccessKind::files, id("com.example.a"), GrantAnswer::notAllowed);
  Grant accountFiles = grantOf(AccessKind::files, id("com.example.a"));
  Grant everyFile = grantOf(AccessKind::files, id("com.example.a"));
  everyFile.everyFile = true;
  const AccessFacts facts = factsOf({{id("com.example.a"), found("A", "/Applications/A.app")}});
  // The declared id differs from the granted one in letter case, while the path is the same as the
  // found app's. The app must be recognised as already answered and stay out of `neverAsked`.
  const AccessList list =
      listOf({{AccessKind::files, {declaring("A", "/Applications/A.app", "COM.example.A")}}});
  const AccessBoard board = list.merge(
      readOf({macWideFiles, everyFile}, {allowA, refuseB, accountFiles}), facts, kBoardNow);

  const AccessTab& automation = board.tab(AccessKind::automation);
  ASSERT_EQ(automation.section(Section::allowed).size(), 1u);
  const AccessEntry& merged = automation.section(Section::allowed)[0];
  // One allowed target makes the whole entry allowed. Only A is listed, since B was refused, but
  // the date is the later of the two, 20, which came from the refusal.
  EXPECT_EQ(merged.targets, std::vector<std::string>{"A"});
  EXPECT_EQ(merged.changed, base::Date(20));
  EXPECT_EQ(automation.allowed, 1);
  EXPECT_EQ(automation.notAllowed, 0);

  const AccessTab& files = board.tab(AccessKind::files);
  // The every-file grant makes an entry of its own, so A appears twice on this tab: allowed for
  // every file and not allowed for the rest.
  EXPECT_EQ(names(files.section(Section::everyFile)), std::vector<std::string>{"A"});
  EXPECT_EQ(names(files.section(Section::notAllowed)), std::vector<std::string>{"A"});
  EXPECT_TRUE(files.section(Section::allowed).empty());
  EXPECT_TRUE(files.section(Section::neverAsked).empty());
  // The count includes a declaring app that already has its answer, even though `neverAsked` is
  // empty.
  EXPECT_EQ(files.canAsk, 1);
}

TEST(AccessBoardTest, FlagsOfGoneOldAndChangedPrograms) {
  // Gives a last opening the stated number of seconds before `kBoardNow`.
  const auto seenAgo = [](double seconds) {
    return LastSeen{.kind = LastSeen::Kind::opened, .date = kBoardNow.addingSeconds(-seconds)};
  };
  std::vector<Grant> grants;
  for (const char* client : {"gone", "old", "recent", "used", "changed"}) {
    grants.push_back(grantOf(AccessKind::microphone, id(client)));
  }
  grants.push_back(grantOf(AccessKind::microphone, id("refusedGone"), GrantAnswer::notAllowed));
  AccessFacts facts = factsOf({{id("old"), found("Old", "/A/Old.app")},
                               {id("recent"), found("Recent", "/A/Recent.app")},
                               {id("used"), found("Used", "/A/Used.app")},
                               {id("changed"), found("Changed", "/A/Changed.app")}});
  // The limit is 180 days, 15,552,000 seconds, and reaching it is enough: Old is exactly that age
  // and is flagged, Recent is one second younger and is not. Used has a far older date, but of the
  // kind `used`, which does not count as not being opened.
  facts.lastSeen = {
      {ItemPath("/A/Old.app"), seenAgo(180 * kBoardDay)},
      {ItemPath("/A/Recent.app"), seenAgo(180 * kBoardDay - 1)},
      {ItemPath("/A/Used.app"), LastSeen{.kind = LastSeen::Kind::used, .date = base::Date(0)}}};
  facts.requirement = {{id("changed"), false}, {id("recent"), true}};
  const AccessBoard board = listOf({}).merge(readOf({}, grants), facts, kBoardNow);
  const AccessTab& tab = board.tab(AccessKind::microphone);

  // Letter case is ignored in sorting; by bytes, "gone" would come after "Old". It goes by its
  // client id because no program was found to give it a name.
  EXPECT_EQ(names(tab.section(Section::needsLook)),
            (std::vector<std::string>{"Changed", "gone", "Old"}));
  EXPECT_EQ(tab.section(Section::needsLook)[1].flags,
            std::vector<AccessFlag>{AccessFlag::of(Flag::appGone)});
  EXPECT_EQ(
      tab.section(Section::needsLook)[2].flags,
      std::vector<AccessFlag>{AccessFlag::notOpened(kBoardNow.addingSeconds(-180 * kBoardDay))});
  EXPECT_EQ(names(tab.section(Section::allowed)), (std::vector<std::string>{"Recent", "Used"}));
  // A missing program that was refused stays among the refusals: being gone calls for a look only
  // where access was allowed.
  EXPECT_EQ(names(tab.section(Section::notAllowed)), std::vector<std::string>{"refusedGone"});
  EXPECT_EQ(tab.section(Section::notAllowed)[0].app, std::nullopt);
  // Changed needs a look but is not counted.
  EXPECT_EQ(board.flagged, 2);
  EXPECT_EQ(board.firstFlagged, AccessKind::microphone);
  // Old is flagged for its age, so the flagged programs are not all gone ones.
  EXPECT_FALSE(board.onlyGone);
}

TEST(AccessBoardTest, WhoSetTheGrant) {
  Grant byOrganisation = grantOf(AccessKind::control, id("org"), GrantAnswer::notAllowed);
  byOrganisation.setBy = GrantSetBy::organisation;
  Grant byMacOS = grantOf(AccessKind::control, id("mac"));
  byMacOS.setBy = GrantSetBy::macOS;
  Grant refusedByMacOS = grantOf(AccessKind::control, id("mac2"), GrantAnswer::notAllowed);
  refusedByMacOS.setBy = GrantSetBy::macOS;
  const AccessFacts facts = factsOf({{id("org"), found("Org", "/A/Org.app")},
                                     {id("mac"), found("Mac", "/A/Mac.app")},
                                     {id("mac2"), found("Mac2", "/A/Mac2.app")}});
  const AccessTab tab =
      listOf({})
          .merge(readOf({byOrganisation, byMacOS, refusedByMacOS}, {}), facts, kBoardNow)
          .tab(AccessKind::control);
  // Entries are sorted by name, so Mac2 comes before Org. A refusal is marked when the
  // organisation set it but not when macOS did; a permission set by macOS is marked.
  EXPECT_EQ(tab.section(Section::notAllowed)[1].flags,
            std::vector<AccessFlag>{AccessFlag::of(Flag::byOrganisation)});
  EXPECT_TRUE(tab.section(Section::notAllowed)[0].flags.empty());
  EXPECT_EQ(tab.section(Section::allowed)[0].flags,
            std::vector<AccessFlag>{AccessFlag::of(Flag::byMacOS)});
}

TEST(AccessBoardTest, KeyReadersAreLiveOnTheKeyboardTabOnly) {
  const GrantClient tool = GrantClient::path(ItemPath("/usr/local/bin/tool"));
  const AccessFacts base = factsOf();
  AccessFacts facts = base;
  // One reader is matched to its grant by path, the other by bundle id. Neither is in
  // `facts.apps`, so both allowed grants land in `needsLook`.
  facts.live.keys = {keyReader("tool", std::nullopt, "/usr/local/bin/tool"),
                     keyReader("Typist", "com.example.typist", std::nullopt)};
  const GrantRead read = readOf(
      {grantOf(AccessKind::keyboard, tool), grantOf(AccessKind::keyboard, id("com.example.typist")),
       grantOf(AccessKind::screen, tool)},
      {});
  const AccessBoard board = listOf({}).merge(read, facts, kBoardNow);
  for (const AccessEntry& entry : board.tab(AccessKind::keyboard).section(Section::needsLook)) {
    EXPECT_TRUE(entry.live) << entry.name;
  }
  // A reader with a grant is listed here as well as in the section of its grant, so both programs
  // appear twice on the tab.
  EXPECT_EQ(board.tab(AccessKind::keyboard).section(Section::readingKeys).size(), 2u);
  // The same client with a screen grant is not marked as live, since reading keys says nothing
  // about the screen.
  EXPECT_FALSE(board.tab(AccessKind::screen).section(Section::needsLook)[0].live);
}

TEST(AccessBoardTest, SortsAsAFileBrowserAndCountsAProgramOnce) {
  const AccessFacts facts =
      factsOf({{GrantClient::path(ItemPath("/x/Zed")), found("Zed", "/x/Zed")},
               {GrantClient::path(ItemPath("/x/Alpha")), found("Alpha", "/x/Alpha")}});
  std::vector<Grant> grants;
  // Each tool gets two grants, six in all, to show that the board counts programs and not entries.
  for (const char* name : {"/x/Tool 10", "/x/Tool 2", "/x/tool 3"}) {
    grants.push_back(grantOf(AccessKind::camera, GrantClient::path(ItemPath(name))));
    grants.push_back(grantOf(AccessKind::microphone, GrantClient::path(ItemPath(name))));
  }
  Grant zed = grantOf(AccessKind::files, GrantClient::path(ItemPath("/x/Zed")));
  zed.everyFile = true;
  Grant alpha =
      grantOf(AccessKind::files, GrantClient::path(ItemPath("/x/Alpha")), GrantAnswer::notAllowed);
  alpha.everyFile = true;
  // Alpha goes in first and also sorts first by name, so Zed can lead only because an allowed
  // entry comes before a refused one.
  grants.push_back(alpha);
  grants.push_back(zed);
  const AccessBoard board = listOf({}).merge(readOf({}, grants), facts, kBoardNow);
  // Digits compare as numbers and letter case is ignored; by bytes the order would be "Tool 10",
  // "Tool 2", "tool 3".
  EXPECT_EQ(names(board.tab(AccessKind::camera).section(Section::needsLook)),
            (std::vector<std::string>{"Tool 2", "tool 3", "Tool 10"}));
  EXPECT_EQ(names(board.tab(AccessKind::files).section(Section::everyFile)),
            (std::vector<std::string>{"Zed", "Alpha"}));
  // Three programs, each flagged on both the camera and the microphone tab; the first flagged kind
  // is the camera, and being gone is their only flag.
  EXPECT_EQ(board.flagged, 3);
  EXPECT_EQ(board.firstFlagged, AccessKind::camera);
  EXPECT_TRUE(board.onlyGone);
}

TEST(AccessBoardTest, CountsAndTheFolderLock) {
  GrantRead read = readOf({grantOf(AccessKind::screen, id("s"))}, {});
  // Rows that could not be read are counted by kind and show up on the tab of that kind, even
  // where it has no entries.
  read.macWide.unreadable = {{AccessKind::screen, 2}, {AccessKind::files, 1}};
  read.account = GrantCoverage::of(GrantCoverage::Case::locked);
  const AccessBoard board = listOf({}).merge(read, factsOf(), kBoardNow);
  EXPECT_EQ(board.tab(AccessKind::screen).unreadable, 2);
  EXPECT_EQ(board.tab(AccessKind::files).unreadable, 1);
  // The folders count as locked when the Mac-wide store was read and the account's store is
  // locked.
  EXPECT_TRUE(board.tab(AccessKind::files).foldersLocked);
  EXPECT_EQ(board.tab(AccessKind::screen).reading, AccessReading::read(GrantScope::everyAccount));

  // The account's store is still locked, but with the Mac-wide one unreadable too the tab no
  // longer reports the folders alone as locked.
  read.macWide = GrantCoverage::of(GrantCoverage::Case::unknownLayout);
  EXPECT_FALSE(listOf({}).merge(read, factsOf(), kBoardNow).tab(AccessKind::files).foldersLocked);
}

TEST(AccessBoardTest, ClientsDifferingInCaseMakeTwoEntriesAndTarvikIsKnown) {
  AccessFacts facts = factsOf();
  // Spelled like just one of the two clients, to show that Tarvik's own ids are compared with
  // letter case.
  facts.selfIDs = {"com.example.Cam"};
  const AccessList list = listOf(
      {{AccessKind::camera, {declaring("Cam", "/Applications/Cam.app", "com.example.cam")}}});
  const AccessTab tab =
      list.merge(
              readOf({},
                     {grantOf(AccessKind::camera, id("com.example.Cam"), GrantAnswer::notAllowed),
                      grantOf(AccessKind::camera, id("com.example.cam"), GrantAnswer::notAllowed)}),
              facts, kBoardNow)
          .tab(AccessKind::camera);
  const std::vector<AccessEntry>& refused = tab.section(Section::notAllowed);
  ASSERT_EQ(refused.size(), 2u);
  // The app declares "com.example.cam", yet its path and text reach the entry of
  // "com.example.Cam": declaring apps are matched to clients without regard to case, while the
  // clients themselves stay two entries.
  EXPECT_EQ(refused[0].app, ItemPath("/Applications/Cam.app"));
  EXPECT_EQ(refused[0].why, "because");
  EXPECT_TRUE(refused[0].isTarvik);
  EXPECT_FALSE(refused[1].isTarvik);
  EXPECT_EQ(refused[1].id(), "notAllowed|false|com.example.cam");
}

}  // namespace
}  // namespace tarvik
