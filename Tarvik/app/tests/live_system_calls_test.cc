// The live system calls' side that needs no desktop: links, files and chosen items between
// the model's Mac paths and the host's, and notifications posted on a later turn.

#include "Tarvik/app/live_system_calls.h"

#include <gtest/gtest.h>

#include "CrandleUI/testing/recording_calls.h"
#include "Tarvik/model/manual_loop.h"

namespace tarvik {
namespace {

using Kind = platform::MacChoice::Kind;

const platform::MacChoice kDemo{
    .kind = Kind::demo, .folder = "/home/a/demo-mac", .user = "fixture"};
const platform::MacChoice kMounted{.kind = Kind::mounted, .folder = "/media/mac", .user = "ann"};

TEST(LiveSystemCallsTest, HostPathsBecomeMacPathsOnlyInsideTheMacFolder) {
  const std::tuple<platform::MacChoice, std::string, std::optional<std::string>> cases[] = {
      {kDemo, "/home/a/demo-mac/Users/fixture/x", "/home/a/demo-mac/Users/fixture/x"},
      {kDemo, "/home/a/demo-mac", "/home/a/demo-mac"},
      {kDemo, "/home/a/demo-mac-other/x", std::nullopt},
      {kDemo, "/etc/passwd", std::nullopt},
      {kMounted, "/media/mac/Users/ann/Downloads", "/Users/ann/Downloads"},
      {kMounted, "/media/mac", "/"},
      {kMounted, "/media/machine/x", std::nullopt},
  };
  for (const auto& [mac, host, expected] : cases)
    EXPECT_EQ(macPathOfHost(mac, host), expected) << host;
}

class LiveCallsTest : public ::testing::Test {
 protected:
  crandle::ui::testing::CallRecord record;
  crandle::ui::MacCalls mac = crandle::ui::testing::recordingCalls(record);
  Notices notices{
      {.status =
           [this](auto done) {
             ++statusReads;
             done(Notices::Status::authorized);
           },
       .ask = [](auto) {},
       .add =
           [this](const std::string& id, const std::string&, const std::string&, auto done) {
             added.push_back(id);
             done(std::nullopt);
           }},
      "com.example.tarvik"};
  ManualLoop loop;
  int statusReads = 0;
  std::vector<std::string> added;
};

TEST_F(LiveCallsTest, LinksOpenOnlyWhenTheyAreAddresses) {
  const SystemCalls calls = liveSystemCalls(kMounted, mac, notices, loop);
  EXPECT_TRUE(calls.mac.open("x-apple.systempreferences:com.apple.preference.security?FileVault"));
  EXPECT_FALSE(calls.mac.open("not a link"));
  EXPECT_EQ(record.opened,
            QStringList{"x-apple.systempreferences:com.apple.preference.security?FileVault"});
}

TEST_F(LiveCallsTest, RevealedFilesAreTheHostsFilesOfTheMac) {
  const SystemCalls calls = liveSystemCalls(kMounted, mac, notices, loop);
  calls.mac.reveal({rimvale::ItemPath("/Users/ann/Downloads/a.pkg")});
  ASSERT_EQ(record.revealed.size(), 1u);
  EXPECT_EQ(record.revealed[0],
            std::vector<QUrl>{QUrl::fromLocalFile("/media/mac/Users/ann/Downloads/a.pkg")});
}

TEST_F(LiveCallsTest, NotifyReturnsAtOnceAndPostsOnALaterTurn) {
  const SystemCalls calls = liveSystemCalls(kDemo, mac, notices, loop);
  calls.notify("scan", "title", "line");
  EXPECT_TRUE(added.empty());
  loop.runUntilIdle();
  EXPECT_EQ(added, std::vector<std::string>{"scan"});
  EXPECT_FALSE(calls.notifyFailed());
}

}  // namespace
}  // namespace tarvik
