// Every counted text of the catalog read with 1 and with 2: the words around a count agree with
// it, and every key with a count in the table is reached by one of the members tried here.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <iostream>
#include <set>

#include "CrandleKit/testing/noting_text_table.h"
#include "CrandleKit/tests/count_agreement.h"
#include "TarvikCore/tests/startup_item_maker.h"
#include "TarvikCore/text/text_catalog.h"
#include "TarvikCore/text/word_table.h"
#include "TarvikCore/text/words.h"
#include "TarvikCore/watch/watch_queue.h"

namespace tarvik {
namespace {

using crandle::testing::disagreement;

// Puts the given trigger on the test agent, so that the words for when an item runs depend on the
// trigger alone.
StartupItem runs(Trigger trigger) {
  StartupItem item = testing::agent();
  item.trigger = std::move(trigger);
  return item;
}

// The date and the name stay fixed, so the count is the only thing that differs between two
// readings of the same kind of entry.
std::string logged(LogEntry::Kind kind, std::int64_t count) {
  return Words::logLine(LogEntry::make(kind, base::Date(0), "Lantern VPN", count));
}

// One counted member, read with three counts from `from`, the smallest its callers give (2 for
// the texts that stand only for several): the count goes where `say` puts it, any other count of
// the text is 5. `allowed` are the plural pronouns that speak of more than the count.
struct Counted {
  // Stands in the failure message in front of the count, as in "found(1)", to lead back to the
  // row. Several rows may read the same member of Words with different arguments.
  const char* name;
  // Called with a std::int64_t, so each generic lambda in the rows below takes its `n` as that
  // type.
  std::function<std::string(std::int64_t)> say;
  std::int64_t from = 1;
  // Views of string literals in the rows, so they stay valid for as long as the program runs.
  std::vector<std::string_view> allowed = {};
};

// Each row is read with three counts, so a row that starts at 1 covers the singular and the plural
// form. A new text with a count needs a row here, or countedTextProblems names its key as unread.
std::vector<Counted> countedMembers() {
  using Kind = LogEntry::Kind;
  using Filter = StartupList::Filter;
  // The text for skipped files is logged with the limit plus n, so that n is the part beyond the
  // limit. The value is captured by copy below because the lambda is called after this function
  // has returned.
  const auto limit = static_cast<std::int64_t>(WatchQueue::kLimit);
  return {
      {"readAll", [](auto n) { return Words::readAll(n); }},
      {"lineEvidence", [](auto n) { return Words::lineEvidence("a.sh", n); }},
      {"handsOver",
       [](auto n) {
         // Three names come first and n more follow, so with n = 1 the evidence is "a, b, c, more"
         // and the text should speak of 1 more file. The loop must add exactly n names, or the
         // count in the text would not be the one it is checked against.
         std::string evidence = "a, b, c";
         for (std::int64_t i = 0; i < n; ++i) evidence += ", more";
         return Words::reason(Reason{.kind = Reason::Kind::handsOver, .evidence = evidence});
       },
       1,
       {"them"}},
      {"startupCount", [](auto n) { return Words::startupCount(n); }},
      {"startupCount partial", [](auto n) { return Words::startupCount(n, true); }},
      {"unopenedLine places",
       [](auto n) {
         // All n places start alike, and then the last becomes a crontab. The mix is what asks for
         // the words about folders and files together; the two rows after this one use places of a
         // single sort. It needs n of at least 1 for back() to be valid, and this row starts at 2.
         std::vector<UnopenedPlace> places(
             n, {.path = rimvale::ItemPath("/a"), .why = UnopenedPlace::Why::refused});
         places.back().holds = UnopenedPlace::Holds::crontab;
         return Words::unopenedLine(places);
       },
       2,
       {"them"}},
      {"unopenedLine folders",
       [](auto n) {
         return Words::unopenedLine(std::vector<UnopenedPlace>(
             n, {.path = rimvale::ItemPath("/a"), .why = UnopenedPlace::Why::refused}));
       },
       2,
       {"them"}},
      {"unopenedLine files",
       [](auto n) {
         return Words::unopenedLine(
             std::vector<UnopenedPlace>(n, {.path = rimvale::ItemPath("/a"),
                                            .why = UnopenedPlace::Why::refused,
                                            .holds = UnopenedPlace::Holds::file}));
       },
       2,
       {"them"}},
      {"filters",
       [](auto n) {
         // Joins the four filter labels into one text, so one reading asks for all four keys with
         // the same count.
         return Words::filter(Filter::all, n) + ", " + Words::filter(Filter::look, n) + ", " +
                Words::filter(Filter::new_, n) + ", " + Words::filter(Filter::noApp, n);
       }},
      {"found", [](auto n) { return Words::found(n); }},
      {"unreadable", [](auto n) { return Words::unreadable(n); }},
      {"scanSummary checked", [](auto n) { return Words::scanSummary(n, 0); }},
      {"scanSummary read", [](auto n) { return Words::scanSummary(5, n); }},
      {"scanSummary both", [](auto n) { return Words::scanSummary(n, n); }},
      {"scanSummary again",
       [](auto n) {
         return Words::scanSummary(ScanReport{.checked = 5, .read = n, .unchanged = 2});
       }},
      {"scanSummary changed",
       [](auto n) {
         // With as many files reread as read, every file read is a changed one and none is new.
         return Words::scanSummary(
             ScanReport{.checked = 5, .read = n, .unchanged = 2, .reread = n});
       }},
      {"scanSummary changed and new",
       [](auto n) {
         // Read is 5 more than reread, so both groups occur: n = 1 gives 6 files read, 1 of them
         // changed and 5 new. The new ones keep the fixed 5 so that only the changed ones follow
         // n.
         return Words::scanSummary(
             ScanReport{.checked = 5, .read = n + 5, .unchanged = 2, .reread = n});
       }},
      {"scanSummary again, checked",
       [](auto n) {
         // All n files are unchanged and none is read, which puts n on the number checked instead
         // of the number read.
         return Words::scanSummary(ScanReport{.checked = n, .read = 0, .unchanged = n});
       }},
      {"archivesCounted", [](auto n) { return Words::archivesCounted(n); }},
      {"readSoFar", [](auto n) { return Words::readSoFar(0, n); }},
      {"areaOf", [](auto n) { return Words::areaOf(n); }},
      {"areaChecked", [](auto n) { return Words::areaChecked(n); }},
      {"areaMatched", [](auto n) { return Words::areaMatched(n); }},
      {"areaUnread folders", [](auto n) { return Words::areaUnread(5, n, 0); }},
      {"areaUnread files", [](auto n) { return Words::areaUnread(5, 0, n); }},
      {"nothingFound unread", [](auto n) { return Words::nothingFound(n); }},
      {"roundsFoot", [](auto n) { return Words::roundsFoot(n); }},
      {"rulesInUse", [](auto n) { return Words::rulesInUse(n, "Jun 1, 2024"); }},
      {"rulesNew", [](auto n) { return Words::rulesNew(n, "Jun 1, 2024"); }},
      {"ruleSet",
       [](auto n) {
         return Words::ruleSet({.name = "tarvik", .licence = "MIT", .url = "", .rules = n});
       }},
      {"holdItems", [](auto n) { return Words::holdItems(n); }},
      {"ticked", [](auto n) { return Words::ticked(n, 5); }},
      {"heldCount", [](auto n) { return Words::heldCount(n); }},
      {"deleteCount", [](auto n) { return Words::deleteCount(n); }},
      {"deleteConfirm",
       [](auto n) { return Words::deleteConfirm(n) + " " + Words::deleteLine(n); }},
      {"daysLeft", [](auto n) { return Words::daysLeft(n); }},
      {"logScanned", [](auto n) { return logged(Kind::scanned, n); }},
      {"logWatchSkipped", [limit](auto n) { return logged(Kind::watchSkipped, limit + n); }},
      {"logTrustChanged", [](auto n) { return logged(Kind::trustChanged, n); }, 2},
      {"trustTitleMany", [](auto n) { return Words::trustTitleMany(n); }, 2},
      {"trustBody", [](auto n) { return Words::trustBody(n); }},
      {"trustItems", [](auto n) { return Words::trustItems(n); }, 2},
      {"trustLikeThis", [](auto n) { return Words::trustLikeThis(n); }, 2},
      {"trustedManyNotice", [](auto n) { return Words::trustedManyNotice(n); }, 2},
      {"stoppedManyNotice", [](auto n) { return Words::stoppedManyNotice(n); }},
      {"runBy", [](auto n) { return Words::runBy(n); }},
      {"trustedCount", [](auto n) { return Words::trustedCount(n); }},
      {"stopAllConfirm", [](auto n) { return Words::stopAllConfirm(n); }},
      {"accessLine", [](auto n) { return Words::accessLine(n); }},
      {"canAskCount", [](auto n) { return Words::canAskCount(n); }},
      {"accessUnreadable", [](auto n) { return Words::accessUnreadable(n); }},
      {"readLine allowed", [](auto n) { return Words::readLine(n, 5); }},
      {"readLine not allowed", [](auto n) { return Words::readLine(5, n); }},
      {"readPartial", [](auto n) { return Words::readPartial(n); }},
      {"liveMicMany", [](auto n) { return Words::liveMicMany(n); }, 2},
      {"liveKeys", [](auto n) { return Words::liveKeys(n); }},
      {"statusAccess gone", [](auto n) { return Words::statusAccess(n, true); }},
      {"statusAccess mixed", [](auto n) { return Words::statusAccess(n, false); }},
      {"filesMatched", [](auto n) { return Words::filesMatched(n); }},
      {"lastRoundMore", [](auto n) { return Words::lastRoundMore(n); }},
      {"needALook", [](auto n) { return Words::needALook(n); }},
      {"review", [](auto n) { return Words::review(n); }},
      {"startedThisWeek", [](auto n) { return Words::startedThisWeek(n); }},
      {"showingOf", [](auto n) { return Words::showingOf(n, 5); }, 1, {"themselves"}},
      {"checkedStartup", [](auto n) { return Words::checkedStartup(n, n, n); }},
      {"checkedStartup partial", [](auto n) { return Words::checkedStartup(n, 0, 0, true); }},
      {"checkedStartup yours", [](auto n) { return Words::checkedStartup(5, 0, n); }, 1, {"them"}},
      {"changesMany", [](auto n) { return Words::changesMany(n); }, 2},
      {"scheduledFound", [](auto n) { return Words::scheduledFound(n); }},
      {"every",
       [](auto n) {
         // The interval is given in seconds, so n, 60 * n and 3600 * n ask for the texts in
         // seconds, minutes and hours with the same n in each. For n = 2 these are 2, 120 and 7200
         // seconds.
         return Words::when(runs(Trigger::Every{n})) + ". " +
                Words::when(runs(Trigger::Every{60 * n})) + ". " +
                Words::when(runs(Trigger::Every{3600 * n}));
       }},
      {"calendar",
       [](auto n) {
         // A lone minute and a lone day of the month are worded by different keys, so each gets a
         // calendar of its own. Here n is the minute or the day itself.
         return Words::when(runs(Trigger::Calendar{{{"Minute", n}}})) + ". " +
                Words::when(runs(Trigger::Calendar{{{"Day", n}}}));
       }},
  };
}

// What disagrees when every counted text is read through a catalog that notes the keys asked
// for, one line each; empty when all agree.
std::string countedTextProblems() {
  // Held here as well as by the search's opener, so the keys it noted can still be asked for after
  // the texts are read.
  const auto table = std::make_shared<crandle::testing::NotingTextTable>();
  // Has to run before the first text is read, because the catalog takes its search only once.
  // Whatever path is opened, the opener hands back the noting table.
  TextCatalog::useSearch({.places = {rimvale::ItemPath("/app")},
                          .open = [table](const rimvale::ItemPath&) { return table; }});
  std::string problems;
  for (const Counted& member : countedMembers()) {
    // Three counts in a row cover the first value, where a singular may stand, and two after it.
    // Rows for texts that exist only for several start at 2 and are read with 2, 3 and 4.
    for (const std::int64_t n : {member.from, member.from + 1, member.from + 2}) {
      const std::string text = member.say(n);
      const std::string wrong = disagreement(text, n, member.allowed);
      if (!wrong.empty())
        problems +=
            std::string(member.name) + "(" + std::to_string(n) + "): " + text + ": " + wrong + "\n";
    }
  }
  const std::set<std::string> asked = table->asked();
  // No key noted means the texts didn't come through this table. Stopping here gives that one
  // cause instead of a line for each key with a count.
  if (asked.empty()) return problems + "the catalog's texts came from elsewhere\n";
  for (const WordKey& key : kWordTable) {
    // Forms of one text are separate keys, so "scan.found" and "scan.found.one" must each have
    // been asked for. Keys without a %lld are passed over, even where their words speak of a
    // number.
    if (key.english.find("%lld") != std::string_view::npos && !asked.contains(std::string(key.key)))
      problems += std::string(key.key) + " has a count and no member here reads it\n";
  }
  return problems;
}

// The process's catalog takes its search once, at its first text; in a whole run of this
// program other tests have read texts before, so the texts are read in a process of their own,
// which names what disagrees on standard error.
TEST(WordCountsTest, EveryCountedTextReadsRightForOneAndTwo) {
  // In this style the child starts the program afresh and runs only this test up to the statement
  // below, so its catalog has read no text yet. A plain fork would copy the parent's catalog along
  // with the search it already took.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child can't report to the parent's test through its own expectations, so its exit code
  // carries the result: 0 for no problems, 1 for some. When the code is wrong, gtest shows the
  // child's standard error, which holds the list.
  EXPECT_EXIT(
      {
        const std::string problems = countedTextProblems();
        std::cerr << problems;
        std::exit(problems.empty() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// The reader itself: what it takes for wrong and what it lets pass.
TEST(WordCountsTest, TheReaderFindsWhatDisagrees) {
  // Each text has a 1 with a plural somewhere near it, in a different place: the noun, the verb, a
  // pronoun in the next sentence, or a noun behind an adjective.
  for (const char* wrong :
       {"Hold 1 Items", "1 changed since the last scan and were read again.",
        "Delete 1 held file for good? They can't be put back after this.",
        "Tarvik read all 1 lines.", "1 match a rule", "It also lists 1 unusual ones."}) {
    EXPECT_NE(disagreement(wrong, 1), "") << wrong;
  }
  // These must pass although they could be mistaken for errors: a second number stands beside the
  // 1, the verb belongs to another word, or no word follows the count at all.
  for (const char* right : {"Hold 1 Item", "1 of 5 ticked. Hold moves it and deletes nothing.",
                            "1 file matches a rule", "Runs every 1 hour", "Review 1"}) {
    EXPECT_EQ(disagreement(right, 1), "") << right;
  }
  // The check works in the other direction too: a singular noun after 2 is wrong.
  EXPECT_NE(disagreement("2 file checked.", 2), "");
  // The pronoun agrees with 2, so nothing has to be allowed for it here. Read with 1 the same word
  // needs the allowance that the showingOf row gives.
  EXPECT_EQ(disagreement("Showing 2 of 5 set to start by themselves.", 2), "");
}

}  // namespace
}  // namespace tarvik
