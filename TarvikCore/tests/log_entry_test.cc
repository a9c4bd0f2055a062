// Entries of the activity log, the lenient reading of a stored log and its cap.

#include "TarvikCore/log/log_entry.h"

#include <gtest/gtest.h>

#include <set>

#include "TarvikCore/tests/sample_id.h"

namespace tarvik {
namespace {

using LogKind = LogEntry::Kind;

// Only the title varies, so tests can tell by title which entries survived. The title is pasted in
// without escaping, so it must not hold quotes or backslashes.
std::string good(std::string_view title) {
  return std::string(R"({"id":")") + kID + R"(","kind":"held","date":12.5,"title":")" +
         std::string(title) + R"(","count":1})";
}

std::vector<std::string> titles(const std::vector<LogEntry>& entries) {
  std::vector<std::string> result;
  for (const LogEntry& entry : entries) result.push_back(entry.title);
  return result;
}

std::vector<LogEntry> decoded(std::string_view text) {
  return LogEntry::decodeAll(base::bytesOf(text));
}

TEST(LogEntryTest, KindsAreTheirCaseNames) {
  const auto kinds = base::allCases<LogKind>();
  // The count and both ends of the list are pinned because the case names are the stored text: a
  // renamed kind would no longer be found in older logs. The lookup is exact about case, so
  // "putback" finds nothing.
  ASSERT_EQ(kinds.size(), 17u);
  EXPECT_EQ(base::rawText(kinds.front()), "scanned");
  EXPECT_EQ(base::rawText(kinds.back()), "startupRewritten");
  EXPECT_EQ(base::caseNamed<LogKind>("putBack"), LogKind::putBack);
  EXPECT_EQ(base::caseNamed<LogKind>("putback"), std::nullopt);
}

TEST(LogEntryTest, WritesUpperCaseIdsAndReadsEitherCase) {
  const LogEntry entry{.id = *base::UUID::parse(kID),
                       .kind = LogKind::scanned,
                       .date = base::Date(100.25),
                       .title = "Quick Scan",
                       .count = 1234};
  const std::string text = base::compactJson(base::toJson(entry));
  // The whole text is compared, which fixes the key order, the date as a plain number and the id
  // in upper case.
  EXPECT_EQ(text, std::string(R"({"id":")") + kID +
                      R"(","kind":"scanned","date":100.25,"title":"Quick Scan","count":1234})");
  EXPECT_EQ(base::parseJsonAs<LogEntry>(text), entry);

  // The id differs only in case, so it must parse to the same entry; the unknown key "extra" is
  // ignored, not refused.
  const auto lower = base::parseJsonAs<LogEntry>(
      R"({"id":"5a0e3d1c-9b7f-4c2e-8d6a-1f2b3c4d5e6f","kind":"scanned","date":100.25,)"
      R"("title":"Quick Scan","count":1234,"extra":1})");
  EXPECT_EQ(lower, entry);
  // The extra key is gone when the log is written again.
  EXPECT_EQ(base::compactJson(base::toJson(*lower)), text);
}

TEST(LogEntryTest, FreshEntriesHaveFreshIds) {
  // Both calls get the same arguments, so the fresh id is the only thing that can make the two
  // entries differ.
  const LogEntry a = LogEntry::make(LogKind::deleted, base::Date(5), "x", 1);
  const LogEntry b = LogEntry::make(LogKind::deleted, base::Date(5), "x", 1);
  EXPECT_NE(a.id, b.id);
  EXPECT_NE(a, b);
  EXPECT_EQ(a.kind, LogKind::deleted);
  EXPECT_EQ(a.title, "x");
}

TEST(LogEntryTest, DecodeAllOfWhatIsNoList) {
  // Whatever cannot be read as a list gives an empty log and no exception. A list inside an object
  // is not searched for.
  for (const char* text : {"", "null", "{}", "[]", "not json", R"({"entries":[]})", "5"}) {
    EXPECT_TRUE(decoded(text).empty()) << text;
  }
}

TEST(LogEntryTest, DecodeAllDropsOnlyTheEntriesThatDoNotRead) {
  const std::string unknownKind =
      std::string(R"({"id":")") + kID + R"(","kind":"deleteAll","date":1,"title":"z","count":1})";
  // Five elements go in and two come out, in their old order. Both good entries carry the same id,
  // so reading does not remove duplicates.
  EXPECT_EQ(
      titles(decoded("[" + good("first") + ",5,null," + unknownKind + "," + good("second") + "]")),
      (std::vector<std::string>{"first", "second"}));

  const auto entryWith = [](std::string_view fields) {
    return std::string("[{") + std::string(fields) + "}]";
  };
  const std::string id = std::string(R"("id":")") + kID + "\"";
  // Each text spoils one thing in an otherwise good entry, such as a fractional count, a missing
  // or null title, a date as text or a shortened id. 9223372036854775808 is one more than a signed
  // 64-bit count can hold, so it must be dropped and not wrap round.
  for (const std::string& text : {
           entryWith(id + R"(,"kind":"held","date":1,"title":"t","count":2.5)"),
           entryWith(id + R"(,"kind":"held","date":1,"count":1)"),
           entryWith(id + R"(,"kind":"held","date":"2024-01-01","title":"t","count":1)"),
           entryWith(id + R"(,"kind":"putback","date":1,"title":"t","count":1)"),
           entryWith(id + R"(,"kind":"held","date":1,"title":"t","count":9223372036854775808)"),
           entryWith(id + R"(,"kind":"held","date":1,"title":null,"count":1)"),
           entryWith(R"("id":"5A0E3D1C","kind":"held","date":1,"title":"t","count":1)"),
           entryWith(R"("kind":"held","date":1,"title":"t","count":1)"),
           std::string("[[1,2]]"),
       }) {
    EXPECT_TRUE(decoded(text).empty()) << text;
  }
}

TEST(LogEntryTest, EncodeAllKeepsOrderAndReadsBack) {
  // The comparison covers the generated ids too, so they must survive writing and reading. An
  // empty log is written as "[]", not as no bytes.
  const std::vector<LogEntry> log{LogEntry::make(LogKind::trustSetAside, base::Date(2), "", 1),
                                  LogEntry::make(LogKind::watchSkipped, base::Date(1), "", 40)};
  EXPECT_EQ(LogEntry::decodeAll(LogEntry::encodeAll(log)), log);
  EXPECT_EQ(base::rawText(LogEntry::encodeAll({})), "[]");
}

TEST(LogEntryTest, AddingKeepsAtMostAThousandNewestFirst) {
  std::vector<LogEntry> log;
  for (int i = 0; i < 1000; ++i) {
    // The dates fall as i grows, so the log is newest first: title "0" has date 1000 and title
    // "999" has date 1.
    log.push_back(LogEntry::make(LogKind::held, base::Date(1000 - i), std::to_string(i), 1));
  }
  const LogEntry newest = LogEntry::make(LogKind::putBack, base::Date(2000), "newest", 1);
  // The new entry goes to the front, the old first one moves to index 1, and "999" drops off the
  // end, which leaves "998" last.
  const auto added = addingToLog(log, newest);
  ASSERT_EQ(added.size(), 1000u);
  EXPECT_EQ(added.front(), newest);
  EXPECT_EQ(added[1], log.front());
  EXPECT_EQ(added.back().title, "998");

  // A longer log read at launch keeps its length until the next addition.
  std::vector<LogEntry> longer = log;
  // This makes 1200 entries. One addition gives 1201 and must cut 201 at once, not just the single
  // oldest.
  for (int i = 0; i < 200; ++i) longer.push_back(log.back());
  EXPECT_EQ(addingToLog(longer, newest).size(), 1000u);
  EXPECT_EQ(addingToLog({}, newest), std::vector<LogEntry>{newest});
}

TEST(LogEntryTest, TextKeys) {
  const auto keyOf = [](LogKind kind, std::int64_t count = 1) {
    return LogEntry{.id = *base::UUID::parse(kID),
                    .kind = kind,
                    .date = base::Date(0),
                    .title = "",
                    .count = count}
        .textKey();
  };
  // The count does not matter for this kind, even at 300; trustChanged does switch to its ".many"
  // key, from 2 on. The rulesUpdated key is "log.rules", so keys cannot be built from the case
  // names alone.
  EXPECT_EQ(keyOf(LogKind::scanned, 300), "log.scanned");
  EXPECT_EQ(keyOf(LogKind::rulesUpdated), "log.rules");
  EXPECT_EQ(keyOf(LogKind::trustChanged, 1), "log.trustChanged");
  EXPECT_EQ(keyOf(LogKind::trustChanged, 2), "log.trustChanged.many");
  EXPECT_EQ(keyOf(LogKind::startupRewritten), "log.startupRewritten");
}

}  // namespace
}  // namespace tarvik
