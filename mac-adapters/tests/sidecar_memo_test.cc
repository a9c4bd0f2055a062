#include "mac-adapters/mac/sidecar_memo.h"

#include <gtest/gtest.h>

#include <latch>
#include <string>
#include <thread>

namespace tarvik {
namespace {

using rimvale::ItemPath;

// Each file is read once, nothing as well as values, and what is lent stays good and unchanged
// while thousands more files are kept beside it.
TEST(SidecarMemoTest, EachFileIsReadOnceAndWhatIsLentStaysGood) {
  const SidecarMemo memo;
  int reads = 0;
  const auto values = [&](const std::string& text) {
    return [&reads, text] {
      ++reads;
      return std::optional<base::Json>(base::Json{{"com.apple.quarantine", text}});
    };
  };
  const auto none = [&reads] {
    ++reads;
    return std::optional<base::Json>();
  };
  const ItemPath file("/Users/ann/Downloads/Setup.dmg");
  const ItemPath bare("/Users/ann/Downloads/bare.dmg");

  const base::Json* held = memo.valuesOf(file, values("0081;;;"));
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(memo.valuesOf(bare, none), nullptr);
  EXPECT_EQ(reads, 2);
  for (int i = 0; i < 4000; ++i) {
    const ItemPath more("/Users/ann/Downloads/" + std::to_string(i));
    if (i % 2 == 1) {
      memo.valuesOf(more, values(std::to_string(i)));
    } else {
      memo.valuesOf(more, none);
    }
  }
  EXPECT_EQ(reads, 4002);

  EXPECT_EQ(memo.valuesOf(file, values("changed")), held);
  EXPECT_EQ(memo.valuesOf(bare, values("changed")), nullptr);
  EXPECT_EQ(*held, (base::Json{{"com.apple.quarantine", "0081;;;"}}));
  EXPECT_EQ(*memo.valuesOf(ItemPath("/Users/ann/Downloads/7"), none),
            (base::Json{{"com.apple.quarantine", "7"}}));
  EXPECT_EQ(memo.valuesOf(ItemPath("/Users/ann/Downloads/8"), values("8")), nullptr);
  EXPECT_EQ(reads, 4002);
}

// Two threads that both read one file, neither having found it kept, are both given what the
// first to finish kept.
TEST(SidecarMemoTest, ThreadsThatRaceForAFileAreGivenTheValuesKeptFirst) {
  const SidecarMemo memo;
  const ItemPath file("/Users/ann/Downloads/Setup.dmg");
  std::latch bothReading(2);
  const base::Json* given[2] = {};
  std::thread racers[2];
  for (int i = 0; i < 2; ++i)
    racers[i] = std::thread([&, i] {
      given[i] = memo.valuesOf(file, [&] {
        bothReading.arrive_and_wait();
        return std::optional<base::Json>(base::Json{{"reader", i}});
      });
      // Read while the other may still be keeping its own.
      EXPECT_TRUE(given[i]->contains("reader"));
    });
  for (std::thread& racer : racers) racer.join();
  ASSERT_NE(given[0], nullptr);
  EXPECT_EQ(given[0], given[1]);
  EXPECT_EQ(memo.valuesOf(file, [] { return std::optional<base::Json>(); }), given[0]);
}

}  // namespace
}  // namespace tarvik
