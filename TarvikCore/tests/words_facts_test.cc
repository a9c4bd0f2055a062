// The texts of an item's facts and reasons: when it runs, who signed it, who owns it, the line
// that joins them, and the sentences of reasons with their evidence and days.

#include <gtest/gtest.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

#include "TarvikCore/tests/startup_item_maker.h"
#include "TarvikCore/text/words.h"

namespace tarvik {
namespace {

using SignatureState = rimvale::SignatureFacts::State;

// ICU writes U+202F before "AM" and "PM" in English.
std::string clockText(std::string_view time, std::string_view half) {
  // The expected texts are compared byte for byte, so an ordinary space here would make each
  // phrase with a clock time fail. clockText("9:00", "AM") gives 9:00, the narrow no-break space,
  // then AM.
  return std::string(time) + "\u202f" + std::string(half);
}

// Changes the ICU defaults of the whole process and doesn't put them back. The calendar and day
// tests call it first, so their texts don't depend on the machine or on which test ran before.
void useUsEnglishInNewYork() {
  // ICU functions return without acting when the status they are given already holds a failure, so
  // it has to start as U_ZERO_ERROR.
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale::setDefault(icu::Locale("en_US"), status);
  // adoptDefault takes ownership of the zone that createTimeZone allocates, so nothing deletes it
  // here. A name ICU doesn't know would give a zone on GMT, and the Dec 31 texts further down
  // would then read Jan 1.
  icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone("America/New_York"));
}

// Varies only the trigger and leaves the rest of the sample agent as it is, so a difference in the
// text comes from the trigger.
StartupItem agentWith(Trigger trigger) {
  StartupItem item = testing::agent();
  item.trigger = std::move(trigger);
  return item;
}

// A unit is used only when it divides the interval exactly: 7200 is 2 times 3600 and becomes
// hours, 120 is 2 times 60 and becomes minutes, and 90 stays in seconds because it isn't a whole
// number of minutes. An interval of exactly one unit keeps its number and takes the singular, so
// 3600 is "1 hour".
TEST(WordsFactsTest, IntervalsInTheirLargestWholeUnit) {
  const std::vector<std::pair<std::int64_t, std::string>> cases{
      {90, "Runs every 90 seconds"}, {120, "Runs every 2 minutes"}, {7200, "Runs every 2 hours"},
      {3600, "Runs every 1 hour"},   {60, "Runs every 1 minute"},   {1, "Runs every 1 second"},
  };
  for (const auto& [seconds, text] : cases) {
    EXPECT_EQ(Words::when(agentWith(Trigger::Every{seconds})), text);
  }
  EXPECT_EQ(Words::when(agentWith(Trigger::FolderChanges{})), "Runs when a folder changes");
  EXPECT_EQ(Words::when(agentWith(Trigger::OnRequest{})),
            "Starts when another program asks for it");
  EXPECT_EQ(Words::when(agentWith(Trigger::AtLogin{})), "Starts when you log in");
  // The kind is looked at before the trigger. With the trigger alone this item would read "Runs
  // every 1 minute".
  StartupItem cron = agentWith(Trigger::Every{60});
  cron.kind = StartupItem::Kind::cron;
  EXPECT_EQ(Words::when(cron), "Runs on a schedule you set with cron");
  // The copy still has the 60 second trigger from the cron item, which the hook kind overrides
  // too. The label then tells login from logout.
  StartupItem hook = cron;
  hook.kind = StartupItem::Kind::loginHook;
  hook.label = "LoginHook";
  EXPECT_EQ(Words::when(hook), "Runs a script at every login");
  hook.label = "LogoutHook";
  EXPECT_EQ(Words::when(hook), "Runs a script at every logout");
}

// A missing hour or minute counts as 0 once a time is written, so no fields at all means midnight,
// while a minute alone means every hour. A weekday without an hour drops the time, even when a
// minute is given. Numbers out of range wrap: weekday 7 is 0 (Sunday), -1 is 6 (Saturday), and
// month 13 is January.
TEST(WordsFactsTest, CalendarPhrasesInTheCurrentLocale) {
  useUsEnglishInNewYork();
  using Moments = std::map<std::string, std::int64_t>;
  // A month needs a usable day beside it. Without one the phrase falls back to "every day", and
  // with day 2 to the power 40 it falls back to the day of each month, where the number is written
  // out in full and not cut to 32 bits.
  const std::vector<std::pair<Moments, std::string>> cases{
      {{}, "every day at " + clockText("12:00", "AM")},
      {{{"Hour", 9}}, "every day at " + clockText("9:00", "AM")},
      {{{"Minute", 15}}, "every hour at 15 minutes past"},
      {{{"Weekday", 1}, {"Hour", 9}, {"Minute", 30}}, "every Monday at " + clockText("9:30", "AM")},
      {{{"Weekday", 7}}, "on Sundays"},
      {{{"Weekday", 0}}, "on Sundays"},
      {{{"Weekday", -1}}, "on Saturdays"},
      {{{"Weekday", 2}, {"Minute", 5}}, "on Tuesdays"},
      {{{"Day", 1}, {"Hour", 3}}, "day 1 of each month at " + clockText("3:00", "AM")},
      {{{"Month", 3}, {"Day", 14}, {"Hour", 9}}, "Mar 14 at " + clockText("9:00", "AM")},
      {{{"Month", 13}, {"Day", 1}}, "Jan 1 at " + clockText("12:00", "AM")},
      {{{"Month", 3}}, "every day at " + clockText("12:00", "AM")},
      {{{"Month", 3}, {"Day", std::int64_t{1} << 40}},
       "day 1099511627776 of each month at " + clockText("12:00", "AM")},
  };
  for (const auto& [moments, phrase] : cases) {
    EXPECT_EQ(Words::when(agentWith(Trigger::Calendar{moments})), "Runs on a schedule: " + phrase);
  }
}

// One item gathers facts as the test goes on, and each later fact has to win over those still set
// from before. From weakest to strongest, the end of the chain is no signature, script, missing
// program, inline script, unreadable settings file.
TEST(WordsFactsTest, SignersInTheOrderTheirRulesDecide) {
  StartupItem item = testing::agent();
  EXPECT_EQ(Words::signer(item), "Signed by Dev");
  // An empty signer counts as no name. With no team ID to use instead, the text falls back to "a
  // developer"; the next step sets a team ID and gets that.
  item.signature = rimvale::SignatureFacts{.state = SignatureState::signed_, .signer = ""};
  EXPECT_EQ(Words::signer(item), "Signed by a developer");
  item.signature =
      rimvale::SignatureFacts{.state = SignatureState::signed_, .teamID = "ABCDE12345"};
  EXPECT_EQ(Words::signer(item), "Signed by ABCDE12345");
  item.signature = rimvale::SignatureFacts{.state = SignatureState::signed_, .isApple = true};
  EXPECT_EQ(Words::signer(item), "Signed by Apple");
  item.signature = rimvale::SignatureFacts{.state = SignatureState::adHoc};
  EXPECT_EQ(Words::signer(item), "Signed on a Mac only");
  item.signature = rimvale::SignatureFacts{.state = SignatureState::broken};
  EXPECT_EQ(Words::signer(item), "Signature doesn't match");
  item.signature = std::nullopt;
  EXPECT_EQ(Words::signer(item), "No signature");
  item.isScript = true;
  EXPECT_EQ(Words::signer(item), "A script, which can't carry a signature");
  // isScript is still true here, so this shows that a missing program is reported before the
  // script wording.
  item.programExists = false;
  EXPECT_EQ(Words::signer(item), "The program it runs is gone.");
  item.inlineScript = true;
  EXPECT_EQ(Words::signer(item), "A command in its settings file");
  item.unreadable = true;
  EXPECT_EQ(Words::signer(item), "Its settings file can't be read.");
}

// The certificate kind is cut off up to the colon and space, and a closing group in brackets is
// cut off the end. "Sample Tools Ltd (beta" keeps its bracket because the group is never closed.
// An empty signer and a missing one both fall back to the team ID.
TEST(WordsFactsTest, DevelopersAsTheSignatureStatesThem) {
  const std::vector<std::pair<std::optional<std::string>, std::optional<std::string>>> cases{
      {"Developer ID Application: Sample Tools Ltd (ABCDE12345)", "Sample Tools Ltd"},
      {"Apple Development: Sample Tools Ltd", "Sample Tools Ltd"},
      {"Sample Tools Ltd (beta)", "Sample Tools Ltd"},
      {"Sample Tools Ltd (beta", "Sample Tools Ltd (beta"},
      {"", "TEAM"},
      {std::nullopt, "TEAM"},
  };
  for (const auto& [signer, name] : cases) {
    EXPECT_EQ(
        Words::developer({.state = SignatureState::signed_, .teamID = "TEAM", .signer = signer}),
        name);
  }
  // With neither a signer nor a team the answer is no value, not an empty name, so a caller has to
  // handle the missing case.
  EXPECT_EQ(Words::developer({.state = SignatureState::signed_}), std::nullopt);
}

TEST(WordsFactsTest, OwnersByKindAndHow) {
  Owner owner{.kind = Owner::Kind::app, .name = "Editor", .how = Owner::How::label};
  EXPECT_EQ(Words::owner(owner), "Came with Editor");
  owner.how = Owner::How::team;
  EXPECT_EQ(Words::owner(owner), "Same developer as Editor");
  // `how` stays at team and the name stays Editor from here on. Neither shows in the text, because
  // they matter for an app but not for Homebrew or Apple.
  owner.kind = Owner::Kind::homebrew;
  EXPECT_EQ(Words::owner(owner), "Installed with Homebrew");
  owner.kind = Owner::Kind::apple;
  EXPECT_EQ(Words::owner(owner), "Part of macOS");
  EXPECT_EQ(Words::owner(std::nullopt), "Not from any app");
}

// The sentence for a missing program brings its own full stop, while "Signed by Dev" doesn't. The
// joining code therefore adds one only where a part lacks it. rowLine joins the same parts without
// the one that says when the item starts.
TEST(WordsFactsTest, LinesNeverShowTwoFullStops) {
  StartupItem gone = testing::agent();
  gone.programExists = false;
  gone.owner = std::nullopt;
  EXPECT_EQ(Words::itemLine(gone),
            "Starts when you log in. The program it runs is gone. Not from any app.");
  EXPECT_EQ(Words::rowLine(gone), "The program it runs is gone. Not from any app.");
  EXPECT_EQ(Words::itemLine(testing::agent()),
            "Starts when you log in. Signed by Dev. Came with Dev.");
}

// The name holds the same marks the templates use for their arguments. If inserted text were
// scanned again, %lld would ask for a number that was never passed, so the marks have to come out
// unchanged.
TEST(WordsFactsTest, NamesFromOutsideGoInAsPlainText) {
  Owner owner{.kind = Owner::Kind::app, .name = "%@ %lld", .how = Owner::How::inside};
  EXPECT_EQ(Words::owner(owner), "Came with %@ %lld");
  EXPECT_EQ(Words::holdName("%@ %lld"), "Hold %@ %lld");
  EXPECT_EQ(Words::reason(Reason{.kind = Reason::Kind::usesNetwork, .evidence = "%1$@ <b>"}),
            "It talks to the internet: %1$@ <b>.");
}

TEST(WordsReasonsTest, EvidenceMakesTheFullerSentence) {
  using K = Reason::Kind;
  // File lists are split at a comma with a space, so "a,b" is one file. Past three names the rest
  // are counted: five names give three and "2 more files". A line count must be a number and
  // nothing else, so "120 lines" gets the general sentence, and "size" must match in case. An
  // interpreter is named by the last part of its path. A web address as evidence isn't shown.
  const std::vector<std::pair<Reason, std::string>> cases{
      {{.kind = K::downloaded, .evidence = "Safari"}, "It was downloaded with Safari."},
      {{.kind = K::downloaded, .evidence = "https://x.org/a"}, "It came from a download."},
      {{.kind = K::downloaded, .evidence = ""}, "It came from a download."},
      {{.kind = K::handsOver, .evidence = "a.sh"},
       "It runs a.sh through another tool. Tarvik didn't read that file."},
      {{.kind = K::handsOver, .evidence = "a,b"},
       "It runs a,b through another tool. Tarvik didn't read that file."},
      {{.kind = K::handsOver, .evidence = "a.sh, b.sh, c.sh"},
       "It runs a.sh, b.sh, c.sh through another tool. Tarvik didn't read them."},
      {{.kind = K::handsOver, .evidence = "a, b, c, d, e"},
       "It runs a, b, c and 2 more files through another tool. Tarvik didn't read them."},
      {{.kind = K::couldNotRead, .file = "size"},
       "Tarvik couldn't read this file. It is over 1 MB."},
      {{.kind = K::couldNotRead, .file = "Size"}, "Tarvik couldn't read this file."},
      {{.kind = K::readAll, .evidence = "120"},
       "Tarvik read all 120 lines. Nothing in it is scrambled."},
      {{.kind = K::readAll, .evidence = "2"},
       "Tarvik read both lines. Nothing in it is scrambled."},
      {{.kind = K::readAll, .evidence = "1"},
       "Tarvik read its one line. Nothing in it is scrambled."},
      {{.kind = K::readAll, .evidence = "120 lines"},
       "Tarvik read all of it. Nothing in it is scrambled."},
      {{.kind = K::readAll, .evidence = ""}, "Tarvik read all of it. Nothing in it is scrambled."},
      {{.kind = K::borrowsAppName, .evidence = "Editor"},
       "Its name starts like Editor's, but Editor's developer didn't sign it."},
      {{.kind = K::fakeInterpreter, .evidence = "/tmp/.x/python3"},
       "It is run by a file named python3, but Apple, Homebrew or a known developer didn't make "
       "it."},
      {{.kind = K::nameMatchesFolder, .evidence = ""}, "Its name and its folder agree ()."},
      {{.kind = K::changedSinceTrusted, .evidence = "run.sh"},
       "This file changed after you trusted it."},
      {{.kind = K::changedSinceTrusted, .text = "0"}, "A file changed after you trusted it."},
      {{.kind = K::knownRule, .evidence = "x"}, "It matches a rule for known Mac malware."},
  };
  for (const auto& [reason, text] : cases) EXPECT_EQ(Words::reason(reason), text);
  EXPECT_EQ(Words::reasonNote(K::knownRule), std::nullopt);
  EXPECT_EQ(Words::reasonNote(K::adHoc), "Anyone can sign a program this way.");
}

// The evidence is seconds since 1970 in UTC. Second 0 is 7 PM on Dec 31 in New York, and 8.64e4 is
// 86400 seconds, one day later, hence Jan 1. A plus sign and an exponent are accepted.
TEST(WordsReasonsTest, DaysInTheCurrentZoneAndNeverFromNonsense) {
  useUsEnglishInNewYork();
  using K = Reason::Kind;
  EXPECT_EQ(Words::reason(Reason{.kind = K::unchangedSince, .evidence = "0"}),
            "Tarvik first saw it on Dec 31. It hasn't changed since.");
  EXPECT_EQ(Words::reason(Reason{.kind = K::unchangedSince, .evidence = "+8.64e4"}),
            "Tarvik first saw it on Jan 1. It hasn't changed since.");
  // strtod would accept most of these: it reads nan, inf and 1e300 and skips the space in " 0".
  // The parser has to be stricter, and it must also refuse finite numbers too far from today, such
  // as -1e12. The sentence then leaves the day out.
  for (const char* nonsense : {"yesterday", "nan", "inf", "-infinity", "1e300", "-1e12", " 0"}) {
    EXPECT_EQ(Words::reason(Reason{.kind = K::unchangedSince, .evidence = nonsense}),
              "It hasn't changed since Tarvik first saw it.")
        << nonsense;
    // For this kind the day comes from `text`, while the evidence only makes the sentence say
    // "This file".
    EXPECT_EQ(
        Words::reason(Reason{.kind = K::changedSinceTrusted, .evidence = "a", .text = nonsense}),
        "This file changed after you trusted it.")
        << nonsense;
  }
  // A change after trust is told with its clock time as well, unlike the day in the first-seen
  // sentence.
  EXPECT_EQ(Words::reason(Reason{.kind = K::changedSinceTrusted, .evidence = "a", .text = "0"}),
            "This file changed on Dec 31, " + clockText("7:00", "PM") + ", after you trusted it.");
}

}  // namespace
}  // namespace tarvik
