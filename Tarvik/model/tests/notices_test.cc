// Asking for notification permission once, posting only when allowed, startup batches and the
// off line, against a fake center whose answers the test gives.

#include "Tarvik/model/notices.h"

#include <gtest/gtest.h>

#include "CrandleKit/store/kit_log.h"
#include "Tarvik/model/startup_notices.h"
#include "TarvikCore/testing/english_catalog.h"
#include "TarvikCore/text/text_catalog.h"
#include "TarvikCore/text/words.h"

namespace tarvik {
namespace {

using Notify = FirstRun::Notify;
using Status = Notices::Status;

// A center that records its calls and keeps each ask's completion until the test answers it.
struct FakeCenter {
  // Undecided is the starting answer, so a post has to ask first. The functions below read this
  // field when called, so a test may change it later.
  Status status = Status::notDetermined;
  int statusCalls = 0;
  std::vector<std::function<void(std::variant<bool, Notices::Error>)>> asks;
  std::vector<std::string> added;

  // The returned functions hold this fake by pointer, so it must stay in place and outlive the
  // Notices built on them. Status and add answer before they return, while ask just stores its
  // completion, which leaves a test free to act between the question and the answer.
  Notices::Center center() {
    return {.status =
                [this](auto done) {
                  ++statusCalls;
                  done(status);
                },
            .ask = [this](auto done) { asks.push_back(std::move(done)); },
            .add =
                [this](const std::string& id, const std::string&, const std::string&, auto done) {
                  // The id alone is recorded, so tests compare order and count but not titles. The
                  // empty optional means the add succeeded.
                  added.push_back(id);
                  done(std::nullopt);
                }};
  }
};

class NoticesTest : public ::testing::Test {
 protected:
  // The sink captures this fixture. It is installed in the constructor body, when the members it
  // writes to already exist, and the destructor puts the previous one back before they go.
  NoticesTest() {
    previous_ = crandle::useLogSink([this](const crandle::LogMessage& message) {
      logged.push_back(message.category + ": " + message.text);
    });
  }
  ~NoticesTest() override { crandle::useLogSink(previous_); }

  FakeCenter fake;
  // Declared after the fake, so it is built from a finished fake and destroyed before it.
  Notices notices{fake.center(), "id"};
  std::vector<std::string> logged;

 private:
  crandle::LogSink previous_;
};

TEST_F(NoticesTest, PostsWhileUndecidedShareOneAskAndAllGoOnGrant) {
  int changed = 0;
  notices.watch([&] { ++changed; });
  // Nothing has answered the first ask yet, so the second and third posts must wait on it instead
  // of asking again.
  for (const char* id : {"a", "b", "c"}) notices.post(id, "t", "l");
  ASSERT_EQ(fake.asks.size(), 1u);
  EXPECT_TRUE(fake.added.empty());
  // Running the stored completion with true releases the three waiting posts in the order they
  // were made.
  fake.asks[0](true);
  EXPECT_EQ(fake.added, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(changed, 1);
  // Taken after the grant, so a later rise could come from nothing but the fourth post.
  const int statusCalls = fake.statusCalls;
  notices.post("d", "t", "l");
  EXPECT_EQ(fake.statusCalls, statusCalls) << "allowed is known: no status read";
  EXPECT_EQ(fake.added.back(), "d");
}

// The fake's status stays undecided after the decline, so the status alone would permit another
// ask. Notices has to remember that it asked, and the fourth post adds neither an ask nor a
// notice.
TEST_F(NoticesTest, DeclinedAskPostsNothingAndIsNeverShownTwice) {
  for (const char* id : {"a", "b", "c"}) notices.post(id, "t", "l");
  ASSERT_EQ(fake.asks.size(), 1u);
  fake.asks[0](false);
  notices.post("d", "t", "l");
  EXPECT_EQ(fake.asks.size(), 1u);
  EXPECT_TRUE(fake.added.empty());
  EXPECT_EQ(notices.known(), Notify::notAsked);
}

TEST_F(NoticesTest, FailedAskIsLoggedAndShownAsOff) {
  // Starts as true, so the false checked below must have come from the completion.
  bool answer = true;
  notices.ask([&](bool allowed) { answer = allowed; });
  // The completion takes either a bool or an error. An error reaches the caller as false, sets
  // failed() and is logged with its text and number, here "X 7".
  fake.asks[0](Notices::Error{"X", 7});
  EXPECT_FALSE(answer);
  EXPECT_TRUE(notices.failed());
  EXPECT_EQ(logged, std::vector<std::string>{"notices: notification request refused: X 7"});
  EXPECT_TRUE(notificationsOff(Notify::notAsked, notices.failed()));
  EXPECT_FALSE(notificationsOff(Notify::allowed, notices.failed()));
}

TEST_F(NoticesTest, RefusedAddIsLogged) {
  fake.status = Status::authorized;
  // A second Notices with its own center, since the fixture's fake accepts each add. Authorized
  // status sends the post straight to add, so ask can stay empty.
  Notices refusing({.status = [](auto done) { done(Status::authorized); },
                    .ask = [](auto) {},
                    .add =
                        [](const auto&, const auto&, const auto&, auto done) {
                          done(Notices::Error{"Y", 3});
                        }},
                   "id");
  refusing.post("a", "t", "l");
  EXPECT_EQ(logged, std::vector<std::string>{"notices: notification not posted: Y 3"});
}

// A failed ask counts as off while the state is unknown, but a known allowed outweighs it. Refused
// is off by itself, and not having asked is not.
TEST(NotificationsOffTest, Table) {
  EXPECT_FALSE(notificationsOff(std::nullopt, false));
  EXPECT_TRUE(notificationsOff(std::nullopt, true));
  EXPECT_TRUE(notificationsOff(Notify::refused, false));
  EXPECT_FALSE(notificationsOff(Notify::notAsked, false));
  EXPECT_FALSE(notificationsOff(Notify::allowed, true));
}

// Three is the last count sent singly. With four, the single notices are replaced by one with a
// fixed id and the count in its title.
TEST(StartupNoticesTest, UpToThreeOneByOneElseOneSummary) {
  const auto posted = [](std::size_t count) {
    std::vector<Notice> notices;
    for (std::size_t i = 0; i < count; ++i)
      notices.push_back({"startup|/" + std::to_string(i), "t", "l"});
    std::vector<Notice> sent;
    postStartupNotices(notices, [&](const Notice& notice) { sent.push_back(notice); });
    return sent;
  };
  EXPECT_TRUE(posted(0).empty());
  const auto three = posted(3);
  ASSERT_EQ(three.size(), 3u);
  EXPECT_EQ(three[0].id, "startup|/0");
  EXPECT_EQ(three[2].id, "startup|/2");
  EXPECT_EQ(
      posted(4),
      (std::vector<Notice>{{"startup-many", Words::changesMany(4), Words::changesManyLine()}}));
}

}  // namespace
}  // namespace tarvik
