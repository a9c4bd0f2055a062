// The startup screen's chips, headings and row lines, and the item detail's facts, trust
// buttons, hand-off and cards.

#include <gtest/gtest.h>

#include "Tarvik/model/date_texts.h"
#include "Tarvik/screens/logic/item_detail.h"
#include "Tarvik/screens/logic/item_looks.h"
#include "Tarvik/screens/logic/startup_screen.h"
#include "Tarvik/screens/logic/tests/screen_logic_fixture.h"
#include "TarvikCore/text/words.h"

namespace tarvik::screens {
namespace {

using Filter = StartupList::Filter;

// A fixed present, 06:13:20 UTC on May 9, 2026, keeps the week and first-seen limits from moving
// with the clock.
constexpr double kNow = 800'000'000;  // seconds since 2001

// Drops the owner, so the entry counts as not from an app. The second path takes the file's own
// name: "/L/a.plist" gives "/Users/u/bin/a.plist", so different files don't share one program. A
// path without a slash would be used whole, since `npos + 1` wraps to 0.
StartupItem unownedAt(std::string path) {
  StartupItem item =
      tarvik::testing::agent(path, "/Users/u/bin/" + path.substr(path.rfind('/') + 1));
  item.owner = std::nullopt;
  return item;
}

TEST(StartupScreenTest, ChipsCountEveryFilterWhateverIsChosen) {
  StartupList list{};
  list.now = base::Date(kNow);
  list.entries = {testing::entryAt(Level::suspicious, unownedAt("/L/a.plist")),
                  testing::entryAt(Level::known, unownedAt("/L/b.plist")),
                  testing::entryAt(Level::normal, unownedAt("/L/c.plist")),
                  testing::entryAt(Level::normal), testing::entryAt(Level::unusual)};
  // The last two entries come from the same default item, so each gets its own path. They keep
  // that item's owner, which leaves them out of the "Not from an app" count.
  list.entries[3].item.path = rimvale::ItemPath("/L/d.plist");
  list.entries[4].item.path = rimvale::ItemPath("/L/e.plist");
  list.entries[4].item.added = base::Date(kNow - 100);
  const auto chips = filterChips(list);
  ASSERT_EQ(chips.size(), 4u);
  // The five entries overlap between filters. Two need a look, the suspicious and the unusual one;
  // only the one added 100 seconds ago is new; three have no owner. `known` and `normal` don't
  // count as needing a look.
  EXPECT_EQ(chips[0], std::pair(Filter::all, std::string("All 5")));
  EXPECT_EQ(chips[1], std::pair(Filter::look, std::string("Need a look 2")));
  EXPECT_EQ(chips[2], std::pair(Filter::new_, std::string("New this week 1")));
  EXPECT_EQ(chips[3], std::pair(Filter::noApp, std::string("Not from an app 3")));
  EXPECT_EQ(groupHeading(StartupList::When::thisWeek), "This week");
  EXPECT_EQ(groupHeading(StartupList::When::thisMonth), "Earlier this month");
  EXPECT_EQ(groupHeading(StartupList::When::earlier), "Before that");
}

TEST(StartupScreenTest, AYoursRowSaysWhenItWasTrusted) {
  testing::useUtc();
  StartupList list{};
  list.now = base::Date(kNow);
  StartupEntry mine = testing::entryAt(Level::yours);
  // `entryAt` leaves the trust empty, so a `yours` row without a trust record falls back to the
  // list's own present date. Once a record exists, here 30 days back, its date is used instead.
  EXPECT_EQ(rowLine(list, mine), Words::trustedOn(shortDateText(list.now, list.now)));
  mine.trust = TrustedItem{};
  mine.trust->trusted = base::Date(kNow - 30 * 86'400.0);
  EXPECT_EQ(rowLine(list, mine), Words::trustedOn(shortDateText(mine.trust->trusted, list.now)));
  const StartupEntry other = testing::entryAt(Level::unusual);
  EXPECT_EQ(rowLine(list, other), Words::rowLine(other.item));
  EXPECT_FALSE(badgeShowsChanged(other));

  // Trusted with nothing pinned: never "It hasn't changed since."; one that has files to pin
  // now is asked to be trusted again.
  mine.pinState = PinState::nothingPinned();
  // `pinFiles` holds what could be pinned now, apart from what was pinned when the item was
  // trusted. Empty, it gives the plain unwatched line; with one file, the line that asks for trust
  // again.
  mine.item.pinFiles.clear();
  const std::string when = shortDateText(mine.trust->trusted, list.now);
  EXPECT_EQ(rowLine(list, mine), Words::trustedUnwatched(when, false));
  mine.item.pinFiles.push_back(
      {.path = rimvale::ItemPath("/L/a.plist"), .role = PinFile::Role::plist});
  EXPECT_EQ(rowLine(list, mine), Words::trustedUnwatched(when, true));
  // The checks above compare against these same texts, so this one looks at the wording itself in
  // both forms.
  for (const bool couldPinNow : {false, true})
    EXPECT_EQ(Words::trustedUnwatched(when, couldPinNow).find("hasn't changed"), std::string::npos);
  // The third argument picks the unwatched hint. Left out, the badge shows the level's usual help.
  EXPECT_EQ(badgeLook(Level::yours, false, true).hint, Words::yoursUnwatchedHelp());
  EXPECT_EQ(badgeLook(Level::yours, false).hint, Words::levelHelp(Level::yours));
}

TEST(ItemDetailTest, FactRowsWhereTheyApply) {
  testing::useUtc();
  StartupEntry entry = testing::entryAt(Level::unusual);
  entry.item.cameFrom = Provenance{.package = "com.dev.pkg"};
  auto titles = [](const std::vector<Fact>& facts) {
    std::vector<std::string> out;
    for (const Fact& fact : facts) out.push_back(fact.title);
    return out;
  };
  StartupList list{};
  list.now = base::Date(kNow);
  // Exactly one day after the added date is still too close to be worth its own row. One second
  // more, 86,401, brings in "first seen" right after "added", at index 3.
  list.firstSeen[entry.id()] = entry.item.added.addingSeconds(86'400);
  EXPECT_EQ(titles(factRows(entry, &list)),
            (std::vector<std::string>{Words::runs(), Words::settingsFile(), Words::added(),
                                      Words::signatureLabel(), Words::installedBy(),
                                      Words::originLabel()}));
  list.firstSeen[entry.id()] = entry.item.added.addingSeconds(86'401);
  EXPECT_EQ(factRows(entry, &list)[3].title, Words::firstSeen());
  EXPECT_TRUE(factRows(entry, &list)[0].mono);

  // Each missing row has its own cause: a cron entry has no settings file row, the cleared program
  // drops "runs", and the cleared origin package drops "installed by". Passing no list leaves out
  // "first seen" as well.
  entry.item.kind = StartupItem::Kind::cron;
  entry.item.program.reset();
  entry.item.cameFrom = std::nullopt;
  EXPECT_EQ(
      titles(factRows(entry, nullptr)),
      (std::vector<std::string>{Words::added(), Words::signatureLabel(), Words::originLabel()}));
  EXPECT_FALSE(canReveal(entry.item));
  // For a cron entry, a program path that doesn't exist gives nothing to reveal. The same missing
  // program doesn't stop a user agent from being revealed.
  entry.item.program = rimvale::ItemPath("/bin/tool");
  entry.item.programExists = false;
  EXPECT_FALSE(canReveal(entry.item));
  entry.item.kind = StartupItem::Kind::userAgent;
  EXPECT_TRUE(canReveal(entry.item));
}

TEST(ItemDetailTest, ACrontabLineWithoutADateShowsNoneUntilTarvikHasSeenIt) {
  testing::useUtc();
  StartupEntry cron = testing::entryAt(Level::normal);
  cron.item.kind = StartupItem::Kind::cron;
  cron.item.program.reset();
  cron.item.added = base::Date::distantPast();
  StartupList list{};
  list.now = base::Date(kNow);
  list.entries = {cron};
  // At the first look the line counts as seen since its (unknown) date.
  list.firstSeen[cron.id()] = cron.item.added;
  EXPECT_EQ(rowDate(list, cron), "");
  std::vector<std::string> titles;
  for (const Fact& fact : factRows(cron, &list)) titles.push_back(fact.title);
  EXPECT_EQ(titles, (std::vector<std::string>{Words::signatureLabel(), Words::originLabel()}));
  // Added at a later look, it was first seen then.
  const base::Date seen(kNow - 3600);
  // Now first seen lies far more than a day after the unknown date, so it supplies the row's date
  // and the first fact. The added row stays hidden.
  list.firstSeen[cron.id()] = seen;
  EXPECT_EQ(rowDate(list, cron), shortDateText(seen, list.now));
  const std::vector<Fact> facts = factRows(cron, &list);
  ASSERT_EQ(facts.size(), 3u);
  EXPECT_EQ(facts[0], (Fact{Words::firstSeen(), dateAndTimeText(seen)}));
}

// The buttons show for `plainScript`, `unusual` and `suspicious`, and only while the item is
// readable and not yet trusted. The last two rows take a level that qualifies and break one of
// those conditions each.
TEST(ItemDetailTest, TrustButtonsByWorkedLevelTrustAndReadability) {
  const struct {
    Level worked;
    bool trusted;
    bool unreadable;
    bool shows;
  } cases[] = {
      {Level::plainScript, false, false, true}, {Level::unusual, false, false, true},
      {Level::suspicious, false, false, true},  {Level::normal, false, false, false},
      {Level::yours, false, false, false},      {Level::known, false, false, false},
      {Level::unusual, true, false, false},     {Level::unusual, false, true, false},
  };
  for (const auto& c : cases) {
    StartupEntry entry = testing::entryAt(c.worked);
    // An empty record is enough, because only the presence of trust matters here and not its
    // contents.
    if (c.trusted) entry.trust = TrustedItem{};
    entry.item.unreadable = c.unreadable;
    EXPECT_EQ(showsTrustButtons(entry), c.shows) << static_cast<int>(c.worked);
  }
}

TEST(ItemDetailTest, TrustAllLikeThisCountsListedEntriesOfOneProgram) {
  StartupList list{};
  for (const char* path : {"/L/a.plist", "/L/b.plist", "/L/c.plist"}) {
    // The copies differ only in path, so they share one program and count as alike. The title's
    // number includes the entry itself.
    StartupEntry entry = testing::entryAt(Level::unusual);
    entry.item.path = rimvale::ItemPath(path);
    list.entries.push_back(entry);
  }
  EXPECT_EQ(trustLikeThisTitle(list.entries[0], &list), "Trust All 3 Like This");
  EXPECT_EQ(trustLikeThisTitle(list.entries[0], nullptr), std::nullopt);
  // Only the entry itself remains, and a group of one gets no button.
  list.entries.resize(1);
  EXPECT_EQ(trustLikeThisTitle(list.entries[0], &list), std::nullopt);
}

TEST(ItemDetailTest, HandOffAndCardsFromUnusualUp) {
  StartupEntry entry = testing::entryAt(Level::unusual);
  entry.item.owner->name = "My Editor";
  entry.item.owner->path = rimvale::ItemPath("/Applications/My Editor.app");
  const auto handoff = handOff(entry);
  ASSERT_TRUE(handoff);
  EXPECT_EQ(handoff->title, "It came with My Editor");
  // The space in the path is percent-encoded while the slashes stay as they are.
  EXPECT_EQ(handoff->url, "quodlane-rimvale://app?path=/Applications/My%20Editor.app");
  EXPECT_TRUE(showsDoesNotKnow(entry));
  EXPECT_TRUE(showsWhatHoldDoes(entry));
  for (const Level level : {Level::normal, Level::yours, Level::plainScript}) {
    // Only the shown verdict is lowered; `worked` stays `unusual`. The hand-off and the card must
    // therefore follow the level the person sees.
    StartupEntry lower = entry;
    lower.verdict.level = level;
    EXPECT_FALSE(handOff(lower));
    EXPECT_FALSE(showsDoesNotKnow(lower));
  }
  // The reverse case: the shown verdict stays `unusual`, but a worked level of `known` is enough
  // to hide the card.
  StartupEntry known = entry;
  known.worked.level = Level::known;
  EXPECT_FALSE(showsDoesNotKnow(known));
  // Owner name and path are unchanged, so the owner's kind alone withdraws the hand-off.
  entry.item.owner->kind = Owner::Kind::homebrew;
  EXPECT_FALSE(handOff(entry));
}

}  // namespace
}  // namespace tarvik::screens
