// The process's own log: what kitLog keeps, per subsystem, within its capacity.

#include "CrandleKit/store/log_store.h"

#include <gtest/gtest.h>

#include <ctime>

#include "CrandleKit/store/kit_log.h"

namespace crandle {
namespace {

// Exercises the store directly, then through kitLog. The first test overfills a store of three
// records to show that the capacity is shared by the subsystems, not granted to each. The second
// swaps the sink for a counter, logs one message and reads it back from the process-wide store.
LogRecord record(std::string subsystem, std::string text) {
  return {base::Date(1), std::move(subsystem), "general", std::move(text)};
}

TEST(LogStoreTest, KeepsTheNewestEntriesOfEachSubsystemInOrder) {
  LogStore store(3);
  store.add(record("a", "one"));
  store.add(record("b", "two"));
  store.add(record("a", "three"));
  store.add(record("a", "four"));
  const std::vector<LogRecord> kept = store.entries("a");
  ASSERT_EQ(kept.size(), 2u);  // "one" was the oldest of the three kept
  EXPECT_EQ(kept[0].text, "three");
  EXPECT_EQ(kept[1].text, "four");
  EXPECT_EQ(store.entries("b").size(), 1u);
  EXPECT_TRUE(store.entries("A").empty());
}

TEST(LogStoreTest, KitLogKeepsEachMessageBesideItsSink) {
  int handed = 0;
  const LogSink before = useLogSink([&](const LogMessage&) { ++handed; });
  // std::time counts whole seconds, so one second of slack keeps a record's finer time from
  // falling before start.
  const double start = std::time(nullptr) - base::Date::kUnixToReference - 1;
  kitLog({"com.example.logstore", "notices", LogMessage::Level::error, "not posted"});
  // Restored before the first ASSERT, which may return early: the counting sink refers to the
  // local handed.
  useLogSink(before);
  EXPECT_EQ(handed, 1);
  const std::vector<LogRecord> kept = LogStore::process().entries("com.example.logstore");
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].category, "notices");
  EXPECT_EQ(kept[0].text, "not posted");
  EXPECT_GE(kept[0].time.secondsSinceReference(), start);
}

}  // namespace
}  // namespace crandle
