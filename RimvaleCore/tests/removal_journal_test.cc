// The removal journal: its bounds and its strict stored form.

#include <gtest/gtest.h>

#include "RimvaleCore/removal/journal.h"

namespace rimvale {
namespace {

// Builds one fixed run and uses it to check the journal's size cap, replacing a run, the JSON form
// and appending. sampleRun varies only the app name and ID, so tests tell runs apart by appNames.
// Its data covers the optional parts both ways: one skip has a text and the other has none, and
// one team is set while the other is empty. The date 1234.125 is an exact binary fraction, so it
// can pass through text and still compare equal.
JournalRun sampleRun(const std::string& name) {
  return JournalRun::make(
      Purpose::uninstall, {name}, {"com.ex." + name},
      {JournalEntry{.original = ItemPath("/Users/me/Library/Caches/x"),
                    .trashed = ItemPath("/Users/me/.Trash/x"),
                    .owner = 501,
                    .mode = 0755,
                    .size = 4096,
                    .fileID = 77,
                    .kind = Kind::caches,
                    .viaHelper = false}},
      {Skip{ItemPath("/a"), Skip::Why::failed, "text"}, Skip{ItemPath("/b"), Skip::Why::stopped}},
      base::Date(1234.125), std::vector<std::optional<std::string>>{"TEAM", std::nullopt});
}

TEST(JournalTest, KeepsTheFiftyNewestRuns) {
  Journal journal;
  for (int i = 0; i < 50; ++i) journal.add(sampleRun("r" + std::to_string(i)));
  // The newest run sits at the front, so after r0 to r49 the back holds r0.
  const JournalRun oldest = journal.runs.back();
  const JournalRun newest = sampleRun("new");
  journal.add(newest);
  ASSERT_EQ(journal.runs.size(), Journal::limit);
  EXPECT_EQ(journal.runs.front(), newest);
  EXPECT_NE(journal.runs.back(), oldest);
  // The 51st run pushed out r0 alone, which leaves r1 as the oldest.
  EXPECT_EQ(journal.runs.back().appNames, std::vector<std::string>{"r1"});
}

TEST(JournalTest, UpdateReplacesOnlyAKnownRun) {
  Journal journal;
  journal.add(sampleRun("a"));
  journal.add(sampleRun("b"));
  const Journal before = journal;
  journal.update(sampleRun("stranger"));
  EXPECT_EQ(journal, before);
  // Index 1 is run "a", because "b" was added later and went in front. Changing a copy keeps its
  // identity, which is how update finds the run to replace.
  JournalRun putBack = journal.runs[1];
  putBack.putBack = base::Date(99);
  journal.update(putBack);
  EXPECT_EQ(journal.runs[1], putBack);
  EXPECT_EQ(journal.runs[0], before.runs[0]);
}

TEST(JournalTest, RoundTripsExactlyWithTheOptionalFields) {
  JournalRun run = sampleRun("a");
  run.putBack = base::Date(2000.75);
  // The first tile holds a zero byte and 255, which plain JSON text could not carry. The second is
  // empty and must come back as an empty tile, not vanish.
  run.dockTiles = std::vector<base::Bytes>{{'b', 'p', 0, 255}, {}};
  const base::Json json = base::toJson(Journal{{run}});
  // The four bytes 62 70 00 ff in hex become base64 with padding: the first three give YnAA and
  // the last gives /w==.
  EXPECT_EQ(json["runs"][0]["dockTiles"][0], "YnAA/w==");
  const std::string text = base::compactJson(json);
  EXPECT_EQ(base::parseJsonAs<Journal>(text), Journal{{run}});

  const JournalRun bare = sampleRun("b");
  base::Json bareJson = base::toJson(bare);
  // The sample sets appTeams, so the key is removed by hand. putBack and dockTiles were never set
  // and must not be written at all, not even as null.
  bareJson.erase("appTeams");
  EXPECT_FALSE(bareJson.contains("putBack"));
  EXPECT_FALSE(bareJson.contains("dockTiles"));
  const JournalRun read = base::fromJson<JournalRun>(bareJson);
  EXPECT_FALSE(read.putBack);
  EXPECT_FALSE(read.dockTiles);
  EXPECT_FALSE(read.appTeams);
  EXPECT_FALSE(base::toJson(bare)["skipped"][1].contains("detail"));
  EXPECT_FALSE(base::fromJson<Skip>(base::toJson(bare)["skipped"][1]).detail);
}

TEST(JournalTest, RefusesWhatIsMissingOrUnknown) {
  const base::Json run = base::toJson(sampleRun("a"));
  for (const char* key : {"id", "date", "purpose", "appNames", "appIDs", "entries", "skipped"}) {
    // Each round starts from a complete run, so the one erased key is the only possible cause of
    // the throw. The optional keys are left out of the list.
    base::Json missing = run;
    missing.erase(key);
    EXPECT_THROW(base::fromJson<JournalRun>(missing), base::DecodeError) << key;
  }
  base::Json noHelper = run;
  noHelper["entries"][0].erase("viaHelper");
  base::Json unknownWhy = run;
  unknownWhy["skipped"][0]["why"] = "lost";
  base::Json badTile = run;
  badTile["dockTiles"] = base::Json::array({"not base64!"});
  base::Json bigMode = run;
  // 70000 is above 65535, the largest 16-bit value. Decoding must throw and not wrap it round to
  // 4464.
  bigMode["entries"][0]["mode"] = 70000;
  for (const base::Json& bad : {noHelper, unknownWhy, badTile, bigMode}) {
    EXPECT_THROW(base::fromJson<JournalRun>(bad), base::DecodeError) << bad.dump();
  }
  // An empty object is not read as an empty journal; the runs key is required.
  EXPECT_THROW(base::fromJson<Journal>(base::Json::object()), base::DecodeError);
}

TEST(JournalRunTest, AppendTakesOnlyTheOtherRunsEntriesAndSkips) {
  JournalRun run = sampleRun("one");
  // With its own skips gone, whatever run.skipped holds after the append came from the other run.
  run.skipped.clear();
  JournalRun other = sampleRun("two");
  other.entries.push_back(other.entries.front());
  other.entries.back().original = ItemPath("/Users/me/Library/Caches/y");
  other.skipped.resize(1);
  const JournalRun before = run;
  run.append(other);
  EXPECT_EQ(run.id, before.id);
  EXPECT_EQ(run.date, before.date);
  EXPECT_EQ(run.appNames, before.appNames);
  // One entry of its own plus two appended makes three. The assert also guards the indexing below.
  ASSERT_EQ(run.entries.size(), 3u);
  EXPECT_EQ(run.entries[0], before.entries[0]);
  EXPECT_EQ(run.entries[2].original, ItemPath("/Users/me/Library/Caches/y"));
  EXPECT_EQ(run.skipped, other.skipped);
}

}  // namespace
}  // namespace rimvale
