// log.json and use-log.json in the data folder, and the merge of a live-use sample.

#include "Tarvik/model/activity_files.h"

#include <gtest/gtest.h>

#include "Tarvik/model/testing/memory_data_folder.h"

namespace tarvik {
namespace {

using testing::MemoryDataFolder;

TEST(ActivityFilesTest, LogRoundTripsNewestFirstAndDropsBadEntries) {
  MemoryDataFolder folder;
  EXPECT_TRUE(loadActivityLog(folder).empty());
  std::vector<LogEntry> log;
  log = addingToLog(log, LogEntry::make(LogEntry::Kind::held, base::Date(1), "a", 1));
  log = addingToLog(log, LogEntry::make(LogEntry::Kind::putBack, base::Date(2), "b", 1));
  ASSERT_TRUE(saveActivityLog(folder, log));
  EXPECT_EQ(loadActivityLog(folder), log);
  folder.files["log.json"].insert(1, "{\"id\":1},");
  EXPECT_EQ(loadActivityLog(folder), log);
}

TEST(ActivityFilesTest, TitleThatIsNotUtf8IsStoredRepaired) {
  MemoryDataFolder folder;
  const auto log = addingToLog({}, LogEntry::make(LogEntry::Kind::held, base::Date(1), "a\xFF", 1));
  ASSERT_TRUE(saveActivityLog(folder, log));
  const auto loaded = loadActivityLog(folder);
  ASSERT_EQ(loaded.size(), 1u);
  EXPECT_EQ(loaded[0].title, "a\xEF\xBF\xBD");
}

TEST(ActivityFilesTest, UnreadableFilesGiveEmptyLogs) {
  MemoryDataFolder folder;
  folder.files["log.json"] = "[]";
  folder.files["use-log.json"] = R"({"sessions":[]})";
  folder.failReads = true;
  EXPECT_TRUE(loadActivityLog(folder).empty());
  EXPECT_EQ(loadUseLog(folder), UseLog());
}

TEST(ActivityFilesTest, SampleMergesIntoTheUseLogAndOldSessionsGo) {
  UseLog stored;
  stored.sessions.push_back(
      {.device = UseLog::Device::camera, .start = base::Date(0), .end = base::Date(10)});
  MemoryDataFolder folder;
  ASSERT_TRUE(saveUseLog(folder, stored));
  const UseLog loaded = loadUseLog(folder);
  EXPECT_EQ(loaded.sessions, stored.sessions);

  LiveUse cameraOn;
  cameraOn.cameraOn = true;
  const base::Date later(10 + UseLog::kKeep + 1);
  const auto merged = mergedUseSample(loaded, cameraOn, later);
  ASSERT_TRUE(merged);
  ASSERT_EQ(merged->sessions.size(), 1u);
  EXPECT_EQ(merged->sessions[0].start, later);
  EXPECT_EQ(merged->lastSample, later);
  EXPECT_EQ(mergedUseSample(*merged, cameraOn, later), std::nullopt);
  const auto again = mergedUseSample(*merged, cameraOn, later.addingSeconds(2));
  ASSERT_TRUE(again);
  EXPECT_EQ(again->sessions.size(), 1u);
}

}  // namespace
}  // namespace tarvik
