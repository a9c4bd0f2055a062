// The Access area's decisions: the body, header and live lines, sections, rows, the seen
// sessions, the foot and the status line, in en_US and UTC.

#include "Tarvik/screens/logic/access_screen.h"

#include <gtest/gtest.h>

#include "Tarvik/model/date_texts.h"
#include "Tarvik/model/testing/model_fixture.h"
#include "Tarvik/screens/logic/access_row.h"
#include "Tarvik/screens/logic/tests/screen_logic_fixture.h"
#include "TarvikCore/text/words.h"

namespace tarvik::screens {
namespace {

constexpr double kSecondsPerDay = 86400;
// 2024-06-15 15:00 UTC: the last access read.
constexpr base::Date kReadAt = base::Date::fromUnix(1718463600);
constexpr bool kPaneOpens = true;  // this desktop opens the kind's privacy pane

// Gives a tab with no sections; counts and the locked-folders flag keep their defaults, and a test
// sets the ones it is about.
AccessTab tabOf(AccessKind kind, AccessReading reading) {
  return AccessTab{.kind = kind, .reading = reading, .sections = {}};
}

LiveProgram program(std::string name) { return LiveProgram{.name = std::move(name)}; }

// Derives the path and the client from the name: "Mail" becomes /Applications/Mail.app and
// com.example.Mail. The path matters to the button tests, because an allowed entry without an app
// is offered Settings instead of Finder.
AccessEntry allowedApp(std::string name) {
  return AccessEntry{.name = name,
                     .app = rimvale::ItemPath("/Applications/" + name + ".app"),
                     .client = GrantClient::bundleID("com.example." + name),
                     .standing = AccessStanding::allowed};
}

class AccessScreenTest : public ::testing::Test {
 protected:
  // Clock times are compared as text, so the zone must be fixed before each test: kReadAt reads
  // 3:00 PM only in UTC.
  void SetUp() override { testing::useUtc(); }
};

TEST_F(AccessScreenTest, TheBodyWaitsForListAndBoardThenAsksOrShowsTheTab) {
  // One tab goes through all four flag pairs. While the first flag is false the body is loading,
  // whatever the second says. Once it is true, the second flag chooses between asking for Full
  // Disk Access and the undeclared page.
  const AccessTab screenOff =
      tabOf(AccessKind::screen, AccessReading::of(AccessReading::Case::off));
  EXPECT_EQ(accessBodyOf(false, false, screenOff), AccessBody::loading);
  EXPECT_EQ(accessBodyOf(false, true, screenOff), AccessBody::loading);
  EXPECT_EQ(accessBodyOf(true, true, screenOff), AccessBody::askingFullDiskAccess);
  EXPECT_EQ(accessBodyOf(true, false, screenOff), AccessBody::undeclared);
  // Read, listing something, or declarable: the tab.
  EXPECT_EQ(accessBodyOf(true, false,
                         tabOf(AccessKind::screen, AccessReading::read(GrantScope::everyAccount))),
            AccessBody::tab);
  // The reading stays off here, so it is the listed program, not a list read from macOS, that
  // earns the tab.
  AccessTab keys = tabOf(AccessKind::keyboard, AccessReading::of(AccessReading::Case::off));
  keys.sections[AccessSectionKind::readingKeys].push_back(
      AccessEntry{.name = "keyd", .standing = AccessStanding::running});
  EXPECT_EQ(accessBodyOf(true, false, keys), AccessBody::tab);
  EXPECT_EQ(accessBodyOf(true, false, tabOf(AccessKind::camera, screenOff.reading)),
            AccessBody::tab);
}

// A list that was asked for and could not be read is no empty state: the tab's header says
// what went wrong.
TEST_F(AccessScreenTest, AnUndeclaredKindShowsAFailedReadInItsHeader) {
  using Case = AccessReading::Case;
  // Off and locked keep the undeclared page, while the other four readings are failures that the
  // tab has to explain. A new reading needs a row here, since the table is written out by hand.
  const struct {
    Case reading;
    AccessBody body;
  } cases[] = {
      {Case::off, AccessBody::undeclared},    {Case::locked, AccessBody::undeclared},
      {Case::refused, AccessBody::tab},       {Case::link, AccessBody::tab},
      {Case::unknownLayout, AccessBody::tab}, {Case::noFullDiskAccess, AccessBody::tab},
  };
  // Every row shares the same assertions, so the reading's number is added to the message to tell
  // which row failed.
  for (const auto& [reading, body] : cases) {
    const AccessTab tab = tabOf(AccessKind::control, AccessReading::of(reading));
    EXPECT_EQ(accessBodyOf(true, false, tab), body) << static_cast<int>(reading);
    // Choosing the tab is not enough: with no sections to show, an empty header would leave the
    // user a blank page. Each failed reading must therefore also produce at least one line.
    if (body == AccessBody::tab) {
      EXPECT_FALSE(headerLines(tab, LiveUse::none, false).empty()) << static_cast<int>(reading);
    }
  }
  EXPECT_EQ(headerLines(tabOf(AccessKind::control, AccessReading::of(Case::unknownLayout)),
                        LiveUse::none, false),
            std::vector<std::string>{Words::readUnknown()});
}

TEST_F(AccessScreenTest, UndeclaredKindsHaveTheirSymbolTitleAndWay) {
  // Texts spelled out in full pin the wording itself, so an edit to Words fails here. Expectations
  // that call Words elsewhere pin only which sentence is chosen and survive a rewording.
  const UndeclaredLook screen = undeclaredLook(AccessKind::screen);
  EXPECT_EQ(screen.symbol, "rectangle.dashed.badge.record");
  EXPECT_EQ(screen.title, "Screen recording");
  EXPECT_EQ(screen.line,
            "Apps don't say ahead of time that they'll ask for this, so Tarvik has nothing to "
            "list. macOS's own list shows who you let in. Turn off any app you don't use.");
  EXPECT_EQ(screen.action, "See Who You Let In");
  EXPECT_EQ(undeclaredLook(AccessKind::control).symbol, "accessibility");
  EXPECT_EQ(undeclaredLook(AccessKind::keyboard).symbol, "keyboard");
}

TEST_F(AccessScreenTest, HeaderLinesByReading) {
  // Each field set here feeds one line: 1 and 2 give the count sentence, the scope gives the
  // account line, and the locked folders and the 3 unreadable entries give the last two. The third
  // line comes from the kind itself. Comparing the whole vector pins the order as well.
  AccessTab control = tabOf(AccessKind::control, AccessReading::read(GrantScope::thisAccount));
  control.allowed = 1;
  control.notAllowed = 2;
  control.foldersLocked = true;
  control.unreadable = 3;
  EXPECT_EQ(headerLines(control, LiveUse::none, std::nullopt),
            (std::vector<std::string>{
                "macOS lists 1 app as allowed here, and 2 as not allowed.",
                "This is the list for your account only.",
                "An app allowed here can click and type as you.",
                "On this version of macOS, Tarvik can't read who you let use your folders. macOS "
                "keeps that list locked, even with Full Disk Access.",
                "Tarvik couldn't read 3 entries, so they aren't shown."}));
  // With both counts left alone the first line is a sentence of its own, not a count of zero.
  const AccessTab none = tabOf(AccessKind::camera, AccessReading::read(GrantScope::everyAccount));
  EXPECT_EQ(headerLines(none, LiveUse::none, std::nullopt).front(),
            "macOS's list has no app here.");
  EXPECT_EQ(headerLines(none, LiveUse::none, std::nullopt).size(), 2u);
  // Two failed reads are compared. Each replaces the count lines with a single explanation, but
  // only the missing Full Disk Access offers the way to grant it; a link, like a list that was
  // read, offers nothing.
  const AccessTab noFda =
      tabOf(AccessKind::camera, AccessReading::of(AccessReading::Case::noFullDiskAccess));
  EXPECT_EQ(headerLines(noFda, LiveUse::none, std::nullopt),
            std::vector<std::string>{
                "This Linux account can't open the Mac user's folders, so Tarvik can't read "
                "macOS's list. Mount the volume with its owner mapped to you: see Looking at a Mac "
                "volume."});
  EXPECT_TRUE(headerOffersFullDiskAccess(noFda));
  EXPECT_FALSE(headerOffersFullDiskAccess(none));
  const AccessTab link = tabOf(AccessKind::camera, AccessReading::of(AccessReading::Case::link));
  EXPECT_EQ(headerLines(link, LiveUse::none, std::nullopt),
            std::vector<std::string>{
                "Not read: a link. Tarvik never follows a link in place of macOS's list."});
  EXPECT_FALSE(headerOffersFullDiskAccess(link));
}

TEST_F(AccessScreenTest, HeaderLinesOfUnreadLists) {
  const auto off = AccessReading::of(AccessReading::Case::off);
  // The last argument decides whether the managed line follows the count of apps that can ask:
  // true gives two lines, false leaves accessLine(4) alone.
  AccessTab camera = tabOf(AccessKind::camera, off);
  camera.canAsk = 4;
  EXPECT_EQ(headerLines(camera, LiveUse::none, true).size(), 2u);
  EXPECT_EQ(headerLines(camera, LiveUse::none, true).back(), Words::accessManaged());
  EXPECT_EQ(headerLines(camera, LiveUse::none, false),
            std::vector<std::string>{Words::accessLine(4)});
  // Zero apps switch to a separate sentence instead of a count of 0.
  camera.canAsk = 0;
  EXPECT_EQ(headerLines(camera, LiveUse::none, false),
            std::vector<std::string>{Words::noAppAsks()});
  // Undeclarable kinds say nothing, but the keyboard without a key reader.
  EXPECT_TRUE(headerLines(tabOf(AccessKind::screen, off), LiveUse::none, false).empty());
  const AccessTab keys = tabOf(AccessKind::keyboard, off);
  EXPECT_EQ(headerLines(keys, LiveUse::none, false),
            std::vector<std::string>{Words::accessUndeclared()});
  // This is a copy, so adding a program leaves LiveUse::none empty for the expectations that still
  // pass it. One live key reader is enough to remove the undeclared line seen just above.
  LiveUse reading = LiveUse::none;
  reading.keys.push_back(program("keyd"));
  EXPECT_TRUE(headerLines(keys, reading, false).empty());
  // A locked list still tells how many apps can ask, in a shorter form than for an unread one, and
  // the reason it is locked comes second.
  AccessTab locked = tabOf(AccessKind::files, AccessReading::of(AccessReading::Case::locked));
  locked.canAsk = 2;
  EXPECT_EQ(headerLines(locked, LiveUse::none, false),
            (std::vector<std::string>{Words::canAskCount(2), Words::readLocked()}));
}

TEST_F(AccessScreenTest, LiveLineByKind) {
  LiveUse live = LiveUse::none;
  EXPECT_EQ(liveText(AccessKind::microphone, live), std::nullopt);
  EXPECT_EQ(liveText(AccessKind::camera, live), std::nullopt);
  EXPECT_EQ(liveText(AccessKind::keyboard, live), std::nullopt);
  // All three kinds go live at once, so each answer also shows that a kind picks its own part of
  // the live use. Two key readers are counted, a single microphone user is named, and the camera
  // has just a flag, so its line can name nobody.
  live.keys = {program("a"), program("b")};
  live.microphone = {program("Recorder")};
  live.cameraOn = true;
  EXPECT_EQ(liveText(AccessKind::keyboard, live), "2 programs are reading key presses right now.");
  EXPECT_EQ(liveText(AccessKind::microphone, live), "Recorder is using the microphone now.");
  EXPECT_EQ(liveText(AccessKind::camera, live),
            "The camera is on. Tarvik can't see which app turned it on.");
  // Asked while the other kinds are in use, so the missing line is due to the kind and not to an
  // idle Mac.
  EXPECT_EQ(liveText(AccessKind::location, live), std::nullopt);
  // The second program moves the microphone's line from a name to a count.
  live.microphone.push_back(program("Other"));
  EXPECT_EQ(liveText(AccessKind::microphone, live), "2 apps are using the microphone now.");
}

TEST_F(AccessScreenTest, SectionTitlesAndNotes) {
  // The same number goes to both titles: needsLook prints it, allowed ignores it.
  EXPECT_EQ(sectionTitle(AccessSectionKind::needsLook, 3), "Needs a look (3)");
  EXPECT_EQ(sectionTitle(AccessSectionKind::allowed, 3),
            Words::accessGroup(AccessSectionKind::allowed));
  EXPECT_EQ(sectionNote(AccessSectionKind::neverAsked),
            "These can ask. macOS has no answer on file for them.");
  EXPECT_EQ(sectionNote(AccessSectionKind::canAsk), std::nullopt);
  // The note needs a count above zero and a suitable kind: 2 entries give it for the camera but
  // not for the screen, and 0 gives none.
  EXPECT_EQ(unreadableNote(AccessKind::camera, 2), Words::accessUnreadable(2));
  EXPECT_EQ(unreadableNote(AccessKind::screen, 2), std::nullopt);
  EXPECT_EQ(unreadableNote(AccessKind::camera, 0), std::nullopt);
}

TEST_F(AccessScreenTest, RowLinesOfGrants) {
  AccessEntry allowed = allowedApp("Mail");
  // The date lies in the same year as kReadAt, so the row says "Mar 3" with no year; dates in 2023
  // further down do carry theirs.
  allowed.changed = base::Date::fromUnix(1709478000);  // 2024-03-03 15:00
  EXPECT_EQ(accessRowLines(allowed, kReadAt),
            (std::vector<AccessLine>{{"Allowed. Changed Mar 3.", false}}));
  EXPECT_EQ(accessRowButton(allowed, kPaneOpens).title, "Show in Finder");
  EXPECT_EQ(accessRowButton(allowed, kPaneOpens).action, AccessRowButton::Action::reveal);

  AccessEntry controls = allowedApp("Helper");
  // Three names are joined with a comma before "and", two with "and" alone. The sentence is read
  // from the back because it follows the standing line.
  controls.targets = {"Finder", "Mail", "Notes"};
  EXPECT_EQ(accessRowLines(controls, kReadAt).back(),
            (AccessLine{"Can control Finder, Mail, and Notes.", false}));
  controls.targets = {"Finder", "Mail"};
  EXPECT_EQ(accessRowLines(controls, kReadAt).back().text, "Can control Finder and Mail.");

  AccessEntry self = allowedApp("Tarvik");
  // Both flags are set, and the sentence about Tarvik itself has to come first. Lines after it are
  // not checked.
  self.isTarvik = true;
  self.everyFile = true;
  EXPECT_EQ(
      accessRowLines(self, kReadAt).front(),
      (AccessLine{"This is Tarvik. You turned this on so it can scan and read this list.", false}));

  // Not opened: the strong flag line and no standing line.
  AccessEntry unused = allowedApp("Old");
  // The flag is set by hand, so this covers how it is shown, not the age at which it is raised. It
  // also overrides the button: the entry still has an app to reveal, yet the action becomes
  // turning the access off.
  unused.flags = {AccessFlag::notOpened(kReadAt.addingSeconds(-200 * kSecondsPerDay))};
  const auto unusedLines = accessRowLines(unused, kReadAt);
  ASSERT_EQ(unusedLines.size(), 1u);
  EXPECT_TRUE(unusedLines[0].strong);
  EXPECT_EQ(accessRowButton(unused, kPaneOpens).action, AccessRowButton::Action::turnOff);

  // Gone without a change date: the look-for line names the grant's client.
  AccessEntry gone{.name = "Client",
                   .client = GrantClient::bundleID("com.example.client"),
                   .standing = AccessStanding::allowed,
                   .flags = {AccessFlag::of(AccessFlag::Case::appGone),
                             AccessFlag::of(AccessFlag::Case::byOrganisation)}};
  const auto goneLines = accessRowLines(gone, kReadAt);
  ASSERT_EQ(goneLines.size(), 3u);
  EXPECT_TRUE(goneLines[0].strong);
  EXPECT_EQ(goneLines[1], (AccessLine{Words::turnOffHint("com.example.client"), false}));
  EXPECT_FALSE(goneLines[2].strong);
  EXPECT_EQ(accessRowIcon(gone).symbol, "questionmark.app.dashed");
  EXPECT_EQ(accessRowButton(gone, kPaneOpens).title, "Turn Off in Settings");
  // The button's hint names the entry, "Client", whereas the row's second line used the bundle ID
  // com.example.client.
  EXPECT_EQ(accessRowButton(gone, kPaneOpens).hint, Words::turnOffHint("Client"));

  // Refused after reaching for files.
  AccessEntry reached{.name = "Lantern VPN",
                      .app = rimvale::ItemPath("/Applications/Lantern VPN.app"),
                      .standing = AccessStanding::notAllowed,
                      .setBy = GrantSetBy::reachedForFiles,
                      .everyFile = true};
  EXPECT_EQ(accessRowLines(reached, kReadAt),
            (std::vector<AccessLine>{{Words::rowNotAllowed(std::nullopt), false},
                                     {"macOS listed it after it reached for files macOS guards. "
                                      "It isn't allowed.",
                                      false}}));
  reached.setBy = GrantSetBy::settings;
  EXPECT_EQ(accessRowLines(reached, kReadAt).size(), 1u);
  reached.setBy = GrantSetBy::reachedForFiles;
  reached.everyFile = false;  // a folder's refusal has no such line
  EXPECT_EQ(accessRowLines(reached, kReadAt).size(), 1u);
}

TEST_F(AccessScreenTest, RowLinesOfAppsThatAskAndProgramsThatRun) {
  AccessEntry asks{.name = "Cam",
                   .app = rimvale::ItemPath("/Applications/Cam.app"),
                   .standing = AccessStanding::canAsk,
                   .why = "To see you."};
  EXPECT_EQ(accessRowLines(asks, kReadAt), (std::vector<AccessLine>{{"To see you.", false}}));
  // 180 days before June 15, 2024 is December 18, 2023. The line is strong and follows the app's
  // own reason for asking.
  asks.lastSeen = rimvale::LastSeen{.kind = rimvale::LastSeen::Kind::opened,
                                    .date = kReadAt.addingSeconds(-180 * kSecondsPerDay)};
  const auto old = accessRowLines(asks, kReadAt);
  ASSERT_EQ(old.size(), 2u);
  EXPECT_EQ(old[1], (AccessLine{Words::notOpenedSince("Dec 18, 2023"), true}));
  // One day less and the line is gone, so the limit is 180 days with the 180th included.
  asks.lastSeen->date = kReadAt.addingSeconds(-179 * kSecondsPerDay);
  EXPECT_EQ(accessRowLines(asks, kReadAt).size(), 1u);

  // A running program is described by its signer alone. With the signer reset below, the row has
  // no lines at all, so callers must cope with an empty list.
  AccessEntry keyd{.name = "keyd",
                   .app = rimvale::ItemPath("/usr/local/bin/keyd"),
                   .standing = AccessStanding::running,
                   .live = true,
                   .signer = ProgramSigner::developer("Jane Dev")};
  EXPECT_EQ(accessRowLines(keyd, kReadAt),
            (std::vector<AccessLine>{{"Signed by Jane Dev.", false}}));
  EXPECT_EQ(accessRowIcon(keyd).app, rimvale::ItemPath("/usr/local/bin/keyd"));
  keyd.signer.reset();
  EXPECT_TRUE(accessRowLines(keyd, kReadAt).empty());

  AccessEntry tool{.name = "tool",
                   .app = rimvale::ItemPath("/usr/local/bin/tool"),
                   .standing = AccessStanding::allowed};
  // The path alone doesn't choose the icon: keyd sits in the same folder and gets its own file's
  // icon, while this allowed, not running tool gets the terminal symbol and no app.
  EXPECT_EQ(accessRowIcon(tool).symbol, "terminal");
  EXPECT_EQ(accessRowIcon(tool).app, std::nullopt);
  // Without a path there is nothing to reveal, so an allowed tool is sent to Settings. Once it is
  // not allowed there is nothing to turn off either, and the button disappears.
  tool.app.reset();
  EXPECT_EQ(accessRowButton(tool, kPaneOpens).action, AccessRowButton::Action::turnOff);
  tool.standing = AccessStanding::notAllowed;
  EXPECT_EQ(accessRowButton(tool, kPaneOpens).action, AccessRowButton::Action::none);
}

// Where this desktop opens no privacy pane, a row never offers one: it shows its app instead,
// or has no button.
TEST_F(AccessScreenTest, WithoutAPaneARowOffersItsAppOrNothing) {
  using Action = AccessRowButton::Action;
  // The three entries differ in what is left without a pane: the unused one still has an app to
  // show, while the gone one and the bare tool have no path and end with no button.
  AccessEntry unused = allowedApp("Old");
  unused.flags = {AccessFlag::notOpened(kReadAt.addingSeconds(-200 * kSecondsPerDay))};
  AccessEntry gone{.name = "Client",
                   .client = GrantClient::bundleID("com.example.client"),
                   .standing = AccessStanding::allowed,
                   .flags = {AccessFlag::of(AccessFlag::Case::appGone)}};
  AccessEntry tool{.name = "tool", .standing = AccessStanding::allowed};
  const struct {
    // A reference, not a copy: the entries above must outlive the table, and a change to one after
    // this point would change its cases too.
    const AccessEntry& entry;
    bool paneOpens;
    Action action;
  } cases[] = {
      {unused, true, Action::turnOff}, {unused, false, Action::reveal},
      {gone, true, Action::turnOff},   {gone, false, Action::none},
      {tool, true, Action::turnOff},   {tool, false, Action::none},
  };
  for (const auto& [entry, paneOpens, action] : cases) {
    const AccessRowButton button = accessRowButton(entry, paneOpens);
    EXPECT_EQ(button.action, action) << entry.name << (paneOpens ? " with" : " without");
    // A reveal that stands in for the pane must look like a normal one, with the Finder title and
    // the entry's name as its hint.
    if (action == Action::reveal) {
      EXPECT_EQ(button.title, "Show in Finder");
      EXPECT_EQ(button.hint, entry.name);
    }
  }
}

TEST_F(AccessScreenTest, SeenSessionsInWords) {
  const base::Date ten = base::Date::fromUnix(1718445600);  // 2024-06-15 10:00
  const UseLog::Session brief{.device = UseLog::Device::microphone,
                              .app = "Recorder",
                              .start = ten,
                              .end = ten.addingSeconds(59)};
  EXPECT_EQ(seenSentence(brief, kReadAt),
            "Recorder used the microphone today at 10:00\u202f"
            "AM.");
  UseLog::Session half = brief;
  half.end = ten.addingSeconds(1800);
  EXPECT_EQ(seenSentence(half, kReadAt),
            "Recorder used the microphone, today at 10:00\u202f"
            "AM to 10:30\u202f"
            "AM.");
  // Still today after midnight has passed: the day counts from the read.
  EXPECT_EQ(seenSentence(brief, kReadAt.addingSeconds(-4 * 3600)), seenSentence(brief, kReadAt));
  // A camera session has no app, so its sentence can't name one. It began one day before ten, and
  // lasts 10 seconds, so it has one time. Whole days of 86400 seconds keep the clock at 10:00
  // because the zone is UTC, which is why accessTimeText(ten) still fits.
  UseLog::Session camera{.device = UseLog::Device::camera,
                         .start = ten.addingSeconds(-kSecondsPerDay),
                         .end = ten.addingSeconds(-kSecondsPerDay + 10)};
  EXPECT_EQ(seenSentence(camera, kReadAt),
            Words::seenCameraAt(Words::dayAt("Jun 14", accessTimeText(ten))));
  // 200 days before June 15, 2024 is November 28, 2023, so the year appears. At 600 seconds the
  // session is a range, from 10:00 to 10:10.
  camera.start = ten.addingSeconds(-200 * kSecondsPerDay);
  camera.end = camera.start.addingSeconds(600);
  EXPECT_EQ(seenSentence(camera, kReadAt),
            Words::seenCamera(Words::dayAt("Nov 28, 2023", accessTimeText(ten)),
                              accessTimeText(ten.addingSeconds(600))));

  UseLog log;
  // Sessions are added oldest first, 100 seconds apart. The result is newest first and stops at
  // five, so App6 to App2 remain and App1 and App0 are left out.
  for (int i = 0; i < 7; ++i) {
    log.sessions.push_back({.device = UseLog::Device::microphone,
                            .app = "App" + std::to_string(i),
                            .start = ten.addingSeconds(i * 100),
                            .end = ten.addingSeconds(i * 100 + 10)});
  }
  const auto sentences = seenSentences(log, UseLog::Device::microphone, kReadAt);
  ASSERT_EQ(sentences.size(), 5u);
  EXPECT_TRUE(sentences.front().starts_with("App6 "));
  EXPECT_TRUE(sentences.back().starts_with("App2 "));
  EXPECT_TRUE(seenSentences(log, UseLog::Device::camera, kReadAt).empty());
  // Location matches no device in the log, so it has no seen sessions to look up.
  EXPECT_EQ(seenDevice(AccessKind::location), std::nullopt);
}

TEST_F(AccessScreenTest, FootLines) {
  const AccessTab read = tabOf(AccessKind::camera, AccessReading::read(GrantScope::everyAccount));
  // The time in the sentence is kReadAt's, 3:00 PM, and the whole foot is this one line.
  EXPECT_EQ(footLines(read, LiveUse::none, true, kReadAt),
            std::vector<std::string>{"Tarvik read macOS's list at 3:00\u202f"
                                     "PM. It can't change it. Only you can, in System Settings."});
  const auto off = AccessReading::of(AccessReading::Case::off);
  // For an unread list the Boolean argument chooses the sentence: true says what Tarvik reads,
  // false gives accessSource. The two calls differ in nothing else.
  EXPECT_EQ(footLines(tabOf(AccessKind::camera, off), LiveUse::none, true, kReadAt),
            std::vector<std::string>{"Tarvik reads what each app says about itself."});
  EXPECT_EQ(footLines(tabOf(AccessKind::camera, off), LiveUse::none, false, kReadAt),
            std::vector<std::string>{Words::accessSource()});
  EXPECT_EQ(footLines(tabOf(AccessKind::files, off), LiveUse::none, true, kReadAt).front(),
            "A folder you picked in an Open window doesn't show here. macOS doesn't list those.");
  // The picker remark only once read; the keys remark unless nothing reads keys and not read.
  EXPECT_EQ(footLines(tabOf(AccessKind::screen, off), LiveUse::none, true, kReadAt).size(), 1u);
  EXPECT_EQ(
      footLines(tabOf(AccessKind::screen, read.reading), LiveUse::none, true, kReadAt).front(),
      Words::screenPicker());
  EXPECT_EQ(footLines(tabOf(AccessKind::keyboard, off), LiveUse::none, false, kReadAt).size(), 1u);
  LiveUse keys = LiveUse::none;
  keys.keys.push_back(program("keyd"));
  // The two remarks are joined by a space into one line, not returned as two. A live key reader
  // brings in the first and the unread list adds the second; once the list is read, the first
  // stands alone even with nobody reading keys.
  EXPECT_EQ(footLines(tabOf(AccessKind::keyboard, off), keys, false, kReadAt).front(),
            Words::keysFoot() + " " + Words::keysFootOff());
  EXPECT_EQ(
      footLines(tabOf(AccessKind::keyboard, read.reading), LiveUse::none, true, kReadAt).front(),
      Words::keysFoot());
}

class AccessStatusLineTest : public ::testing::Test, protected tarvik::testing::ModelFixture {};

TEST_F(AccessStatusLineTest, ShownOnlyWithGrantsABoardAndSomethingFlagged) {
  AccessBoard board;
  board.flagged = 2;
  // The first three calls each lack one condition: grants, a board, then a flagged count above
  // zero. The fourth meets them all and gives the line.
  EXPECT_EQ(accessStatusText(false, board), std::nullopt);
  EXPECT_EQ(accessStatusText(true, std::nullopt), std::nullopt);
  EXPECT_EQ(accessStatusText(true, AccessBoard{}), std::nullopt);
  EXPECT_EQ(accessStatusText(true, board),
            "2 apps Tarvik can't find on your Mac still have access.");
  // The board's default covers apps that can't be found. Clearing the flag keeps the count of 2
  // but widens the sentence to apps not opened in 6 months.
  board.onlyGone = false;
  EXPECT_EQ(accessStatusText(true, board),
            "2 apps still have access that Tarvik can't find or you haven't opened in 6 months.");
}

TEST_F(AccessStatusLineTest, OpenAccessPicksTheFirstFlaggedKindThenTheArea) {
  auto model = makeForScreens();
  model->accessKind.set(AccessKind::files);
  // Declared before the two observers, whose lambdas hold it by reference: locals are destroyed in
  // reverse order, so the list outlives both.
  std::vector<std::string> changes;
  auto kindSeen = model->accessKind.observe([&](const auto&) { changes.push_back("kind"); });
  auto areaSeen = model->area.observe([&](const auto&) { changes.push_back("area"); });
  AccessBoard board;
  board.flagged = 1;
  model->accessBoard.set(board);
  // Something is flagged but no first kind is given, so the kind chosen earlier, files, stays and
  // only the area moves.
  openFlaggedAccess(*model);
  EXPECT_EQ(*model->accessKind, AccessKind::files);
  EXPECT_EQ(*model->area, Area::access);
  board.firstFlagged = AccessKind::microphone;
  model->accessBoard.set(board);
  // The area goes back to status so that opening access is a change again. That step notifies the
  // observer too, hence the clear before the call under test.
  model->area.set(Area::status);
  changes.clear();
  openFlaggedAccess(*model);
  EXPECT_EQ(*model->accessKind, AccessKind::microphone);
  // The kind must be set before the area, so that whoever reacts to the area change already finds
  // the microphone chosen.
  EXPECT_EQ(changes, (std::vector<std::string>{"kind", "area"}));
}

}  // namespace
}  // namespace tarvik::screens
