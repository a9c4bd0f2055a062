// The settings window's decisions: the report field, the rule feed's host, the Checks tab's
// rows, the trusted card's rows and the notification control's six states.

#include <gtest/gtest.h>

#include <ctime>

#include "Tarvik/model/date_texts.h"
#include "Tarvik/screens/logic/checks_tab.h"
#include "Tarvik/screens/logic/notify_control.h"
#include "Tarvik/screens/logic/settings_window.h"
#include "Tarvik/screens/logic/status_screen.h"
#include "Tarvik/screens/logic/tests/screen_logic_fixture.h"
#include "Tarvik/screens/logic/trusted_card.h"
#include "TarvikCore/text/words.h"

namespace tarvik::screens {
namespace {

// Sets only version, count and date and leaves the other fields at their defaults, so a test built
// on it can depend on these three alone. The date goes in as plain text in year-month-day form.
RulePack packOf(std::int64_t version, std::int64_t count, std::string date) {
  RulePack pack;
  pack.version = version;
  pack.count = count;
  pack.date = std::move(date);
  return pack;
}

// Base64 of 32 bytes, the form of a feed's or an update's public key.
constexpr const char* kFeedKey = "MDEyMzQ1Njc4OWFiY2RlZjAxMjM0NTY3ODlhYmNkZWY=";

// The report field keeps the pack's date as stored, while `rulesRowTitle` below rewrites the same
// text as "Feb 1, 2026".
TEST(SettingsWindowTest, RulesFieldAndFeedHost) {
  EXPECT_EQ(rulesReportValue(std::nullopt), "none");
  EXPECT_EQ(rulesReportValue(packOf(12, 340, "2026-02-01")), "12, 340 rules, 2026-02-01");

  // A feed is its address and its key: without a usable key there is none, and no host.
  struct Feed {
    const char* address;
    const char* key;
    const char* host;
  };
  // The second row shows that the user name and port are dropped, leaving the bare host. "AAAA" is
  // valid Base64 but decodes to 3 bytes, not 32, so being decodable is not enough. An address with
  // PLACEHOLDER in its path gives no feed even beside a good key.
  const Feed feeds[] = {
      {"https://rules.example.org/v1/manifest.json", kFeedKey, "rules.example.org"},
      {"https://user@rules.example.org:8443/m.json", kFeedKey, "rules.example.org"},
      {"https://rules.example.org/v1/manifest.json", "PLACEHOLDER", ""},
      {"https://rules.example.org/v1/manifest.json", "", ""},
      {"https://rules.example.org/v1/manifest.json", "AAAA", ""},
      {"https://rules.example.org/PLACEHOLDER/m.json", kFeedKey, ""},
      {"not an address", kFeedKey, ""},
      {"", kFeedKey, ""},
  };
  // Each row goes through both functions because they must agree: `ruleFeedHost` is empty exactly
  // when `ruleFeedOf` has no value. `*host` reads the expected text's first character, which is
  // the terminator when no host is expected.
  for (const auto& [address, key, host] : feeds) {
    const crandle::OwnerConfig config(
        base::PlistDictionary{{"TarvikRulesURL", address}, {"TarvikRulesKey", key}});
    EXPECT_EQ(ruleFeedHost(config), host) << address << " " << key;
    EXPECT_EQ(ruleFeedOf(config).has_value(), *host != '\0') << address << " " << key;
  }
  EXPECT_EQ(ruleFeedHost(crandle::OwnerConfig()), "");
  EXPECT_EQ(settingsTabLabel(SettingsTab::general), "General");
  EXPECT_EQ(settingsTabLabel(SettingsTab::checks), "Checks");
  EXPECT_EQ(settingsTabLabel(SettingsTab::about), "About");
}

// The About tab names only what the build is set up to do online.
TEST(SettingsWindowTest, PrivacyLineNamesWhatThisBuildDoesOnline) {
  // These three dictionaries each switch on one online use and have no key in common, so `joined`
  // can merge them in any order without one value displacing another.
  const base::PlistDictionary rules{{"TarvikRulesURL", "https://rules.example.org/m.json"},
                                    {"TarvikRulesKey", kFeedKey}};
  const base::PlistDictionary updates{{"KRUpdateFeedURL", "https://example.org/appcast.xml"},
                                      {"KRUpdatePublicKey", kFeedKey}};
  const base::PlistDictionary apps{{"KRVaskelAppsURL", "https://example.org/apps.json"}};
  // Takes pointers so that the list holds no copies of the dictionaries, then copies their entries
  // into a fresh one. An empty list gives a config with nothing set up, which is the fully offline
  // case.
  const auto joined = [](std::initializer_list<const base::PlistDictionary*> parts) {
    base::PlistDictionary info;
    for (const base::PlistDictionary* part : parts) info.insert(part->begin(), part->end());
    return crandle::OwnerConfig(info);
  };
  // Belongs only in the rows whose config has a rules feed, and there it stands between the list
  // of online uses and the closing sentence about files.
  const std::string rulesFrom =
      "The rules are a signed file from rules.example.org. Tarvik sends nothing about your Mac "
      "or your files to get them.";
  const std::string noFile = "No file ever leaves your Mac.";
  struct Case {
    crandle::OwnerConfig config;
    std::string line;
  };
  // The uses are named in a fixed order: newer version, other apps, new rules. The row with apps
  // and rules shows how the joining "and" moves to whichever use comes last. The incomplete rules
  // feed must read exactly like no feed, and the row with all three ties `privacyLineOf` to the
  // shared wording for that host.
  const Case cases[] = {
      {joined({}),
       "This copy of Tarvik doesn't go online: it looks for no newer version of itself and uses "
       "the rules it came with. No file ever leaves your Mac."},
      // A rules address without its key is no feed.
      {crandle::OwnerConfig(base::PlistDictionary{{"TarvikRulesURL", "https://r.example.org/m"},
                                                  {"TarvikRulesKey", "PLACEHOLDER"}}),
       Words::offlineCopy()},
      {joined({&rules}),
       "Tarvik goes online only to get new malware rules. " + rulesFrom + " " + noFile},
      {joined({&updates}),
       "Tarvik goes online only to check for a newer version of itself. " + noFile},
      {joined({&updates, &apps}),
       "Tarvik goes online only to check for a newer version of itself and to list the family's "
       "other apps. " +
           noFile},
      {joined({&apps, &rules}),
       "Tarvik goes online only to list the family's other apps and to "
       "get new malware rules. " +
           rulesFrom + " " + noFile},
      {joined({&updates, &apps, &rules}), Words::privacyLine("rules.example.org")},
  };
  for (const Case& c : cases) EXPECT_EQ(privacyLineOf(c.config), c.line);
}

TEST(ChecksTabTest, RulesSwitchWithAndWithoutAFeed) {
  // The first argument is the feed's host and the second the saved setting. With a host the switch
  // is available whatever the setting is, and only `on` follows the setting. The host also becomes
  // part of the title.
  EXPECT_EQ(ruleSwitchLook("rules.example.org", true),
            (RuleSwitchLook{.title = "Get new rules from rules.example.org",
                            .detail = Words::ruleUpdatesLine(),
                            .on = true,
                            .available = true}));
  EXPECT_TRUE(ruleSwitchLook("rules.example.org", false).available);
  EXPECT_FALSE(ruleSwitchLook("rules.example.org", false).on);
  // Without a feed the setting's value does not show: the switch is off, and why is its detail.
  for (const bool setting : {true, false}) {
    // Both settings must give the same look here. If a saved `true` came through, the switch would
    // read as on for a copy that fetches nothing.
    EXPECT_EQ(ruleSwitchLook("", setting),
              (RuleSwitchLook{.title = "Get new rules",
                              .detail = "This copy of Tarvik has no key to check new rules with, "
                                        "so it fetches none.",
                              .on = false,
                              .available = false}));
  }
}

TEST(ChecksTabTest, RulesTitleAndStatusLine) {
  // The date texts depend on ICU's default time zone, so it is pinned before any of them is made.
  // The change holds for the whole process, not just this test.
  testing::useUtc();
  EXPECT_EQ(rulesRowTitle(std::nullopt), "Rules");
  EXPECT_EQ(rulesRowTitle(packOf(3, 340, "2026-02-01")), "340 rules, from Feb 1, 2026");

  using Kind = RulePack::Refusal::Kind;
  const RuleCheck notNewer{RuleCheck::Refused{{Kind::notNewer}}};
  // Taken from the real clock because `relativeDateAndTimeText` is given no present time to
  // measure from. A fixed date would stop reading as today or yesterday.
  const base::Date earlier = base::Date::fromUnix(static_cast<double>(std::time(nullptr)) - 60);
  const std::string lastChecked = "Last checked " + relativeDateAndTimeText(earlier);
  // `old` decides whether the row passes an age line at all, and `line` is what is expected while
  // the build has a feed. The second loop reuses the rows but works out its own expectation, so
  // `line` doesn't apply there.
  struct Case {
    const char* name;
    std::optional<RuleCheck> check;
    std::optional<base::Date> last;
    bool old;
    std::optional<std::string> line;
  };
  // The rows fix which message wins. A new pack, a bad signature, an unreachable host or a missing
  // setup is told first, even over an age line or an earlier check. "Not newer" gives way to the
  // last check's time when there is one. With no result, the age line comes before the last check,
  // and with none of these there is no line.
  const Case cases[] = {
      {"new", RuleCheck{RuleCheck::New{packOf(4, 350, "2026-03-02")}}, std::nullopt, false,
       "New rules: 350, from Mar 2, 2026."},
      {"not newer, never checked", notNewer, std::nullopt, false, "These are the newest rules."},
      {"not newer, checked before", notNewer, earlier, false, lastChecked},
      {"signature", RuleCheck{RuleCheck::Refused{{Kind::signature}}}, earlier, false,
       "Tarvik kept its rules. The new file's signature didn't check out."},
      {"offline", RuleCheck{RuleCheck::Offline{}}, std::nullopt, true,
       "Couldn't reach rules.example.org. Tarvik keeps the rules it has."},
      {"not set up", RuleCheck{RuleCheck::NotSetUp{}}, std::nullopt, false,
       "New rules aren't published yet. Tarvik uses the rules it came with."},
      {"none, old", std::nullopt, earlier, true,
       "Tarvik hasn't reached rules.example.org for new rules in over 30 days."},
      {"none, checked before", std::nullopt, earlier, false, lastChecked},
      {"none, never checked", std::nullopt, std::nullopt, false, std::nullopt},
  };
  // No pack is passed here, and the text must be the "over 30 days" sentence that the "none, old"
  // row spells out.
  const std::string age = rulesAgeLine("rules.example.org", std::nullopt);
  for (const Case& c : cases) {
    // The age line is handed in ready-made or left out, so `rulesStatusLine` doesn't judge the
    // rules' age itself. It only ranks the line against the check's result and the last date.
    EXPECT_EQ(rulesStatusLine(c.check, c.last, c.old ? std::optional(age) : std::nullopt,
                              "rules.example.org"),
              c.line)
        << c.name;
  }
  // A build without a feed asked nothing: whatever it holds, only the age line can show.
  const std::string fromDay = rulesAgeLine("", packOf(3, 340, "2026-02-01"));
  for (const Case& c : cases) {
    // With no host the check's result is passed over: the age line comes first, then the last
    // check, then nothing. The "new" row therefore gives no line although it holds 350 rules,
    // "signature" gives the last check's time, and "offline" gives the age line.
    EXPECT_EQ(rulesStatusLine(c.check, c.last, c.old ? std::optional(fromDay) : std::nullopt, ""),
              c.old ? std::optional(fromDay) : (c.last ? std::optional(lastChecked) : std::nullopt))
        << c.name;
  }
  // A minute ago is today, or yesterday just after midnight: said as a word either way.
  EXPECT_TRUE(lastChecked.starts_with("Last checked today") ||
              lastChecked.starts_with("Last checked yesterday"))
      << lastChecked;
}

TEST(ChecksTabTest, CheckNowAndRowDetails) {
  // Starts from the one combination that enables the button and changes one argument at a time:
  // the first two must be true and the third false.
  EXPECT_TRUE(checkNowEnabled(true, true, false));
  EXPECT_FALSE(checkNowEnabled(true, false, false));
  EXPECT_FALSE(checkNowEnabled(true, true, true));
  EXPECT_FALSE(checkNowEnabled(false, true, false));

  const std::string downloads =
      "Tarvik can't read Downloads. To let it, turn on Downloads for Tarvik in System Settings, "
      "Privacy & Security, Files and Folders.";
  const std::string desktop =
      "Tarvik can't read your Desktop. To let it, turn on your Desktop for Tarvik in System "
      "Settings, Privacy & Security, Files and Folders.";
  // The folders are passed as Desktop then Downloads, yet the text names Downloads first, so the
  // order comes from `newFilesDetail` and not from the caller. Each unreadable folder adds its own
  // full sentence.
  EXPECT_EQ(newFilesDetail({WatchFolder::desktop, WatchFolder::downloads}),
            downloads + " " + desktop);
  EXPECT_EQ(newFilesDetail({WatchFolder::desktop}), desktop);
  EXPECT_EQ(newFilesDetail({}),
            "Each new file in Downloads and on your Desktop is checked a few seconds after it "
            "arrives, while Tarvik is open. macOS may ask once for each folder.");

  // A reason for waiting follows the schedule after a colon, and without one the sentence simply
  // ends. When the schedule is off, the general explanation replaces both, even though a reason is
  // passed.
  EXPECT_EQ(scheduleDetail(ScheduledScan::quickDaily, Schedule::Why::hot),
            "A Quick Scan each day: waiting for the Mac to cool down.");
  EXPECT_EQ(scheduleDetail(ScheduledScan::fullWeekly, std::nullopt), "A Full Scan each week.");
  EXPECT_EQ(scheduleDetail(ScheduledScan::off, Schedule::Why::off),
            "It runs while Tarvik is open, once you step away, and never on battery or in Low "
            "Power Mode.");

  using Notify = FirstRun::Notify;
  const std::string failed =
      "macOS answered Tarvik's request with an error. See if System Settings lists Tarvik under "
      "Notifications.";
  // The second argument says that the request failed. The error shows when the state is refused or
  // unknown, but a permission that is allowed outranks an earlier failure, and a plain refusal
  // without an error has a text of its own.
  EXPECT_EQ(notifyRowDetail(Notify::refused, true), failed);
  EXPECT_EQ(notifyRowDetail(std::nullopt, true), failed);
  EXPECT_NE(notifyRowDetail(Notify::allowed, true), failed);
  EXPECT_NE(notifyRowDetail(Notify::refused, false), failed);
}

TEST(ChecksTabTest, HelperRowByState) {
  using Button = HelperRowLook::Button;
  const HelperRowLook off = helperRowLook(HelperState::off, std::nullopt);
  EXPECT_EQ(off.button, Button::turnOn);
  EXPECT_EQ(off.detail,
            "A small helper moves them into a locked folder and puts them back. Turning it on "
            "asks once for an administrator's password.");
  const HelperRowLook notRunning = helperRowLook(HelperState::needsApproval, std::nullopt);
  EXPECT_EQ(notRunning.button, Button::none) << "starting it is the administrator's";
  EXPECT_EQ(notRunning.detail,
            "Set up for this Mac, but not running. An administrator starts its socket unit, or "
            "TarvikHelper by hand where systemd doesn't run.");
  const HelperRowLook on = helperRowLook(HelperState::on, std::nullopt);
  EXPECT_EQ(on.button, Button::none);
  EXPECT_EQ(on.detail, "On. Tarvik asks it only when you hold a system startup item.");
  EXPECT_EQ(helperRowLook(HelperState::unavailable, std::nullopt).button, Button::none);
  // An error text replaces the usual detail word for word, angle brackets included, so whatever
  // displays it must treat it as plain text. The button stays, which lets the person try again.
  const HelperRowLook failed = helperRowLook(HelperState::off, "pkexec: <b>refused</b>");
  EXPECT_EQ(failed.detail, "pkexec: <b>refused</b>");
  EXPECT_EQ(failed.button, Button::turnOn);
  // A folder on the way that is not root's is told before Turn On is tried.
  const HelperRowLook blocked = helperRowLook(HelperState::off, std::nullopt, "/home/ann");
  EXPECT_EQ(blocked.detail, Words::helperNotServed("/home/ann"));
  // The line above compares against the same `Words` function that supplies the text, so this one
  // checks that the folder and the reason really appear in it.
  EXPECT_NE(blocked.detail.find("/home/ann isn't root's alone"), std::string::npos);
  EXPECT_EQ(blocked.button, Button::turnOn);
  // Once the helper is on, a blocked folder no longer changes the detail.
  EXPECT_EQ(helperRowLook(HelperState::on, std::nullopt, "/home/ann").detail, on.detail);
}

TEST(ChecksTabTest, IgnoredRowsSortAsPlainText) {
  EXPECT_TRUE(ignoredRows({}).empty());
  // The order is by character code, not by dictionary: "Z" (0x5A) sorts before "a" (0x61), so
  // "Zed" comes ahead of "alpha". Each key must travel with its name.
  EXPECT_EQ(ignoredRows({{"k1", "alpha"}, {"k2", "Zed"}, {"k3", "beta"}}),
            (std::vector<IgnoredRow>{{"k2", "Zed"}, {"k1", "alpha"}, {"k3", "beta"}}));
}

// Every item gets the same trust date and level, so rows differ only by name, files and the marks
// a test adds afterwards. Those are set through `back()`, before the next item is pushed.
TrustedItem trustedItem(std::string id, std::string name, std::vector<PinnedFile> files = {}) {
  return TrustedItem{.id = std::move(id),
                     .name = std::move(name),
                     .trusted = base::Date(800'000'000),
                     .level = Level::unusual,
                     .reasons = {},
                     .files = std::move(files),
                     .movedFromIgnore = false};
}

PinnedFile pinned(std::string_view path, PinFile::Role role) {
  return PinnedFile{.path = rimvale::ItemPath(path), .role = role, .bytes = 1, .sha256 = ""};
}

TEST(TrustedCardTest, RowLinesAndOrder) {
  testing::useUtc();
  const std::string on = dateAndTimeText(base::Date(800'000'000));
  const std::string agentPath = "/Users/u/Library/LaunchAgents/com.dev.agent.plist";
  TrustList list;
  // The item's id is the path of its startup entry, which is how the later look finds it. Its
  // pinned script gives the row its opening words, "runner.sh", while sorting still goes by the
  // name "Foo". Bar has only its plist pinned, so its row opens with its name.
  list.items.push_back(trustedItem(agentPath, "Foo",
                                   {pinned(agentPath, PinFile::Role::plist),
                                    pinned("/Users/u/bin/runner.sh", PinFile::Role::script)}));
  list.items.push_back(
      trustedItem("/Library/LaunchDaemons/b.plist", "Bar",
                  {pinned("/Library/LaunchDaemons/b.plist", PinFile::Role::plist)}));
  list.items.back().movedFromIgnore = true;
  list.items.push_back(trustedItem("/gone.plist", "alpha"));
  list.items.back().goneSince = base::Date(800'000'100);

  // Before the first look nothing reads gone but the marked one.
  std::vector<TrustedRow> rows = trustedRows(list, std::nullopt);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].item.name, "Bar");
  EXPECT_EQ(rows[1].item.name, "Foo");
  EXPECT_EQ(rows[2].item.name, "alpha");
  EXPECT_EQ(rows[0].line, "Bar. Trusted on " + on + ". Unchanged. Moved over from Ignore.");
  EXPECT_EQ(rows[1].line, "runner.sh. Trusted on " + on + ". Unchanged.");
  EXPECT_EQ(rows[2].line, "alpha. Trusted on " + on + ". Gone.");

  // After a look: Foo's entry changed, Bar is missing from the list.
  StartupList startup{};
  StartupEntry entry = testing::entryAt(Level::unusual, tarvik::testing::agent(agentPath));
  entry.pinState = PinState::changed(rimvale::ItemPath("/Users/u/bin/runner.sh"), std::nullopt);
  startup.entries.push_back(entry);
  rows = trustedRows(list, startup);
  EXPECT_EQ(rows[0].line, "Bar. Trusted on " + on + ". Gone. Moved over from Ignore.");
  EXPECT_EQ(rows[1].line, "runner.sh. Trusted on " + on + ". Changed.");
  startup.entries[0].pinState = PinState::unchanged();
  EXPECT_EQ(trustedRows(list, startup)[1].line, "runner.sh. Trusted on " + on + ". Unchanged.");

  // An item that pinned no file is never said to be unchanged.
  list.items.push_back(trustedItem("/Library/Extensions/A.kext", "A.kext"));
  EXPECT_EQ(trustedRows(list, std::nullopt)[0].line, "A.kext. Trusted on " + on + ". Not watched.");
  // The item now has an entry in the list, so it isn't gone, and `nothingPinned` must still read
  // as "Not watched", just as it does before any look.
  startup.entries.push_back(
      testing::entryAt(Level::yours, tarvik::testing::agent("/Library/Extensions/A.kext")));
  startup.entries.back().pinState = PinState::nothingPinned();
  EXPECT_EQ(trustedRows(list, startup)[0].line, "A.kext. Trusted on " + on + ". Not watched.");

  // The count row appears from two items on; none or a single one gives no row.
  EXPECT_EQ(trustedCountRow(0), std::nullopt);
  EXPECT_EQ(trustedCountRow(1), std::nullopt);
  EXPECT_EQ(trustedCountRow(2), "2 items trusted");
}

TEST(NotifyControlTest, SixStates) {
  using Notify = FirstRun::Notify;
  using Look = NotifyControlLook;
  // Each of the four states is tried with and without a failed request. A failure sends all but
  // `allowed` to System Settings. Without one, a state not yet asked offers the request, a refusal
  // has its own look, and an unknown state shows nothing.
  const std::tuple<std::optional<Notify>, bool, Look> cases[] = {
      {Notify::allowed, true, Look::allowedMark},      {Notify::refused, true, Look::openSettings},
      {std::nullopt, true, Look::openSettings},        {Notify::notAsked, true, Look::openSettings},
      {Notify::notAsked, false, Look::allow},          {Notify::allowed, false, Look::allowedMark},
      {Notify::refused, false, Look::offOpenSettings}, {std::nullopt, false, Look::nothing},
  };
  for (const auto& [state, failed, look] : cases) {
    // In the failure message, -1 stands for an unknown state.
    EXPECT_EQ(notifyControlLook(state, failed), look)
        << (state ? static_cast<int>(*state) : -1) << " " << failed;
  }
}

}  // namespace
}  // namespace tarvik::screens
