// The tray's mark, outline and panel lines.

#include "Tarvik/screens/logic/status_menu_bar.h"

#include <gtest/gtest.h>

#include "Tarvik/screens/logic/tests/screen_logic_fixture.h"

namespace tarvik::screens {
namespace {

// Builds a finding whose path and source vary while the rule hit and the date stay the same, so a
// row's text can differ only through those two. Without `from`, the row has no sentence about
// where the file came from.
DownloadFinding download(std::string_view path, std::optional<std::string> from = std::nullopt) {
  return DownloadFinding{
      .finding = FileFinding{.path = rimvale::ItemPath(path),
                             .hits = {RuleHit{.rule = "mac_stealer_a", .family = "Stealer"}},
                             .bytes = 10,
                             .partial = false},
      .date = base::Date(800'000'000),
      .from = std::move(from)};
}

TEST(StatusMenuBarTest, MarkForLooksOrDownloads) {
  // An unusual entry alone leaves the mark off; adding a known one to the same list turns it on.
  StartupList calm{};
  calm.entries.push_back(testing::entryAt(Level::unusual));
  StartupList look = calm;
  look.entries.push_back(testing::entryAt(Level::known));
  EXPECT_FALSE(glyphMarked(std::nullopt, {}));
  EXPECT_FALSE(glyphMarked(calm, {}));
  EXPECT_TRUE(glyphMarked(look, {}));
  // A download that matched a rule is enough by itself, even while there is no startup list yet.
  EXPECT_TRUE(glyphMarked(std::nullopt, {download("/Users/u/Downloads/a.dmg")}));
}

TEST(StatusMenuBarTest, OutlineIsOneClosedShapeThatStartsAndEndsAtOnePoint) {
  // The test relies on positions: step 5 holds the low point and step 6 must be a straight line,
  // so adding or reordering steps in the outline means changing these indexes too.
  const auto& steps = glyphOutline();
  EXPECT_EQ(steps.front().kind, GlyphStep::Kind::move);
  EXPECT_EQ(steps.back().x, steps.front().x);
  EXPECT_EQ(steps.back().y, steps.front().y);
  EXPECT_EQ(steps[6].kind, GlyphStep::Kind::line);
  EXPECT_EQ(steps[5].y, 1030);  // runs below the clip's lower edge
}

TEST(StatusMenuBarTest, GlyphDescriptionIsTheBundleNameOnlyWhenItIsAText) {
  EXPECT_EQ(
      glyphDescription(crandle::OwnerConfig(base::PlistDictionary{{"CFBundleName", "Tarvik"}})),
      "Tarvik");
  // The number 5 under the name key must give no description, not the text "5".
  EXPECT_EQ(glyphDescription(crandle::OwnerConfig(base::PlistDictionary{{"CFBundleName", 5}})),
            std::nullopt);
  EXPECT_EQ(glyphDescription(crandle::OwnerConfig()), std::nullopt);
}

TEST(StatusMenuBarTest, HeaderCount) {
  StartupList list{};
  // No list and an empty list differ: without a list there is no count to show, while an empty
  // list was read and says that nothing needs a look.
  EXPECT_EQ(panelCount(std::nullopt), std::nullopt);
  EXPECT_EQ(panelCount(list), "Nothing needs a look");
  // Suspicious and known entries are added together for the count: 1 + 1 gives "2 things".
  list.entries = {testing::entryAt(Level::suspicious), testing::entryAt(Level::known)};
  EXPECT_EQ(panelCount(list), "2 things need a look");
}

TEST(StatusMenuBarTest, LiveLinesMicrophoneThenCamera) {
  LiveUse live{};
  EXPECT_TRUE(liveLines(live).empty());
  // A program under `keys` adds no line here; the panel lines speak of the microphone and the
  // camera.
  live.keys = {LiveProgram{.name = "Typer"}};
  EXPECT_TRUE(liveLines(live).empty());
  live.microphone = {LiveProgram{.name = "Zoom"}};
  live.cameraOn = true;
  EXPECT_EQ(liveLines(live), (std::vector<std::string>{
                                 "Zoom is using the microphone now.",
                                 "The camera is on. Tarvik can't see which app turned it on."}));
  // With two programs the line gives their number and no names, so the direction character in the
  // second name doesn't reach the text.
  live.microphone.push_back(LiveProgram{.name = "Call\u202Egpj"});
  live.cameraOn = false;
  EXPECT_EQ(liveLines(live), std::vector<std::string>{"2 apps are using the microphone now."});
  // Back to one program, its name is in the line again, and the line break in it must come out as
  // a visible backslash and n so that the text stays one line.
  live.microphone.pop_back();
  live.microphone.front().name = "Evil\nApp";
  EXPECT_EQ(liveLines(live).front(), "Evil\\nApp is using the microphone now.");
}

TEST(StatusMenuBarTest, ScanAndScheduleLines) {
  testing::useUtc();
  // A running scan decides the text by itself; the last scan isn't needed for it.
  const ScanPhase running{ScanPhase::Running{ScanProgress(true, std::nullopt, {}, {}, {})}};
  EXPECT_EQ(panelScanText(running, std::nullopt), "A scan is running.");
  EXPECT_EQ(panelScanText(ScanPhase{}, std::nullopt), "No scan since Tarvik opened.");
  const LastScan last{.plan = ScanPlan::quick(),
                      .at = base::Date(800'000'000),
                      .matched = 0,
                      .areas = {},
                      .places = {}};
  const std::string quiet = panelScanText(ScanPhase{}, last);
  // `rfind` with position 0 can match only at the very start, so a result of 0 means "starts
  // with". The time in the middle of the line isn't compared.
  EXPECT_EQ(quiet.rfind("Last scan: Quick Scan, ", 0), 0u) << quiet;
  EXPECT_TRUE(quiet.ends_with(". Nothing found in what Tarvik checked.")) << quiet;
  LastScan matched = last;
  matched.matched = 3;
  EXPECT_TRUE(panelScanText(ScanPhase{}, matched).ends_with(". 3 files matched a rule."));
  LastScan partly = last;
  // One place that wasn't read in full changes the wording from "what Tarvik checked" to "what
  // Tarvik could read". The number in brackets counts places, here 1 of 2, and not files.
  partly.places = {ScanReport::Place::unread(0, 1, 0), ScanReport::Place::checked(3)};
  const std::string unread = panelScanText(ScanPhase{}, partly);
  EXPECT_TRUE(
      unread.ends_with(". Nothing found in what Tarvik could read (1 place wasn't read in "
                       "full)."))
      << unread;

  // With the schedule off there is no line, even when a reason for waiting is passed in.
  EXPECT_EQ(scheduleText(ScheduledScan::off, Schedule::Why::battery), std::nullopt);
  EXPECT_EQ(scheduleText(ScheduledScan::quickDaily, Schedule::Why::battery),
            "A Quick Scan each day: waiting for power.");
  EXPECT_EQ(scheduleText(ScheduledScan::quickDaily, std::nullopt), "A Quick Scan each day.");
  EXPECT_EQ(scheduleText(ScheduledScan::fullWeekly, Schedule::Why::inUse),
            "A Full Scan each week: waiting until you step away.");
}

TEST(StatusMenuBarTest, DownloadRowsNewestThree) {
  std::vector<DownloadFinding> five;
  // All five findings carry the same date, so the rows here follow the order of the list: f0, f1
  // and f2 are kept, f3 and f4 are dropped.
  for (int i = 0; i < 5; ++i) five.push_back(download("/Users/u/Downloads/f" + std::to_string(i)));
  five[0].from = "Safari";
  const auto rows = downloadRows(five);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].title, "f0 matches a rule for known Mac malware");
  EXPECT_EQ(rows[0].line, "The rule names Stealer. It came through Safari.");
  EXPECT_EQ(rows[1].line, "The rule names Stealer.");
  EXPECT_STREQ(rows[0].symbol, "arrow.down.circle");
  EXPECT_TRUE(rows[2].danger);
  EXPECT_TRUE(rows[2].canShow);
  // Both the file's name and the name of the app it came through are outside text, so a direction
  // character in one and a carriage return in the other must both be shown escaped.
  const auto odd = downloadRows({download("/Users/u/Downloads/a\u202Etxt.app", "Mail\r")});
  EXPECT_EQ(odd[0].title, "a\\u202Etxt.app matches a rule for known Mac malware");
  EXPECT_EQ(odd[0].line, "The rule names Stealer. It came through Mail\\r.");
}

TEST(StatusMenuBarTest, ChangeRowsShowOnlyItemsThatStillExist) {
  const StartupItem item = tarvik::testing::agent();
  const StartupSnapshot::Entry gone{.id = "/Users/u/Library/LaunchAgents/gone.plist",
                                    .name = "gone",
                                    .runs = "",
                                    .firstSeen = base::Date(0),
                                    .content = ""};
  // An added item is still on disk and can be shown; a removed one is known just from its snapshot
  // entry, so its row has a title but no second line and nothing to show.
  const std::vector<StartupNotice> changes = {
      {StartupChange(StartupChange::Added{item}), base::Date(1)},
      {StartupChange(StartupChange::Removed{gone}), base::Date(2)},
  };
  const auto rows = changeRows(changes);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_TRUE(rows[0].title.ends_with(" was set to start by itself")) << rows[0].title;
  EXPECT_TRUE(rows[0].line.has_value());
  EXPECT_TRUE(rows[0].canShow);
  // Unlike a download that matched a rule, a newly added startup item isn't drawn as a danger.
  EXPECT_FALSE(rows[0].danger);
  EXPECT_EQ(rows[1].title, "gone no longer starts by itself");
  EXPECT_EQ(rows[1].line, std::nullopt);
  EXPECT_FALSE(rows[1].canShow);
}

}  // namespace
}  // namespace tarvik::screens
