// Comparing the items of a look with the last snapshot, the changes it reports, and the saved
// snapshot file.

#include "TarvikCore/startup/timeline.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unordered_set>

#include "TarvikCore/tests/leaving_paths.h"

namespace tarvik {
namespace {

using base::Date;
using Entry = StartupSnapshot::Entry;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// These tests hand Timeline::compare an optional last snapshot, the items of the present look in
// order, and a fixed time, then check both halves of the result: the changes to report and the
// next snapshot. Items come from agent, hook and cronLine, and savedEntry turns an item into the
// entry an earlier look would have left. Several tests feed result.next or a read-back snapshot
// into another compare, because one look's output is the next look's input. The last tests cover
// the JSON text: what is written, what is filled in when absent, and what makes the whole file
// count as no snapshot.
const Date kNow(800000000);
const Date kBefore(700000000);

// Only path, label and content hash vary between calls. Two items of one path with different
// labels have different runs(), which is how the tests below bring about a "changed" result; an
// empty hash stands for an item whose content was not hashed.
StartupItem agent(std::string_view path, std::string label = "com.x", std::string hash = "") {
  StartupItem item{
      .kind = StartupItem::Kind::userAgent,
      .path = rimvale::ItemPath(path),
      .label = std::move(label),
      .program = rimvale::ItemPath("/opt/x/run"),
      .interpreter = std::nullopt,
      .inlineScript = false,
      .arguments = {"/opt/x/run"},
      .insertedLibraries = {},
      .programExists = true,
      .isScript = false,
      .added = Date(600000000),
      .signature = std::nullopt,
      .owner = std::nullopt,
      .unreadable = false,
      .place = std::nullopt,
      .downloadedBy = std::nullopt,
  };
  item.contentHash = std::move(hash);
  return item;
}

// Id, runs and content are copied from the item, so comparing the two gives no change unless a
// test alters one side. The name is deliberately different, which shows whether a result took its
// name from the saved entry or from the present item.
Entry savedEntry(const StartupItem& item, Date firstSeen = kBefore) {
  return Entry{.id = item.id(),
               .name = "old name",
               .runs = item.runs(),
               .firstSeen = firstSeen,
               .content = item.contentHash};
}

// A change id starts with its kind and the item's id. "changed" adds the new runs and "rewritten"
// the new hash, so a second edit of the same item gives a different id.
std::vector<std::string> ids(const std::vector<StartupChange>& changes) {
  std::vector<std::string> out;
  for (const auto& change : changes) out.push_back(change.id());
  return out;
}

TEST(TimelineTest, FirstLookReportsNothing) {
  const std::vector<StartupItem> items{agent("/L/a.plist"), agent("/L/b.plist"),
                                       agent("/L/c.plist", "c", "ff")};
  // With no last snapshot all three items are unknown, yet none is reported; they only become the
  // base for the next look.
  const auto result = Timeline::compare(std::nullopt, items, kNow);
  EXPECT_THAT(result.changes, IsEmpty());
  EXPECT_EQ(result.next.taken, kNow);
  ASSERT_EQ(result.next.entries.size(), 3u);
  // On a first look firstSeen is the item's own added date, 600000000 here, and not kNow. In later
  // looks a new item gets the time of the look instead.
  EXPECT_EQ(result.next.entries[2], (Entry{.id = "/L/c.plist",
                                           .name = items[2].name(),
                                           .runs = items[2].runs(),
                                           .firstSeen = Date(600000000),
                                           .content = "ff"}));
}

TEST(TimelineTest, TheChangeTable) {
  const StartupItem same = agent("/L/same.plist", "s", "aa");
  const StartupItem rewritten = agent("/L/rewritten.plist", "r", "bb");
  const StartupItem changed = agent("/L/changed.plist", "new", "cc");
  // Both the runs and the hash differ from the saved entry, to show which of the two changes is
  // reported.
  const StartupItem both = agent("/L/both.plist", "new", "dd");
  const StartupItem added = agent("/L/added.plist");
  // The saved order differs from the order of the look, and the two entries with no item stand
  // first and last, so the expected order of changes can't come about by chance.
  StartupSnapshot last{.taken = kBefore,
                       .entries = {savedEntry(agent("/L/gone1.plist")), savedEntry(same),
                                   savedEntry(agent("/L/rewritten.plist", "r", "00")),
                                   savedEntry(agent("/L/changed.plist", "old", "cc")),
                                   savedEntry(agent("/L/both.plist", "old", "00")),
                                   savedEntry(agent("/L/gone2.plist"))}};
  const auto result = Timeline::compare(last, {added, both, same, changed, rewritten}, kNow);
  // Changes follow the order of the look, then removals follow the saved order. An item with new
  // runs and a new hash gives one "changed" and no "rewritten", and the unchanged item gives
  // nothing.
  EXPECT_THAT(
      ids(result.changes),
      ElementsAre("added|/L/added.plist", "changed|/L/both.plist|" + both.runs(),
                  "changed|/L/changed.plist|" + changed.runs(), "rewritten|/L/rewritten.plist|bb",
                  "removed|/L/gone1.plist", "removed|/L/gone2.plist"));
  EXPECT_EQ(result.changes[0], StartupChange(StartupChange::Added{added}));
  EXPECT_EQ(result.changes[3], StartupChange(StartupChange::Rewritten{rewritten}));
  // A removal carries the saved entry, since there is no present item left to describe it.
  EXPECT_EQ(result.changes[4], StartupChange(StartupChange::Removed{last.entries[0]}));

  // Each item gets one entry; new, changed and rewritten ones are first seen now, an unchanged
  // one keeps its date but takes its present name and runs.
  const auto& next = result.next;
  EXPECT_EQ(next.taken, kNow);
  ASSERT_EQ(next.entries.size(), 5u);
  EXPECT_EQ(next.entries[0].firstSeen, kNow);
  EXPECT_EQ(next.entries[1].firstSeen, kNow);
  // The name is the item's present one and not "old name", while the date stays at kBefore: an
  // unchanged item is refreshed without looking new.
  EXPECT_EQ(next.entries[2], (Entry{.id = "/L/same.plist",
                                    .name = same.name(),
                                    .runs = same.runs(),
                                    .firstSeen = kBefore,
                                    .content = "aa"}));
  EXPECT_EQ(next.entries[3].firstSeen, kNow);
  EXPECT_EQ(next.entries[4].firstSeen, kNow);
  // The new hash replaces the saved "00", so the same rewrite is not reported again at the next
  // look.
  EXPECT_EQ(next.entries[4].content, "bb");
}

TEST(TimelineTest, OlderEntriesAndMissingHashes) {
  const StartupItem item = agent("/L/a.plist", "a", "new");
  // An entry without runs never gives a change of runs.
  Entry noRuns = savedEntry(item);
  // Empty runs mean "not known" and are not compared, so only the hash, "old" against "new", can
  // make a difference here.
  noRuns.runs = "";
  noRuns.content = "old";
  auto result = Timeline::compare(StartupSnapshot{kBefore, {noRuns}}, {item}, kNow);
  EXPECT_THAT(ids(result.changes), ElementsAre("rewritten|/L/a.plist|new"));
  // Now neither runs nor content is known in the entry, so there is nothing to compare and no
  // change to report.
  noRuns.content = "";
  result = Timeline::compare(StartupSnapshot{kBefore, {noRuns}}, {item}, kNow);
  EXPECT_THAT(result.changes, IsEmpty());
  // The hash is still filled in for the next snapshot, so a rewrite after this look can be
  // noticed.
  EXPECT_EQ(result.next.entries[0].content, "new");

  // An item without a hash is never rewritten and keeps the saved content.
  const StartupItem unhashed = agent("/L/a.plist", "a", "");
  result = Timeline::compare(StartupSnapshot{kBefore, {savedEntry(item)}}, {unhashed}, kNow);
  EXPECT_THAT(result.changes, IsEmpty());
  // Keeping "new" matters: if the empty hash overwrote it, a rewrite that took place while the
  // item could not be hashed would go unnoticed later.
  EXPECT_EQ(result.next.entries[0].content, "new");
  EXPECT_EQ(result.next.entries[0].firstSeen, kBefore);
}

TEST(TimelineTest, RepeatedIDs) {
  const StartupItem item = agent("/L/a.plist", "a");
  // The dates 1 and 2 mark the two entries of one id, so each result below shows which entry it
  // was paired with.
  Entry first = savedEntry(item, Date(1));
  Entry second = savedEntry(agent("/L/a.plist", "other"), Date(2));
  const StartupSnapshot last{.taken = kBefore, .entries = {first, second}};
  // Looking up a date by id gives the first entry's date when an id repeats. firstSeenByID follows
  // the same rule, so a later duplicate must not overwrite the first.
  EXPECT_EQ(last.firstSeen("/L/a.plist"), Date(1));
  EXPECT_EQ(last.firstSeen("/L/none.plist"), std::nullopt);
  EXPECT_EQ(last.firstSeenByID().at("/L/a.plist"), Date(1));

  // The n-th item of an id is compared with the n-th entry saved for it.
  auto result = Timeline::compare(last, {item, agent("/L/a.plist", "third")}, kNow);
  // The first item equals the first entry and is silent. The second, labelled "third", meets the
  // entry labelled "other", so its runs differ and it alone is reported.
  EXPECT_THAT(ids(result.changes),
              ElementsAre("changed|/L/a.plist|" + agent("/L/a.plist", "third").runs()));
  ASSERT_EQ(result.next.entries.size(), 2u);
  EXPECT_EQ(result.next.entries[0].firstSeen, Date(1));

  // Two unchanged items sharing an id (a login and a logout hook) give no change; one more
  // item of that id is new.
  result = Timeline::compare(
      last, {item, agent("/L/a.plist", "other"), agent("/L/a.plist", "more")}, kNow);
  // There are two saved entries and three items, so the third finds no partner and is added,
  // although its id was already known.
  EXPECT_THAT(ids(result.changes), ElementsAre("added|/L/a.plist"));
  ASSERT_EQ(result.next.entries.size(), 3u);
  // The second item took the second entry's date, which shows that the pairing goes by position
  // within the id.
  EXPECT_EQ(result.next.entries[1].firstSeen, Date(2));

  // Gone, each saved entry is removed on its own.
  result = Timeline::compare(last, {}, kNow);
  // Both removals have the same id and are told apart by the entry they carry, so a caller must
  // not merge removals by id.
  EXPECT_THAT(result.changes, ElementsAre(StartupChange(StartupChange::Removed{first}),
                                          StartupChange(StartupChange::Removed{second})));
  EXPECT_THAT(result.next.entries, IsEmpty());
}

// Login and logout hooks share this one file and the kind loginHook; the label is what separates
// them. The ids expected below are the plain path for "LoginHook" and the path with "#LogoutHook"
// for the other.
StartupItem hook(std::string label, std::string program) {
  StartupItem item = agent("/Library/Preferences/com.apple.loginwindow.plist", std::move(label));
  item.kind = StartupItem::Kind::loginHook;
  item.program = rimvale::ItemPath(program);
  item.arguments = {program};
  return item;
}

// The command doubles as the label, so two lines with the same command differ only by path, such
// as "/cron/c8cf" and "/cron/c8cf#2".
StartupItem cronLine(std::string path, std::string command) {
  StartupItem item = agent(path, command);
  item.kind = StartupItem::Kind::cron;
  return item;
}

// A snapshot saved before items of one place had ids of their own names each by its place, in
// the order of the look. Read back after the upgrade it reports nothing, and the next snapshot
// carries each item's own id with its first-seen date kept.
TEST(TimelineTest, ASnapshotOfSharedIdsReadsWithoutFalseChanges) {
  const std::vector<StartupItem> items{
      agent("/L/a.plist"),
      hook("LoginHook", "/opt/in.sh"),
      hook("LogoutHook", "/opt/out.sh"),
      cronLine("/cron/c8cf", "/bin/job"),
      cronLine("/cron/c8cf#2", "/bin/job"),
  };
  // The firstSeen values 1 to 5 number the entries in the order of the items. Both hooks are saved
  // under the file's path and both cron lines under "/cron/c8cf", and no entry has content, so
  // hashes play no part.
  base::Json saved = *base::parseJson(R"({"taken":7.0,"entries":[)"
                                      R"({"id":"/L/a.plist","firstSeen":1.0},)"
                                      R"({"id":"/Library/Preferences/com.apple.loginwindow.plist",)"
                                      R"("firstSeen":2.0},)"
                                      R"({"id":"/Library/Preferences/com.apple.loginwindow.plist",)"
                                      R"("firstSeen":3.0},)"
                                      R"({"id":"/cron/c8cf","firstSeen":4.0},)"
                                      R"({"id":"/cron/c8cf","firstSeen":5.0}]})");
  // Name and runs are copied by position, so entries and items must keep the same order and count.
  // After this an entry can differ from its item only in its id.
  for (std::size_t i = 0; i < items.size(); ++i) {
    saved["entries"][i]["name"] = items[i].name();
    saved["entries"][i]["runs"] = items[i].runs();
  }
  // The snapshot goes through its text form, so reading has to accept repeated ids and leave out
  // neither entry.
  const auto last = StartupSnapshot::read(base::compactJson(saved));
  ASSERT_TRUE(last.has_value());

  const auto result = Timeline::compare(last, items, kNow);
  EXPECT_THAT(result.changes, IsEmpty());
  std::vector<std::string> nextIDs;
  std::vector<Date> firstSeen;
  for (const Entry& entry : result.next.entries) {
    nextIDs.push_back(entry.id);
    firstSeen.push_back(entry.firstSeen);
  }
  // The third and fifth ids are now the items' own, no longer the shared ones of the saved text.
  EXPECT_THAT(nextIDs, ElementsAre("/L/a.plist", "/Library/Preferences/com.apple.loginwindow.plist",
                                   "/Library/Preferences/com.apple.loginwindow.plist#LogoutHook",
                                   "/cron/c8cf", "/cron/c8cf#2"));
  // The dates still run from 1 to 5. Had the logout hook taken the first entry of the shared id,
  // its date would be 2 in place of 3.
  EXPECT_THAT(firstSeen, ElementsAre(Date(1), Date(2), Date(3), Date(4), Date(5)));

  // Saved so, the next look finds each item by its own id.
  EXPECT_THAT(Timeline::compare(result.next, items, kNow).changes, IsEmpty());

  // A lone logout hook finds the entry of its file; with the login hook gone, the logout hook's
  // entry is the one left over and the login hook's is removed.
  EXPECT_THAT(
      Timeline::compare(StartupSnapshot{kBefore, {last->entries[2]}}, {items[2]}, kNow).changes,
      IsEmpty());
  // The logout hook is now the first hook of the look, but its own id leads to its own entry, so
  // the entry left over is the login hook's.
  EXPECT_THAT(
      ids(Timeline::compare(result.next, {items[0], items[2], items[3], items[4]}, kNow).changes),
      ElementsAre("removed|/Library/Preferences/com.apple.loginwindow.plist"));
}

TEST(StartupChangeTest, TitleItemAndHash) {
  const StartupItem item = agent("/L/a.plist");
  const StartupChange added(StartupChange::Added{item});
  const StartupChange changed(StartupChange::Changed{item});
  const StartupChange removed(StartupChange::Removed{savedEntry(item)});
  EXPECT_EQ(added.title(), item.name());
  // A removed change has only the saved entry, so its title is the name saved then.
  EXPECT_EQ(removed.title(), "old name");
  EXPECT_EQ(*added.item(), item);
  // There is no item behind a removal, so callers must check for null before using the pointer.
  EXPECT_EQ(removed.item(), nullptr);
  EXPECT_NE(added, changed);
  // Four values go in and one repeats, which leaves three: the kind counts as well as the item.
  EXPECT_EQ((std::unordered_set<StartupChange>{added, changed, removed, added}).size(), 3u);
}

TEST(StartupSnapshotFileTest, WritesEveryKey) {
  const StartupSnapshot snapshot{
      .taken = Date(5.5),
      .entries = {
          Entry{.id = "/L/a", .name = "a", .runs = "r", .firstSeen = Date(1), .content = ""}}};
  const base::Json json = base::toJson(snapshot);
  // The exact text is checked, key order included. Dates are written as numbers with a decimal
  // point, and the empty content is written and not left out.
  EXPECT_EQ(base::compactJson(json),
            R"({"taken":5.5,"entries":[{"id":"/L/a","name":"a","runs":"r","firstSeen":1.0,)"
            R"("content":""}]})");
  EXPECT_EQ(StartupSnapshot::read(base::compactJson(json)), snapshot);
}

TEST(StartupSnapshotFileTest, ReadsLeniently) {
  const auto read = StartupSnapshot::read(
      R"({"entries":[{"id":"/L/a"},{"id":"/L/b","name":null,"runs":"x","firstSeen":3,"content":"c"}]})");
  ASSERT_TRUE(read.has_value());
  // A missing "taken" does not spoil the file; it reads as the distant past.
  EXPECT_EQ(read->taken, Date::distantPast());
  // Only the id is required. A name that is missing or null falls back to the id, a missing date
  // to the distant past, and a whole number such as 3 is accepted as a date.
  EXPECT_THAT(
      read->entries,
      ElementsAre(
          Entry{.id = "/L/a",
                .name = "/L/a",
                .runs = "",
                .firstSeen = Date::distantPast(),
                .content = ""},
          Entry{.id = "/L/b", .name = "/L/b", .runs = "x", .firstSeen = Date(3), .content = "c"}));
  // Without "entries" the snapshot is empty but present, which differs from no snapshot: a compare
  // with it reports items as added.
  EXPECT_EQ(StartupSnapshot::read(R"({"taken":1})"), (StartupSnapshot{Date(1), {}}));
}

TEST(StartupSnapshotFileTest, EntriesWhoseIdsLeaveTheMacAreSetAsideAlone) {
  for (const std::string_view id : testing::kPathsLeavingTheMac) {
    base::Json bad = base::toJson(Entry{.id = std::string(id), .name = "bad"});
    // The bad entry stands between two good ones, so the test also shows that reading goes on
    // after it.
    const base::Json text = {{"taken", 2},
                             {"entries", {{{"id", "/L/a"}}, bad, {{"id", "/L/b#LogoutHook"}}}}};
    std::vector<std::string> setAside;
    const auto read = StartupSnapshot::read(base::compactJson(text), &setAside);
    ASSERT_TRUE(read.has_value()) << id;
    EXPECT_EQ(read->taken, Date(2));
    ASSERT_EQ(read->entries.size(), 2u) << id;
    EXPECT_EQ(read->entries[0].id, "/L/a");
    // The "#LogoutHook" ending is part of an id and must not make the path check refuse it.
    EXPECT_EQ(read->entries[1].id, "/L/b#LogoutHook");
    // The refused id is handed back unaltered through the optional second argument, so a caller
    // can tell what was dropped.
    EXPECT_THAT(setAside, ElementsAre(id));
  }
}

TEST(StartupSnapshotFileTest, DamagedFilesReadAsNoSnapshot) {
  // A value of the wrong type in one entry makes the whole file unreadable, even when the entry
  // before it is good, as in the "/a" and "/b" case. That differs from an id that leaves the Mac,
  // which costs only its own entry.
  for (const char* text :
       {"", "{", "[]", "null", R"({"taken":"yesterday"})", R"({"entries":{}})",
        R"({"entries":[{"id":5}]})", R"({"entries":[{"name":"a"}]})",
        R"({"entries":[{"id":null}]})", R"({"entries":[{"id":"/a"},{"id":"/b","firstSeen":"x"}]})",
        R"({"entries":[{"id":"/a","runs":1}]})"}) {
    EXPECT_EQ(StartupSnapshot::read(text), std::nullopt) << text;
  }
  EXPECT_EQ(StartupSnapshot::fileName, "startup-snapshot.json");
}

}  // namespace
}  // namespace tarvik
