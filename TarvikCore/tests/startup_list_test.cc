// Startup entries (ignoring, trust, the first-seen note, what holding moves) and the startup
// list's filters, groups and selections.

#include "TarvikCore/verdicts/startup_list.h"

#include <gtest/gtest.h>

#include "TarvikCore/tests/startup_item_maker.h"
#include "TarvikCore/verdicts/judge.h"

namespace tarvik {
namespace {

using K = Reason::Kind;
using rimvale::ItemPath;
using testing::agent;
using testing::plainScript;

// Stands in for the current time in the lists built here, so ages come out the same whenever the
// tests run.
const base::Date kListedAt = base::Date::fromUnix(1'700'000'000);
constexpr double kDay = 86'400;

// The tables of one list, empty until a test fills them.
struct Tables {
  // Filled under item.id(), as are firstSeen and states; ignored holds item.ignoreKey() instead. A
  // test that mixes up the two keys would not be setting up the case it means to check.
  std::map<std::string, std::vector<Reason>> ruleHits;
  std::set<std::string> ignored;
  std::map<std::string, base::Date> firstSeen;
  TrustList trusted;
  std::map<std::string, PinState> states;

  // Builds a new list from the tables as they stand at the call. A test can therefore change a
  // table and call again, but a list it already holds keeps its old results. Entries stay in the
  // order of `items`, which is why tests can pick them by index.
  StartupList list(const std::vector<StartupItem>& items) const {
    return StartupList::of(items, kListedAt, ruleHits, ignored, firstSeen, trusted, states);
  }
  // Runs one item through the same path as a full list and copies its entry out, because the list
  // is a temporary. If the list came back empty, at(0) would throw instead of reading past the
  // end.
  StartupEntry entry(const StartupItem& item) const { return list({item}).entries.at(0); }
};

// A bare trust record that pins no files. The state of the pins comes from Tables::states, so a
// test sets trust and file changes separately.
TrustedItem trustOf(const StartupItem& item) {
  return TrustedItem{.id = item.id(),
                     .name = item.name(),
                     .trusted = kListedAt,
                     .level = Level::normal,
                     .reasons = {},
                     .files = {},
                     .movedFromIgnore = false};
}

// Two findings together make this item suspicious: it has no owner and it is unsigned. An item
// that lacks just the owner is judged unusual, as SelectionsGoByTheShownLevel shows.
StartupItem suspiciousItem() {
  StartupItem item = agent();
  item.owner = std::nullopt;
  item.signature = rimvale::SignatureFacts::unsigned_;
  return item;
}

// The item is both ignored and trusted, to show which one wins. Ignoring does: the level is
// normal, the reasons are gone and even the trust record is left out of the entry. A malware rule
// hit is the exception, since it must stay visible whatever the user chose.
TEST(StartupEntryTest, AnIgnoredItemShowsNormalUnlessAMalwareRuleMatches) {
  Tables tables;
  const StartupItem item = suspiciousItem();
  tables.ignored = {item.ignoreKey()};
  tables.trusted.items = {trustOf(item)};
  const StartupEntry ignored = tables.entry(item);
  // Comparing the whole entry also proves that `worked` is emptied, so the reasons for the missing
  // owner and signature don't survive in either verdict.
  EXPECT_EQ(ignored, (StartupEntry{.item = item,
                                   .verdict = {.level = Level::normal, .reasons = {}},
                                   .worked = {.level = Level::normal, .reasons = {}},
                                   .ignored = true,
                                   .trust = std::nullopt,
                                   .pinState = std::nullopt}));

  // This hit comes from the list's own table and not from item.ruleHits. The entry still says it
  // is ignored, yet both verdicts are now known and the trust stays left out.
  tables.ruleHits[item.id()] = {Reason{.kind = K::knownRule, .evidence = "OSX.Thing"}};
  const StartupEntry matched = tables.entry(item);
  EXPECT_TRUE(matched.ignored);
  EXPECT_EQ(matched.verdict.level, Level::known);
  EXPECT_EQ(matched.verdict.reasons.front().kind, K::knownRule);
  EXPECT_EQ(matched.worked, matched.verdict);
  EXPECT_EQ(matched.trust, std::nullopt);
}

// Trust changes the shown level to yours but keeps the judged reasons, while `worked` holds the
// judge's result untouched.
TEST(StartupEntryTest, ATrustedItemShowsYoursWhileItsFilesAreUnchanged) {
  Tables tables;
  const StartupItem item = suspiciousItem();
  // The expected reasons are taken from the judge itself, so this test need not list them. The
  // ASSERT makes sure the item would be suspicious without trust; otherwise the checks below would
  // prove little.
  const Verdict judged = Judge::verdict(item, {});
  ASSERT_EQ(judged.level, Level::suspicious);
  tables.trusted.items = {trustOf(item)};

  // The order of these states matters. The empty one must come first, while the table has no state
  // for the item, and gone must come last, because the known case after the loop relies on it
  // still being stored.
  for (const auto& state : {std::optional<PinState>(), std::optional(PinState::unchanged()),
                            std::optional(PinState::gone())}) {
    if (state) tables.states[item.id()] = *state;
    const StartupEntry entry = tables.entry(item);
    EXPECT_EQ(entry.verdict, (Verdict{.level = Level::yours, .reasons = judged.reasons}));
    EXPECT_EQ(entry.worked, judged);
    EXPECT_EQ(entry.trust, tables.trusted.items[0]);
    // A state that is absent or gone is reported as unchanged for a trusted item, so neither
    // counts as a change.
    EXPECT_EQ(entry.pinState, PinState::unchanged());
    EXPECT_FALSE(entry.changedSinceTrusted());
    EXPECT_FALSE(entry.nothingPinned());
  }

  // Trust never hides a match, and a known item keeps its state as found.
  tables.ruleHits[item.id()] = {Reason{.kind = K::knownRule}};
  // Still runs with the gone state left by the loop. For a known item it is passed on as it is,
  // not turned into unchanged as above.
  const StartupEntry known = tables.entry(item);
  EXPECT_EQ(known.verdict.level, Level::known);
  EXPECT_EQ(known.pinState, PinState::gone());

  // With nothing pinned it is still the user's, and says that nothing is watched.
  tables.ruleHits.clear();
  // Replaces the gone state. Unlike gone, nothingPinned is passed through to the entry, so the
  // item is yours without seeming to be watched.
  tables.states[item.id()] = PinState::nothingPinned();
  const StartupEntry unwatched = tables.entry(item);
  EXPECT_EQ(unwatched.verdict.level, Level::yours);
  EXPECT_EQ(unwatched.pinState, PinState::nothingPinned());
  EXPECT_TRUE(unwatched.nothingPinned());
  EXPECT_FALSE(unwatched.changedSinceTrusted());
}

// A changed pin takes away the yours level. The shown level becomes unusual or stays at the
// judge's level if that is worse, and the change is put ahead of the judge's reasons.
TEST(StartupEntryTest, AChangedPinShowsFirstAndMakesTheItemAtLeastUnusual) {
  Tables tables;
  const StartupItem normal = agent();
  tables.trusted.items = {trustOf(normal)};
  const ItemPath program("/Applications/Dev.app/Contents/MacOS/agent");
  // The half second is there on purpose: the reason's text must keep the fraction, so
  // 1'699'999'000.5 becomes "1699999000.5".
  tables.states[normal.id()] = PinState::changed(program, base::Date::fromUnix(1'699'999'000.5));

  const StartupEntry entry = tables.entry(normal);
  EXPECT_EQ(entry.verdict, (Verdict{.level = Level::unusual,
                                    .reasons = {{.kind = K::changedSinceTrusted,
                                                 .evidence = "agent",
                                                 .file = program.string(),
                                                 .text = "1699999000.5"}}}));
  // The change raises the shown verdict alone; what the judge worked out from the item stays
  // normal and without reasons.
  EXPECT_EQ(entry.worked, (Verdict{.level = Level::normal, .reasons = {}}));
  EXPECT_TRUE(entry.changedSinceTrusted());

  // With no time known for the change, the reason is still given but its text stays unset.
  tables.states[normal.id()] = PinState::changed(program, std::nullopt);
  EXPECT_EQ(tables.entry(normal).verdict.reasons.front().text, std::nullopt);

  // Here the judge's level is already above unusual, so the change must not lower it. The judge's
  // two reasons follow the change in their own order.
  const StartupItem suspicious = suspiciousItem();
  tables.trusted.items = {trustOf(suspicious)};
  tables.states[suspicious.id()] = PinState::changed(program, std::nullopt);
  const StartupEntry risky = tables.entry(suspicious);
  EXPECT_EQ(risky.verdict.level, Level::suspicious);
  EXPECT_EQ(testing::kindsOf(risky.verdict.reasons),
            (std::vector{K::changedSinceTrusted, K::noSignature, K::noOwner}));
}

// The note tells since when a plain script without an owner has been known. It sits third from the
// end, just ahead of the two reasons about what can't be seen, and leaves the level at
// plainScript.
TEST(StartupEntryTest, TheFirstSeenNoteGoesBeforeWhatCannotBeTold) {
  Tables tables;
  const StartupItem script = plainScript();
  tables.firstSeen[script.id()] = base::Date::fromUnix(1'600'000'000);
  const StartupEntry entry = tables.entry(script);
  const auto kinds = testing::kindsOf(entry.verdict.reasons);
  // Guards the `end() - 3` and `size() - 3` below, which would reach before the start of a shorter
  // list.
  ASSERT_GE(kinds.size(), 3u);
  EXPECT_EQ(std::vector(kinds.end() - 3, kinds.end()),
            (std::vector{K::unchangedSince, K::cantSeeWriter, K::cantSeeServer}));
  // The evidence is the first-seen time in Unix seconds, written with a decimal part even when it
  // is whole.
  EXPECT_EQ(entry.verdict.reasons[kinds.size() - 3].evidence, "1600000000.0");
  EXPECT_EQ(entry.verdict.level, Level::plainScript);

  // Three items that must not get the note: a script with an owner, an agent that is no plain
  // script, and a script with a rule hit. Each has a first-seen date in the table, so the missing
  // note is due to the item and not to a missing date.
  StartupItem owned = script;
  owned.owner = testing::appOwner();
  StartupItem noFacts = agent();
  noFacts.owner = std::nullopt;
  StartupItem known = script;
  known.ruleHits = {FileRuleHit{.rule = "r", .file = "/f"}};
  for (const StartupItem& item : {owned, noFacts, known}) {
    tables.firstSeen[item.id()] = base::Date::fromUnix(1'600'000'000);
    const auto found = testing::kindsOf(tables.entry(item).verdict.reasons);
    EXPECT_EQ(std::count(found.begin(), found.end(), K::unchangedSince), 0);
  }
}

// Holding an item moves its plist, its program, both or nothing, depending on the kind of item and
// on where and whose the program is.
TEST(StartupEntryTest, HoldPathsByKind) {
  // Makes the entry directly, without a list. The verdict, trust and pin state are the same for
  // each item, so differences in the result come from the item alone.
  const auto holds = [](const StartupItem& item) {
    return StartupEntry{.item = item,
                        .verdict = {.level = Level::normal, .reasons = {}},
                        .worked = {.level = Level::normal, .reasons = {}},
                        .ignored = false,
                        .trust = std::nullopt,
                        .pinState = std::nullopt}
        .holdPaths();
  };
  const ItemPath plist("/Library/LaunchDaemons/com.dev.tool.plist");
  const ItemPath tool("/usr/local/bin/devtool");

  StartupItem daemon = agent(plist.string(), tool.string());
  daemon.kind = StartupItem::Kind::daemon;
  // The plist comes first and the program second; the comparison checks this order too.
  EXPECT_EQ(holds(daemon), (std::vector{plist, tool}));

  // Three reasons to leave the program where it is and move just the plist: Apple owns the item,
  // the program does not exist, or it lies inside an app bundle.
  StartupItem apple = daemon;
  apple.owner = Owner{.kind = Owner::Kind::apple, .name = "macOS", .how = Owner::How::apple};
  StartupItem missing = daemon;
  missing.programExists = false;
  StartupItem inApp = agent(plist.string(), "/Applications/Dev.app/Contents/MacOS/agent");
  for (const StartupItem& item : {apple, missing, inApp}) {
    EXPECT_EQ(holds(item), std::vector{plist});
  }

  // A login hook gives its program and never the plist, although this copy of the daemon still has
  // that path. Without a program nothing is left to move.
  StartupItem hook = daemon;
  hook.kind = StartupItem::Kind::loginHook;
  EXPECT_EQ(holds(hook), std::vector{tool});
  hook.program = std::nullopt;
  EXPECT_EQ(holds(hook), std::vector<ItemPath>());
  // A cron item moves nothing, even though its program is set and exists.
  StartupItem cron = daemon;
  cron.kind = StartupItem::Kind::cron;
  EXPECT_EQ(holds(cron), std::vector<ItemPath>());
}

// An item with its own path, name and dates: added `addedDaysAgo` days before now.
StartupItem aged(std::string name, double addedDaysAgo) {
  // The name goes into both paths to keep the items apart. With the label cleared, name() gives
  // back the passed name, which the tests compare.
  StartupItem item = agent("/L/" + name + ".plist", "/opt/" + name);
  item.label = std::nullopt;
  // A negative number of days lands after the list's time: -1 gives kListedAt plus 86,400 seconds.
  item.added = kListedAt.addingSeconds(-addedDaysAgo * kDay);
  return item;
}

// Keeps the order of the entries, so comparing the names also checks the sorting.
std::vector<std::string> namesOf(const std::vector<StartupEntry>& entries) {
  std::vector<std::string> names;
  for (const StartupEntry& entry : entries) names.push_back(entry.item.name());
  return names;
}

// Goes through every filter, and also asks likeThis about an entry that was never in the list.
TEST(StartupListTest, AnEmptyListShowsNothing) {
  const StartupList list = Tables().list({});
  for (const auto filter : base::allCases<StartupList::Filter>()) {
    EXPECT_TRUE(list.shown(filter).empty());
    EXPECT_EQ(list.count(filter), 0u);
    EXPECT_TRUE(list.groups(filter).empty());
  }
  EXPECT_TRUE(list.likeThis(Tables().entry(agent())).empty());
}

// An entry's age runs from its first-seen or added date, whichever is later, and is measured in
// seconds back from the list's time, not in calendar weeks or months.
TEST(StartupListTest, AgesCountFromTheLaterOfFirstSeenAndAddedInRollingWindows) {
  Tables tables;
  StartupItem seenEarlier = aged("recent", 2);
  tables.firstSeen[seenEarlier.id()] = kListedAt.addingSeconds(-8 * kDay);
  StartupItem lateSeen = aged("seen", 40);
  tables.firstSeen[lateSeen.id()] = kListedAt.addingSeconds(-kDay);
  // "recent" was added 2 days ago and seen 8 days ago, so it counts as 2 days old; "seen" was
  // added 40 days ago and seen yesterday, so it counts as 1. The others sit on the edges: exactly
  // 7 days is no longer this week, exactly 30 is still this month, 31 is earlier. A date in the
  // future counts as this week.
  const StartupList list = tables.list({seenEarlier, lateSeen, aged("week", 7), aged("thirty", 30),
                                        aged("month", 31), aged("future", -1)});

  EXPECT_EQ(list.since(list.entries[0]), seenEarlier.added);
  // shown() keeps the order in which the items were listed, whereas newThisWeek() and the groups
  // put the newest first.
  EXPECT_EQ(namesOf(list.shown(StartupList::Filter::new_)),
            (std::vector<std::string>{"recent", "seen", "future"}));
  EXPECT_EQ(namesOf(list.newThisWeek()), (std::vector<std::string>{"future", "seen", "recent"}));

  const auto groups = list.groups(StartupList::Filter::all);
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups[0].when, StartupList::When::thisWeek);
  EXPECT_EQ(namesOf(groups[0].entries), (std::vector<std::string>{"future", "seen", "recent"}));
  EXPECT_EQ(groups[1].when, StartupList::When::thisMonth);
  EXPECT_EQ(namesOf(groups[1].entries), (std::vector<std::string>{"week", "thirty"}));
  EXPECT_EQ(groups[2].when, StartupList::When::earlier);
  EXPECT_EQ(namesOf(groups[2].entries), std::vector<std::string>{"month"});
}

// Four items share one date, so the level decides first and the known one leads. Names then go
// with capitals before small letters, which puts "Zulu" ahead of "alpha". The 20-day-old item
// falls into a later group and stays out of at(0).
TEST(StartupListTest, EntriesOfOneMomentGoByLevelThenName) {
  Tables tables;
  StartupItem known = aged("zeta", 1);
  known.ruleHits = {FileRuleHit{.rule = "r", .file = "/f"}};
  const StartupList list =
      tables.list({aged("beta", 1), aged("alpha", 1), known, aged("Zulu", 1), aged("suspect", 20)});
  EXPECT_EQ(namesOf(list.groups(StartupList::Filter::all).at(0).entries),
            (std::vector<std::string>{"zeta", "Zulu", "alpha", "beta"}));

  // A single group comes back because groups without entries are dropped. "suspect" is an ordinary
  // item despite its name, so it does not pass this filter.
  const auto look = list.groups(StartupList::Filter::look);
  ASSERT_EQ(look.size(), 1u);
  EXPECT_EQ(namesOf(look[0].entries), std::vector<std::string>{"zeta"});
  EXPECT_EQ(list.count(StartupList::Filter::look), 1u);
}

// The selections use the level the user sees, after trust and ignoring, and not what the judge
// alone would say.
TEST(StartupListTest, SelectionsGoByTheShownLevel) {
  Tables tables;
  StartupItem trusted = suspiciousItem();
  // Without an owner this would show up as unusual, just like the next item. Being ignored makes
  // it normal, which keeps it out of alsoNoticed().
  StartupItem ignored = aged("ignored", 1);
  ignored.owner = std::nullopt;
  StartupItem unusual = aged("unusual", 1);
  unusual.owner = std::nullopt;
  StartupItem risky = aged("risky", 1);
  risky.signature = rimvale::SignatureFacts::unsigned_;
  risky.owner = std::nullopt;
  tables.trusted.items = {trustOf(trusted)};
  tables.ignored = {ignored.ignoreKey()};
  const StartupList list = tables.list({trusted, ignored, unusual, risky});

  EXPECT_EQ(namesOf(list.yours()), std::vector{trusted.name()});
  EXPECT_EQ(namesOf(list.needALook()), std::vector<std::string>{"risky"});
  EXPECT_EQ(namesOf(list.alsoNoticed()), std::vector<std::string>{"unusual"});
  // None of the four items has an owner, and this filter counts them all; trusting or ignoring an
  // item does not take it out.
  EXPECT_EQ(list.count(StartupList::Filter::noApp), 4u);
  EXPECT_EQ(list.count(StartupList::Filter::all), 4u);
}

// Four items run the same script and one runs another. likeThis() finds plain, untrusted entries
// with the same program, so the trusted item and the one that also fetches and runs code are left
// out.
TEST(StartupListTest, LikeThisAndRunsTrustedScriptShareAProgram) {
  Tables tables;
  const std::string script = "/Users/u/bin/shared.sh";
  const StartupItem trusted = plainScript("/L/b-trusted.plist", script);
  const StartupItem first = plainScript("/L/c-first.plist", script);
  const StartupItem second = plainScript("/L/a-second.plist", script);
  StartupItem risky = plainScript("/L/d-risky.plist", script);
  risky.facts.push_back(Reason{.kind = K::fetchesAndRuns});
  const StartupItem elsewhere = plainScript("/L/e.plist", "/Users/u/bin/other.sh");
  tables.trusted.items = {trustOf(trusted)};
  const StartupList list = tables.list({trusted, first, second, risky, elsewhere});
  const auto& entries = list.entries;

  const auto ids = [](const std::vector<StartupEntry>& found) {
    std::vector<std::string> texts;
    for (const StartupEntry& entry : found) texts.push_back(entry.id());
    return texts;
  };
  // The entry asked about leads, even though "a-second" sorts before it. Asked for the trusted
  // entry, which is not part of the result, the two others come in sorted order instead of list
  // order.
  EXPECT_EQ(ids(list.likeThis(entries[1])),
            (std::vector<std::string>{"/L/c-first.plist", "/L/a-second.plist"}));
  EXPECT_EQ(ids(list.likeThis(entries[0])),
            (std::vector<std::string>{"/L/a-second.plist", "/L/c-first.plist"}));

  // True for an untrusted entry whose script a trusted item also runs. The trusted entry itself
  // does not count, nor does one with a different script.
  EXPECT_TRUE(list.runsTrustedScript(entries[1]));
  EXPECT_FALSE(list.runsTrustedScript(entries[0]));
  EXPECT_FALSE(list.runsTrustedScript(entries[4]));

  // Once the trusted item's pin changed, it no longer shows `yours`.
  tables.states[trusted.id()] = PinState::changed(ItemPath(script), std::nullopt);
  // The list has to be built again, because the earlier one was made before the pin changed.
  const StartupList changed = tables.list({trusted, first});
  EXPECT_FALSE(changed.runsTrustedScript(changed.entries[1]));

  // Without a program there is nothing to share, so the result is empty and doesn't even hold the
  // entry asked about.
  StartupItem noProgram = agent();
  noProgram.program = std::nullopt;
  EXPECT_TRUE(list.likeThis(tables.entry(noProgram)).empty());
}

}  // namespace
}  // namespace tarvik
