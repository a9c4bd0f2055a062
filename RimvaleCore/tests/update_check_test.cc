// One update check over fake answers: counts, order, routes and which findings start ticked.

#include "RimvaleCore/updates/update_check.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <stdexcept>
#include <thread>

#include "RimvaleCore/tests/app_fixture.h"
#include "RimvaleCore/updates/system_update.h"
#include "base/mutex.h"

namespace rimvale {
namespace {

using test_doubles::appAt;

const SystemFacts kMac{.macOS = "26.1.0", .arm = true};

// Answers from a table of addresses, each after its delay on a thread of its own (at once, on
// the asking thread, without one); records what it was asked.
class FakeFeeds {
 public:
  void answer(const std::string& address, std::string bytes,
              std::chrono::milliseconds delay = std::chrono::milliseconds(0)) {
    const base::MutexLock guard(lock_);
    // A second answer for the same address replaces the first.
    answers_[address] = {base::bytesOf(bytes), delay};
  }

  UpdateFetch fetch() {
    // The returned function holds a plain pointer to this object, so the FakeFeeds must outlive
    // each use of it.
    return [this](const base::Url& url, UpdateAnswer answer) {
      const base::MutexLock guard(lock_);
      asked_.push_back(url.text());
      const auto found = answers_.find(url.text());
      // An address that is not in the table is answered at once with nullopt, which the check
      // counts as no answer.
      if (found == answers_.end()) return answer(std::nullopt);
      const base::Bytes& bytes = found->second.first;
      const std::chrono::milliseconds delay = found->second.second;
      // Without a delay the callback runs right here, while lock_ is still held.
      if (delay.count() == 0) return answer(bytes);
      // The thread takes its own copy of the bytes, because the reference points into answers_ and
      // the lock is released before the delay is over.
      later_.emplace_back([answer, bytes, delay] {
        std::this_thread::sleep_for(delay);
        answer(bytes);
      });
    };
  }

  std::vector<std::string> asked() const {
    const base::MutexLock guard(lock_);
    return asked_;
  }

 private:
  mutable base::Mutex lock_;
  std::map<std::string, std::pair<base::Bytes, std::chrono::milliseconds>> answers_
      TARVIK_GUARDED_BY(lock_);
  std::vector<std::string> asked_ TARVIK_GUARDED_BY(lock_);
  // Declared last and so destroyed first: a jthread joins in its destructor, which ends late
  // answers before the table and the lock go away.
  std::vector<std::jthread> later_ TARVIK_GUARDED_BY(lock_);
};

// The team identifier and the https feed are what let a newer zip become an Install route. The
// feed address is made from the name, so each app with its own name has its own entry in the
// table.
AppIdentity fedApp(const std::string& name, const std::string& version) {
  AppIdentity app = appAt("/Applications/" + name + ".app", "com.example." + name);
  app.signature.teamID = "TEAM123456";
  app.version = version;
  app.feedURL = "https://feeds.example/" + name + ".xml";
  return app;
}

// Has no feed address of its own; the check asks about it by bundle identifier in the store
// lookup.
AppIdentity storeApp(const std::string& name, const std::string& version) {
  AppIdentity app = appAt("/Applications/" + name + ".app", "com.example." + name);
  app.source = AppSource::appStore;
  app.version = version;
  return app;
}

// One item with a zip enclosure. The version goes into sparkle:version, there is no short version,
// and the length of 10 comes back as the finding's size.
std::string feedWith(const std::string& version) {
  return "<rss xmlns:sparkle=\"urn:example:appcast-extension\"><channel><item>"
         "<enclosure url=\"https://feeds.example/App-" +
         version + ".zip\" length=\"10\" sparkle:version=\"" + version +
         "\"/></item></channel></rss>";
}

TEST(UpdateCheckTest, NoAppsGiveAnEmptyReport) {
  FakeFeeds feeds;
  const UpdateReport report = UpdateCheck::run({}, std::nullopt, kMac, std::nullopt, feeds.fetch());
  EXPECT_EQ(report, UpdateReport{});
  // Having no answers means offline only if something was asked.
  EXPECT_FALSE(report.offline());
  EXPECT_TRUE(feeds.asked().empty());
}

TEST(UpdateCheckTest, EveryQuestionUnansweredIsOfflineButMacOSStillShows) {
  FakeFeeds feeds;
  const std::vector<AppIdentity> apps{fedApp("One", "1.0"), fedApp("Two", "1.0"),
                                      storeApp("Store", "1.0")};
  const UpdateReport silent =
      UpdateCheck::run(apps, std::nullopt, kMac, std::nullopt, feeds.fetch());
  // Two feeds and one store lookup make three questions, and the table is empty, so all three go
  // unanswered.
  EXPECT_EQ(silent.asked, 3);
  EXPECT_EQ(silent.noAnswer, 3);
  EXPECT_TRUE(silent.offline());
  EXPECT_TRUE(silent.found.empty());
  const base::PlistDictionary settings{
      {"RecommendedUpdates", base::PlistArray{base::PlistDictionary{}}}};
  const UpdateReport withMacOS =
      UpdateCheck::run(apps, settings, kMac, std::nullopt, feeds.fetch());
  // The macOS row is made from the settings passed in and needs no fetch, so it shows even though
  // each question fails. One entry in RecommendedUpdates is enough for it.
  ASSERT_EQ(withMacOS.found.size(), 1u);
  EXPECT_EQ(withMacOS.found[0],
            UpdateFinding::make(SystemUpdate::row(), UpdateFinding::Source::macOS, "", "", {}, {},
                                {}, UpdateRoute::SoftwareUpdate{}));
}

TEST(UpdateCheckTest, FindingsFollowTheAppOrderWhateverTheAnswerOrder) {
  FakeFeeds feeds;
  const AppIdentity first = fedApp("First", "1.0");
  const AppIdentity second = fedApp("Second", "1.0");
  // First answers after 150 ms and Second at once, so the answers come in the reverse of the app
  // order.
  feeds.answer(*first.feedURL, feedWith("2.0"), std::chrono::milliseconds(150));
  feeds.answer(*second.feedURL, feedWith("3.0"));
  const UpdateReport report =
      UpdateCheck::run({first, second}, std::nullopt, kMac, std::nullopt, feeds.fetch());
  ASSERT_EQ(report.found.size(), 2u);
  EXPECT_EQ(report.found[0].app, first);
  EXPECT_EQ(report.found[0].version, "2.0");
  EXPECT_EQ(report.found[0].from, "1.0");
  EXPECT_EQ(report.found[0].size, 10);
  EXPECT_TRUE(std::holds_alternative<UpdateRoute::Install>(report.found[0].route));
  EXPECT_EQ(report.found[1].app, second);
  EXPECT_EQ(report.found[1].version, "3.0");
  EXPECT_EQ(report.noAnswer, 0);
}

TEST(UpdateCheckTest, FeedsThatGiveNoFindingAndAppsNoSourceCovers) {
  FakeFeeds feeds;
  const AppIdentity same = fedApp("Same", "2.0");
  const AppIdentity broken = fedApp("Broken", "1.0");
  AppIdentity plainHttp = fedApp("Http", "1.0");
  plainHttp.feedURL = "http://feeds.example/http.xml";
  AppIdentity other = appAt("/Applications/Other.app", "com.example.other");
  other.source = AppSource::otherStore;
  AppIdentity appleSigned = fedApp("Apple", "1.0");
  appleSigned.signature.isApple = true;
  feeds.answer(*same.feedURL, feedWith("2.0"));
  feeds.answer(*broken.feedURL, "<rss>");
  const UpdateReport report = UpdateCheck::run({same, broken, plainHttp, other, appleSigned},
                                               std::nullopt, kMac, std::nullopt, feeds.fetch());
  EXPECT_TRUE(report.found.empty());
  // Three apps are never asked about, but just two of them count as unlisted.
  EXPECT_EQ(report.unlisted, 2);
  EXPECT_EQ(report.asked, 2);
  // Broken's feed is never closed and gives no finding, yet it counts as answered because bytes
  // did arrive.
  EXPECT_EQ(report.noAnswer, 0);
}

TEST(UpdateCheckTest, OutdatedCaskWinsAndItsFeedIsNeverAsked) {
  FakeFeeds feeds;
  const AppIdentity fed = fedApp("Cask", "1.0");
  AppIdentity rootOwned = fedApp("Root", "1.0");
  rootOwned.ownedByRoot = true;
  // The feed offers 9.0, more than the cask's 1.5, so a finding of 1.5 shows that the cask wins by
  // its source and not by the higher version.
  feeds.answer(*fed.feedURL, feedWith("9.0"));
  // The two answers are joined by the cask's token: info ties it to an app through the target
  // path, and outdated gives the versions under the same name. Cask.app is thus the cask that goes
  // from 1.0 to 1.5.
  const BrewAnswers brew{.info = base::bytesOf(R"({"casks":[
          {"token":"cask","artifacts":[{"app":["Cask.app"],"target":"/Applications/Cask.app"}]},
          {"token":"root","artifacts":[{"app":["Root.app"],"target":"/Applications/Root.app"}]}]})"),
                         .outdated = base::bytesOf(R"({"casks":[
          {"name":"cask","installed_versions":["1.0"],"current_version":"1.5"},
          {"name":"root","installed_versions":["1.0"],"current_version":"1.1"}]})")};
  const UpdateReport report =
      UpdateCheck::run({fed, rootOwned}, std::nullopt, kMac, brew, feeds.fetch());
  EXPECT_TRUE(feeds.asked().empty());
  // Brew's answers are handed in ready-made, so they do not count as questions.
  EXPECT_EQ(report.asked, 0);
  ASSERT_EQ(report.found.size(), 2u);
  EXPECT_EQ(report.found[0], UpdateFinding::make(fed, UpdateFinding::Source::brew, "1.5", "1.0", {},
                                                 {}, {}, UpdateRoute::Brew{"cask"}));
  // The two apps are set up alike except for ownedByRoot, which turns the Brew route into
  // BrewInTerminal.
  EXPECT_EQ(report.found[1].route, UpdateRoute::Route(UpdateRoute::BrewInTerminal{"root"}));
}

TEST(UpdateCheckTest, OneStoreLookupForAllStoreApps) {
  FakeFeeds feeds;
  AppIdentity newer = storeApp("Newer", "1.0");
  // A store app's own feed is passed over; the one request counted below is the store lookup.
  newer.feedURL = "https://feeds.example/Newer.xml";
  const AppIdentity current = storeApp("Current", "2.0");
  const AppIdentity unlisted = storeApp("Unlisted", "1.0");
  const AppIdentity tooNew = storeApp("TooNew", "1.0");
  // The table is searched by the whole address, so this must be built from the same identifiers as
  // the check's own lookup, or the answer is not found.
  feeds.answer(AppStoreLookup::url({"com.example.Newer", "com.example.Current",
                                    "com.example.Unlisted", "com.example.TooNew"}),
               R"({"results":[
                   {"bundleId":"com.example.Newer","version":"1.1","trackId":42,"fileSizeBytes":"7"},
                   {"bundleId":"com.example.Current","version":"2.0"},
                   {"bundleId":"com.example.TooNew","version":"5.0","minimumOsVersion":"27"}]})");
  const UpdateReport report = UpdateCheck::run({newer, current, unlisted, tooNew}, std::nullopt,
                                               kMac, std::nullopt, feeds.fetch());
  EXPECT_EQ(feeds.asked().size(), 1u);
  EXPECT_EQ(report.asked, 1);
  EXPECT_EQ(report.unlisted, 0);
  // Only Newer is left: Current already has 2.0, Unlisted is not in the results, and TooNew needs
  // macOS 27 while kMac has 26.1.0. The size given as the text "7" arrives as the number 7, and
  // trackId 42 goes into the route.
  ASSERT_EQ(report.found.size(), 1u);
  EXPECT_EQ(report.found[0], UpdateFinding::make(newer, UpdateFinding::Source::appStore, "1.1",
                                                 "1.0", {}, 7, {}, UpdateRoute::AppStore{42}));
}

TEST(UpdateCheckTest, StoreAnswerThatIsNotJsonCountsAsAnswered) {
  FakeFeeds feeds;
  const AppIdentity app = storeApp("Store", "1.0");
  feeds.answer(AppStoreLookup::url({app.bundleID}), "<html>busy</html>");
  const UpdateReport report =
      UpdateCheck::run({app}, std::nullopt, kMac, std::nullopt, feeds.fetch());
  EXPECT_EQ(report.asked, 1);
  // Bytes came back, so the service was reached. An unreadable page must not make the check look
  // offline.
  EXPECT_EQ(report.noAnswer, 0);
  EXPECT_FALSE(report.offline());
  EXPECT_TRUE(report.found.empty());
}

TEST(UpdateCheckTest, AFetchThatThrowsIsNoAnswerAndOnlyAFirstAnswerCounts) {
  // Throws without ever calling back. The check has to count this as no answer, neither waiting
  // for one nor passing the exception on.
  const UpdateFetch throwing = [](const base::Url&, const UpdateAnswer&) {
    throw std::runtime_error("connection reset");
  };
  const UpdateReport thrown =
      UpdateCheck::run({fedApp("One", "1.0")}, std::nullopt, kMac, std::nullopt, throwing);
  EXPECT_EQ(thrown.asked, 1);
  EXPECT_EQ(thrown.noAnswer, 1);
  EXPECT_TRUE(thrown.offline());

  // Gives one question a feed, then nullopt, then an exception. The last two must not remove the
  // finding or raise noAnswer.
  const UpdateFetch twice = [](const base::Url&, const UpdateAnswer& answer) {
    answer(base::bytesOf(feedWith("2.0")));
    answer(std::nullopt);
    throw std::runtime_error("late failure");
  };
  const UpdateReport first =
      UpdateCheck::run({fedApp("One", "1.0")}, std::nullopt, kMac, std::nullopt, twice);
  EXPECT_EQ(first.noAnswer, 0);
  ASSERT_EQ(first.found.size(), 1u);
  EXPECT_EQ(first.found[0].version, "2.0");
}

// A check that waited for one answer before asking the next question would never finish here, as
// the first answer comes only after question 40.
TEST(UpdateCheckTest, EveryQuestionIsAskedBeforeAnyAnswerIsDue) {
  // Answers nothing until the last question is asked, then everything, from a thread of its own.
  constexpr int kApps = 40;
  std::vector<AppIdentity> apps;
  for (int i = 0; i < kApps; ++i) apps.push_back(fedApp("App" + std::to_string(i), "1.0"));
  std::vector<UpdateAnswer> held;
  // Declared after held, so it is joined before held is destroyed.
  std::jthread answering;
  const UpdateFetch fetch = [&](const base::Url&, UpdateAnswer answer) {
    held.push_back(std::move(answer));
    if (held.size() < kApps) return;
    // Started after the last push, so the thread reads held when it no longer changes.
    answering = std::jthread([&held] {
      for (const UpdateAnswer& answer : held) answer(base::bytesOf(feedWith("2.0")));
    });
  };
  const UpdateReport report = UpdateCheck::run(apps, std::nullopt, kMac, std::nullopt, fetch);
  EXPECT_EQ(report.asked, kApps);
  EXPECT_EQ(report.found.size(), static_cast<std::size_t>(kApps));
}

TEST(UpdateTicksTest, TerminalAndSoftwareUpdateStartUnticked) {
  std::vector<UpdateFinding> findings;
  const std::vector<UpdateRoute::Route> routes{
      UpdateRoute::Install{AppcastItem{.version = "2"}}, UpdateRoute::BrewInTerminal{"x"},
      UpdateRoute::AppStore{}, UpdateRoute::SoftwareUpdate{}, UpdateRoute::OpenApp{}};
  for (std::size_t i = 0; i < routes.size(); ++i)
    findings.push_back(UpdateFinding::make(fedApp("App" + std::to_string(i), "1"),
                                           UpdateFinding::Source::feed, "2", {}, {}, {}, {},
                                           routes[i]));
  // Install, AppStore and OpenApp start ticked, at positions 0, 2 and 4 of the routes. The apps
  // are named App0 to App4 so that their ids differ.
  EXPECT_EQ(UpdateTicks::initial(findings),
            (std::vector<ItemPath>{findings[0].id(), findings[2].id(), findings[4].id()}));
}

}  // namespace
}  // namespace rimvale
